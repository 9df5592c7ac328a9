#pragma once
// The pictures gluer: sheets scanned from one plan are placed into a working drawing one by
// one, matched to the glued ones by glue lines, and turned, scaled, aligned and mirrored as a
// whole, before the picture manager renders them into one picture.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

class TCat;
class TCatDlg;
class TCatPictureForGlueBlockItem;
class TDrawWnd;
class TDrawWndConfig;
class TGraphObject;
class TGroupObject;
class TLayer;
class TPicManCommandObject;
class TPictureForGlueObject;
class TPictureObject;
class TPopupMenu;
class TVectPicture;
class TCustomListBox;

class TDM_GraphPicturesGluer : public TComponent {
public:
    explicit TDM_GraphPicturesGluer(TComponent* AOwner);
    ~TDM_GraphPicturesGluer() override;

    TCat* CatPictures = nullptr;
    TVectPicture* VectPicture = nullptr;
    TDrawWndConfig* DrawWndConfig = nullptr;
    // The pop-up menu of the placed sheets (the form's, not owned).
    TPopupMenu* PMC_Picture = nullptr;
    // The form's list of sheets (not owned); sheets draw state frames while it is set.
    TCustomListBox* ListBox = nullptr;
    void SetListBox(TCustomListBox* Box);

    TLayer* CommandsLayer = nullptr;
    TLayer* PicturesLayer = nullptr;
    std::vector<TPictureForGlueObject*> Selection;
    uint8_t CurrentCommand = 0;

    // Clears the command values, empties the working drawing and the list.
    void Reset();
    // A sheet from a file; false when it was not added.
    bool AddPictureFile(const std::string& FileName, const std::string& Symbol);
    // Asks for files (several, with preview) and adds each as a sheet numbered 1, 2 ...
    void OpenFiles();
    bool AddFromClipboard();
    // A picture given as it is (the one the gluer is opened for): copied as a sheet.
    bool AddPicture(const TPictureObject& Picture, const std::string& Symbol);
    int32_t SheetCount() const;
    TCatPictureForGlueBlockItem* Sheet(int32_t Index) const;

    void PlaceSheet(TCatPictureForGlueBlockItem* Item);
    void UnGlue(TCatPictureForGlueBlockItem* Item);
    void StartCommand(uint8_t Code);
    // Runs the current command; true when it ran (and ended).
    bool ExecuteCommand();
    bool RunImmediate(uint8_t Code);
    void CancelCommand();
    void ShowSheet(int32_t Index, TDrawWnd* Window);
    // Makes the command segment the drawing window asks for while a segment command is current.
    void GetNewGraphObject(TVectPicture* Sender, int32_t SelMode, int32_t X, int32_t Y, TLayer*& Layer,
                           TGraphObject*& Object, bool& ExtendedDraw, int32_t Typ);

    bool CanDrawGlueLines() const;
    bool CommandNeedsValue() const;
    bool CanExecute() const;
    bool CanFinish() const;
    bool CanUnGlue(TCatPictureForGlueBlockItem* Item) const;

    // The first object of the groups layer, made when there is none.
    TGroupObject* ResultGroup();
    // Moves the assembly to start at 0, 0 and selects every placed sheet.
    void PrepareWorkingSet();
    // The integer midpoint of the selected sheets' bounds.
    TPoint SelectionCentre() const;
    std::vector<TPictureForGlueObject*> PlacedSheets() const;
    std::vector<TPicManCommandObject*> CommandSegments() const;
    TRect GluedExtent() const;

    // Called after the list changed (sheets added or removed).
    TNotifyEvent OnListChange;

private:
    void ZoomToExtent();
    bool ScaleSheets(bool Width, TPicManCommandObject* Segment);
    bool AlignSheets(bool Horizontal, TPicManCommandObject* Segment);
    bool Glue();
    void EndCommand();
    void ClearCommands(uint8_t Keep);
    void ListChanged();
};

// The gluer, made on first use and kept for the run.
TDM_GraphPicturesGluer* DM_GraphPicturesGluer();
void FreeGluerModules();
