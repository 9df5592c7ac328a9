#pragma once
// Vector pictures and block items: the least the hints and the message panel ask of the drawing
// engine until it is built. Pictures named in texts answer "no picture", except picture files.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "datafw/CatItemKinds.h"
#include "foundation/PictureDrawing.h"
#include "foundation/ValueScope.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

struct TAlignPoints;
class TCustomComboBox;
class TDXFDWGCanvas;
class TMetafile;
class TCustomLayer;
class TDrawWnd;
class TGraphObject;
class TLayer;
class TObjectStream;
class TSelector;
class TTimer;
namespace jwgraph {
class TPictureUndo;
class TUndoItem;
}  // namespace jwgraph
class TUpdateRegion;
class TVectPicture;
class TVectPlotDataLink;

// A stored view of a picture: kept and written back as it was read.
struct TView {
    std::string Name;
    int32_t Values[4] = {0, 0, 0, 0};
    TView() = default;
    TView(std::string AName, int32_t A, int32_t B, int32_t C, int32_t D) : Name(std::move(AName)), Values{A, B, C, D} {}
    explicit TView(TObjectStream& S);
    void Store(TObjectStream& S) const;
    bool operator==(const TView&) const = default;
};

using TObjectSelChangeEvent = std::function<void(TVectPicture* Sender, TGraphObject* Object, bool Selected,
                                                 bool SetTabIndexifComplex)>;
using TCurLayerChangeEvent = std::function<void(TVectPicture* Sender, TLayer* NewLayer)>;
using TPictureNotifyEvent = std::function<void(TVectPicture* Sender)>;
using TZeroPosChangeEvent = std::function<void(TVectPicture* Sender, int32_t NewXPos, int32_t NewYPos)>;
using TEditLayerEvent = std::function<void(TVectPicture* Sender, const std::string& LayerName, int32_t SelMode,
                                           bool& UseDefaultProc, TLayer*& SelLayer)>;
class TCustomLabelObject;
using TEditLabelEvent = std::function<void(TVectPicture* Sender, TCustomLabelObject* LabelObject, bool& UseDefaultProc)>;
using TPictureUseDefaultEvent = std::function<void(TVectPicture* Sender, bool& UseDefaultProc)>;
using TGetConnectedToObjectForObjectEvent =
    std::function<void(TVectPicture* Sender, TGraphObject* Object, int32_t X, int32_t Y, TGraphObject*& Found)>;

// State word bits.
enum : uint16_t { psLoading = 0x0002, psPostLoad = 0x0020, psDestroying = 0x0100 };

// The document of the vector engine: its layers (and, through them, its objects), the three
// fixed layers of connectors "L", groups "G" and grips "S", the selection and the grips, the
// undo and redo lists, the windows that show it, and its stream record.
class TVectPicture : public TCustomVectPicture {
public:
    explicit TVectPicture(TComponent* AOwner = nullptr);
    // The stream constructors: the current layout, the results form, the older layout. The owner
    // runs AfterLoadFirst and AfterLoadSecond next.
    static std::unique_ptr<TVectPicture> Load(TComponent* AOwner, TObjectStream& S);
    static std::unique_ptr<TVectPicture> LoadForResults(TComponent* AOwner, TObjectStream& S);
    static std::unique_ptr<TVectPicture> Load16(TComponent* AOwner, TObjectStream& S);
    ~TVectPicture() override;

