/*
 * Implements the common behaviour of drawing objects: position, layer, attached objects, draw
 * state, link and copying, along with the selection handle and the region used for repainting.
 * SetDrawState is the main path: it stores the state, redraws through the layer and passes the
 * change on to attached objects that are not selected. PrepareDrawTools turns the state into
 * colours and pen modes, and Paint puts the normal ones back. Loops over Attached mostly run on a
 * copy, because the calls inside may attach or detach objects. Coordinate sums raise EIntOverflow
 * instead of wrapping.
 */
#include "drawing16/GraphObject16.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "drawing16/Basgrobj.h"
#include "drawing16/Config.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/LayerIndex16.h"
#include "drawing16/LineRecord16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/MsgBox16.h"
#include "foundation/ObjStream16.h"
#include "foundation/ScopeExit.h"
#include "platform/gui/DeviceContext.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/StrTables.h"

TGraphObject16::TGraphObject16(int32_t AX, int32_t AY) : X(AX), Y(AY) { Attached.reserve(1); }

TGraphObject16::~TGraphObject16()
{
    // Whoever frees an object, the undo step of its picture lets go of it first.
    if (TVectPicture16* p = GetPicture()) {
        // The picture is reached through Layer, so this has to happen before Detach takes the
        // object off its layer.
        p->ForgetInUndo(this);
        p->ObjectLeft(this);
    }
    if (LinkSource == this) LinkSource = nullptr;
    if (LinkedObject) {
        TGraphObject16* partner = LinkedObject;
        // Cleared first, because the partner calls back to drop its side of the link; that call
        // then finds nothing to change and returns before it repaints this dying object.
        LinkedObject = nullptr;
        // The partner repaints where it was; bounds beyond the drawing coordinates (a damaged
        // file) cannot be repainted, and a destructor must not raise: the link is gone anyway.
        try {
            partner->SetLinkedObject(nullptr);
        } catch (const EIntOverflow&) {
        }
    }
    // Inside the destructor this runs the version of this class, even if a derived class has its
    // own.
    Detach();
    // A group lists its members in Attached without having to be their Owner, so the entry may
    // have outlived Detach and would now dangle.
    if (Group) {
        auto& members = Group->Attached;
        members.erase(std::remove(members.begin(), members.end(), this), members.end());
        Group = nullptr;
    }
}

// ---------------------------------------------------------------- stream

void TGraphObject16::Load(TObjectStream16& s)
{
    // The fields are read raw, 17 bytes in all; their order and widths are the stored format.
    // ObjectNumber is not read and starts at 0.
    s.ReadBuffer(&Id, 4);
    s.ReadBuffer(&GroupId, 2);
    s.ReadBuffer(&ObjectSubtype, 1);
    s.ReadBuffer(&X, 4);
    s.ReadBuffer(&Y, 4);
    s.ReadBuffer(&Flags, 2);
    ObjectNumber = 0;
}

void TGraphObject16::Store(TObjectStream16& s)
{
    TRecordWriter16<GraphObjectRoom16> w(s);
    PutGraphObjectFields16(w, *this);
    w.Done();
}

void TGraphObject16::GetText(int32_t, int32_t, std::string& text) { GetText(text); }

// ---------------------------------------------------------------- plain operations

void TGraphObject16::SetCoordinate(int32_t& coordinate, int32_t value)
{
    // An unchanged value causes no repaint. Otherwise the object is erased at the old place,
    // moved, noted in the index and shown again in its former state, in that order, since erasing
    // needs the old coordinate. A dragged object is not erased here.
    if (value == coordinate) return;
    const int16_t previous = DrawState;
    if (DrawState != dsDragged16) SetDrawState(dsErased16);
    coordinate = value;
    IndexNoteMoved16(*this);
    SetDrawState(previous);
}

void TGraphObject16::SetX(int32_t value) { SetCoordinate(X, value); }
void TGraphObject16::SetY(int32_t value) { SetCoordinate(Y, value); }

void TGraphObject16::SetLocked(bool on)
{
    if (on) Flags |= gfLocked16;
    else Flags &= ~gfLocked16;
}

