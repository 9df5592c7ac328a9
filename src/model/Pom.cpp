/*
 * Keeps rooms, the rectangles that draw them and the rectangles' labels in step. A room may have
 * several rectangles; the two sides point at each other, and the last rectangle to go can take its
 * room with it. Loading restores only ids, which ResolveLinks turns into pointers once the
 * picture's room list is there. EndChange completes a rectangle with a room and a label, and the
 * label calls back into its rectangle to lay out, draw and export the text. Copies get their room
 * by one of three routes: a private one on the clipboard, one matched by symbol on pasting, or the
 * shared original.
 */
#include "model/Pom.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "drawing16/Basgrobj.h"
#include "drawing16/CopyHook16.h"
#include "drawing16/DXFCanvas.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Graphics.h"

namespace {
// A room rectangle is never smaller than this in both directions.
constexpr int32_t PomLeastSide = 5;
}  // namespace

// ---------------------------------------------------------------- room and its rectangles

TPom::~TPom()
{
    // The rectangles outlive the room, so only their back pointers are cleared; otherwise their
    // destructors would reach into a freed room.
    for (TGraphObject16* r : Rectangles)
        if (auto* rect = dynamic_cast<TPomObject*>(r)) rect->Room = nullptr;
}

// Adding the same rectangle twice leaves one entry. Only this room's list is touched: a room the
// rectangle had before keeps its entry.
void TPom::AddRoomObject(TPomObject* rect)
{
    if (std::find(Rectangles.begin(), Rectangles.end(), rect) == Rectangles.end()) Rectangles.push_back(rect);
    rect->Room = this;
}

// A rectangle missing from the list does no harm here, but its Room pointer is cleared all the
// same.
void TPom::RemoveRoomObject(TPomObject* rect)
{
    Rectangles.erase(std::remove(Rectangles.begin(), Rectangles.end(), rect), Rectangles.end());
    rect->Room = nullptr;
}

// ---------------------------------------------------------------- room rectangle

namespace {

THvVectPicture* PomPictureOf(TGraphObject16& obj) { return dynamic_cast<THvVectPicture*>(obj.GetPicture()); }

// The picture whose room list holds the room: the rectangle's own first, then the project's.
THvVectPicture* PomListOwner(TPom* room, THvVectPicture* own)
{
    if (own && own->RoomList->IndexOf(room) >= 0) return own;
    if (!ProjectDocument) return nullptr;
    for (const auto& picture : ProjectDocument->Pictures)
        if (picture->RoomList->IndexOf(room) >= 0) return picture.get();
    return nullptr;
}

// The symbol as labels and tables show it: padded to 8 and trimmed, a blank as one blank.
std::string PomShownSymbol(const TPom& room)
{
    std::string text = PadStrLeft(room.Symbol, 8);
    TrimStrInPlace(text);
    return text.empty() ? " " : text;
}

// Copies the descriptive data only; the new room has no rectangles and is in no list, so the
// caller must place it. Null data gives a room with default values.
TPom* PomNewRoom(const TPom* data)
{
    auto* room = new TPom;
    if (!data) return room;
    room->Symbol = data->Symbol;
    room->DesignTemperature = data->DesignTemperature;
    room->HeatLoss = data->HeatLoss;
    room->HeatGains = data->HeatGains;
    room->Description = data->Description;
    return room;
}

void PomAppendRoom(THvVectPicture& picture, TPom* room)
{
    picture.RoomList->AtInsert(picture.RoomList->GetCount(), room);
}

// An object on a picture is freed through the picture, so that the picture does not keep a pointer
// to it; one on no picture is simply deleted.
void PomFree(TGraphObject16* obj)
{
    if (TVectPicture16* picture = obj->GetPicture())
        picture->FreeGraphObject(obj);
    else
        delete obj;
}

}  // namespace

