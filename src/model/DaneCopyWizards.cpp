// The copy wizards of the project document: the selected fragment of the current installation
// picture copied one storey up or one section (a flat) to the left or right. The shift is
// measured on the drawing (ceiling spacing, room widths); pipes leaving the fragment are cut at
// its edge on the copy and on the source, the cut ends of the copies are joined to the pipes
// waiting for them, and the copies' numbers move on by a storey or by the span of the fragment.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "drawing16/Basgrobj.h"
#include "drawing16/CopyHook16.h"
#include "model/Units.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphClipBoard16.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox16.h"
#include "foundation/Symbols.h"
#include "foundation/Symbols16.h"
#include "foundation/Utils16.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "model/Przew.h"
#include "model/PrzewCon.h"
#include "platform/rtl/RtlMath.h"

namespace {

constexpr int CopyMsgOutsidePicture = 52054;
constexpr int32_t CopyMaxInt = 2147483647;
// A copy whose end was cut at the fragment's edge; taken off when the copy is finished.
constexpr uint32_t sfCopyCut = 0x400;

// Heat sources and ceilings stay where they are.
bool CopyTaken(const TGraphObject16* o) { return o->ObjectKind != okHeatSource && o->ObjectKind != okCeiling; }

bool CopyIsPipe(const TGraphObject16* o)
{
    return o->ObjectKind == okSupplyPipe || o->ObjectKind == okReturnPipe || o->ObjectKind == okOnePipe;
}

TPrzewod* CopyPipe(TGraphObject16* o) { return CopyIsPipe(o) ? dynamic_cast<TPrzewod*>(o) : nullptr; }

bool NearlyVertical(const v16::TLineObject& l)
{
    return std::llabs(l.DY) > 1 && std::fabs(static_cast<long double>(l.DX) / l.DY) < 0.1L;
}

bool NearlyHorizontal(const v16::TLineObject& l)
{
    return std::llabs(l.DX) > 1 && std::fabs(static_cast<long double>(l.DY) / l.DX) < 0.1L;
}

// An end leads out of the selection: no node there, or the node holds an unselected object.
bool EndOpen(const v16::TConnector* node)
{
    if (!node) return true;
    return std::any_of(node->Attached.begin(), node->Attached.end(),
                       [](const TGraphObject16* o) { return o->DrawState == dsNormal16; });
}

int32_t Halve(int64_t sum) { return static_cast<int32_t>(Round(static_cast<double>(sum) / 2.0)); }

// A source object the command changed: shown selected at its new place.
template <class TChange>
void ChangeSource(TGraphObject16& s, TChange change)
{
    s.Erase();
    change();
    s.DrawState = dsSelected16;
    s.Redraw();
}

// The room number of a symbol: its longest run of digits read as a number.
int32_t RoomNumberOf(const std::string& symbol)
{
    size_t start = 0, length = 0;
    if (!LongestDigitRun(symbol, start, length)) return EmptyInt;
    // A run too long for a room number is cut to its leading nine digits.
    return std::stoi(symbol.substr(start, std::min<size_t>(length, 9)));
}

struct TNumberRange {
    int32_t Low = CopyMaxInt;
    int32_t High = -CopyMaxInt;
    void Widen(int32_t v)
    {
        Low = std::min(Low, v);
        High = std::max(High, v);
    }
    // Bounds read as decimal numbers first when the range holds symbol numbers.
    int32_t Span(bool symbols) const
    {
        const int32_t lo = symbols ? SymbolToDecimal(Low) : (Low == CopyMaxInt ? EmptyInt : Low);
        const int32_t hi = symbols ? SymbolToDecimal(High) : (High == -CopyMaxInt ? EmptyInt : High);
        if (lo == EmptyInt || hi == EmptyInt) return 1;
        return hi - lo + 1;
    }
};

// The working values of one command.
struct TCopyRun {
    explicit TCopyRun(THvVectPicture& picture) : Picture(picture) {}
    THvVectPicture& Picture;
    std::unique_ptr<v16::TGraphClipBoard> Clipboard;
    TUpdateRegion16 R;
    int32_t RoomHeight = EmptyInt;
    int32_t UpperLevel = EmptyInt, LowerLevel = EmptyInt, StoreyHeight = EmptyInt, UpperStoreyHeight = EmptyInt;
    int32_t LeftLine = CopyMaxInt, RightLine = -CopyMaxInt, SectionWidth = EmptyInt;
    uint8_t NumberingMode = 1;
    TNumberRange Circuits, Sections, Rooms;
    int32_t CircuitSpan = 1, SectionSpan = 1, RoomSpan = 1;