TVectPicture16* TGraphObject16::GetPicture() const { return Layer ? Layer->Picture : nullptr; }

TDrawWnd16* TGraphObject16::GetWindow() const
{
    TVectPicture16* p = GetPicture();
    return p ? p->FirstWindow() : nullptr;
}

void TGraphObject16::SetDrawState(int16_t state)
{
    if (state == DrawState) return;
    // Leaving a selected state gives up the selection, except on the way to the highlighted form
    // of it.
    if ((DrawState == dsSelected16 || DrawState == dsSelHighlighted16) && state != dsSelHighlighted16) Unselect();
    // An object that is still selected here ignores a plain highlight.
    if (DrawState == dsSelected16 && state == dsHighlighted16) return;
    // Must precede Redraw, because the drawing tools are chosen by DrawState.
    DrawState = state;
    Redraw();
    switch (state) {
    case dsNormal16:
        // The attached objects are shown first and the object is then drawn once more, so that it
        // is drawn after them.
        ShowAttached();
        Redraw();
        StateFlags &= ~sfSelected16;
        break;
    case dsErased16: EraseAttached(); break;
    case dsSelected16:
        Select();
        StateFlags |= sfSelected16;
        break;
    case dsSelHighlighted16: StateFlags |= sfSelected16; break;
    case dsHighlighted16: Redraw(); break;
    case dsDragged16: DragAttached(); break;
    default: break;
    }
}

bool TGraphObject16::Highlight()
{
    TDrawWnd16* w = GetWindow();
    if (!HighlightEnabled || !w || !w->Showing()) return false;
    w->ShowObject(this);
    TVectPicture16* p = GetPicture();
    // A picture has one highlighted object at a time. The old one gets its state written directly,
    // because SetDrawState could drop its selection.
    if (p->Highlighted && p->Highlighted != this) {
        TGraphObject16* old = p->Highlighted;
        old->DrawState = old->IsSelected() ? dsSelected16 : dsNormal16;
        old->Redraw();
    }
    DrawState = dsHighlighted16;
    Redraw();
    p->Highlighted = this;
    return true;
}

void TGraphObject16::Redraw()
{
    // Stands before the early return, so the index hears of a move even while drawing is
    // suspended.
    IndexNoteMoved16(*this);
    if (DrawingSuspended || !Layer || Undrawable) return;
    try {
        Layer->DrawObject(this);
    } catch (const std::exception&) {
        // The object stays on its layer (and is stored with it) but is not drawn again.
        Undrawable = true;
    }
}

void TGraphObject16::RedrawWithAttached()
{
    if (DrawingSuspended) return;
    Redraw();
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) {
        if (a->ObjectKind == okConnector16) continue;
        // An attached object left erased would be drawn in the background colour, so it first gets
        // back the state that fits its selection.
        if (a->DrawState == dsErased16) a->DrawState = a->IsSelected() ? dsSelected16 : dsNormal16;
        a->RedrawWithAttached();
    }
}

