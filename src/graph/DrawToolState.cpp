/*
 * Keeps the tool state that lives between mouse events and moves it from one mode to another. The
 * configuration's members track the active window, the current object and the object under
 * construction, while the free functions manage the inserting object, its partner and the way back
 * to selection, mode 42. Cancelling a tool finishes the construction first, then resets: the mode
 * changes, the pointer objects are freed and the cursor is chosen. All of this works on
 * GlobalDrawConfig and a few globals, and the free functions accept that GlobalDrawConfig is still
 * null.
 */
#include "graph/DrawToolState.h"

#include <memory>

#include "foundation/EmptyValues.h"
#include "graph/CommandObjects.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "graph/PictureUndo.h"
#include "graph/PolyLineObjects.h"
#include "graph/ToolCursors.h"
#include "graph/VectPicture.h"
#include "graph/VectorSettings.h"

int16_t ToolCursorId = 6;
std::bitset<256> ConnectableKinds;
std::bitset<256> DefaultConnectableKinds;
TGraphObject* SharedPictureObject = nullptr;
bool SavedOrto = false;
TGraphObject* PendingSynchroSource = nullptr;
// Also the picture a plot preview's page makes current; a drawing window that becomes active
// takes its place again.
TVectPicture* EngineCurrentPicture = nullptr;

// ---- members of the configuration

TDrawWnd* TGlobalDrawConfig::FindDataWindow(TDrawWnd* Except) const { return FindDrawWnd(DataDrawWindows, Except); }
TDrawWnd* TGlobalDrawConfig::FindResWindow(TDrawWnd* Except) const { return FindDrawWnd(ResDrawWindows, Except); }

TVectPicture* TGlobalDrawConfig::GetActivePicture() const { return ActiveWindow ? ActiveWindow->GetPicture() : nullptr; }

void TGlobalDrawConfig::SetActiveWindow(TDrawWnd* Window)
{
    // Deactivation removes only the window that was active from the history; entries for other
    // windows stay, so a later lookup can still find them.
    if (!Window && ActiveWindow) {
        if (LastKind3Window == ActiveWindow) LastKind3Window = nullptr;
        for (auto& row : LastWindows)
            for (TDrawWnd*& w : row)
                if (w == ActiveWindow) w = nullptr;
    }
    ActiveWindow = Window;
    if (!Window) return;
    EngineCurrentPicture = nullptr;
    const bool kind3 = Window->IsKind3Picture();
    if (kind3) LastKind3Window = Window;
    // The first index is 1 for a results picture, the second is 1 for kind 3. ParkInsertingObject
    // reads slot [0][0], the last active data window that is not of kind 3.
    LastWindows[Window->IsResultsPicture() ? 1 : 0][kind3 ? 1 : 0] = Window;
}

// Pointers are only compared, not followed, so the window's destructor can call this. The loops
// are needed besides SetActiveWindow because a window that is no longer active may still be in the
// history.
void TGlobalDrawConfig::ForgetWindow(TDrawWnd* Window)
{
    if (ActiveWindow == Window) SetActiveWindow(nullptr);
    if (LastKind3Window == Window) LastKind3Window = nullptr;
    for (auto& row : LastWindows)
        for (TDrawWnd*& w : row)
            if (w == Window) w = nullptr;
    if (CursorWindow == Window) CursorWindow = nullptr;
}

void TGlobalDrawConfig::SetCurrentObject(TGraphObject* Object)
{
    if (Object == CurrentObject) return;
    // While the old object is told of its release, CurrentObject still names it and the new one
    // carries the flag, so code run by that call can tell that a change is under way.
    if (Object) Object->State |= gsChangingCurrent;
    if (CurrentObject) CurrentObject->CurrentObjectReleased();
    if (Object) Object->State &= ~gsChangingCurrent;
    CurrentObject = Object;
}

void TGlobalDrawConfig::SetLayerBox(TCustomComboBox* Box)
{
    LayerBox = Box;
    if (!Box) LayerBoxPicture = nullptr;
}

void TGlobalDrawConfig::SetSelMode(uint8_t Mode)
{
    if (TCommandGraphObject* command = CurrentCommandObject) {
        if (TVectPicture* picture = command->GetPicture())
            picture->DeleteObject(command, false, true, false);
        // A picture that refused to delete it (read-only, frozen layer) still loses it.
        if (CurrentCommandObject == command) {
            if (TVectPicture* picture = command->GetPicture()) picture->ForgetObject(command);
            command->Detach();
            delete command;
        }
    }
    SetCurrentObject(nullptr);
    SelMode = Mode;
    // The new mode must already be set, because FinishConstruction reads it: a switch to 43, 45 or
    // 46 keeps the half-built object, any other mode completes or discards it.
    FinishConstruction();
}

// Drops the pointer and the flags of the construction; the object itself is not freed.
void TGlobalDrawConfig::ForgetToolObject()
{
    ConstructionObject = nullptr;
    ConstructionPending = PolyPointPending = PolyPointAdded = RepaintedOnLeave = false;
}