// Frees the label first, then decides about the room. The room goes only when this was its last
// rectangle and it is either in the list of this picture and not imported, or in no list at all.
TPomObject::~TPomObject()
{
    if (Label) {
        TGraphObject16* label = Label;
        // Detaching also clears Label, so nothing here points at the label while it is being
        // freed.
        DetachObject(label);
        PomFree(label);
    }
    TPom* room = Room;
    if (!room) return;
    // Has to be asked before the removal below, after which the answer would always be no.
    const bool listedHere = std::find(room->Rectangles.begin(), room->Rectangles.end(), this) != room->Rectangles.end();
    room->RemoveRoomObject(this);
    if (!room->Rectangles.empty() && listedHere) return;
    THvVectPicture* own = PomPictureOf(*this);
    THvVectPicture* owner = PomListOwner(room, own);
    if (!owner) {
        // The private room of a copy on no picture.
        if (room->Rectangles.empty()) delete room;
        return;
    }
    // A room found in another picture's list stays there, even with no rectangle left.
    if (owner == own && !room->Imported && room->Rectangles.empty()) owner->RoomList->AtFree(owner->RoomList->IndexOf(room));
}

// Reads the fields in the order Store writes them. Room stays null until ResolveLinks, because the
// id alone cannot be turned into a pointer here.
void TPomObject::Load(TObjectStream16& s)
{
    TRectangleObject::Load(s);
    ObjectKind = okRoomRect;
    Room = nullptr;
    LinkedObject = nullptr;
    ObjectNumber = ReadValue16<int32_t>(s);
    RoomId = ReadValue16<int32_t>(s);
    ShowsResults = 0;
    PendingLabelDX = PendingLabelDY = EmptyInt;
    // The least size applies only when both sides are too short: 3 by 2 becomes 5 by 5, but 3 by
    // 200 stays as it is.
    if (std::llabs(DX) < PomLeastSide && std::llabs(DY) < PomLeastSide)
        SetGeometry(X, Y, PomLeastSide, PomLeastSide);
}

void TPomObject::Store(TObjectStream16& s)
{
    // The id is taken afresh from the room on each store; -1 stands for no room, and ResolveLinks
    // leaves such a rectangle alone.
    RoomId = Room ? Room->Id : -1;
    TRectangleObject::Store(s);
    WriteValue16<int32_t>(s, ObjectNumber);
    WriteValue16<int32_t>(s, RoomId);
}

void TPomObject::ResolveLinks()
{
    THvVectPicture* picture = PomPictureOf(*this);
    if (RoomId == -1 || !picture || picture->RoomList->GetCount() == 0) return;
    // Rooms are written with consecutive ids.
    const int64_t index = int64_t(RoomId) - static_cast<TPom*>(picture->RoomList->At(0))->Id;
    if (index < 0 || index >= picture->RoomList->GetCount()) return;
    static_cast<TPom*>(picture->RoomList->At(static_cast<int32_t>(index)))->AddRoomObject(this);
}

// Fills an existing copy or makes one, then gives it a room according to the state flags. The
// label itself is never copied, only the place of its text, and EndChange builds a new label from
// that.
void TPomObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TPomObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TRectangleObject::CopyTo(layers, refLayer, copy);
    auto* target = dynamic_cast<TPomObject*>(copy);
    if (!target) return;
    if (StateFlags & sfClipboardCopy16) {
        auto* label = dynamic_cast<v16::TLineObject*>(Label);
        // The text point is kept relative to the rectangle's corner, so it survives a paste
        // elsewhere: corner 100, label at 150 with DX 20 gives 70. EmptyInt says there was no
        // label.
        target->PendingLabelDX = label ? label->X + label->DX - X : EmptyInt;
        target->PendingLabelDY = label ? label->Y + label->DY - Y : EmptyInt;
        // The clipboard copy gets a room of its own that is in no list, so later changes to the
        // source do not reach it; the destructor's branch for rooms without an owner frees it.
        if (Room) PomNewRoom(Room)->AddRoomObject(target);
    } else if (StateFlags & sfPasting16) {
        target->PendingLabelDX = PendingLabelDX;
        target->PendingLabelDY = PendingLabelDY;
        if (THvVectPicture* picture = PomPictureOf(*target)) {
            // A room of the same symbol in the receiving picture is reused with its own data; only
            // when there is none does the pasted data make a new one.
            TPom* same = Room ? picture->FindRoom(Room->Symbol) : nullptr;
            if (!same) {
                same = PomNewRoom(Room);
                PomAppendRoom(*picture, same);
            }
            same->AddRoomObject(target);
        }
    } else if (Room) {
        // A plain copy joins the room it copies, so that it never frees a room others still use.
        Room->AddRoomObject(target);
    }
    // Clears the pointer so that the copy never shares the source's label and EndChange sees that
    // one is due.
    target->Label = nullptr;
    // Last, so that the hook sees the copy with its room.
    RunCopyHook(*this, copy);
}