void TGraphObject16::PrepareDrawTools(TCanvas& dc)
{
    if (!Layer) return;
    // These are shared by all objects: the layer's widths, styles and font go in first, the state
    // then overrides parts of them, and the result is selected into the canvas at the end.
    TPen& pen = GraphPen16();
    TBrush& brush = GraphBrush16();
    TFont& font = GraphFont16();
    pen.SetWidth(Layer->GetPenWidth());
    pen.SetStyle(Layer->GetPenStyle());
    brush.SetStyle(Layer->GetBrushStyle());
    font.SetName(Layer->GetFont().GetName());
    font.SetSize(Layer->GetFont().GetSize());
    font.SetStyle(Layer->GetFont().GetStyle());
    TDrawWnd16* w = GetWindow();
    const TColor background = w ? w->GetColor() : clWhite;
    auto marked = [&](TColor c) {
        pen.SetColor(c);
        font.SetColor(c);
        if (w) brush.SetColor(background);
    };
    switch (DrawState) {
    case dsNormal16:
        pen.SetColor(Layer->GetPenColor());
        font.SetColor(Layer->GetPenColor());
        brush.SetColor(Layer->GetBrushColor());
        break;
    case dsErased16:
        // Erasing means drawing in the window's own background colour; without a window the
        // colours stay as they are.
        if (w) {
            pen.SetColor(background);
            brush.SetColor(background);
            font.SetColor(background);
        }
        break;
    case dsSelected16:
        pen.SetColor(Config().SelectionColor);
        font.SetColor(Config().SelectionColor);
        if (w) brush.SetColor(background);
        break;
    case dsHighlighted16: marked(Config().HighlightColor); break;
    case dsSelHighlighted16: marked(Config().SelHighlightColor); break;
    case dsDragged16:
        pen.SetColor(clBlack);
        pen.SetWidth(0);
        SetBkMode(dc, TRANSPARENT);
        brush.SetStyle(bsClear);
        pen.SetStyle(psDot);
        font.SetName(LoadResStr16(51049).empty() ? "Arial" : LoadResStr16(51049));
        font.SetStyle(fsItalic);
        font.SetSize(10);
        break;
    default: break;
    }
    SelectPen16(dc);
    CreateObjectFont16(dc);
    SelectBrush16(dc);
    // R2_NOT inverts the pixels below, so drawing the same outline a second time removes it.
    // Dragging depends on this pairing of draws.
    if (DrawState == dsDragged16) SetROP2(dc, R2_NOT);
}

void TGraphObject16::Paint(TCanvas& dc, TCanvas* target, double scale)
{
    if (Hidden) return;
    // With a scale of 0 or less a normal object draws with the tools already in the canvas and
    // leaves them alone.
    const bool prepared = scale > 0 || DrawState != dsNormal16;
    if (prepared) PrepareDrawTools(dc);
    Draw(dc, target, scale);
    // Puts back the layer's normal colours and the copying pen mode; without this the next object
    // drawn without preparation would inherit the marking colours or the inverting mode.
    if (prepared && Layer) {
        GraphPen16().SetColor(Layer->GetPenColor());
        GraphPen16().SetStyle(Layer->GetPenStyle());
        GraphBrush16().SetColor(Layer->GetBrushColor());
        GraphFont16().SetColor(Layer->GetPenColor());
        SelectPen16(dc);
        CreateObjectFont16(dc);
        SelectBrush16(dc);
        SetROP2(dc, R2_COPYPEN);
    }
}

// This and the next two are how an owner passes its state on: a selected object keeps its own
// state and does not follow.
void TGraphObject16::EraseIfUnselected()
{
    if (!IsSelected()) SetDrawState(dsErased16);
}

void TGraphObject16::ShowIfUnselected()
{
    if (!IsSelected()) SetDrawState(dsNormal16);
}

void TGraphObject16::DragIfUnselected()
{
    if (!IsSelected()) SetDrawState(dsDragged16);
}

// Sets states through the whole tree without drawing anything; RestoreDrawStateDeep undoes it by
// deriving each state from the selection.
void TGraphObject16::MarkDraggedDeep()
{
    for (TGraphObject16* a : Attached) a->MarkDraggedDeep();
    DrawState = dsDragged16;
}

void TGraphObject16::RestoreDrawStateDeep()
{
    for (TGraphObject16* a : Attached) a->RestoreDrawStateDeep();
    DrawState = IsSelected() ? dsSelected16 : dsNormal16;
}

TGraphObject16* TGraphObject16::GetAttached(int32_t index) const
{
    if (index < 0 || index >= AttachedCount()) TCollection16::Error(LoadStr(SListIndexError).c_str(), index);
    return Attached[index];
}

int32_t TGraphObject16::CountAttachedOfKinds(const TKindSet16& kinds) const
{
    return static_cast<int32_t>(
        std::count_if(Attached.begin(), Attached.end(), [&](TGraphObject16* a) { return kinds.test(a->ObjectKind); }));
}

// ---------------------------------------------------------------- virtual operations

bool TGraphObject16::IsLocked() const { return IsLockedFlag() || (Group && Group->IsLocked()); }

void TGraphObject16::MarkErased()
{
    // Only records the state, for the object and one level of attached objects; nothing is
    // redrawn.
    if (DrawState == dsErased16) return;
    DrawState = dsErased16;
    for (TGraphObject16* a : Attached)
        if (!a->IsSelected()) a->DrawState = dsErased16;
}

