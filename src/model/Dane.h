#pragma once
// The project document: everything a project file holds (general data, floor-heating
// constructions, variables, label masks, installation pictures, tool palettes), the lists of
// drawn objects that feed the data tables, the modified state, and reading and writing the file.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/EquipmentData.h"
#include "platform/rtl/Files.h"

class TComponent;
class TDKGrzPodl;
class TDOgol;
class TErrorItem16;
class TGraphObject16;
class THvVectPicture;
class TKatalog;
class TPrzewod;
class TPullDownSBtnRes;
class TVarKat;
class TVectPicture16;
struct TToolBarSelections;
namespace v16 {
class TGraphClipBoard;
}

// The data tables window as the document sees it: the tab shown, and rows that appeared or went.
class TDataTablesView {
public:
    virtual ~TDataTablesView() = default;
    virtual bool PanelVisible() const = 0;
    virtual int CurrentTab() const = 0;
    virtual void SwitchToTab(int tab) = 0;
    virtual int CurrentRow(int tab) const = 0;
    virtual void RowInserted(int tab, int index, bool select) = 0;
    virtual void RowRemoved(int tab, int index) = 0;
    virtual bool Modified(int tab) const = 0;
    virtual void ClearModified() = 0;
};

// The data tables window while it exists.
extern TDataTablesView* DataTablesWindow;

// The document's lists, in the order of its data tables.
enum TDaneList : int {
    dlPipes,
    dlMixingSystems,
    dlRadiators,
    dlFloorHeating,
    dlOtherReceivers,
    dlRooms,
    dlFittings,
    dlTexts,
    DaneListCount
};

class TDane {
public:
    struct TLoadFromFile {};

    // A new empty project under the default name.
    TDane();
    // The project of the file; a file that cannot be read gives an empty untitled project under
    // the default name and, with reportErrors, an error box (50577) with the reason.
    TDane(TLoadFromFile, const std::string& fileName, bool reportErrors);
    ~TDane();
    TDane(const TDane&) = delete;
    TDane& operator=(const TDane&) = delete;

    // The project file the document is read from and written to.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& fileName) { FFileName = fileName; }

    // Writes the project file; false when nothing was written over it. A file that changed on
    // disk since this copy read or wrote it (another copy of the program saved it) is written
    // over only when the user says so.
    bool SaveProject();
    // The last save was refused because the file changed on disk and the user chose to save
    // under another name.
    bool SaveAsWanted = false;
    // The project file as this copy last read or wrote it.
    TFileIdentity DiskFile;
    // Writes the results of the run beside the project file (".grr"); failures are shown.
    void SaveResults();

    bool IsModified() const;
    void ClearModified();

    // A new installation picture bound to this document, with its undo.
    std::unique_ptr<THvVectPicture> NewPicture();
    void CreateDefaultPictures();
    int PictureCount() const { return static_cast<int>(Pictures.size()); }
    THvVectPicture* Picture(int index) const { return Pictures[static_cast<size_t>(index)].get(); }
    // Frees the picture; its objects leave the lists.
    void FreePicture(THvVectPicture* picture);
    // The picture's layer set goes to every other picture.
    void CopyLayerSet(TVectPicture16* picture);

    // Picture hooks.
    TGraphObject16* FindAttachTarget(uint8_t kind, int32_t X, int32_t Y);
    void BeginPictureChange();
    void PictureObjectChanged(TVectPicture16* picture, TGraphObject16* obj, bool inserted);
    void EndPictureChange();
    bool TablesVisible() const;

    void EnsureOutdoorTemperature();
    void ClearEquipmentData();

    // Commands of the main window and its forms (the forms through ShellServices()).
    void ShowDataTables(TComponent* owner);
    void EditRooms(TComponent* owner, TErrorItem16* error);
    // Rooms of the heat-load results file named in the general data; errors are shown (50006).
    void ImportHeatLoadResults();
    // Takes what the loaded results chose into the current picture's objects, for the chosen
    // groups: pipe sizes, radiator items and sizes, fitting items and presets, floor-heating
    // spacings, areas and loop size. Objects without a result of their kind stay as they are.
    void CopyResultsToData(bool pipes, bool radiators, bool fittings, bool floorHeating);
    void EditPictureList(TComponent* owner);
    // The chosen construction's symbol after OK, nothing when cancelled or read-only.
    // The cell editor's pick of a floor-heating construction: the project's constructions form in
    // select mode, started at the cell's symbol; the chosen symbol goes to the hook. False when the
    // form was left without a choice.
    bool PickFloorConstructionCell(TComponent* owner, const std::function<void(const std::string&)>& hook,
                                   const std::string& current);
    // The cell editor's pick of a building material: the materials window in choosing mode, opened
    // on the cell's symbol; the chosen symbol goes to the hook. False when nothing was chosen.
    bool EditCatalogsCell(TComponent* owner, const std::function<void(const std::string&)>& hook,
                          const std::string& current);
    std::optional<std::string> EditFloorConstructions(TComponent* owner, bool readOnly, TErrorItem16* error,
                                                      const std::string& symbol);
    // The chosen symbol, or the given one when nothing was chosen.
    std::string PickFloorConstruction(TComponent* owner, const std::string& symbol);
    TDKGrzPodl* FindFloorConstruction(const std::string& symbol) const;
    // The floor-heating constructions of another project file the user picks; nothing when
    // cancelled, when the file has none (54011 or, for files before 3.00, 54010) or cannot be read.
    std::unique_ptr<TKatalog> ImportFloorConstructions(bool skipRead);
    // Moves every construction of the collection into the project, asking before one replaces
    // a construction of the same symbol; the collection ends empty.
    void AddFloorConstructions(TKatalog& constructions);
    void GeneralDataChanged() {}
    // Numbers the objects and rooms of every picture from one counter.
    void NumberObjects();
    void RepaintPictures();
    void CopyLayerProperties(TVectPicture16* picture);
    void CopyLayerOrder(TVectPicture16* picture);
    void PictureLayersChanged(TVectPicture16* picture);