void TPomObject::DetachObject(TGraphObject16* obj)
{
    TRectangleObject::DetachObject(obj);
    if (obj == Label) Label = nullptr;
}

// The pointer is held in a local, since DetachObject clears Label before the label is freed.
void TPomObject::Detach()
{
    if (TGraphObject16* label = Label) {
        DetachObject(label);
        PomFree(label);
    }
    TRectangleObject::Detach();
}

// A rectangle on no picture stays without a room, as there is no list to put it in.
void TPomObject::EnsureRoom()
{
    // Every rectangle asks this in the drawing check, nearly all of them with a room.
    if (Room) return;
    THvVectPicture* picture = PomPictureOf(*this);
    if (!picture) return;
    auto* room = new TPom;
    PomAppendRoom(*picture, room);
    room->AddRoomObject(this);
}

// Completes a rectangle after drawing, pasting or editing. It can run again and again: an existing
// room or label is kept, and only what is missing is made.
void TPomObject::EndChange()
{
    EnsureRoom();
    THvVectPicture* picture = PomPictureOf(*this);
    if (!Label && picture) {
        auto* label = new TPomLabelObject(*this);
        // With corner 100 and a stored offset of 70 the label starts at 169 and its text point
        // falls on 170, where it was relative to the source. The offsets are then emptied, so they
        // serve only once.
        if (PendingLabelDX != EmptyInt && PendingLabelDY != EmptyInt) {
            // The copied text point, reached by a leader of one unit.
            label->SetGeometry(AddCoord16(X, PendingLabelDX - 1), AddCoord16(Y, PendingLabelDY - 1), 1, 1);
            PendingLabelDX = PendingLabelDY = EmptyInt;
        }
        TLayer16* layer = picture->TypedLayer(hvlayer::RoomLabels);
        // The label is linked only after the layer has taken it. If there is no layer or it
        // refuses, the label is deleted and Label stays null, so the next EndChange tries again.
        if (layer && layer->AddObject(label)) {
            AttachObject(label);
            Label = label;
        } else {
            delete label;
        }
    }
    TRectangleObject::EndChange();
    if (std::llabs(DX) <= PomLeastSide - 1 && std::llabs(DY) <= PomLeastSide - 1) SetGeometry(X, Y, PomLeastSide, PomLeastSide);
}

void TPomObject::MirrorX(int32_t axis)
{
    TRectangleObject::MirrorX(axis);
    // The marker must not be negated, or it would pass for a real offset later.
    if (PendingLabelDX != EmptyInt) PendingLabelDX = -PendingLabelDX;
}

// Steps the symbol of the room, so every rectangle of that room shows the new one. Symbols longer
// than 8 characters, and those IncSymbolNumber cannot step, stay unchanged.
void TPomObject::StepSymbol(int32_t step)
{
    std::string raised;
    if (Room && Room->Symbol.size() <= 8 && IncSymbolNumber(Room->Symbol, raised, step)) Room->Symbol = raised;
}

void TPomObject::RoundSize()
{
    TRectangleObject::RoundSize();
    StepSymbol(SmallRoomNumberingSteps ? 100 : 1000);
}