void TGraphObject16::EraseAttached()
{
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) a->EraseIfUnselected();
}

void TGraphObject16::ShowAttached()
{
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) a->ShowIfUnselected();
}

void TGraphObject16::DragAttached()
{
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) a->DragIfUnselected();
}

// While the owner is being dragged too, both move together and the attachment can stay;
// BeginChange relies on this test.
bool TGraphObject16::LeavesOwnerOnChange() const { return Owner && Owner->DrawState != dsDragged16; }

void TGraphObject16::GetDescription(std::string& text)
{
    text = LoadResStr16(51000) + ":" + (Layer ? Layer->GetCountryNameStr() : std::string());
}

void TGraphObject16::MoveBy(int32_t DX, int32_t DY)
{
    // Nothing is erased or redrawn, unlike SetX and SetY, so repainting is up to the caller.
    X = AddCoord16(X, DX);
    Y = AddCoord16(Y, DY);
    IndexNoteMoved16(*this);
}

void TGraphObject16::AddBounds(TUpdateRegion16& region)
{
    // The object's own extent is not included here; only unselected attached objects are asked for
    // theirs.
    for (TGraphObject16* a : Attached)
        if (!a->IsSelected()) a->AddBounds(region);
}

void TGraphObject16::Detach()
{
    // Called before anything is undone, so the callback still finds the layer, the owner and the
    // attached objects in place.
    if (RemovalCallback) RemovalCallback(this);
    DoUnselect();
    if (Layer) Layer->RemoveObject(this);
    if (Owner) {
        TGraphObject16* owner = Owner;
        owner->DetachObject(this);
        Owner = nullptr;
    }
    // The list is emptied before anyone is told, so a call back into this object meets no
    // half-processed entries. The attached objects are not freed, they merely lose their owner.
    const std::vector<TGraphObject16*> attached(std::move(Attached));
    Attached.clear();
    for (TGraphObject16* a : attached) {
        a->OwnerRemoved(this);
        // Members of a group that goes keep no reference to it.
        if (a->Group == this) a->Group = nullptr;
    }
}

void TGraphObject16::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    // A derived class creates the copy and passes it in, as TSelector16 does; this part fills the
    // common fields and finds a layer. A nil copy stays nil.
    if (!copy) return;
    copy->Layer = nullptr;
    copy->DrawState = DrawState;
    copy->ObjectKind = ObjectKind;
    copy->ObjectSubtype = ObjectSubtype;
    copy->Flags = Flags;
    copy->X = X;
    copy->Y = Y;
    // Without a layer list the copy is complete at this point and belongs to no layer.
    if (!layers || !Layer) return;
    TLayer16* target = nullptr;
    // Layers are matched by name alone; if two share the name, the last one is taken.
    for (TLayer16* l : *layers)
        if (l->NameStr == Layer->NameStr) target = l;
    if (!target) {
        Layer->CopyLayer(target);
        // Entered in the list so that the next object of this layer finds it. Ownership goes to
        // the picture of refLayer if there is one; otherwise the layer stays with whoever owns the
        // list, as with the clipboard's Layers.
        layers->push_back(target);
        if (refLayer && refLayer->Picture) refLayer->Picture->AddLayer(std::unique_ptr<TLayer16>(target));
        LayersAdded = true;
    }
    // If the layer turns the copy down, it is freed and the caller sees nil, so pointers to it
    // kept elsewhere must not be used any more.
    if (!target->AddObject(copy)) {
        delete copy;
        copy = nullptr;
    }
}

int32_t TGraphObject16::AttachObject(TGraphObject16* obj)
{
    auto it = std::find(Attached.begin(), Attached.end(), obj);
    // An object already attached is left where it is and its position is returned counted from 1,
    // so the third entry gives 3; 0 means newly attached.
    if (it != Attached.end()) return static_cast<int32_t>(it - Attached.begin()) + 1;
    // An object has at most one owner, so the former one lets go before the new one takes it.
    if (obj->Owner) obj->Owner->DetachObject(obj);
    Attached.push_back(obj);
    obj->Owner = this;
    obj->OwnerAttached(this);
    return 0;
}