    std::vector<TGraphObject16*> Taken() const
    {
        std::vector<TGraphObject16*> out;
        for (TGraphObject16* o : Picture.Selection)
            if (CopyTaken(o)) out.push_back(o);
        return out;
    }
    void AddAllBounds(TUpdateRegion16& region) const
    {
        for (TGraphObject16* o : Taken()) o->AddBounds(region);
    }
    // The selection goes to the clipboard with the hook given to the model's services, taken off
    // on every way out.
    void CopyWithHook(const std::function<void(TGraphObject16& source, TGraphObject16& copy)>& hook)
    {
        struct TUnhook {
            ~TUnhook() { ModelServices().CopyInProgress = nullptr; }
        } unhook;
        ModelServices().CopyInProgress = hook;
        for (TGraphObject16* o : Taken()) Clipboard->AddObject(o);
    }
    // Every copy in the clipboard, taken before finishing adds further ones.
    std::vector<TGraphObject16*> Copies() const
    {
        std::vector<TGraphObject16*> out;
        Clipboard->ForEachObject([&out](TGraphObject16* o) { out.push_back(o); });
        return out;
    }
    // The copies go in; only ends meeting within one unit join.
    void Paste()
    {
        Clipboard->PasteInto(Picture);
        const int32_t saved = ConnectionCatchDistance;
        struct TRestore {
            int32_t Saved;
            ~TRestore() { ConnectionCatchDistance = Saved; }
        } restore{saved};
        ConnectionCatchDistance = 1;
        Picture.EndMoveSelection();
    }
};

void ScrollActiveWindowTo(const TUpdateRegion16& region)
{
    if (ActiveDrawWnd16) ActiveDrawWnd16->ScrollToRegion(region);
}

// The line's end nearest the given side as a point.
struct TEndPoint {
    int32_t X, Y;
};
TEndPoint LowerEnd(const v16::TLineObject& l) { return l.DY > 0 ? TEndPoint{l.X + l.DX, l.Y + l.DY} : TEndPoint{l.X, l.Y}; }
TEndPoint UpperEnd(const v16::TLineObject& l) { return l.DY < 0 ? TEndPoint{l.X + l.DX, l.Y + l.DY} : TEndPoint{l.X, l.Y}; }
TEndPoint LeftEnd(const v16::TLineObject& l) { return l.DX > 0 ? TEndPoint{l.X, l.Y} : TEndPoint{l.X + l.DX, l.Y + l.DY}; }
TEndPoint RightEnd(const v16::TLineObject& l) { return l.DX > 0 ? TEndPoint{l.X + l.DX, l.Y + l.DY} : TEndPoint{l.X, l.Y}; }

// Of the pipes of the copy's layer that pass the test, the one whose key is nearest to ref
// (the first of equally near ones).
template <class TTest, class TKey>
TPrzewod* NearestPipe(TVectPicture16& picture, const TPrzewod& copy, int32_t ref, TTest test, TKey key)
{
    TLayer16* layer = PipeLayerForKind(&picture, copy.ObjectKind);
    if (!layer) return nullptr;
    TPrzewod* best = nullptr;
    int64_t bestDistance = 0;
    for (int32_t i = 0; i < layer->Count(); ++i) {
        auto* t = dynamic_cast<TPrzewod*>(layer->At(i));
        if (!t || !test(*t)) continue;
        const int64_t d = std::llabs(int64_t(key(*t)) - ref);
        if (!best || d < bestDistance) {
            best = t;
            bestDistance = d;
        }
    }
    return best;
}

// A nearly horizontal pipe of some length in line with the copy.
bool InLineHorizontally(const TPrzewod& p, const TPrzewod& c)
{
    return NearlyHorizontal(p) && std::llabs(p.DX) >= 2 &&
           std::fabs(static_cast<long double>(int64_t(p.Y) - c.Y) / std::llabs(p.DX)) < 0.1L;
}

// The copy's right (left) end moves to the nearest left (right) end of a pipe in line with it.
void JoinPipeBeside(THvVectPicture& picture, TPrzewod& c, bool rightEnd)
{
    const int32_t ref = (rightEnd ? RightEnd(c) : LeftEnd(c)).X;
    TPrzewod* t = NearestPipe(
        picture, c, ref, [&c](const TPrzewod& p) { return InLineHorizontally(p, c); },
        [rightEnd](const TPrzewod& p) { return (rightEnd ? LeftEnd(p) : RightEnd(p)).X; });
    if (!t) return;
    const TEndPoint p = rightEnd ? LeftEnd(*t) : RightEnd(*t);
    // The right end is the end point of a line drawn rightwards.
    if ((c.DX > 0) == rightEnd)
        c.SetEndPoint(p.X, p.Y);
    else
        c.SetStartPoint(p.X, p.Y);
}

// The first remote connection at the node, when it has a manifold and is not selected.
TPrzewCONObject* RemoteConnectionAt(const v16::TConnector* node)
{
    if (!node) return nullptr;
    for (TGraphObject16* o : node->Attached)
        if (o->ObjectKind == okRemoteConnection) {
            auto* c = dynamic_cast<TPrzewCONObject*>(o);
            return c && c->FindManifold() && c->DrawState == dsNormal16 ? c : nullptr;
        }
    return nullptr;
}

void PointAtManifold(TPrzewCONObject& copy, const TRozdzielaczObject* manifold)
{
    if (!manifold || manifold->DrawState != dsNormal16) return;
    copy.PendingManifoldX = manifold->X;
    copy.PendingManifoldY = manifold->Y;
}

} // namespace