// The amount serves twice, as the growth of the rectangle and as the step of the room's symbol;
// ShrinkBy takes the same step downwards.
void TPomObject::GrowBy(int16_t kind, int32_t amount)
{
    TRectangleObject::GrowBy(kind, amount);
    StepSymbol(amount);
}

void TPomObject::ShrinkBy(int16_t kind, int32_t amount)
{
    TRectangleObject::ShrinkBy(kind, amount);
    StepSymbol(-amount);
}

// The bits of the label mask choose the parts: 1 symbol, 2 description, 4 temperature, 8 loss, 16
// gains. Results and data have separate masks. With mask 13, symbol 101, 20 degrees and a loss of
// 500, line1 is "101" and line3 begins "+20°C 500"; lines not asked for stay empty.
void TPomObject::GetLabelLines(std::string& line1, std::string& line2, std::string& line3)
{
    const uint32_t flags = ProjectDocument ? static_cast<uint32_t>(
                                                 ProjectDocument->LabelMasks[ShowsResults ? PomResultLabelMask : PomDataLabelMask])
                                           : 0;
    const bool symbol = flags & 1, description = flags & 2, temperature = flags & 4, loss = flags & 8, gains = flags & 16;
    line1 = line2 = line3 = "";
    // Without a room, placeholders keep the frame and the units visible; without a project the
    // mask is 0 and all lines are empty.
    if (!Room) {
        if (symbol) line1 = " ";
        if (temperature) line3 = "°C";
        if (loss) line3 += " ";
        if (gains) line3 += LoadResStr16(56101);
        else if (loss) line3 += LoadResStr16(51026);
        return;
    }
    if (symbol) line1 = PomShownSymbol(*Room);
    if (description) line2 = Room->Description;
    if (temperature) line3 = (Room->DesignTemperature > 0 ? "+" : "") + SmallIntToStrWidth(Room->DesignTemperature, 0) + "°C";
    if (loss) line3 += " " + IntToStrWidth(Room->HeatLoss, 0);
    // The closing text from the resources comes once, after the last figure: behind the gains when
    // they are shown, otherwise behind the loss.
    if (gains) line3 += "/" + IntToStrWidth(Room->HeatGains, 0) + LoadResStr16(51026);
    else if (loss) line3 += LoadResStr16(51026);
}

int32_t TPomObject::GetTextLineCount() { return !Room || IsBlankStr(Room->Description) ? 2 : 3; }

void TPomObject::GetTextLine(int32_t index, std::string& text)
{
    // With no description there are only two lines, so index 1 means the figures; this must agree
    // with GetTextLineCount.
    if ((!Room || IsBlankStr(Room->Description)) && index == 1) index = 2;
    if (!Room) {
        text = index == 0 ? "%B" : index == 2 ? "°C" + LoadResStr16(56101) : "";
        return;
    }
    switch (index) {
    case 0: text = "%B" + PomShownSymbol(*Room); break;
    case 1: text = Room->Description; break;
    case 2:
        text = SmallIntToStrWidth(Room->DesignTemperature, 0) + "°C " + IntToStrWidth(Room->HeatLoss, 0) + "/" +
               IntToStrWidth(Room->HeatGains, 0) + LoadResStr16(51026);
        break;
    default: text.clear();
    }
}

void TPomObject::GetDescription(std::string& text)
{
    text.clear();
    if (!Room) return;
    // The position is converted from layer to picture coordinates when there is a layer; the sides
    // are shown as they are. Drawing units are hundredths of a metre, so 350 reads as 3.50.
    const int32_t x = Layer ? Layer->ToPictureX(X) : X, y = Layer ? Layer->ToPictureY(Y) : Y;
    const auto metres = [](int32_t v) { return FloatToStrWidth(0, 2, v / 100.0); };
    text = LoadResStr16(56144) + PomShownSymbol(*Room) + " " + Room->Description + "  X=" + metres(x) +
           "  Y=" + metres(y) + "  dX=" + metres(DX) + "  dY=" + metres(DY);
}

