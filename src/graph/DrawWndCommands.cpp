// The drawing window's commands: the editing messages (cut, copy, paste, clear, undo, redo) and
// the tool commands with the tests that enable them, the right button with its context menu and
// the middle button's temporary pan.
#include <algorithm>

#include "controls/DMPopupMenus.h"
#include "controls/BarMenus.h"
#include "foundation/EmptyValues.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "graph/FDrawProperties.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/PictureUndo.h"
#include "platform/gui/Controls.h"
#include "graph/PolyLineObjects.h"
#include "graph/VectPicture.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Messages.h"

namespace {
// Command numbers the drawing window answers besides the editing messages.
enum : uint32_t {
    CMD_DRAW_REDO = 4045,
    CMD_DRAW_GROUP = 4061,
    CMD_DRAW_UNGROUP = 4062,
    CMD_DRAW_MIRROR_L = 4065,
    CMD_DRAW_MIRROR_R = 4066,
    CMD_DRAW_MIRROR_T = 4067,
    CMD_DRAW_MIRROR_B = 4068,
    CMD_DRAW_ZOOM_IN = 4083,
    CMD_DRAW_ZOOM_OUT = 4084,
    CMD_DRAW_ZOOM_EXT = 4085,
    CMD_DRAW_ZOOM_ALL = 4086,
    CMD_DRAW_ZOOM_WINDOW = 4087,
    CMD_DRAW_ZOOM_PREV = 4088,
    CMD_DRAW_REPAINT = 4089
};

// False for a null menu, for one that is no bar container and for one without items. After a true
// result the menu can be cast statically to the container type, as WMRButtonDown does.
bool HasBarItems(TPopupMenu* Menu)
{
    auto* c = dynamic_cast<TBarPopupMenuContainer*>(Menu);
    return c && c->GetdxBarPopupMenu() && c->GetdxBarPopupMenu()->ItemLinks()->Count() > 0;
}
}  // namespace

// ---------------------------------------------------------------- enabling tests

bool TDrawWnd::CanUndo() const { return FPicture && !OwnReadOnly && FPicture->CanUndo(); }
bool TDrawWnd::CanRedo() const { return FPicture && !OwnReadOnly && FPicture->CanRedo(); }
// Copying leaves the picture as it is, so OwnReadOnly does not block it; only EnableCopy and the
// picture decide.
bool TDrawWnd::CanCopy() const { return FPicture && EnableCopy && FPicture->CanCopy(); }
bool TDrawWnd::CanPaste() const { return FPicture && !OwnReadOnly && FPicture->CanPaste(); }
// Also the gate for DeleteSelection and, through CanMirror, for the four mirror commands.
bool TDrawWnd::CanCut() const { return FPicture && !OwnReadOnly && FPicture->CanDelete(); }
bool TDrawWnd::CanChangeLayer() const
{
    return FPicture && !OwnReadOnly && !FPicture->GetReadOnly() && FPicture->CanChangeLayer();
}
bool TDrawWnd::CanGroup() const { return FPicture && !OwnReadOnly && !FPicture->GetReadOnly() && FPicture->CanGroup(); }
bool TDrawWnd::CanUnGroup() const
{
    return FPicture && !OwnReadOnly && !FPicture->GetReadOnly() && FPicture->CanUngroup();
}

// ---------------------------------------------------------------- commands

void TDrawWnd::CutSelection()
{
    if (CanCut()) FPicture->Cut();
}

void TDrawWnd::CopySelection()
{
    if (CanCopy()) FPicture->Copy();
}

void TDrawWnd::StartPaste()
{
    if (!CanPaste() || !GlobalDrawConfig) return;
    // When paste is chosen again while mode 44 is active, the saved tool stays as it is. Saving
    // here would store 44 itself, and the tool to return to would be lost.
    if (GlobalDrawConfig->SelMode != 44) {
        SavedSelMode = GlobalDrawConfig->SelMode;
        SavedToolCursorId = ToolCursorId;
    }
    GlobalDrawConfig->SetSelMode(44);
    ToolCursorId = 8;
    FPicture->Modified = true;
    UpdateToolCursor();
}