// ---------------------------------------------------------------- measuring

int32_t TDane::LevelSpacingAt(int32_t x, int32_t y, int32_t& lower, int32_t& upper) const
{
    lower = CopyMaxInt;
    upper = -CopyMaxInt;
    TLayer16* ceilings = CurrentPicture ? CurrentPicture->TypedLayer(hvlayer::Ceilings) : nullptr;
    for (int32_t i = 0; ceilings && i < ceilings->Count(); ++i) {
        auto* c = dynamic_cast<v16::TLineObject*>(ceilings->At(i));
        if (!c || c->DX == 0) continue;
        const int64_t x1 = c->X, x2 = int64_t(c->X) + c->DX;
        if (x < std::min(x1, x2) || x > std::max(x1, x2)) continue;
        const int32_t m = c->Y + Halve(c->DY);
        if (y > m && m > upper) upper = m;
        if (y < m && m < lower) lower = m;
    }
    if (lower == CopyMaxInt) lower = EmptyInt;
    if (lower == EmptyInt || upper == EmptyInt) return EmptyInt;
    return lower - upper;
}

int32_t TDane::RoomWidthAt(int32_t x, int32_t y, int32_t& right, int32_t& left) const
{
    right = left = EmptyInt;
    TLayer16* rooms = CurrentPicture ? CurrentPicture->TypedLayer(hvlayer::Rooms) : nullptr;
    for (int32_t i = 0; rooms && i < rooms->Count(); ++i) {
        auto* r = dynamic_cast<v16::TLineObject*>(rooms->At(i));
        if (!r || !PointInRectOpen(x, y, r->X, r->Y, r->DX, r->DY)) continue;
        left = std::min(r->X, r->X + r->DX);
        right = std::max(r->X, r->X + r->DX);
        return right - left;
    }
    return EmptyInt;
}

// ---------------------------------------------------------------- joining the cut ends