    // The copy wizards: the current picture's selection copied one storey up or one section to
    // the left or right, pipes cut at the fragment's edge and joined to the pipes met there,
    // the copies' numbers moved on (DaneCopyWizards.cpp).
    void CopyStoreyUp();
    void CopySectionLeft();
    void CopySectionRight();
    // Lower minus upper mid level of the ceilings about (x, y), or the empty integer; lower
    // and upper stay empty when missing.
    int32_t LevelSpacingAt(int32_t x, int32_t y, int32_t& lower, int32_t& upper) const;
    // Width of the first room rectangle holding (x, y) strictly inside, or the empty integer.
    int32_t RoomWidthAt(int32_t x, int32_t y, int32_t& right, int32_t& left) const;
    // The cut lower end of a storey copy meets the nearest riser below in line with it, taking
    // over a riser whose upper end joins nothing (its attached objects come back unselected
    // through the clipboard).
    void JoinRiserBelow(TPrzewod& copy, v16::TGraphClipBoard& clipboard);
    // The cut right (left) end of a section copy meets the nearest in-line pipe beside it.
    void JoinPipeOnRight(TPrzewod& copy);
    void JoinPipeOnLeft(TPrzewod& copy);

    bool Untitled = true;
    std::unique_ptr<TDOgol> General;
    std::unique_ptr<TKatalog> FloorConstructions;
    std::unique_ptr<TVarKat> TemperatureVars, SizeVars, GlobalVars;
    std::array<int32_t, 12> LabelMasks{};
    std::array<TObjectRefList, DaneListCount> Lists;
    std::array<uint8_t, 13> RememberedRows{};
    std::unique_ptr<TPullDownSBtnRes> Palettes;
    std::unique_ptr<TToolBarSelections> ToolBar;
    bool TableUpdates = true;
    bool Modified = false;
    bool CoolingMode = false;
    uint8_t LastInsertedKind = 255;
    std::vector<std::unique_ptr<THvVectPicture>> Pictures;
    THvVectPicture* CurrentPicture = nullptr;

private:
    std::string FFileName;

    void Initialise();
    void CreateDefaultVariableCatalogs();
    void BindPicture(THvVectPicture& picture);
    void FreePictures();
    void ReadProject();
    void WriteProject(const std::string& fileName);
    void WriteResults(const std::string& fileName);
    // Replaces the target with what write puts into the temporary file it is given, with the
    // progress panel captioned by the message; a failure is shown (50661 for a target or folder
    // that may not be written) and answers false.
    bool ReplaceReported(const std::string& target, int captionId, TReplaceOptions options,
                         const std::function<void(const std::string&)>& write);
    // True when the project file on disk is no longer the one this copy read or last wrote and
    // the user did not choose to write over it (SaveAsWanted tells a choice of another name).
    bool ChangedByOthers(const std::string& target);
};

extern TDane* ProjectDocument;

// The document whose picture holds the object, or nil for an object on no project's picture: what
// the object's calculation and results read of their project (its general data, whether it runs
// cooling) they read there.
TDane* DocumentOf(const TGraphObject16& object);
// That document's general data, or nil.
TDOgol* GeneralDataOf(const TGraphObject16& object);
// The run of that document is a cooling run.
bool CoolingRunOf(const TGraphObject16& object);

// The folder of the open project's file; empty while the project has no name of its own.
std::string ProjectFolder();
// The open project's file name; the default name while no project is open.
std::string OpenProjectFileName();
// The name a project has until it is saved under one of its own.
std::string DefaultProjectFileName();
// The results and errors files of a project file.
std::string ResultsFileNameOf(const std::string& projectFileName);
std::string ErrorsFileNameOf(const std::string& projectFileName);
extern std::string DxfFileName, EmfFileName, PrnFileName, PltFileName;
// The export names formed from the default project name.
void SetDefaultProjectNames();