// Without an object under construction the selection goes. Otherwise the selection stays and the
// command acts on the construction alone: a polyline loses a point, another object is dropped
// whole.
void TDrawWnd::DeleteSelection()
{
    if (!CanCut()) return;
    TGraphObject* c = GlobalDrawConfig ? GlobalDrawConfig->ConstructionObject : nullptr;
    if (!c) {
        FPicture->DeleteSelection();
        return;
    }
    auto* poly = dynamic_cast<TPolyLineObject*>(c);
    // Points are taken off only while more than two exist: with four, index 3 goes and three
    // remain. At two the polyline is left untouched by the return below.
    if (poly && poly->GetPointCount() > 2) {
        poly->DeletePoint(poly->GetPointCount() - 1);
        FPicture->RepaintWindows();
        return;
    }
    if (poly) return;
    // The tool state lets go of the object before the picture deletes it; c still holds the
    // pointer for the call that follows.
    GlobalDrawConfig->ForgetToolObject();
    FPicture->DeleteObject(c, false, true, true);
    FPicture->RepaintWindows();
}

void TDrawWnd::SelectAll()
{
    if (!CanSelectAll()) return;
    HideCursor();
    FPicture->SelectAll(true);
}

void TDrawWnd::ChangeLayer()
{
    if (CanChangeLayer()) FPicture->MoveSelectionToLayer();
}

void TDrawWnd::Group()
{
    if (CanGroup()) FPicture->Group();
}

void TDrawWnd::UnGroup()
{
    if (CanUnGroup()) FPicture->Ungroup();
}

void TDrawWnd::MirrorL()
{
    // The step is the snap step while snapping is on and 1 otherwise, so a snap step of 10 passes
    // 10 or 1. The other three directions do the same.
    if (CanMirror()) FPicture->MirrorCopyToLeft(GetActiveSnapStep());
}
void TDrawWnd::MirrorR()
{
    if (CanMirror()) FPicture->MirrorCopyToRight(GetActiveSnapStep());
}
void TDrawWnd::MirrorT()
{
    if (CanMirror()) FPicture->MirrorCopyToTop(GetActiveSnapStep());
}
void TDrawWnd::MirrorB()
{
    if (CanMirror()) FPicture->MirrorCopyToBottom(GetActiveSnapStep());
}

void TDrawWnd::WMUndo()
{
    if (!CanUndo()) return;
    // An object still being drawn is finished first, so that the undo does not run underneath an
    // open construction.
    if (GlobalDrawConfig && GlobalDrawConfig->ConstructionObject) GlobalDrawConfig->FinishConstruction();
    HideCursor();
    // Ends a running drag, whose objects the undo may change or take away.
    Dragging = false;
    FPicture->GetUndo()->Undo();
}

void TDrawWnd::CMRedo()
{
    if (!CanRedo()) return;
    if (GlobalDrawConfig && GlobalDrawConfig->ConstructionObject) GlobalDrawConfig->FinishConstruction();
    HideCursor();
    FPicture->GetRedo()->Redo();
}

void TDrawWnd::EditProperties()
{
    if (!OnEditProperties) return;
    // The handler has to set this to true to get the standard dialog. Left at false, the handler
    // counts as having done the editing and the parameters are applied at once; with the dialog
    // they are applied only when it reports success.
    bool useDefault = false;
    OnEditProperties(this, useDefault);
    if (!useDefault) DrawParamsChanged();
    else if (ShowDrawProperties(this)) DrawParamsChanged();
}

// True means the message was recognised, not that something happened: a command whose enabling
// test fails still counts as answered. WM_PASTE only arms the paste tool, and the placing waits
// for a click.
bool TDrawWnd::DispatchCommand(TMessage& m)
{
    switch (m.Msg) {
    case WM_CUT: CutSelection(); break;
    case WM_COPY: CopySelection(); break;
    case WM_PASTE: StartPaste(); break;
    case WM_CLEAR: DeleteSelection(); break;
    case WM_UNDO: WMUndo(); break;
    case CMD_DRAW_REDO: CMRedo(); break;
    case CMD_DRAW_GROUP: Group(); break;
    case CMD_DRAW_UNGROUP: UnGroup(); break;
    case CMD_DRAW_MIRROR_L: MirrorL(); break;
    case CMD_DRAW_MIRROR_R: MirrorR(); break;
    case CMD_DRAW_MIRROR_T: MirrorT(); break;
    case CMD_DRAW_MIRROR_B: MirrorB(); break;
    case CMD_DRAW_ZOOM_IN: ZoomIn(); break;
    case CMD_DRAW_ZOOM_OUT: ZoomOut(); break;
    case CMD_DRAW_ZOOM_EXT: RefreshView(0.02); break;
    case CMD_DRAW_ZOOM_ALL: ZoomAll(); break;
    case CMD_DRAW_ZOOM_WINDOW: ZoomWindow(); break;
    case CMD_DRAW_ZOOM_PREV: ZoomPrev(); break;
    case CMD_DRAW_REPAINT: Repaint(); break;
    default: return false;
    }
    return true;
}