void TDane::JoinRiserBelow(TPrzewod& c, v16::TGraphClipBoard& clipboard)
{
    if (!CurrentPicture) return;
    THvVectPicture& picture = *CurrentPicture;
    const int32_t ref = LowerEnd(c).Y;
    TPrzewod* t = NearestPipe(
        picture, c, ref,
        [&c](const TPrzewod& p) {
            return NearlyVertical(p) && std::llabs(p.DY) >= 2 &&
                   std::fabs(static_cast<long double>(int64_t(p.X) - c.X) / std::llabs(p.DY)) < 0.1L;
        },
        [](const TPrzewod& p) { return UpperEnd(p).Y; });
    if (!t) return;
    auto moveLowerEnd = [&c](int32_t x, int32_t y) {
        if (c.DY > 0)
            c.SetEndPoint(x, y);
        else
            c.SetStartPoint(x, y);
    };
    const bool absorb = (t->DY > 0 && !t->StartNode) || (t->DY < 0 && !t->EndNode);
    if (!absorb) {
        moveLowerEnd(c.X, UpperEnd(*t).Y);
        return;
    }
    const TEndPoint far = LowerEnd(*t);
    moveLowerEnd(far.X, far.Y);
    // The riser below leaves the picture through its removal path, so that neither the
    // selection, the document's lists nor an undo step keeps it; what hung on it comes back
    // unselected with the copies.
    for (TGraphObject16* a : std::vector<TGraphObject16*>(t->Attached)) {
        t->DetachObject(a);
        if (TGraphObject16* copy = clipboard.AddObject(a)) copy->StateFlags |= sfKeepUnselected16;
        a->MarkRemoved();
        picture.FreeGraphObject(a);
    }
    c.Designation = t->Designation;
    c.TypeLetter = t->TypeLetter;
    c.InsulationSoundness = t->InsulationSoundness;
    c.Dn = t->Dn;
    c.CalculatedLength = EmptyReal;
    t->Unlink();
    t->MarkRemoved();
    picture.FreeGraphObject(t);
}

void TDane::JoinPipeOnRight(TPrzewod& c)
{
    if (CurrentPicture) JoinPipeBeside(*CurrentPicture, c, true);
}

void TDane::JoinPipeOnLeft(TPrzewod& c)
{
    if (CurrentPicture) JoinPipeBeside(*CurrentPicture, c, false);
}

// ---------------------------------------------------------------- storey copy