void TGraphObject16::DetachObject(TGraphObject16* obj)
{
    auto it = std::find(Attached.begin(), Attached.end(), obj);
    if (it == Attached.end()) return;
    // Out of the list before the object is told, while its Owner is still set and can be compared
    // in OwnerRemoved. The object is not freed.
    Attached.erase(it);
    obj->OwnerRemoved(this);
    obj->Owner = nullptr;
}

bool TGraphObject16::GetAnchorPoint(int32_t& AX, int32_t& AY, int16_t)
{
    AX = X;
    AY = Y;
    return false;
}

void TGraphObject16::SetLinkedObject(TGraphObject16* obj)
{
    // Ends the mutual calls: A linked to B makes B link to A, and B's call back to A finds the
    // link already set.
    if (obj == LinkedObject) return;
    if (TGraphObject16* previous = LinkedObject) {
        // The old partner is released from both sides; clearing this side first keeps its call
        // back from recursing.
        LinkedObject = nullptr;
        previous->SetLinkedObject(nullptr);
    }
    LinkedObject = obj;
    if (obj) obj->SetLinkedObject(this);
    // The change of link is shown even during suspended drawing; the former setting returns on an
    // exception as well.
    const bool suspended = DrawingSuspended;
    DrawingSuspended = false;
    const TScopeExit finally([&] { DrawingSuspended = suspended; });
    // Erase leaves the object in the erased state, so the state to redraw in has to be kept.
    const int16_t state = DrawState;
    Erase();
    DrawState = state;
    RedrawWithAttached();
}

bool TGraphObject16::CanChangeLayer()
{
    if (!Layer) return true;
    // Groups stay on their layer. Other objects may leave a layer that can be removed, or the one
    // named 0.
    if (ObjectKind == okGroup16) return false;
    return Layer->GetCanRemove() || Layer->NameStr == "0";
}

void TGraphObject16::BeginChange()
{
    // The flag keeps an object reached twice from starting its change again; EndChange clears it.
    if (StateFlags & sfChanging16) return;
    StateFlags |= sfChanging16;
    // An attached object may detach itself from this one inside its own BeginChange, which would
    // upset a loop over the live list.
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached))
        if (!(a->Flags & gfStaysOnOwnerChange16)) a->BeginChange();
    if (LeavesOwnerOnChange()) Owner->DetachObject(this);
}

void TGraphObject16::EndChange()
{
    StateFlags &= ~sfChanging16;
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) {
        // Selected attached objects only lose the changing flag; ending their change is not done
        // from here.
        if (!a->IsSelected()) {
            a->EndChange();
            a->ChangeDone();
            a->Redraw();
            a->DrawState = dsNormal16;
        }
        a->StateFlags &= ~sfChanging16;
    }
}

void TGraphObject16::BeginDrag()
{
    // Keeps an object reached by more than one path from being entered twice in the picture's
    // Dragged list.
    if (DrawState == dsDragged16) return;
    if (TVectPicture16* p = GetPicture()) p->Dragged.push_back(this);
    DrawState = dsDragged16;
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached))
        if (!(a->Flags & gfStaysOnOwnerChange16) && !a->IsSelected()) a->BeginDrag();
}

void TGraphObject16::DragBy(int32_t AX, int32_t AY, int32_t DX, int32_t DY)
{
    // Selected attached objects and group members are left out and do not shift with this object.
    // MoveWithAttached, by contrast, takes all of them along, and MoveSelfBy takes none.
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached))
        if (!a->IsSelected() && !a->Group) a->DragBy(AX, AY, DX, DY);
    X = AddCoord16(X, DX);
    Y = AddCoord16(Y, DY);
    IndexNoteMoved16(*this);
}

void TGraphObject16::MoveWithAttached(int32_t AX, int32_t AY, int32_t DX, int32_t DY)
{
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached)) a->MoveWithAttached(AX, AY, DX, DY);
    X = AddCoord16(X, DX);
    Y = AddCoord16(Y, DY);
    IndexNoteMoved16(*this);
}