// Clears the pointers of the tool state to an object that goes away. CurrentObject is cleared
// directly, not through SetCurrentObject, so the object gets no release call.
void TGlobalDrawConfig::ForgetObject(TGraphObject* Object)
{
    if (!Object) return;
    if (ConstructionObject == Object) ForgetToolObject();
    if (CurrentObject == Object) CurrentObject = nullptr;
    if (ContextObject == Object) ContextObject = nullptr;
    if (GlueTargetFound == Object) GlueTargetFound = nullptr;
    if (GlueTargetAtCreation == Object) GlueTargetAtCreation = nullptr;
    if (InsertingObject == Object) InsertingObject = nullptr;
    if (PartnerInsertingObject == Object) PartnerInsertingObject = nullptr;
    if (PendingSynchroSource == Object) PendingSynchroSource = nullptr;
}

void TGlobalDrawConfig::FinishConstruction()
{
    TGraphObject* object = ConstructionObject;
    // Fetched first because the object may be deleted below, while the picture is still needed for
    // the selectors at the end.
    TVectPicture* picture = object ? object->GetPicture() : nullptr;
    PolyPointPending = false;
    if (object && SelMode != 43 && SelMode != 45 && SelMode != 46) {
        ConstructionPending = false;
        if (auto* poly = dynamic_cast<TPolyLineObject*>(object)) {
            poly->State &= ~gsSelected;
            const int32_t n = poly->GetPointCount();
            // Without PolyPointAdded the last point does not count and is deleted, so three points
            // leave a line of two. With it, two points are enough. A shorter polyline keeps
            // ConstructionObject set and is discarded further down.
            if (n > 2 || (PolyPointAdded && n > 1)) {
                TUpdateRegion region(false);
                poly->AddBounds(region);
                if (!PolyPointAdded) poly->DeletePoint(n - 1);
                if (picture) {
                    picture->ClearSelection(nullptr, true);
                    picture->RepaintWindows();
                }
                // Cleared so that the discarding block below passes over a polyline that is kept.
                ConstructionObject = nullptr;
                // A polygon needs three points: one that had three and lost its last is deleted
                // here, one that had four stays.
                if (dynamic_cast<TPolygonObject*>(poly) && poly->GetPointCount() < 3) {
                    if (picture) picture->DeleteObject(poly, false, true, true);
                } else if (picture) {
                    picture->EmptyChangeList();
                    picture->SelectObject(poly, false);
                    poly->UpdateAfterChange(nullptr);
                }
            }
        }
        if (ConstructionObject && picture) {
            // The unfinished object goes without a trace: its step goes too, and no new one comes.
            TGraphObject* unfinished = ConstructionObject;
            ConstructionObject = nullptr;
            jwgraph::TPictureUndo* undo = picture->GetUndo();
            // Restores Busy when the block ends, also after an exception, and to its earlier value
            // instead of 0, so an outer suspension of the undo list stays in force.
            struct TPutBack {
                jwgraph::TPictureUndo* List;
                uint8_t Busy;
                ~TPutBack()
                {
                    if (List) List->Busy = Busy;
                }
            } putBack{undo, undo ? undo->Busy : uint8_t(0)};
            if (undo) {
                // The step is removed before Busy is raised; the deletion that follows then runs
                // with the list marked busy.
                undo->RemoveStepOf(unfinished);
                undo->Busy = 1;
            }
            picture->DeleteObject(unfinished, false, true, true);
            SetCurrentObject(nullptr);
        }
        ConstructionObject = nullptr;
        PolyPointAdded = false;
    }
    if (picture && picture->HasSingleSelected()) {
        picture->CreateSelectorsForSingle();
        picture->EmptyChangeList();
    }
}

// ---- unit-level operations

TGraphObject* GetCommandObject() { return GlobalDrawConfig ? GlobalDrawConfig->InsertingObject : nullptr; }

namespace {
// The picture must forget the object and the object must detach before the delete, or the picture
// could keep a dangling pointer. The shared picture object is left alone.
void FreeToolObject(TGraphObject* Object)
{
    if (!Object || Object == SharedPictureObject) return;
    if (TVectPicture* picture = Object->GetPicture()) picture->ForgetObject(Object);
    Object->Detach();
    delete Object;
}
}  // namespace

void SetCommandObject(TGraphObject* Object, bool ClearPartner)
{
    if (!GlobalDrawConfig) return;
    if (TGraphObject* old = GlobalDrawConfig->InsertingObject; old && old != SharedPictureObject) {
        // The old object is reported unselected while it still exists; the field is cleared before
        // the free, so nothing reached from there finds it as the inserting object.
        ParkInsertingObject(old, false);
        GlobalDrawConfig->InsertingObject = nullptr;
        FreeToolObject(old);
    }
    GlobalDrawConfig->InsertingObject = Object;
    if (Object) Object->State |= gsCreating;
    // The partner call passes false, as the opposite call in SetPartnerCommandObject does, so the
    // two functions do not call each other without end.
    if (ClearPartner) SetPartnerCommandObject(nullptr, false);
    if (GlobalDrawConfig->InsertingObject) ParkInsertingObject(GlobalDrawConfig->InsertingObject, true);
}