void TDane::CopyStoreyUp()
{
    if (!CurrentPicture || CurrentPicture->Selection.empty()) return;
    TCopyRun run(*CurrentPicture);
    // Risers leaving the fragment do not stretch its box.
    for (TGraphObject16* o : run.Taken()) {
        auto* pipe = CopyPipe(o);
        if (pipe && pipe->DX == 0 && (EndOpen(pipe->StartNode) || EndOpen(pipe->EndNode))) continue;
        o->AddBounds(run.R);
        if (o->ObjectKind == okRoomRect)
            if (auto* room = dynamic_cast<v16::TLineObject*>(o)) run.RoomHeight = static_cast<int32_t>(std::llabs(room->DY));
    }
    if (run.R.IsEmpty()) run.AddAllBounds(run.R);
    if (run.R.IsEmpty()) return;
    if (run.RoomHeight == EmptyInt) run.RoomHeight = static_cast<int32_t>(std::llabs(int64_t(run.R.MaxY) - run.R.MinY));
    run.Clipboard = std::make_unique<v16::TGraphClipBoard>();

    const int32_t cx = Halve(int64_t(run.R.MinX) + run.R.MaxX), cy = Halve(int64_t(run.R.MinY) + run.R.MaxY);
    int32_t& A1 = run.UpperLevel;
    int32_t& B1 = run.LowerLevel;
    int32_t& H1 = run.StoreyHeight;
    H1 = LevelSpacingAt(cx, cy, B1, A1);
    if (H1 == EmptyInt) H1 = run.RoomHeight;
    if (B1 == EmptyInt) B1 = run.R.MaxY;
    if (A1 == EmptyInt) A1 = B1 - H1;
    int32_t unusedLower, unusedUpper;
    run.UpperStoreyHeight = LevelSpacingAt(cx, A1 - 5, unusedLower, unusedUpper);
    if (run.UpperStoreyHeight == EmptyInt) run.UpperStoreyHeight = run.RoomHeight;

    if (H1 >= 1) {
        TUpdateRegion16 R2;
        run.AddAllBounds(R2);
        if (int64_t(R2.MinY) - H1 > -int64_t(DrawOffset)) {
            run.CopyWithHook([&run](TGraphObject16& s, TGraphObject16& c) {
                if (!CopyTaken(&s)) return;
                auto* cp = CopyPipe(&c);
                auto* sp = CopyPipe(&s);
                if (cp && sp && NearlyVertical(*cp)) {
                    const bool startOpen = EndOpen(sp->StartNode), endOpen = EndOpen(sp->EndNode);
                    if (!startOpen && !endOpen) return;
                    const int32_t a1 = run.UpperLevel, b1 = run.LowerLevel;
                    // The part of the copy below the storey's lower level is dropped.
                    if (cp->DY > 0 && endOpen && int64_t(cp->Y) + cp->DY >= b1) {
                        cp->SetGeometry(cp->X, cp->Y, cp->DX, b1 - cp->Y);
                        cp->StateFlags |= sfCopyCut;
                    } else if (cp->DY < 0 && startOpen && cp->Y >= b1) {
                        cp->SetGeometry(cp->X, b1, cp->DX, cp->DY + cp->Y - b1);
                        cp->StateFlags |= sfCopyCut;
                    }
                    // The part of the source above the storey's upper level is dropped: the copy
                    // takes its place.
                    if (!NearlyVertical(*sp)) return;
                    if (sp->DY > 0 && startOpen && sp->Y < a1)
                        ChangeSource(*sp, [&] { sp->SetGeometry(sp->X, a1, sp->DX, sp->Y + sp->DY - a1); });
                    else if (sp->DY < 0 && endOpen && int64_t(sp->Y) + sp->DY < a1)
                        ChangeSource(*sp, [&] { sp->SetGeometry(sp->X, sp->Y, sp->DX, a1 - sp->Y); });
                    return;
                }
                if (s.ObjectKind != okRoomRect) return;
                auto* room = dynamic_cast<TPomObject*>(&s);
                if (!room) return;
                // The source room takes the storey's height, keeping its lower edge.
                const int32_t a1 = run.UpperLevel, b1 = run.LowerLevel;
                const int32_t d = room->DY > 0 ? (a1 - room->Y) + (room->Y + room->DY - b1)
                                               : (a1 - room->Y - room->DY) + (room->Y - b1);
                if (d == 0) return;
                ChangeSource(*room, [&] {
                    if (TGraphObject16* label = room->Label) {
                        label->Erase();
                        label->TGraphObject16::MoveBy(0, d);
                    }
                    if (room->DY > 0)
                        room->SetGeometry(room->X, room->Y + d, room->DX, room->DY - d);
                    else
                        room->SetGeometry(room->X, room->Y, room->DX, room->DY + d);
                });
                if (room->Label) room->Label->Redraw();
            });
            run.Clipboard->MoveAll(0, -H1);
            for (TGraphObject16* c : run.Copies()) {
                c->RoundSize();
                auto* pipe = CopyPipe(c);
                if (pipe && (pipe->StateFlags & sfCopyCut)) {
                    JoinRiserBelow(*pipe, *run.Clipboard);
                } else if (c->ObjectKind == okRoomRect && run.UpperStoreyHeight != H1) {
                    // The copied room grows upwards to the height of the storey above.
                    if (auto* room = dynamic_cast<TPomObject*>(c)) {
                        const int32_t d = run.UpperStoreyHeight - H1;
                        if (room->DY > 0) {
                            room->SetGeometry(room->X, room->Y - d, room->DX, room->DY + d);
                        } else {
                            room->SetGeometry(room->X, room->Y, room->DX, room->DY - d);
                            if (room->PendingLabelDY != EmptyInt) room->PendingLabelDY -= d;
                        }
                    }
                }
                c->StateFlags &= ~sfCopyCut;
            }
            run.Paste();
        } else {
            ShowErrorFmtId(CopyMsgOutsidePicture, {std::string()});
        }
    }
    run.Clipboard.reset();
    run.R.MinY -= H1;
    run.R.MaxY -= H1;
    ScrollActiveWindowTo(run.R);
}

// ---------------------------------------------------------------- section copies