// The columns have fixed widths, with the symbol padded to 8 but not trimmed, so that the rows
// line up.
void TPomObject::GetTableLine(std::string& text)
{
    text.clear();
    if (!Room) return;
    text = PadStrLeft(Room->Symbol, 8) + "¦" + SmallIntToStrWidth(Room->DesignTemperature, 5) + "¦" +
           IntToStrWidth(Room->HeatLoss, 6) + "¦" + IntToStrWidth(Room->HeatGains, 6) + "¦%P" +
           PadStrRight(Room->Description, 42);
}

namespace {

// Where the label's lines go about its text point (x, top): the first in a rounded frame of
// half width R, each line at its Y; sets the label's text box.
struct TPomLabelLayout {
    std::string Lines[3];
    int32_t Half[3] = {0, 0, 0};
    int32_t Y[3] = {0, 0, 0};
    int32_t X = 0, Top = 0, H = 0, R = 0;
};

// Measures and places the lines without drawing. It also writes the label's Length and Thickness,
// which the hit test and the drag frame read later, so a label's box is only as current as its
// last layout.
TPomLabelLayout PomLabelLayout(TPomObject& rect, v16::TLabelObject& label, TCanvas& measure)
{
    TPomLabelLayout l;
    l.X = AddCoord16(label.X, label.DX);
    l.Top = AddCoord16(label.Y, label.DY);
    l.H = TextHeight16(measure, "ЊY");
    rect.GetLabelLines(l.Lines[0], l.Lines[1], l.Lines[2]);
    label.Length = l.H;
    int32_t y = l.Top;
    for (int i = 0; i < 3; ++i) {
        // An empty line takes no height, so the lines below it move up.
        if (l.Lines[i].empty()) continue;
        l.Half[i] = static_cast<int32_t>(std::nearbyint(TextWidth16(measure, l.Lines[i]) / 2.0));
        l.Y[i] = y;
        if (i == 0) {
            // A short symbol gets a frame of half width H, a longer one its own half width plus a
            // quarter of H. With H = 12, a half width of 4 gives R = 12, and one of 20 gives 23.
            l.R = l.H / 2.0 > l.Half[0] ? l.H : l.Half[0] + static_cast<int32_t>(std::nearbyint(l.H / 4.0));
            label.Length = 2 * l.R;
            // Two extra units clear the frame, whose lower edge lies 2 below the first line.
            y += l.H + 2;
        } else {
            label.Length = std::max(label.Length, 2 * l.Half[i]);
            y += l.H;
        }
    }
    label.Thickness = y - l.Top;
    return l;
}

}  // namespace

// Measures on the target canvas when there is one, otherwise on dc itself, and draws on dc either
// way. Each line starts half its width left of the text point, which centres it.
bool TPomObject::DrawLabel(TCanvas& dc, TCanvas* target, v16::TLabelObject& label)
{
    const TPomLabelLayout l = PomLabelLayout(*this, label, target ? *target : dc);
    if (!l.Lines[0].empty()) dc.RoundRect(l.X - l.R, l.Top - 2, l.X + l.R, l.Top + l.H + 2, l.H, l.H);
    for (int i = 0; i < 3; ++i)
        if (!l.Lines[i].empty()) TextOut16(dc, l.X - l.Half[i], l.Y[i], l.Lines[i]);
    return true;
}