    // The picture's extent in its own units.
    TSize Extent() const override;
    // The bounds of the shown (while printing: printable) objects, or of the selected ones;
    // (0, 0, 1, 1) when none. Relative block points and hidden objects do not count.
    TRect GetExtent(bool OnlySelected) const;
    // Draws the whole picture centred and scaled into the rectangle.
    void DrawInRect(TCanvas& Canvas, const TRect& Rect, int Margin) const override;
    void DropSelection() override { ClearSelection(nullptr, false); }
    // Paints the shown layers (the active ones last when asked), then the group frames.
    void PaintTo(TCanvas& DC, bool ActiveOnTop, double Scale) const;
    // The pictures of other storeys drawn under this one; the plain picture has none.
    virtual void GetStoreyPictures(std::vector<const TVectPicture*>& Pictures) const { Pictures.clear(); }
    // Paints the first storey picture (in the colour mode set by the caller).
    void PaintGreyedStoreys(TCanvas& DC, double Scale) const;
    // Every object but origin points drawn in the mode, moved by (DX, DY) for the call.
    void PaintShifted(TCanvas& DC, uint8_t Mode, double Scale, int32_t DX, int32_t DY) const;
    // Every object of every layer written to the canvas, in list order.
    void ExportToDWGCanvas(TDXFDWGCanvas& Canvas) const;
    // The printable layers painted for print in the mode.
    void PlotTo(TCanvas& DC, int32_t Mode) const;
    // Whether plot data may take the picture.
    virtual bool CanPlot() const { return true; }
    // Plotting: without any printer 2944 is shown and nothing else happens; otherwise OnPlot,
    // then the plot data's own event, may take the plotting over (UseDefaultProc false), else
    // the plot preview of the current picture is shown on this picture.
    bool Plot();
    void PlotPrev()
    {
        if (OnPlotPrev) OnPlotPrev(this);
    }
    // The plot-format command: OnPlotFormat, then the plot data's own event may take it over;
    // else the plot data opens its plot-format dialog.
    void PlotFormat();
    TPictureUseDefaultEvent OnPlot;
    TNotifyEvent OnPlotPrev;
    TPictureUseDefaultEvent OnPlotFormat;
    // The extent rendered into the metafile (placeable ones get their paper size).
    void PaintToMetafileGraphic(TMetafile& Metafile) const;
    // The extent of the picture (or of the selected objects) as an enhanced metafile on the
    // clipboard, where the program's picture objects paste it from; a failure leaves the
    // clipboard as it was.
    void PaintToMetafile(bool OnlySelected) const;
    // Writes the picture as ".emf" (added when the name has no extension) or placeable ".wmf":
    // into a new file that then replaces the old one in one rename (kept as its backup when
    // asked). Any failure leaves the old file, reports 68246 and answers false.
    bool ExportMetafile(std::string& FileName, bool KeepBackup) const;
    // Written as a DXF drawing in the units (0 mm, 1 cm, 2 m, 3 inches, 4 feet) under the wait
    // cursor; true when the file was replaced.
    bool ExportDXFDWG(const std::string& FileName, int32_t Units, bool MakeBackup);

    // ---- record
    void Store(TObjectStream& S);
    void StoreRenumbered(TObjectStream& S, int32_t StartId);
    void StoreForResults(TObjectStream& S);
    void RenumberObjects(int32_t& Next);
    void RenumberObjects2(int32_t& Next);
    void AfterLoadFirst();
    void AfterLoadSecond();
    // Frees the connectors that connect nothing.
    void RemoveLooseConnectors();
    int32_t FirstId = 0, LastId = -1, FirstId2 = 0, LastId2 = -1;
    int32_t ReservedInt = static_cast<int32_t>(0x80000001);
    uint16_t StateWord = 0;