void TGraphObject16::MoveSelfBy(int32_t, int32_t, int32_t DX, int32_t DY)
{
    X = AddCoord16(X, DX);
    Y = AddCoord16(Y, DY);
    IndexNoteMoved16(*this);
}

void TGraphObject16::Erase()
{
    if (DrawingSuspended) return;
    TUpdateRegion16 region;
    AddBounds(region);
    // Written directly instead of through SetDrawState, so that erasing does not unselect the
    // object.
    DrawState = dsErased16;
    for (TGraphObject16* a : std::vector<TGraphObject16*>(Attached))
        if (a->ObjectKind != okConnector16) a->Erase();
    // Removal from the screen happens by repainting the area, not by drawing in the background
    // colour.
    region.Invalidate(GetWindow(), true);
}

void TGraphObject16::ChangeOwner(TGraphObject16* oldOwner, TGraphObject16* newOwner)
{
    // Detaches only from the true owner; naming some other object as the old owner has no effect.
    if (oldOwner && oldOwner == Owner) oldOwner->DetachObject(this);
    if (newOwner) newOwner->AttachObject(this);
}

void TGraphObject16::OwnerRemoved(TGraphObject16* owner)
{
    // Notices from an object that is not the owner, such as a group being removed, change nothing.
    if (Owner == owner) Owner = nullptr;
}

// ---------------------------------------------------------------- selection handle

TSelector16::TSelector16(TGraphObject16* target, int32_t AX, int32_t AY, int16_t kind)
    : TGraphObject16(AX, AY), Target(target), HandleKind(kind)
{
    ObjectKind = okSelector16;
}

void TSelector16::Draw(TCanvas& dc, TCanvas*, double scale)
{
    if (Layer && !Layer->GetVisible()) return;
    // Scaled so the handle keeps about the same size on screen: scale 1 gives 5, scale 2 gives 10,
    // and very small scales still give 1. IntersectsRect uses the value of the last drawing.
    HalfSize = static_cast<int16_t>(std::max<int64_t>(1, Round(std::fabs(scale) * 5)));
    const int32_t h = HalfSize;
    dc.Pen->SetWidth(0);
    dc.Pen->SetStyle(psSolid);
    dc.Pen->SetColor(clGreen);
    dc.Brush->SetStyle(bsSolid);
    dc.Brush->SetColor(clGreen);
    // Inverting lets a second drawing at the same place take the handle away again.
    SetROP2(dc, R2_NOT);
    if (ObjectSubtype == 0)
        dc.Rectangle(X - h, Y - h, X + h, Y + h);
    else
        dc.Polygon({{X - h - 1, Y}, {X, Y - h - 1}, {X + h + 1, Y}, {X, Y + h + 1}});
}

int32_t TSelector16::DistanceTo(int32_t AX, int32_t AY)
{
    // Subtracted as doubles, since the difference of two far apart coordinates may not fit in 32
    // bits.
    const double dx = double(AX) - X, dy = double(AY) - Y;
    return static_cast<int32_t>(Round(std::sqrt(dx * dx + dy * dy)));
}

bool TSelector16::IntersectsRect(const TDrawRect16& r)
{
    if (X > r.Left && X < r.Right && Y > r.Top && Y < r.Bottom) return true;
    // Distance to the rectangle's outline.
    const double dx = X < r.Left ? r.Left - double(X) : (X > r.Right ? double(X) - r.Right : 0);
    const double dy = Y < r.Top ? r.Top - double(Y) : (Y > r.Bottom ? double(Y) - r.Bottom : 0);
    // For a rectangle from 0 to 100 on both axes and a handle at 103, 104 the differences are 3
    // and 4 and the distance 5, which just touches with a HalfSize of 5.
    double d = std::sqrt(dx * dx + dy * dy);
    // Points on the outline get here, as the first test is strict; their nearest edge is at
    // distance 0.
    if (dx == 0 && dy == 0)
        d = std::min({double(X) - r.Left, double(r.Right) - X, double(Y) - r.Top, double(r.Bottom) - Y});
    return d <= HalfSize;
}