void SetPartnerCommandObject(TGraphObject* Object, bool ClearInserting)
{
    if (!GlobalDrawConfig) return;
    if (TGraphObject* old = GlobalDrawConfig->PartnerInsertingObject; old && old != SharedPictureObject) {
        GlobalDrawConfig->PartnerInsertingObject = nullptr;
        FreeToolObject(old);
    }
    GlobalDrawConfig->PartnerInsertingObject = Object;
    if (Object && GlobalDrawConfig->InsertingObject) Object->State = GlobalDrawConfig->InsertingObject->State | gsCreating;
    if (ClearInserting) SetCommandObject(nullptr, false);
    // The partner is parked only when it stands alone; otherwise the inserting object has been
    // parked by SetCommandObject.
    if (!GlobalDrawConfig->InsertingObject && GlobalDrawConfig->PartnerInsertingObject)
        ParkInsertingObject(GlobalDrawConfig->PartnerInsertingObject, true);
}

void ParkInsertingObject(TGraphObject* Object, bool Selected)
{
    if (!GlobalDrawConfig || !Object) return;
    TDrawWnd* window = GlobalDrawConfig->LastWindows[0][0];
    TVectPicture* picture = window ? window->GetPicture() : nullptr;
    // Without a picture the object keeps its position as well as its selection state.
    if (!picture) return;
    Object->X = -64000;
    Object->Y = -64000;
    picture->DoObjectSelChange(Object, Selected, false);
}

void ResetToSelectMode()
{
    if (!GlobalDrawConfig) return;
    GlobalDrawConfig->Orto = SavedOrto;
    if (GlobalDrawConfig->CursorWindow) GlobalDrawConfig->CursorWindow->HideCursor();
    // Comes before the pointer objects are freed. Mode 42 is not one of the modes that spare a
    // construction, so this also ends an unfinished object.
    GlobalDrawConfig->SetSelMode(42);
    SetCommandObject(nullptr, true);
    SetPartnerCommandObject(nullptr, false);
    GlobalDrawConfig->GlueTargetAtCreation = nullptr;
    ToolCursorId = GlobalDrawConfig->CropSelMode ? 7 : 6;
    ConnectableKinds.reset();
    ConnectableKinds.set(255);
    SelectToolCursor(ToolCursorId);
}

void StartCropSelect()
{
    if (!GlobalDrawConfig) return;
    // Set before the reset, which reads it to choose cursor 7 instead of 6.
    GlobalDrawConfig->CropSelMode = true;
    ResetToSelectMode();
}

void StartSynchroTool()
{
    if (!GlobalDrawConfig) return;
    GlobalDrawConfig->SetSelMode(48);
    ToolCursorId = 13;
    // A source left from an earlier, uncompleted run is dropped together with the selection in its
    // picture, so the tool starts with no source picked.
    if (PendingSynchroSource) {
        if (TVectPicture* picture = PendingSynchroSource->GetPicture()) picture->ClearSelection(nullptr, true);
        PendingSynchroSource = nullptr;
    }
    ConnectableKinds = DefaultConnectableKinds;
}

TVectPicture* CurrentVectPicture()
{
    if (EngineCurrentPicture) return EngineCurrentPicture;
    return GlobalDrawConfig ? GlobalDrawConfig->GetActivePicture() : nullptr;
}

void ReleaseToolObjects()
{
    if (!GlobalDrawConfig) return;
    TGraphObject* inserting = GlobalDrawConfig->InsertingObject;
    TGraphObject* partner = GlobalDrawConfig->PartnerInsertingObject;
    // Both fields are cleared before either object is freed, so code run by the first delete finds
    // neither of them.
    GlobalDrawConfig->InsertingObject = GlobalDrawConfig->PartnerInsertingObject = nullptr;
    FreeToolObject(inserting);
    FreeToolObject(partner);
}

// ---- the drawing module's tool commands

bool TDM_Graph::IsPolyLineObject(const TGraphObject* Object) { return dynamic_cast<const TPolyLineObject*>(Object); }

void TDM_Graph::CancelTool()
{
    if (!GlobalDrawConfig) return;
    // Runs under the old mode, so in modes 43, 45 and 46 the object survives this call; the reset
    // then sets mode 42 and finishes it.
    GlobalDrawConfig->FinishConstruction();
    ResetToSelectMode();
}

void TDM_Graph::CheckSelectTool()
{
    // In mode 42 nothing is touched, so an inserting object held in that mode is kept.
    if (GlobalDrawConfig && GlobalDrawConfig->SelMode != 42) CancelTool();
}