    // ---- document
    std::string GetNameStr() const { return FNameStr; }
    virtual void SetNameStr(const std::string& Value) { FNameStr = Value; }
    uint8_t Kind = 0;
    bool IsKind0() const { return Kind == 0; }
    bool IsKind3() const { return Kind == 3; }
    bool IsKind1Or4() const { return Kind == 1 || Kind == 4; }
    bool IsKind4() const { return Kind == 4; }
    // The bitmap of the picture's kind in the drawing module's kinds (nil beyond them).
    TBitmap* GetPictureTypeBitmap() const;
    bool CanEditAsPicture() const { return !FForResults && (Kind < 2 || Kind == 4); }
    bool IsForResults() const { return FForResults; }
    bool SystemPicture = false;
    void SetSystemPicture(bool Value) { SystemPicture = Value; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    bool GetUndoEnabled() const { return FUndo != nullptr; }
    void SetUndoEnabled(bool Value);
    bool GetRedoEnabled() const { return FRedo != nullptr; }
    void SetRedoEnabled(bool Value);
    jwgraph::TPictureUndo* GetUndo() const { return FUndo; }
    jwgraph::TPictureUndo* GetRedo() const { return FRedo; }
    void ClearUndo();
    void ClearRedo();
    bool IsUndoRecording() const;
    bool IsUndoBusy() const;
    bool GetStoreViews() const { return FViews != nullptr; }
    void SetStoreViews(bool Value);
    std::vector<TView>* GetViews() const { return FViews.get(); }
    int32_t GetXLimit() const { return FXLimit; }
    int32_t GetYLimit() const { return FYLimit; }
    void SetXLimit(int32_t Value);
    void SetYLimit(int32_t Value);
    int32_t ZeroX = 0, ZeroY = 0;
    bool SetZeroPos(int32_t X, int32_t Y);
    bool Modified = false;
    // Set when copying objects onto the picture added layers it lacked.
    bool LayersAddedOnPaste = false;
    uint8_t GetDisplayMode() const { return FDisplayMode; }
    void SetDisplayMode(uint8_t Mode);
    TVectPlotDataLink* GetPlotData() const { return FPlotData; }
    void SetPlotData(TVectPlotDataLink* Value) { FPlotData = Value; }
    TObject* Catalog = nullptr;

    void BeginUpdate() { ++FUpdateLock; }
    void EndUpdate()
    {
        if (FUpdateLock > 0) --FUpdateLock;
    }
    bool IsUpdateLocked() const override { return FUpdateLock > 0; }
    int32_t UpdateLockCount() const { return FUpdateLock; }
    bool BatchPaint = false;

    // Windows that show the picture (not owned); the timers live while one is attached.
    void AddWindow(TObject* Window);
    void RemoveWindow(TObject* Window);
    int32_t WindowCount() const { return static_cast<int32_t>(FWindows.size()); }
    const std::vector<TObject*>& Windows() const { return FWindows; }
    bool HasTimers() const { return FDrawDelayTimer != nullptr; }
    void RepaintWindows();
    // Every window invalidated, locked or not.
    void InvalidateWindows();
    // Window repaints asked (the picture unlocked, outside a batch), and window layouts asked
    // (scroll ranges and scale) after a limit changed.
    int32_t RepaintRequests = 0;
    int32_t LayoutRequests = 0;

    TLayer* GetCurLayer() const { return FCurLayer; }
    void SetCurLayer(TLayer* Layer);
    void BeginMulSelect();
    void EndMulSelect();
    bool InMulSelect() const { return FMulSelect; }
    void DoObjectSelChange(TGraphObject* Object, bool Selected, bool SetTabIndexifComplex);
    TGraphObject* GetConnectedToObjectForObject(TGraphObject* Object, int32_t X, int32_t Y);
    // An empty copy target is made (without owner); otherwise its layers are emptied first.
    void CopyTo(TVectPicture*& Target);
    TGraphObject* FindObjectById(int32_t Id) const;
    // Empties the picture and keeps its layers.
    void ClearAllObjects();
    void AddConnector(TGraphObject* Connector);
    void MirrorAllX(int32_t X);
    void MirrorAllY(int32_t Y);
    void ScaleAll(double A, double B);
    // Moves every object's insertion point without redrawing.
    void ShiftAllObjects(int32_t DX, int32_t DY);

    // ---- layers
    const std::vector<TLayer*>& Layers() const { return FLayers; }
    int32_t LayerCount() const { return static_cast<int32_t>(FLayers.size()); }
    TLayer* GetLayer(int32_t Index) const { return FLayers.at(static_cast<size_t>(Index)); }
    TLayer* GetConnectorsLayer() const { return FConnectors.get(); }
    TLayer* GetGroupsLayer() const { return FGroups.get(); }
    TLayer* GetSelectorsLayer() const { return FSelectors.get(); }
    void AddLayer(TLayer* Layer);
    void RemoveLayer(TLayer* Layer);
    // The layer at From goes to place To (both within the layer list; else nothing).
    void MoveLayer(int32_t From, int32_t To);
    void CheckLayerName(TLayer* Layer);
    std::string UniqueLayerName(const std::string& Name) const;
    TLayer* FindLayer(const std::string& Name) const;
    TLayer* LayerByName(const std::string& Name) const { return FindLayer(Name); }
    int32_t IndexOfLayer(const std::string& Name) const;
    TLayer* FindLayerByNumber(int32_t Number) const;
    void EnsureDefaultLayer();
    void FindDefaultLayer();
    TLayer* GetDefaultLayer() const { return FDefaultLayer; }
    void NormaliseLayers();
    TLayer* GetCommandLayer();
    void ClearCommandLayer();
    void RemoveEmptyLayers();
    int32_t ClearLayers(bool FreeLayers);
    TLayer* GetDrawingLayer() const { return FDrawingLayer; }
    void SetDrawingLayer(TLayer* Layer);
    // The layer box of the configuration when it serves this picture.
    TCustomComboBox* GetLayerBox() const;
    void FillLayerBox();
    TLayer* EditLayers(const std::string& Name, int32_t Mode);
    TLayer* EditLayersByName(const std::string& Name) { return EditLayers(Name, 1); }
    void EditLayersAndSelect() { SetDrawingLayer(EditLayers({}, 0)); }
    // A label asks to be edited: the host's OnEditLabels, then (unless it cleared UseDefaultProc)
    // the label editing of the picture's plot data; there is no editor of labels here. The
    // windows repaint afterwards.
    void EditLabels(TCustomLabelObject* Label);
    void CopyLayerSettingsTo(TVectPicture* Other);
    void ResetDefaultLayerSettings();
    void SyncLayersTo(TVectPicture* Other);
    void SyncLayersExactlyTo(TVectPicture* Other);

    // ---- selection, searches, grips
    const std::vector<TGraphObject*>& Selection() const { return FSelection; }
    const std::vector<TGraphObject*>& ChangeList() const { return FChangeList; }
    bool IsSelected(TGraphObject* Object) const;
    TGraphObject* SelectObject(TGraphObject* Object, bool Toggle);
    TGraphObject* SelectObjectRaw(TGraphObject* Object, bool Toggle);
    void DeselectObject(TGraphObject* Object);
    void ClearSelection(TGraphObject* Except, bool ClearTables);
    void SelectInRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2, bool Toggle, bool OnlyVisibleActive);
    void SelectAll(bool OnlyVisibleActive);
    TGraphObject* GetSingleSelected() const;
    bool HasSingleSelected() const { return GetSingleSelected() != nullptr; }
    void CreateSelectorsForSingle();
    TGraphObject* FindObjectAt(int32_t X, int32_t Y, int32_t Tolerance, TGraphObject* Asking, bool OnlyActive,
                               bool PreferAtPoint);
    int32_t NearestObjectDistance(int32_t X, int32_t Y, bool InsideAreas);
    // The object the asking one can glue to near (X, Y): the nearest within Tolerance whose kind
    // is among the asker's glue kinds, on the visible (with OnlyActive the active) layers; the
    // later of equally near ones. Nil when none.
    TGraphObject* FindConnectionTarget(int32_t X, int32_t Y, int32_t Tolerance, bool OnlyActive, TGraphObject* Asking);
    // The point snap: (X, Y) aligned with the points of the objects on the visible layers, each
    // coordinate with the first object that has a point within Tolerance of it (see
    // TGraphObject::FindAlignment). The object that gave a coordinate and its point come back in
    // XFound/XOut and YFound/YOut. The first object found, nil when nothing aligned.
    TGraphObject* FindConnectionPoint(TGraphObject* Object, int32_t& X, int32_t& Y, int32_t Tolerance, TPoint& XOut,
                                      TPoint& YOut, TGraphObject*& XFound, TGraphObject*& YFound);
    // The snap marks: a cross where a point glued or snapped ((OX, OY) the offset of the place
    // searched), and with ShowSnapMarksEx squares at the points of the partners that gave its x
    // and y. ClearSnapMarks takes them all away.
    void ShowSnapMarks(int32_t X, int32_t Y, int32_t OX, int32_t OY, TDrawWnd* Window);
    void ShowSnapMarksEx(int32_t X, int32_t Y, int32_t OX, int32_t OY, TPoint PointOfX, TPoint PointOfY,
                         TGraphObject* ObjectOfX, TGraphObject* ObjectOfY, TDrawWnd* Window);
    void ClearSnapMarks(TDrawWnd* Window, bool HideCursor, bool KeepGripsFresh);
    bool HasSnapMarks() const;
    TGraphObject* GetFoundObject() const { return FFoundObject; }
    void SetFoundObject(TGraphObject* Object);
    // Grips by 1-based position; positions may be empty.
    void SetSelector(int32_t Position, TSelector* Grip);
    TSelector* GetSelector(int32_t Position) const;
    int32_t SelectorCount() const { return static_cast<int32_t>(FGrips.size()); }
    void ClearSelectors();
    void ClearSelectorsQuiet();
    TSelector* GetHotSelector() const { return FHotSelector; }
    void SetHotSelector(TSelector* Grip);
    // The picture forgets an object that leaves it (selection, change list, found and hot).
    void ForgetObject(TGraphObject* Object);
    // The selection as highlighting and unhighlighting keep it.
    void AddToSelection(TGraphObject* Object);
    void RemoveFromSelection(TGraphObject* Object);