bool TPomObject::ExportLabel(TDXFCanvas& canvas, TCanvas* target, v16::TLabelObject& label)
{
    // Text can only be measured on a real canvas, so without one nothing is exported.
    if (!target) return false;
    const TPomLabelLayout l = PomLabelLayout(*this, label, *target);
    const std::string& layer = v16::ShapesLayerName(label);
    const double size = label.Layer ? label.Layer->GetFont().GetSize() : l.H;
    const bool italic = label.Layer && label.Layer->IsFontItalic();
    if (!l.Lines[0].empty()) canvas.RoundRect(layer, l.X - l.R, l.Top - 2, l.X + l.R, l.Top + l.H + 2, l.H);
    // The export passes the middle point of each line, where DrawLabel passes its upper left
    // corner; hence the added half height and no use of Half.
    for (int i = 0; i < 3; ++i)
        if (!l.Lines[i].empty()) canvas.Text(layer, 0, l.Lines[i], italic, size, l.X, l.Y[i] + l.H / 2.0, layer);
    return true;
}

void TPomObject::OnSelect()
{
    TRectangleObject::OnSelect();
    if (LinkedObject) LinkedObject->Highlight();
    // The room is made before the picture is told, so whoever handles the selection finds one.
    EnsureRoom();
    if (TVectPicture16* picture = GetPicture()) picture->DoObjectSelChange(this, true);
}

// Rectangle and label count as one selection: while the label is still in a state other than
// normal, no deselection is reported.
void TPomObject::DoUnselect()
{
    TVectPicture16* picture = GetPicture();
    if (picture && (!Label || Label->DrawState == dsNormal16)) picture->DoObjectSelChange(this, false);
}

// The label's selection is reported as the rectangle's, unless the rectangle is selected already
// and has reported it itself.
void TPomObject::AttachedSelected(TGraphObject16* obj)
{
    TVectPicture16* picture = GetPicture();
    if (!dynamic_cast<v16::TLabelObject*>(obj) || DrawState == dsSelected16 || !picture) return;
    EnsureRoom();
    picture->DoObjectSelChange(this, true);
}

// The deselection is passed on only once the rectangle is back to normal too, the counterpart of
// the check in DoUnselect.
void TPomObject::AttachedUnselected(TGraphObject16* obj)
{
    TVectPicture16* picture = GetPicture();
    if (dynamic_cast<v16::TLabelObject*>(obj) && DrawState == dsNormal16 && picture)
        picture->DoObjectSelChange(this, false);
}

// ---------------------------------------------------------------- room label

TPomLabelObject::TPomLabelObject(TPomObject& rect)
    : TLabelObject(0, 0, 0, 0)
{
    ObjectKind = okRoomLabel;
    // The text point starts in the middle of the width, 30 units from the edge with the smaller Y.
    // The minimum covers a rectangle drawn upwards: Y = 200 with DY = -100 gives 130.
    const int32_t x = AddCoord16(rect.X, static_cast<int32_t>(std::nearbyint(rect.DX / 2.0)));
    const int32_t y = AddCoord16(std::min(rect.Y, AddCoord16(rect.Y, rect.DY)), 30);
    SetGeometry(x, y, 0, 0);
    Owner = &rect;
}

void TPomLabelObject::Load(TObjectStream16& s)
{
    TLabelObject::Load(s);
    // The Outside byte follows the base data, in the order Store writes it.
    Outside = ReadValue16<uint8_t>(s);
    ObjectKind = okRoomLabel;
}

void TPomLabelObject::Store(TObjectStream16& s)
{
    TLabelObject::Store(s);
    WriteValue16<uint8_t>(s, Outside);
}

// The base call comes first, because Owner is read right after it to set the rectangle's pointer
// back to its label.
void TPomLabelObject::ResolveLinks()
{
    TLabelObject::ResolveLinks();
    if (auto* rect = dynamic_cast<TPomObject*>(Owner)) rect->Label = this;
}

namespace {

// The text box of a label inside its rectangle: centred on the text point.
TDrawRect16 PomInsideBox(const TPomLabelObject& label)
{
    // Uses the Length and Thickness of the last layout; the 2 units above the text point take in
    // the top of the frame.
    const int32_t x = AddCoord16(label.X, label.DX), y = AddCoord16(label.Y, label.DY);
    return {x - label.Length / 2, y - 2, x + label.Length / 2, y + label.Thickness};
}

}  // namespace