namespace {

void CopySection(TDane& doc, bool left)
{
    THvVectPicture* picture = doc.CurrentPicture;
    if (!picture || picture->Selection.empty()) return;
    TCopyRun run(*picture);
    bool roomSeen = false;
    // Pipes leaving the fragment sideways do not stretch its box.
    for (TGraphObject16* o : run.Taken()) {
        auto* pipe = CopyPipe(o);
        if (pipe && pipe->DY == 0 && (EndOpen(pipe->StartNode) || EndOpen(pipe->EndNode))) continue;
        o->AddBounds(run.R);
        if (o->ObjectKind != okRoomRect) continue;
        if (auto* room = dynamic_cast<v16::TLineObject*>(o)) {
            roomSeen = true;
            const int32_t x1 = room->DX >= 1 ? room->X : room->X + room->DX;
            const int32_t x2 = room->DX >= 1 ? room->X + room->DX : room->X;
            run.LeftLine = std::min(run.LeftLine, x1);
            run.RightLine = std::max(run.RightLine, x2);
        }
    }
    if (run.R.IsEmpty()) run.AddAllBounds(run.R);
    if (run.R.IsEmpty()) return;
    run.Clipboard = std::make_unique<v16::TGraphClipBoard>();

    int32_t& W = run.SectionWidth;
    if (roomSeen) {
        W = run.RightLine - run.LeftLine;
    } else {
        const int32_t cx = Halve(int64_t(run.R.MinX) + run.R.MaxX), cy = Halve(int64_t(run.R.MinY) + run.R.MaxY);
        W = doc.RoomWidthAt(cx, cy, run.RightLine, run.LeftLine);
    }
    if (W == EmptyInt) {
        run.LeftLine = run.R.MinX;
        run.RightLine = run.R.MaxX;
        W = run.R.MaxX - run.R.MinX;
    }

    if (W >= 1) {
        TUpdateRegion16 R2;
        run.AddAllBounds(R2);
        const bool fits = left ? int64_t(R2.MinX) - W > -int64_t(DrawOffset)
                               : int64_t(R2.MaxX) + W < int64_t(picture->XLimit) - DrawOffset;
        if (fits) {
            run.CopyWithHook([&run, left](TGraphObject16& s, TGraphObject16& c) {
                if (!CopyTaken(&s)) return;
                // The copy's numbers widen the ranges the copies move by.
                const uint8_t k = c.ObjectKind;
                if (k == okSupplyPipe || k == okReturnPipe || k == okOnePipe || k == okBypassV ||
                    k == okBypassH) {
                    if (auto* section = dynamic_cast<TDzialka*>(&c)) {
                        const uint16_t circuit = static_cast<uint16_t>(section->Designation.Prefix);
                        if (circuit != 0xFFFF) run.Circuits.Widen(circuit);
                        // Both the empty integer and its magnitude mean "no number".
                        const int32_t number = section->Designation.Number;
                        if (number != EmptyInt && number != -EmptyInt) run.Sections.Widen(number < 0 ? -number : number);
                    }
                } else if (k == okRoomRect) {
                    auto* room = dynamic_cast<TPomObject*>(&c);
                    if (room && room->Room && !IsBlankStr(room->Room->Symbol)) {
                        const int32_t n = RoomNumberOf(room->Room->Symbol);
                        if (n != EmptyInt) run.Rooms.Widen(n);
                    }
                }
                if (k == okRemoteConnection) {
                    // The copy joins the manifold its source is joined to.
                    auto* sc = dynamic_cast<TPrzewCONObject*>(&s);
                    auto* cc = dynamic_cast<TPrzewCONObject*>(&c);
                    if (sc && cc) PointAtManifold(*cc, sc->FindManifold());
                    return;
                }
                auto* cp = CopyPipe(&c);
                auto* sp = CopyPipe(&s);
                if (!cp || !sp) return;
                const bool startOpen = EndOpen(sp->StartNode), endOpen = EndOpen(sp->EndNode);
                if (NearlyHorizontal(*cp) && (startOpen || endOpen)) {
                    // The copy is cut on the side away from the shift; a pipe ending inside the
                    // section brings the remote connection at that end along.
                    const bool positive = cp->DX > 0;
                    const bool atEnd = left == positive;
                    if (atEnd ? endOpen : startOpen) {
                        bool cut = false;
                        if (left && positive && int64_t(cp->X) + cp->DX >= run.RightLine) {
                            cp->SetGeometry(cp->X, cp->Y, run.RightLine - cp->X, cp->DY);
                            cut = true;
                        } else if (left && !positive && cp->X >= run.RightLine) {
                            cp->SetGeometry(run.RightLine, cp->Y, cp->DX + cp->X - run.RightLine, cp->DY);
                            cut = true;
                        } else if (!left && positive && cp->X <= run.LeftLine) {
                            cp->SetGeometry(run.LeftLine, cp->Y, cp->X + cp->DX - run.LeftLine, cp->DY);
                            cut = true;
                        } else if (!left && !positive && int64_t(cp->X) + cp->DX <= run.LeftLine) {
                            cp->SetGeometry(cp->X, cp->Y, run.LeftLine - cp->X, cp->DY);
                            cut = true;
                        }
                        if (cut) {
                            cp->StateFlags |= sfCopyCut;
                            run.NumberingMode = 1;
                        } else if (TPrzewCONObject* remote = RemoteConnectionAt(atEnd ? sp->EndNode : sp->StartNode)) {
                            if (auto* copy = dynamic_cast<TPrzewCONObject*>(run.Clipboard->AddObject(remote)))
                                PointAtManifold(*copy, remote->FindManifold());
                        }
                    }
                }
                if (cp->DX == 0 && (startOpen || endOpen)) run.NumberingMode = 2;
                // The source loses what lies beyond the section's edge on the side of the shift.
                if (!NearlyHorizontal(*sp)) return;
                const int32_t L = run.LeftLine, Rl = run.RightLine;
                if (left && sp->DX > 0 && startOpen && sp->X < L)
                    ChangeSource(*sp, [&] { sp->SetGeometry(L, sp->Y, sp->X + sp->DX - L, sp->DY); });
                else if (left && sp->DX < 0 && endOpen && int64_t(sp->X) + sp->DX < L)
                    ChangeSource(*sp, [&] { sp->SetGeometry(sp->X, sp->Y, L - sp->X, sp->DY); });
                else if (!left && sp->DX > 0 && endOpen && int64_t(sp->X) + sp->DX > Rl)
                    ChangeSource(*sp, [&] { sp->SetGeometry(sp->X, sp->Y, Rl - sp->X, sp->DY); });
                else if (!left && sp->DX < 0 && startOpen && sp->X > Rl)
                    ChangeSource(*sp, [&] { sp->SetGeometry(Rl, sp->Y, sp->X + sp->DX - Rl, sp->DY); });
            });
            run.Clipboard->MoveAll(left ? -W : W, 0);
            run.CircuitSpan = run.Circuits.Span(true);
            run.SectionSpan = run.Sections.Span(true);
            run.RoomSpan = run.Rooms.Span(false);
            if (run.CircuitSpan >= 2) run.NumberingMode = 2;
            auto step = [left](TGraphObject16& o, int16_t kind, int32_t amount) {
                if (left)
                    o.ShrinkBy(kind, amount);
                else
                    o.GrowBy(kind, amount);
            };
            for (TGraphObject16* c : run.Copies()) {
                auto* pipe = CopyPipe(c);
                if (pipe) {
                    step(*c, run.NumberingMode, run.NumberingMode == 2 ? run.CircuitSpan : run.SectionSpan);
                    step(*c, 3, run.RoomSpan);
                } else if (c->ObjectKind == okRadiator || c->ObjectKind == okRoomRect ||
                           c->ObjectKind == okFloorHeating) {
                    step(*c, run.NumberingMode, run.RoomSpan);
                }
                if (pipe && (pipe->StateFlags & sfCopyCut)) {
                    if (left)
                        doc.JoinPipeOnRight(*pipe);
                    else
                        doc.JoinPipeOnLeft(*pipe);
                }
                c->StateFlags &= ~sfCopyCut;
            }
            run.Paste();
        } else {
            ShowErrorFmtId(CopyMsgOutsidePicture, {std::string()});
        }
    }
    run.Clipboard.reset();
    if (left) {
        run.R.MinX -= W;
        run.R.MaxX -= W;
        ScrollActiveWindowTo(run.R);
    } else if (ActiveDrawWnd16) {
        run.R.MinX += W;
        run.R.MaxX += W;
        ScrollActiveWindowTo(run.R);
    }
}

} // namespace

void TDane::CopySectionLeft() { CopySection(*this, true); }

void TDane::CopySectionRight() { CopySection(*this, false); }