    bool CanUndo() const;
    bool CanRedo() const;
    bool CanCopy() const;
    bool CanDelete() const;
    bool CanSelectAll() const { return true; }
    bool CanMoveOrResizeSelection() const;
    bool CanMoveSelection() const;
    bool CanResizeSelection() const;
    bool CanChangeLayer() const;
    bool CanGroup() const;
    bool CanUngroup() const;
    bool CanMirrorCopy() const { return CanDelete(); }
    bool CanPaste() const;

    // ---- editing: moving, deleting, the drawing clipboard, grouping (each edit one undo step)
    virtual std::unique_ptr<jwgraph::TUndoItem> CreateDeleteStep(int32_t Count);
    virtual std::unique_ptr<jwgraph::TUndoItem> CreatePasteStep(int32_t Count);
    // Takes an object off its layer and frees it, or puts it into the deletion step that
    // collects (one made when RecordUndo asks and the picture records).
    void DeleteObject(TGraphObject* Object, bool JoinToLast = false, bool RecordUndo = false, bool ClearGrips = true);
    void DeleteSelectedObjects();
    void DeleteSelection();
    bool Cut();
    bool Copy();
    // Pastes the drawing clipboard with its bottom-left corner at (X, Y) (the empty integer: in
    // place), kept inside the drawing area.
    void PlacePaste(int32_t X, int32_t Y);
    bool MirrorCopyToLeft(int32_t Option = 0);
    bool MirrorCopyToRight(int32_t Option = 0);
    bool MirrorCopyToTop(int32_t Option = 0);
    bool MirrorCopyToBottom(int32_t Option = 0);
    void Group();
    void Ungroup();
    // Takes the selected groups apart without the command test and without a step of its own.
    void UngroupSelected();
    void MoveSelectionToLayer();
    // The object under construction when it lies on this picture.
    TGraphObject* GetToolObject() const;
    // The move cycle of the selection (or of the tool object).
    void MoveSelectionLive();
    void FinishMove();
    void ClampMoveOffset(int32_t& DX, int32_t& DY);
    TRect GetMoveLimits() const { return FMoveLimits; }
    // An object enters the moving mode and joins the change list.
    void BeginMoveObject(TGraphObject* Object);
    void EmptyChangeList() { FChangeList.clear(); }
    // The move step of the selection moved by (DX, DY), recorded unless the offset is zero.
    void RecordMove(int32_t DX, int32_t DY);
    // The index of changed objects waiting for their update, by ascending kind.
    void AddChanged(TGraphObject* Object);
    void RemoveChanged(TGraphObject* Object);
    void UpdateChanged(TUpdateRegion* Region);
    const std::vector<TGraphObject*>& ChangedObjects() const { return FChanged; }
    // The objects waiting for a connection: while the list is switched on, a connectable block
    // left without a partner joins it, and undoing an edit lets each connect again. An object
    // joins once and leaves it when it leaves the picture. The list is on while the picture has
    // an undo list (a new picture has one) and off without one.
    bool WaitingForConnectionOn = false;
    void AddWaitingForConnection(TGraphObject* Object);
    void RemoveWaitingForConnection(TGraphObject* Object);
    bool IsWaitingForConnection(const TGraphObject* Object) const;
    // Empties the list in order, each object that is still on one of the layers connecting again.
    void ConnectWaitingObjects();
    TGraphObject* GetPasteAnchor() const { return FPasteAnchor; }
    // Set while the selection is deleted object by object.
    bool Deleting = false;
    // The inverted outlines of the change list's moving objects drawn in each window (drawn a
    // second time they are gone), then the engine's clip rectangle opened to the drawing area.
    void PaintChangedInWindows();
    void PaintChangedInWindow(TDrawWnd* Window);
    // The outlines drawn on a prepared canvas; nothing while the grips are being rebuilt.
    void PaintChangedHighlight(TCanvas& DC);
    bool GripsFrozen() const { return FGripsFrozen; }
    // Each grip and what is linked to it drawn anew, unless updates are held.
    void RefreshSelectorLinks();

