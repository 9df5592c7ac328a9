#pragma once
// Own tab sets: rows of tabs that switch the pages of a form. Every tab keeps its OryginalIndex
// however the tabs are moved, hidden, inserted or deleted; forms, events and linked notebooks
// speak in that number. This header holds the tab objects, their list and the engine both looks
// (classic and extended) share.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

class TCatItem;
class TCustomCat;
class TCustomImageList;
class TCustomJwTabSet0;
class TTabs;
class TTimer;

// The parts of a tab string before and after the first "|" (no "|": all caption, no hint).
std::string TabCaptionPart(const std::string& s);
std::string TabHintPart(const std::string& s);

// Raised by a selection handler to make another position the selected one.
class ESetTabError : public Exception {
public:
    explicit ESetTabError(int APosition) : Exception("ESetTabError"), Position(APosition) {}
    int Position;
};

enum TTabStyle { tsStandard, tsEnhanced, tsFlat };
enum TPaintStyle { psCaption, psGlyph, psCaptionGlyph, psPicture, psCaptionPicture, psOwnerDraw };

// One tab: its stable number, flags, overrides of the list string, glyphs and image indexes.
class TTabItem : public TPersistent {
public:
    explicit TTabItem(TTabs* AOwner);
    ~TTabItem() override;
    TTabItem(const TTabItem&) = delete;
    TTabItem& operator=(const TTabItem&) = delete;

    int OryginalIndex = -1;
    bool Predefinied = true;
    std::string ToolBarName;
    std::string Symbol;
    // Cache of the catalog item found for Symbol (not owned).
    TCatItem* CatalogPicture = nullptr;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool v);
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool v);
    const std::string& GetCaption() const { return FCaption; }
    void SetCaption(const std::string& v);
    const std::string& GetHint() const { return FHint; }
    void SetHint(const std::string& v) { FHint = v; }
    // Rewrite the tab's list string: new caption with the old hint part, or the reverse.
    void SetCaptionText(const std::string& v);
    void SetLongHint(const std::string& v);

    TBitmap* GetGlyph() const { return FGlyph.get(); }
    void SetGlyph(const TBitmap* v);
    TBitmap* GetLayoutGlyph() const { return FLayoutGlyph.get(); }
    void SetLayoutGlyph(const TBitmap* v);
    int GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(int v);
    int GetLayoutImageIndex() const { return FLayoutImageIndex; }
    void SetLayoutImageIndex(int v);

    TTabs* Owner() const { return FOwner; }

private:
    friend class TTabs;
    void Changed();
    int Position() const;

    TTabs* FOwner;
    bool FEnabled = true;
    bool FVisible = true;
    std::string FCaption;
    std::string FHint;
    std::unique_ptr<TBitmap> FGlyph;
    std::unique_ptr<TBitmap> FLayoutGlyph;
    int FImageIndex = -1;
    int FLayoutImageIndex = -1;
};

// What a form file stores of one tab besides its string.
struct TTabObjectRecord {
    std::string Text;           // ToolBarName, "|" Symbol when not blank, "¤N" when disabled
    bool Predefinied = true;
    int ImageIndex = -1;
    std::shared_ptr<TBitmap> Glyph;
};

// The tab texts ("caption|hint") with their tab objects, owned by the list.
class TTabs : public TStringList {
public:
    explicit TTabs(TCustomJwTabSet0* ATabSet);
    ~TTabs() override;

    TCustomJwTabSet0* TabSet() const { return FTabSet; }

    // The tab object at a position, made on first access; nullptr outside the list.
    TTabItem* GetTabAt(int Position);
    // The tab holding the number, else the tab at the position equal to it.
    TTabItem* GetTabObject(int OryginalIndex);
    TTabItem* FindBySymbol(const std::string& Symbol);
    std::string GetCaptionAt(int Position);
    std::string GetHintAt(int Position);
    // The smallest number 0, 1, 2 ... no tab holds.
    int NextFreeOryginalIndex();
    void HideTab(int Position);
    TTabItem* AddTab(const std::string& Caption);

    int Add(const std::string& S) override;
    void Insert(int Index, const std::string& S) override;
    void Delete(int Index) override;
    void Put(int Index, const std::string& S) override;
    void Clear() override;
    void AddStrings(const TStrings& Strings) override;

    // The two stored properties of a form file.
    void ReadStrings(const TStrings& Strings);
    std::vector<TTabObjectRecord> WriteObjects();
    void ReadObjects(const std::vector<TTabObjectRecord>& Records);

protected:
    TTabItem* NewTabObject(int Position);

private:
    friend class TCustomJwTabSet0;
    friend class TTabItem;
    void TabSetChanged();
    TCustomJwTabSet0* FTabSet;
};