void TSelector16::DragBy(int32_t AX, int32_t AY, int32_t DX, int32_t DY)
{
    if (DX == 0 && DY == 0) return;
    if (Target) {
        // The dragged outline is drawn inverted: one redraw at the old position removes it, then
        // the handle is moved, and the redraw after that shows the new shape. During
        // auto-scrolling both redraws are left out, so they stay paired.
        if (Target->DrawState != dsDragged16) Target->SetDrawState(dsDragged16);
        else if (!AutoScrolling) Target->Redraw();
        Target->MoveHandle(HandleKind, AX, AY, DX, DY);
        if (!AutoScrolling) Target->Redraw();
    }
    X = AddCoord16(X, DX);
    Y = AddCoord16(Y, DY);
}

void TSelector16::Detach()
{
    if (Layer) Layer->RemoveObject(this);
    TGraphObject16::Detach();
}

void TSelector16::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    auto* handle = new TSelector16(Target, X, Y, HandleKind);
    copy = handle;
    TGraphObject16::CopyTo(layers, refLayer, copy);
    // The base class may have freed the copy and set it to nil; handle would then point to freed
    // memory.
    if (copy) {
        handle->HandleKind = HandleKind;
        handle->Target = Target;
    }
}

// ---------------------------------------------------------------- update region

void TUpdateRegion16::Reset()
{
    // Minimum and maximum start the wrong way round, so the first rectangle added sets all four
    // sides.
    MinX = MinY = 2147483647;
    MaxX = MaxY = -2147483647;
}

void TUpdateRegion16::AddRect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    // The corners may come in any order.
    if (X2 < X1) std::swap(X1, X2);
    if (Y2 < Y1) std::swap(Y1, Y2);
    MinX = std::min(MinX, X1);
    MinY = std::min(MinY, Y1);
    MaxX = std::max(MaxX, X2);
    MaxY = std::max(MaxY, Y2);
}

void TUpdateRegion16::Invalidate(TDrawWnd16* window, bool erase)
{
    if (!window || !window->GetPicture() || IsEmpty()) return;
    // The margin is added to the region itself, so every further call on the same region widens it
    // again.
    MinX = SubCoord16(MinX, 3);
    MinY = SubCoord16(MinY, 3);
    MaxX = AddCoord16(MaxX, 3);
    MaxY = AddCoord16(MaxY, 3);
    // The given window only leads to the picture; all showing windows of that picture are
    // repainted.
    for (TDrawWnd16* w : window->GetPicture()->Windows) {
        if (!w->Showing()) continue;
        // Drawing units become device pixels relative to the scroll position, with 5 pixels to
        // spare on each side. With DrawOffset 64000, MinX 100, a scale of 2 and XPos 32000, the
        // left edge is 64100 / 2 - 5 - 32000 = 45.
        const int64_t ox = w->XPos, oy = w->YPos;
        const TRect r{static_cast<int32_t>(Round((double(MinX) + DrawOffset) / w->XScale) - 5 - ox),
                      static_cast<int32_t>(Round((double(MinY) + DrawOffset) / w->YScale) - 5 - oy),
                      static_cast<int32_t>(Round((double(MaxX) + DrawOffset) / w->XScale) + 5 - ox),
                      static_cast<int32_t>(Round((double(MaxY) + DrawOffset) / w->YScale) + 5 - oy)};
        w->InvalidateDeviceRect(r, erase);
        w->Update();
    }
}

int32_t RoundedDistance(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    const double dx = double(X2) - X1, dy = double(Y2) - Y1;
    const double sq = dx * dx + dy * dy;
    // With whole coordinates this holds only for two equal points.
    if (sq < 0.5) return 0;
    const int64_t d = Round(std::sqrt(sq));
    // Two points at opposite ends of the 32-bit range are farther apart than the result type can
    // hold.
    if (d > INT32_MAX) throw EIntOverflow(LoadStr(SIntOverflow));
    return static_cast<int32_t>(d);
}

int32_t RoundToDrawRange(double value)
{
    // Limited before rounding, so the conversion to 32 bits cannot overflow: 600000.4 gives
    // 512000, while 12.3 gives 12.
    if (value > 512000) return 512000;
    if (value < -512000) return -512000;
    return static_cast<int32_t>(Round(value));
}