    // Events. The new-object handler answers the object a creation tool places at (X, Y) and its
    // layer; ExtendedDraw asks for drawing it point by point.
    std::function<void(TVectPicture* Sender, int32_t SelMode, int32_t X, int32_t Y, TLayer*& Layer,
                       TGraphObject*& Object, bool& ExtendedDraw, int32_t Typ)>
        OnGetNewGraphObject;
    TGetConnectedToObjectForObjectEvent OnGetConnectedToObjectForObject;
    TObjectSelChangeEvent OnObjectSelChange;
    TCurLayerChangeEvent OnCurLayerChange;
    TPictureNotifyEvent OnAddedLayersDuringPaste;
    TNotifyEvent OnBeginMulSelect, OnEndMulSelect;
    TZeroPosChangeEvent OnZeroPosChange;
    TEditLayerEvent OnEditLayers;
    TNotifyEvent OnEditLayersEnd;
    TEditLabelEvent OnEditLabels;

protected:
    void Loaded() override;

private:
    struct TLoading {};
    TVectPicture(TComponent* AOwner, TLoading);
    void ReadRecord(TObjectStream& S);
    void ReadRecord16(TObjectStream& S);
    void ReadLayerList(TObjectStream& S, int32_t Count, bool Older);
    void FinishLoad();
    void WriteRecord(TObjectStream& S, bool ForResults);
    void ResolveOwner16(TGraphObject* Object);
    void SetupFixedLayer(TLayer& Layer, const char* Name);
    void StartTimers();
    void FreeTimers();
    void RefreshWindowsLayout();
    void DestroyContents();
    void RemoveFromIndex(TLayer* Layer);