// ---------------------------------------------------------------- right and middle buttons

void TDrawWnd::SetHookRegistered(bool Value)
{
    // Callers clear the flag on every right or middle press without checking it; only a real
    // change reaches the swallowing of the button release.
    if (Value == FHookRegistered) return;
    FHookRegistered = Value;
    SetRightButtonUpSwallowed(this, Value);
}

void TDrawWnd::WMRButtonDown(TMessage& m)
{
    // Drops a swallow request left from an earlier click, so that this click's release can open a
    // menu again.
    SetHookRegistered(false);
    const TPoint p = ClientToDrawing(MessagePos(m));
    if (GlobalDrawConfig && GlobalDrawConfig->ConstructionObject) {
        // The click ends the drawing step; its release must open no menu.
        SetHookRegistered(true);
        // The inherited handling at the end must find no menu, not even one set by an earlier
        // click.
        SetPopupMenu(nullptr);
        HideCursor();
        GlobalDrawConfig->FinishConstruction();
        if (FPicture) FPicture->RepaintWindows();
        // The cross-hair returns at the click point after the repaint. CursorPos has to record
        // that same point, because the inverted lines vanish only when drawn again in the same
        // place.
        CursorHidden = false;
        DrawCursorAt(p.X, p.Y, false);
        CursorPos = p;
    } else {
        TGraphObject* o = FindObjectAt(p.X, p.Y, false, false);
        // Set to nil as well when the click hits nothing, so no object from an earlier click stays
        // behind as the context.
        if (GlobalDrawConfig) GlobalDrawConfig->ContextObject = o;
        TPopupMenu* menu = o ? o->GetPopupMenu() : nullptr;
        // The menus are merged only if both are bar containers and the window's own one has items.
        // In other cases the object's menu is shown alone, or the window's menu when the object
        // has none.
        if (menu && DM_dxBarPopUpMenus && HasBarItems(DefaultPopupMenu) && dynamic_cast<TBarPopupMenuContainer*>(menu)) {
            TdxBarPopupMenu* own = static_cast<TBarPopupMenuContainer*>(menu)->GetdxBarPopupMenu();
            TdxBarPopupMenu* window = static_cast<TBarPopupMenuContainer*>(DefaultPopupMenu)->GetdxBarPopupMenu();
            TBarPopupMenuContainer* merged =
                DM_dxBarPopUpMenus->CombinedContainer((own ? own : window)->GetBarManager());
            // The container is emptied before it is filled, so links from an earlier click cannot
            // pile up. The object's entries come first, the window's after them.
            ClearBarPopupMenu(merged);
            AppendBarMenuLinks(own, merged->GetdxBarPopupMenu());
            AppendBarMenuLinks(window, merged->GetdxBarPopupMenu());
            menu = merged;
        }
        SetPopupMenu(menu ? menu : DefaultPopupMenu);
    }
    // Comes last because the popup menu for this click must be chosen before the inherited
    // handling runs.
    TWindow::Dispatch(m);
}

void TDrawWnd::WMMButtonDown(TMessage& m)
{
    const bool band = LeftDown && RubberBandShown();
    // The rubber band is inverted, so this second drawing removes it before the pan moves the
    // picture beneath it. WMMButtonUp draws it again.
    if (band) ToggleDragFeedback(DownPoint.X, DownPoint.Y, LastPoint.X, LastPoint.Y, false);
    SetHookRegistered(false);
    TWindow::Dispatch(m);
    if (!Focused() && CanFocus()) SetFocus();
    Pan();
    // With the capture held, the release reaches this window even when the pointer has left it,
    // and the pan can end.
    SetMouseCapture(true);
}

void TDrawWnd::WMMButtonUp(TMessage& m)
{
    SetHookRegistered(false);
    TWindow::Dispatch(m);
    SetMouseCapture(false);
    EndPanZoom();
    // Only after EndPanZoom, when the interrupted left-button drag has its tool back, is the band
    // drawn again from the same two points.
    if (LeftDown && RubberBandShown()) ToggleDragFeedback(DownPoint.X, DownPoint.Y, LastPoint.X, LastPoint.Y, false);
}
