#pragma once
// The picture of the older drawing engine: its layers and, through them, its objects; the
// windows that show it, the selection, the dragged objects, the handles and the objects that
// wait to be connected; its stream record.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "drawing16/GraphObject16.h"
#include "platform/rtl/Classes.h"

class TLayer16;
namespace draw16 {
class TDrawUndo;
class TUndoDelete;
} // namespace draw16
class TVectPlotDataLink16;
class TObjectStream16;
class TTimer;

using TGetObjectForEvent16 =
    std::function<void(TObject* Sender, TGraphObject16* GraphObject, int32_t X, int32_t Y, TGraphObject16*& Found)>;
using TObjectSelChangeEvent16 = std::function<void(TObject* Sender, TGraphObject16* GraphObject, bool Selected)>;
using TMulSelectEvent = std::function<void(TObject* Sender)>;
using TAddedLayersDuringPasteEvent16 = std::function<void(TObject* Sender)>;

// Fixed names of the three special layers.
extern const char* const GroupsLayerName16;
extern const char* const SelectorsLayerName16;
extern const char* const ConnectorsLayerName16;

// A picture made with an owner component is freed by it; one held by a smart pointer has none.
class TVectPicture16 : public TComponent {
public:
    explicit TVectPicture16(TComponent* AOwner);
    ~TVectPicture16() override;

    // Reads a picture record; stream errors reach the caller and no picture is made.
    static std::unique_ptr<TVectPicture16> Load(TComponent* AOwner, TObjectStream16& s);
    virtual void Store(TObjectStream16& s);
    virtual void StoreResults(TObjectStream16& s);
    virtual void AfterLoad();
    virtual int PictureKind() const { return 0; }
    virtual bool AcceptsObject(TGraphObject16* obj) { return true; }
    // The undo item of a deletion.
    virtual std::unique_ptr<draw16::TUndoDelete> CreateDeleteUndo();

    bool Printing = false;
    std::string NameStr;
    TLayer16* CurLayer = nullptr;
    bool UseRegions = false;
    TGetObjectForEvent16 OnGetObjectFor;
    TObjectSelChangeEvent16 OnObjectSelChange;
    TAddedLayersDuringPasteEvent16 OnAddedLayersDuringPaste;
    TMulSelectEvent OnBeginMulSelect;
    TMulSelectEvent OnEndMulSelect;
    // Told of every object that joins or leaves one of the picture's layers (its owner keeps
    // lists of them); inserted is false also for an object freed with its layer.
    std::function<void(TVectPicture16* Picture, TGraphObject16* Object, bool Inserted)> OnObjectChanged;
    int32_t XLimit = 128000;
    int32_t YLimit = 128000;
    std::unique_ptr<TLayer16> SelectorsLayer;
    TGraphObject16* Highlighted = nullptr;
    TGraphObject16* PointedObject = nullptr;
    // The object the tables and the error list point at (drawn in state 16); it is let go as soon
    // as it leaves the picture's layers, so it never names a freed object.
    TGraphObject16* CurrentObject = nullptr;
    bool ViewOnly = false;
    // Objects that must still run ConnectWithOthers, in ascending kind order.
    std::vector<TGraphObject16*> PendingConnections;
    bool Updating = false;
    bool ResultsPicture = false;
    // The handles of the selected object (owned): the current handle and twelve more.
    std::array<TSelector16*, 13> Handles{};
    TSelector16*& CurrentHandle() { return Handles[0]; }
    // Puts a new handle of the object into a slot (1 the current handle, 2 to 8 the next ones),
    // freeing the one it held, and shows it on the selectors layer.
    TSelector16* PlaceSelector(int32_t slot, TGraphObject16* target, int32_t X, int32_t Y, int16_t kind);
    bool Modified = false;
    std::unique_ptr<TSelector16> ActiveHandle;
    std::vector<TDrawWnd16*> Windows;
    std::vector<TGraphObject16*> Selection;
    std::vector<TGraphObject16*> Dragged;
    std::vector<std::unique_ptr<TLayer16>> Layers;
    std::unique_ptr<TLayer16> GroupsLayer;
    int32_t OriginX = 0;
    int32_t OriginY = 0;
    int32_t SelectedCount = 0;
    TDrawRect16 DragRect;
    int32_t OverX = 0;
    int32_t OverY = 0;
    std::unique_ptr<TLayer16> ConnectorsLayer;
    draw16::TDrawUndo* Undo = nullptr;
    bool AreaSelection = true;
    TVectPlotDataLink16* PlotData = nullptr;
    // One-shot timer of 200 ms that a press in a window starts: a drag begins only once it has
    // run out. Made at the first press, so that pictures read without a screen need no toolkit.
    std::unique_ptr<TTimer> Timer;
    void StartTimer();
    void StopTimer();
    bool TimerRunning() const;