using TBeforeChangeTabEvent = std::function<void(TObject* Sender, int OryginalNewTab, bool& AllowChange)>;
using TChangeTabEvent = std::function<void(TObject* Sender, int OryginalNewTab)>;
using TDrawTabEvent = std::function<void(TObject* Sender, TCanvas* TabCanvas, TRect R, int Index, bool Selected)>;
using TMeasureTabEvent = std::function<void(TObject* Sender, int Index, int& TabWidth)>;
using TInsertTabEvent = std::function<void(TObject* Sender, int Index, bool& AllowInsert, std::string& TabCaption)>;
using TDeleteTabEvent = std::function<void(TObject* Sender, int Index, bool& AllowDelete, bool& ShowDefaultMsg)>;
using TMoveTabEvent = std::function<void(TObject* Sender, int CurIndex, int NewIndex, bool& AllowMove)>;
using TGetNewTabObjectEvent = std::function<void(TObject* Sender, int Index, TTabItem*& aTabObject)>;

// Whether the bar manager's customisation form is open (the bars set it).
extern bool BarsCustomizing;

// What both tab sets share: numbers, selection, measuring and layout, inserting, deleting and
// moving tabs (also by dragging), hints and accelerators.
class TCustomJwTabSet0 : public TCustomControl {
public:
    explicit TCustomJwTabSet0(TComponent* AOwner);
    ~TCustomJwTabSet0() override;
    void Dispatch(TMessage& Message) override;

    // ---- properties
    bool GetAutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool v);
    bool AllowCustomizing = false;
    bool AllowCustomizingOnCustomizing = false;
    TColor GetBackgroundColor() const { return FBackgroundColor; }
    void SetBackgroundColor(TColor v);
    bool GetDitherBackground() const { return FDitherBackground; }
    void SetDitherBackground(bool v);
    int GetMargin() const { return FMargin; }
    void SetMargin(int v);
    int GetStartMargin() const { return FStartMargin; }
    void SetStartMargin(int v);
    TColor GetSelectedColor() const { return FSelectedColor; }
    void SetSelectedColor(TColor v);
    TColor GetUnselectedColor() const { return FUnselectedColor; }
    void SetUnselectedColor(TColor v);
    TTabStyle GetStyle() const { return FStyle; }
    void SetStyle(TTabStyle v);
    TPaintStyle GetPaintStyle() const { return FPaintStyle; }
    void SetPaintStyle(TPaintStyle v);
    int GetTabHeight() const { return FTabHeight; }
    void SetTabHeight(int v);
    TTabs* GetTabs() const { return FTabs.get(); }
    // Copies the strings, clears the selection and selects position 0.
    void SetTabs(const TStrings& v);
    int GetTabIndex() const;
    void SetTabIndex(int OryginalIndex);
    int GetGlyphHMargin() const { return FGlyphHMargin; }
    void SetGlyphHMargin(int v);
    int GetNumGlyphs() const { return FNumGlyphs; }
    void SetNumGlyphs(int v);
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* v);
    TCustomCat* GetPicturesCat() const { return FPicturesCat; }
    void SetPicturesCat(TCustomCat* v);
    int GetPictureWidth() const { return FPictureWidth; }
    void SetPictureWidth(int v);
    int VisibleOnScreenTabs() const { return FVisibleOnScreenTabs; }
    TControl* LinkedControl = nullptr;

    TBeforeChangeTabEvent OnBeforeChange;
    TChangeTabEvent OnChange;
    TDrawTabEvent OnDrawTab;
    TMeasureTabEvent OnMeasureTab;
    TInsertTabEvent OnInsertTab;
    TDeleteTabEvent OnDeleteTab;
    TMoveTabEvent OnMoveTab;
    TGetNewTabObjectEvent OnGetNewTabObject;

    // ---- tabs
    TTabItem* GetTabByIndex(int OryginalIndex) { return FTabs->GetTabObject(OryginalIndex); }
    TTabItem* SelectedTab();
    TTabItem* FindTabBySymbol(const std::string& Symbol) { return FTabs->FindBySymbol(Symbol); }
    int PositionToOryginal(int Position);
    int OryginalToPosition(int OryginalIndex);
    int SelectedPosition() const { return FSelected; }
    int FirstIndex() const { return FFirstIndex; }
    int LastIndex() const { return FLastIndex; }
    void SelectPosition(int Position);
    bool InsertTab(int Position);
    bool DeleteTab(int Position);
    void MoveTab(int From, int To);
    void MoveTabTo(int From, int To);
    void Clear();
    // The OryginalIndex of the tab under a client point, -1 when none.
    int TabAtPoint(int X, int Y);
    int TotalTabsWidth();
    std::string GetTabCaption(int Position) { return FTabs->GetCaptionAt(Position); }
    std::string GetTabHint(int Position) { return FTabs->GetHintAt(Position); }
    int VisibleTabCount();
    int MeasureTabWidth(int Position);
    // The glyph of a tab (layout glyph, glyph, or image of Images); nullptr when none.
    TBitmap* GetTabGlyph(int Position);
    // The picture of a tab: a catalog item, else a bitmap (nullptr both when none).
    void GetTabPicture(int Position, TCatItem*& Item, TBitmap*& Bitmap);
    // The drop target of a customising drag (-1 none) and the position under the mouse for hints.
    int DropTarget() const { return FDropTarget; }
    int DragSource() const { return FDragSource; }
    TBitmap* DitherBrush() const { return FDitherBrush.get(); }
    TColor EffectiveBackground() const;
    TColor EffectiveUnselected() const;
    void SetFirstIndex(int v);

    virtual void ScrollLeft() = 0;
    virtual void ScrollRight() = 0;