    int32_t FUpdateLock = 0;
    std::string FNameStr;
    bool FReadOnly = false;
    bool FForResults = false;
    bool FMulSelect = false;
    uint8_t FDisplayMode = 0;
    int32_t FXLimit = 0, FYLimit = 0;
    TLayer* FCurLayer = nullptr;
    TLayer* FDrawingLayer = nullptr;
    TLayer* FDefaultLayer = nullptr;
    TLayer* FCommandLayer = nullptr;
    TSelector* FHotSelector = nullptr;
    TGraphObject* FFoundObject = nullptr;
    TGraphObject* FPasteAnchor = nullptr;
    TVectPlotDataLink* FPlotData = nullptr;
    jwgraph::TPictureUndo* FUndo = nullptr;
    jwgraph::TPictureUndo* FRedo = nullptr;
    TTimer* FDrawDelayTimer = nullptr;
    TTimer* FPanTimer = nullptr;
    std::unique_ptr<std::vector<TView>> FViews;
    std::unique_ptr<TLayer> FConnectors, FGroups, FSelectors;
    std::vector<TLayer*> FLayers;       // owned
    std::vector<TLayer*> FNumberIndex;  // layers numbered above 0, by number
    std::vector<TSelector*> FGrips;
    std::vector<TGraphObject*> FSelection, FChangeList, FChanged, FWaitingForConnection;
    TRect FMoveLimits{0, 0, 0, 0};
    TPoint FPendingMove{0, 0};
    bool FGripsFrozen = false;
    // Set while the hot grip or the found object is replaced: a change asked meanwhile (by what
    // the replacing repaints) is not made.
    bool FHotGripGuard = false;
    bool MirrorCopy(int32_t Side);
    void FreeObject(TGraphObject* Object);
    std::vector<TObject*> FWindows;
};


// Set while a layer box is being filled (its changes are then no user's choice). The mark sets it
// for its lifetime and puts the former value back.
extern bool LayerBoxFilling;
class TLayerBoxFillingMark : public TValueScope<bool> {
public:
    TLayerBoxFillingMark() : TValueScope(LayerBoxFilling, true) {}
};