    // ---- layers
    void AddLayer(std::unique_ptr<TLayer16> layer);
    void InsertLayer(int32_t index, std::unique_ptr<TLayer16> layer);
    // Takes the layer out and hands it back (nullptr when it is not one of the picture's).
    std::unique_ptr<TLayer16> RemoveLayer(TLayer16* layer);
    int32_t LayerCount() const { return static_cast<int32_t>(Layers.size()); }
    TLayer16* GetLayer(int32_t index) const { return Layers[index].get(); }
    // The layer of the name, else of either alternative name. A Polish name also finds its layer
    // under the spelling older files read in the other code page, and the other way round: the
    // names are compared as the code page bytes such a file holds.
    TLayer16* FindLayer(const std::string& name, const std::string& altName1 = {},
                        const std::string& altName2 = {}) const;
    // The non-removable layer found by FindLayer takes the name; the non-removable layers under
    // the other spellings give it their objects and go.
    TLayer16* RenameFixedLayer(const std::string& name, const std::string& altName1, const std::string& altName2);
    void CopyLayerSettings(TVectPicture16& target) const;
    void AddMissingLayers(TVectPicture16& target) const;
    void DropLayersMissingIn(TVectPicture16& target) const;
    // Puts the layers that the source has too in the source's order (by name); the others keep
    // their places as far as they can.
    void TakeLayerOrderOf(const TVectPicture16& source);
    void SaveLayerNames();
    void ClearSavedLayerNames();
    bool IsEmpty() const;
    void MirrorAll(int32_t axis);

    // ---- windows
    void AddWindow(TDrawWnd16* window);
    void RemoveWindow(TDrawWnd16* window);
    TDrawWnd16* FirstWindow() const { return Windows.empty() ? nullptr : Windows.front(); }
    void RepaintWindows();
    void RepaintAllWindows();
    void SetUpdating(bool value) { Updating = value; }
    void SetViewOnly(bool value);
    bool SetOrigin(int32_t X, int32_t Y);
    void SetXLimit(int32_t value);
    void SetYLimit(int32_t value);

    // ---- objects
    void AddToConnectorsLayer(TGraphObject16* obj);
    TGraphObject16* FindNearestObject(int32_t X, int32_t Y, int32_t maxDistance, TGraphObject16* except);
    TGraphObject16* FindObjectById(int32_t id) const;
    TGraphObject16* FindConnector(int32_t id) const;
    TGraphObject16* GetObjectFor(TGraphObject16* obj, int32_t X, int32_t Y);
    void DoObjectSelChange(TGraphObject16* obj, bool selected);
    void DoBeginMulSelect();
    void DoEndMulSelect();
    bool HasSelection() const { return !Selection.empty(); }
    bool CanUndo() const;
    void ForgetInUndo(TGraphObject16* obj);
    // The object left the picture's layers (moved out or freed): nothing keeps pointing at it.
    void ObjectLeft(TGraphObject16* obj);
    // The object becomes the current one: the previous one is drawn as it was before (selected or
    // normal) and the new one in state 16. Nil only lets the previous one go.
    void SetCurrentObject(TGraphObject16* obj);
    int32_t AddToConnect(TGraphObject16* obj);
    void RemoveFromConnect(TGraphObject16* obj);
    void ConnectPending();
    void RemoveLooseConnectors();
    // Frees an object of the picture after every holder let go of it: the selection, the
    // dragged list, the pending connections, the highlight, its handles and the undo list.
    void FreeGraphObject(TGraphObject16* obj);
    void CopyPicture(TVectPicture16*& target);
    void GetBounds(bool onlySelected, TDrawRect16& rect);
    void Renumber(int32_t startId);
    // What storing does first: drops the groups left empty, then numbers the objects on from the
    // engine's object counter.
    void NumberForStore();
    // Every layer the object may be on: ordinary, groups and connectors.
    void ForEachLayer(const std::function<void(TLayer16&)>& action) const;

    // ---- selection, dragging and pasting
    void ClearSelectors();
    // The same, but the active handle stays and goes back on the selectors layer.
    void HideSelectorsKeepActive();
    void ClearSelection(TGraphObject16* except = nullptr);
    void BeginMoveSelection();
    // Keeps the dragged objects inside the drawing space, paying back what was held back.
    void LimitDragDelta(int32_t& DX, int32_t& DY);
    void EndMoveSelection();
    void DrawDraggedOutlines();
    // A new drawing clipboard with copies of the selection (of the whole picture).
    void CopySelectionToClipboard();
    void CopyPictureToClipboard();
    // Inserts the clipboard's contents with their left-bottom corner at (X, Y), moved inside
    // the drawing space; nothing without a clipboard.
    void PasteAt(int32_t X, int32_t Y);
    void EraseDraggedObjects(bool connectorsOnly);

    // ---- painting
    void Paint(TCanvas& dc, const TDrawRect16& rect, double scale);
    void PaintForPrint(TCanvas& dc, bool monochrome);
    void PaintForExport(TCanvas& dc1, TCanvas& dc2, bool onlySelected);

protected:
    // Reads the picture record into this picture (Load of a picture class of its own).
    void LoadRecord(TObjectStream16& s);

private:
    void StoreRecord(TObjectStream16& s, bool results);
    void LinkToGroup(TGraphObject16* obj);
    // Groups that lost all their members are not kept.
    void DropEmptyGroups();
    void CheckNewLayer(TLayer16& layer) const;
};