// Nothing is drawn at a scale beyond 19 either way, or without a rectangle to supply the text. An
// inside label shows its text only; an outside one leaves the drawing to the base class.
void TPomLabelObject::Draw(TCanvas& dc, TCanvas* target, double scale)
{
    auto* rect = dynamic_cast<TPomObject*>(Owner);
    if (std::fabs(scale) > 19 || !rect) return;
    if (Outside) {
        TLabelObject::Draw(dc, target, scale);
        return;
    }
    SetBkMode(dc, TRANSPARENT);
    DrawLabelText(dc, target);
}

void TPomLabelObject::DrawLabelText(TCanvas& dc, TCanvas* target)
{
    auto* rect = dynamic_cast<TPomObject*>(Owner);
    if (!rect) return;
    // While dragged, only the outline of the text box is drawn, from the last layout, so the text
    // is not measured again on each move.
    if (DrawState == dsDragged16) {
        const TDrawRect16 r = Outside ? TextBox() : PomInsideBox(*this);
        DrawPolyline16(dc, {{r.Left, r.Top}, {r.Left, r.Bottom}, {r.Right, r.Bottom}, {r.Right, r.Top}, {r.Left, r.Top}});
        return;
    }
    rect->DrawLabel(dc, target, *this);
}

void TPomLabelObject::ExportDXF(TDXFCanvas& canvas, TCanvas* target)
{
    auto* rect = dynamic_cast<TPomObject*>(Owner);
    if (!rect) return;
    if (Outside)
        TLabelObject::ExportDXF(canvas, target);
    else
        rect->ExportLabel(canvas, target, *this);
}

// A label in a group is not selected by itself. Only an outside label gets a handle, placed at the
// start of its leader.
void TPomLabelObject::Select()
{
    if (Group) return;
    TVectPicture16* picture = GetPicture();
    if (Outside && picture) picture->PlaceSelector(1, this, X, Y, 1);
    if (Owner && Owner->GetLinkedObject()) Owner->GetLinkedObject()->Highlight();
    OnSelect();
}

// An inside label is hit by its text box alone, since it has no leader to click on.
int32_t TPomLabelObject::DistanceTo(int32_t AX, int32_t AY)
{
    if (Outside) return TLabelObject::DistanceTo(AX, AY);
    const TDrawRect16 r = PomInsideBox(*this);
    return PointRectDistance16(AX, AY, r.Left, r.Top, r.Right, r.Bottom);
}

// Decides anew from the text point whether the label lies outside: with a rectangle from 100 to
// 300, text at 350 is outside and text at 300 is not. Without a rectangle there is nothing to
// connect, which still counts as done.
bool TPomLabelObject::ConnectWithOthers()
{
    auto* rect = dynamic_cast<TPomObject*>(Owner);
    if (!rect) return true;
    const int32_t right = AddCoord16(rect->X, rect->DX), bottom = AddCoord16(rect->Y, rect->DY);
    const int32_t textX = AddCoord16(X, DX), textY = AddCoord16(Y, DY);
    Outside = PointRectDistance16(textX, textY, rect->X, rect->Y, right, bottom) > 0 ? 1 : 0;
    if (PointRectDistance16(X, Y, rect->X, rect->Y, right, bottom) > 0) {
        // The leader starts on the outline; the text stays where it is.
        int32_t ax = X, ay = Y;
        rect->GetAnchorPoint(ax, ay, 0);
        // DX and DY are recomputed from the fixed text point: a start moved from 90 to 100 with
        // the text at 150 changes DX from 60 to 50.
        SetGeometry(ax, ay, SubCoord16(textX, ax), SubCoord16(textY, ay));
    }
    return true;
}

// Must run before a drawing with rooms is read, so that the stream can create these objects by
// class.
void RegisterPomClasses()
{
    RegisterStreamClass16(StreamClass16<TPomObject>());
    RegisterStreamClass16(StreamClass16<TPom>());
    RegisterStreamClass16(StreamClass16<TPomLabelObject>());
}