// A catalog item drawn by a block picture: its symbol, fit, mirror variants, the views it may be
// drawn in, its width and the composition of a block from others (the scale of its picture and
// the pictures inserted into it, recorded), its stored record and its self-freeing rule.
class TCatBlockItem : public TSDPCatItem, public TPictureBlock {
public:
    TCatBlockItem() = default;
    // A new item of the picture kind: an empty picture, no measures, no default layer, usable on
    // riser diagrams.
    explicit TCatBlockItem(uint8_t APictureKind);
    // The record of the stream's layout (its version index picks the older heads); a point
    // collection that cannot be read fails the whole record.
    explicit TCatBlockItem(TObjectStream& S);
    TCatBlockItem(TObjectStream& S, TLoad16);
    static int32_t GetRegistrationCode() { return 817; }
    static int32_t GetOldRegistrationCode() { return 817; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    void SetPredefinied(bool On) override;
    // The picture shown; owned when the item made or read it (see OwnPicture).
    TVectPicture* Picture = nullptr;
    // Gives the item a picture of its own (the old one, if owned, freed).
    void OwnPicture(std::unique_ptr<TVectPicture> Value);
    // 0 read from a catalog; 1 mirrored about the horizontal axis, 2 the vertical, 3 both.
    uint8_t VariantKind = 0;
    int32_t MeasureX = 0, MeasureY = 0;
    int32_t DefaulLayerId = -1;
    uint8_t PictureKind = 0;
    // For a variant: the item it was made from.
    TCatBlockItem* SourceItem = nullptr;
    // The views the block may be drawn in: bit 0 riser diagrams, bit 1 plans, bit 2 cross-sections.
    enum : uint8_t { bvDiagram = 1, bvPlan = 2, bvCross = 4 };
    uint8_t Views = bvDiagram | bvPlan | bvCross;
    // View 1 is the plan, 3 the cross-section, any other a diagram.
    bool UsableInView(int32_t View) const;
    // The block's width in drawing units.
    int32_t Width = 0;
    // The block this one stands for, when linked (not owned).
    TCatBlockItem* LinkedItem = nullptr;
    // Data a composer attaches to the block (owned).
    std::unique_ptr<TStreamableObject> AddData;
    // The composition: the factor the picture was scaled by and the pictures inserted at x.
    struct TInsert {
        TCatBlockItem* Block;  // not owned
        double X;
    };
    double Scale = 1;
    std::vector<TInsert> Inserts;
    void ScalePicture(double Factor) { Scale *= Factor; }
    void InsertPicture(TCatBlockItem* Block, double X) { Inserts.push_back({Block, X}); }
    // Counts the times the block was brought up to date after a composition.
    int32_t Updates = 0;
    void UpdateBlock() { ++Updates; }
    // A new block of the same symbol, type, picture, views, width and link, without mirror
    // variants, added data or composition.
    std::unique_ptr<TCatBlockItem> CopyBlock();
    // The items that draw the block mirrored about the horizontal axis, the vertical axis and
    // both (the ones SetCat makes are owned by the item; others may be linked in).
    TCatBlockItem* VariantH = nullptr;
    TCatBlockItem* VariantV = nullptr;
    TCatBlockItem* VariantHV = nullptr;
    // Remakes the mirror variants the flags ask for, then the extents.
    void SetCat(TCustomCat* Value) override;
    // SetCat and the extents again with the item's own catalog.
    void Rebuild();
    // The source lets go of the variant (now owned by whoever holds it).
    void DetachVariant(TCatBlockItem* Variant);
    // A full copy into Target (a new item when nil): fields, flags, picture and its points.
    void CopyItemInto(TCatBlockItem*& Target) const;
    bool GetForDiagram() const { return Flags & bfForDiagram; }
    bool GetForPlan() const { return Flags & bfForPlan; }
    bool GetForCross() const { return Flags & bfForDiagram; }
    void SetLongFlags(int32_t Mask, bool On) { Flags = On ? Flags | Mask : Flags & ~Mask; }
    double GetTexScale() const { return 100.0; }
    void SetTexScale(double) {}
    int32_t GetTexQuality() const { return 100; }
    void SetTexQuality(int32_t) {}
    // The three-dimensional view's scale (percent) and turns (degrees); kept for the run only,
    // the stored record has no place for them.
    double GLPictureScale = 100, GLRotXAngle = 0, GLRotYAngle = 0, GLRotZAngle = 0;
    TCatItem* GetBlockItem() override { return this; }
    TVectPicture* GetPicture() const override { return Picture; }
    // Shrinks the rectangle to the proportions of the block's picture.
    void FitPictureRect(TCanvas& Canvas, TRect& Rect, int Margin) const;
    // The item to draw for the mirroring asked; this one when none is asked or set.
    TCatBlockItem* GetMirrorVariant(bool Horizontally, bool Vertically);
    // Left without users, an item that is not predefined leaves its catalog and frees itself
    // while the catalog release switch is on.
    void RemoveUser(TLinesItem* User) override;
    ~TCatBlockItem() override;

    // ---- the block's geometry
    enum : int32_t {
        bfDrawByLayer = 0x2, bfSystem = 0x4, bfPrecDistCalc = 0x8, bfHasMirrorV = 0x10, bfHasMirrorH = 0x20,
        bfSmoothRotation = 0x40, bfDrawGrayed = 0x80, bfForDiagram = 0x100, bfForPlan = 0x200, bfLogPointsIncm10 = 0x400
    };
    int32_t Flags = 0x100;
    std::string DXFDWGName;
    // The picture's objects around the origin, and that grown by the insertion points.
    TRect Extent{0, 0, 0, 0};
    TRect PaintExtent{0, 0, 0, 0};
    // Set while the item draws itself; a nested request is ignored.
    bool Drawing = false;
    // The relative points taken out of the picture (owned): insertion points, connection points
    // (both by ascending Order), and the mirror, rotation and selector points.
    std::vector<TGraphObject*> InsertionPoints, ConnectionPoints, GripPoints;
    bool GetDrawGrayed() const { return Flags & bfDrawGrayed; }
    // A variant writes under its source's name.
    std::string GetDXFDWGName() const { return SourceItem ? SourceItem->DXFDWGName : DXFDWGName; }
    // Takes the relative points out of the picture (moving it so that the origin point lies at
    // (0, 0)) and measures the extents.
    void ExtractPoints();
    // Puts them back on the first layer (with an origin point) before the picture is edited.
    void RestorePoints();
    void ComputeExtents();
    // The picture drawn with its origin at (X, Y), plainly or turned.
    void Draw(TCanvas& DC, int32_t X, int32_t Y, bool TopLevel, uint8_t Mode, double Scale);
    void DrawTurned(TCanvas& DC, int32_t X, int32_t Y, bool TopLevel, uint8_t Mode, double Scale, double C, double S,
                    double Angle);
    // The extent placed at (X, Y) and turned by (C, S), as a bounding rectangle.
    TRect PlacedExtent(int32_t X, int32_t Y, double C, double S, bool Grown = false) const;
    int32_t DistanceTo(int32_t PX, int32_t PY, int32_t X, int32_t Y, double C, double S) const;
    bool IntersectsRect(const TRect& R, int32_t X, int32_t Y, double C, double S) const;
    bool IsInsideRect(const TRect& R, int32_t X, int32_t Y, double C, double S) const;
    // Grips of the mirror, rotation and selector points appended to the picture's grips.
    void CreateSelectors(TGraphObject* Owner, TGraphObject* Linked, double C, double S, double Angle);
    // The nearest connection point accepting the object; Point (relative) is moved onto it.
    TGraphObject* FindConnectionPoint(TGraphObject* Block, TGraphObject* Object, TPoint& Point, double C, double S);
    bool CanConnect(TGraphObject* Block, TGraphObject* Object);
    // The connection point nearest to P, both in the frame of the block's point with the item
    // turned by (C, S); At takes the point's offset. Nil without connection points.
    TGraphObject* FindPointNear(TPoint P, double C, double S, TPoint& At) const;
    // Where lines align to a block of this item placed at (X, Y) and turned by (C, S), from the
    // connection points of the group (EmptyInt: any): ids 5 and 105 give the start, 6 and 106 the
    // end, 10 and 110 the middle, a point for kind 64 the further point. The record is emptied
    // first; false when nothing was filled.
    bool GetAlignPoints(TAlignPoints& Points, int32_t Group, int32_t X, int32_t Y, double C, double S) const;
    // The partner of a connectable block: the first insertion point whose place (turned by (C, S)
    // about the block's point) lies within Radius of another object on the point's layer that the
    // point accepts. Point takes the chosen point's position in the block's frame, Options its
    // option flags (a point without the flags 0x1 and 0x2 hands over to the first point of its
    // layer and kind that has one). Nil when nothing is found.
    TGraphObject* FindInsertionPoint(TGraphObject* Block, int32_t Radius, double C, double S, TPoint& Point,
                                     int32_t& Options);
    // The items used inside the picture, then this one (a variant's source), each once.
    void CollectBlockItems(std::vector<TCatBlockItem*>& Items);

private:
    void ReadRecord(TObjectStream& S);
    void ReadPointCollections(TObjectStream& S);
    void FreeVariants();
    std::unique_ptr<TCatBlockItem> MakeVariant(bool MirrorX, bool MirrorY, uint8_t Kind) const;
    std::unique_ptr<TVectPicture> FOwnedPicture;
    std::unique_ptr<TCatBlockItem> FOwnH, FOwnV, FOwnHV;
};

// The block items the picture's blocks use (mirror variants as their sources), nested ones before
// those inserting them, each once; Skip is passed over.
void CollectPictureBlockItems(const TVectPicture* Picture, std::vector<TCatBlockItem*>& Items,
                              const TCatBlockItem* Skip = nullptr);
// Set while a connection search runs for a pipe-like object: block items then measure no distance
// to the shapes inside their pictures (a point inside a block's frame counts as far).
extern bool SearchWithoutBlockInteriors;
// What a picture asks of the printing module: the plot preview of the picture, while the module
// lives.
class TPlotPreviewServices {
public:
    virtual ~TPlotPreviewServices() = default;
    virtual void ShowPlotPreview(TVectPicture& Picture);
};
TPlotPreviewServices* SetPlotPreviewServices(TPlotPreviewServices* Services);
TPlotPreviewServices& PlotPreviewServices();

// Frees an object through its picture (the undo list forgets it and no step collects it), or
// plainly when it lies on no picture with undo.
void FreeGraphObjectViaPicture(TGraphObject* Object);