protected:
    friend class TTabs;
    friend class TTabItem;
    virtual void CreateDrawObjects();
    virtual void FreeDrawObjects();
    virtual void CreateScrollControls() {}
    virtual void RebuildLook() {}
    virtual void MakeSelectedVisible() {}
    virtual void MeasureTab(int Position, int& TabWidth);
    virtual int EntryAtPoint(int X, int Y) = 0;
    virtual TRect GetEntryRect(int Position) = 0;
    virtual void TabsChanged(int OryginalIndex) {}
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Resize() override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

    // Layout from a start to a stop coordinate; the number of visible tabs laid out.
    int LayoutTabs(int Start, int Stop);
    int CountFittingTabs();
    // Moves the first shown position so that the selected tab ends before the limit.
    void ShowSelectedWithin(int RightLimit);
    int FindSelectablePosition(int Position, bool Forward);
    bool CanChange(int Position);
    bool CanSelect(int Position);
    bool CustomizingAllowed() const;
    // The press of a customising drag (drag source = the pressed tab) and the just-pressed flag.
    void CustomizingPress(int Position);
    // Drop target under a client point while dragging; each look decides.
    virtual int DropTargetAt(int X, int Y) = 0;
    virtual void DrawDropMarker(TCanvas& Canvas) = 0;
    void UpdateHint(int Position, int X, int Y);
    void BuildDitherBrush();
    void LookChanged();
    void RecountAndInvalidate();
    TCanvas& MeasureCanvas();
    // Draws a tab's glyph or picture at the rectangle's left, moving the left past it.
    void DrawTabGlyph(TCanvas& Canvas, TRect& R, int Position, bool Picture, bool Selectable);

    struct TEntry {
        int Start;
        int Width;
    };
    std::vector<TEntry> FEntries;
    int FSelected = -1;
    int FFirstIndex = 0;
    int FLastIndex = -1;
    int FVisibleCount = -1;
    int FVisibleOnScreenTabs = 0;
    int FDragSource = -1;
    int FDropTarget = -1;
    bool FFixFirstOnPaint = false;
    int FHintPosition = -1;
    TColor FOutlineColor = clWindowFrame;
    TColor FFrameColor = clBtnShadow;
    std::string FDesignHint;
    bool FSelectionCompleted = false;
    bool FMoving = false;
    bool FAllFit = true;
    bool FMovedSincePress = false;

private:
    void DragScrollTimer(TObject*);

    std::unique_ptr<TTabs> FTabs;
    std::unique_ptr<TBitmap> FDitherBrush;
    std::unique_ptr<TCanvas> FMeasureCanvas;
    std::unique_ptr<TTimer> FDragScrollTimer;
    bool FAutoScroll = true;
    TColor FBackgroundColor = clBtnFace;
    bool FDitherBackground = true;
    int FMargin = 5;
    int FStartMargin = 8;
    TColor FSelectedColor = clBtnFace;
    TColor FUnselectedColor = cl3DLight;
    TTabStyle FStyle = tsEnhanced;
    TPaintStyle FPaintStyle = psCaption;
    int FTabHeight = 20;
    int FGlyphHMargin = 0;
    int FNumGlyphs = 1;
    TCustomImageList* FImages = nullptr;
    TCustomCat* FPicturesCat = nullptr;
    int FPictureWidth = 0;
};
