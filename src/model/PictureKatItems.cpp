/*
 * Reads, writes, copies and previews catalog items that each own a small picture. A record is read
 * from the base class outwards: texts, type and offsets, then the picture through the virtual
 * LoadPicture, and for a cabinet its producer and two lists. Store writes the parts in that same
 * order, so both sides have to change together. Installation items also hook the picture's object
 * lookup to themselves, which must be done again for each new picture. A cabinet keeps its symbol
 * in step with the group inside its picture and finds a variant by its index in the size list.
 */
#include "model/PictureKatItems.h"

#include <algorithm>

#include "drawing16/BasgrobjText.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjShapes.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream16.h"
#include "model/HvVectPicture.h"
#include "model/Przew.h"
#include "model/SysGroupObject.h"
#include "platform/gui/DeviceContext.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/RtlMath.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr size_t PicItemProducerLength = 11;

// Blank text gives no entries. Empty entries in the middle are kept, so the indexes of parallel
// lists stay aligned: "a;;b;" gives "a", "" and "b". Only the ends of the whole text are trimmed,
// not the single entries.
std::vector<std::string> PicItemSplitList(const std::string& text)
{
    std::vector<std::string> lines;
    const std::string trimmed = Trim(text);
    if (trimmed.empty()) return lines;
    size_t from = 0;
    for (;;) {
        const size_t at = trimmed.find(';', from);
        lines.push_back(trimmed.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    // As a list's text: a last line break ends the last line instead of opening an empty one.
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    return lines;
}

std::string PicItemJoinList(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + ";";
    // Drops the separator after the last entry. A list of "a" and an empty entry becomes "a;",
    // which splits back into "a" alone.
    if (!text.empty()) text.pop_back();
    return text;
}

// The entry of `values` at the index of the first size of n circuits; the first entry without.
std::string PicItemVariantFor(const THvSysVectPictureKatItem& item, const std::vector<std::string>& values,
                              int32_t n)
{
    // With one size or none there is nothing to choose by, so the whole list is returned as one
    // text.
    if (!item.HasVariants()) return PicItemJoinList(values);
    size_t index = 0;
    // With sizes "RG-3" and "RG-4" and n = 4 the second size matches, so index 1 is used; n = 9
    // matches nothing and stays at index 0.
    for (size_t i = 0; i < item.Sizes.size(); ++i)
        if (THvSysVectPictureKatItem::SizeValue(item.Sizes[i]) == n) {
            index = i;
            break;
        }
    // The value list may be shorter than the size list; an entry it lacks reads as an empty text.
    return index < values.size() ? values[index] : std::string();
}

}  // namespace

// ---------------------------------------------------------------- plain picture item

TVectPictureKatItem::TVectPictureKatItem() : Picture(std::make_unique<TVectPicture16>(nullptr)) {}

// Leaves Picture null. The derived constructor has to set it, since Load's later steps, Store and
// CopyTo use it without a check.
TVectPictureKatItem::TVectPictureKatItem(NoPicture) {}

// Defined here because the header only declares TVectPicture16, and the owning pointer needs the
// full type to delete it.
TVectPictureKatItem::~TVectPictureKatItem() = default;

std::unique_ptr<TVectPicture16> TVectPictureKatItem::CreatePicture() { return std::make_unique<TVectPicture16>(nullptr); }

void TVectPictureKatItem::LoadPicture(TObjectStream16& s) { Picture = TVectPicture16::Load(nullptr, s); }

void TVectPictureKatItem::Load(TObjectStream16& s)
{
    FSymbol = s.ReadStr();
    FDescription = s.ReadStr();
    // The byte's value is not used, but it must be read to keep the stream in step with what Store
    // writes.
    uint8_t reserved = 0;
    s.ReadBuffer(&reserved, 1);
    s.ReadBuffer(&PictureType, 1);
    // Project files of versions 2.10 and 2.00 (indexes 7 and 8) have no offsets.
    if (v16::StreamFileVersion16() <= 6) {
        s.ReadBuffer(&InsertDX, 2);
        s.ReadBuffer(&InsertDY, 2);
    } else {
        // Set explicitly, so that loading into an item already in use does not keep its former
        // offsets.
        InsertDX = 0;
        InsertDY = 0;
    }
    LoadPicture(s);
    Picture->AfterLoad();
    Visible = true;
}

void TVectPictureKatItem::Store(TObjectStream16& s)
{
    Picture->SetXLimit(32000);
    Picture->SetYLimit(32000);
    s.WriteStr(FSymbol);
    s.WriteStr(FDescription);
    const uint8_t reserved = 0;
    s.WriteBuffer(&reserved, 1);
    s.WriteBuffer(&PictureType, 1);
    s.WriteBuffer(&InsertDX, 2);
    s.WriteBuffer(&InsertDY, 2);
    // Each block numbers its objects from 0.
    NextObjectId = 0;
    Picture->Store(s);
}

void TVectPictureKatItem::CopyTo(TVectPictureKatItem*& item)
{
    // NewOfClass is virtual, so a derived item gets a copy of its own class. The new object is
    // handed back through the reference and nothing here frees it.
    if (!item) item = NewOfClass();
    item->SetSymbol(GetSymbol());
    item->SetDescription(FDescription);
    item->PictureType = PictureType;
    TVectPicture16* target = item->Picture.get();
    Picture->CopyPicture(target);
    // With zero offsets no object moves; the call is made for the selection hooks, which the
    // copied objects go through once.
    SelectAllOnce16(*target, 0, 0);
}

// ---------------------------------------------------------------- installation picture item

THvVectPictureKatItem::THvVectPictureKatItem() : TVectPictureKatItem(NoPicture{})
{
    // A virtual call from a constructor would not reach a further derived class, so the qualified
    // name shows which picture is really made.
    Picture = THvVectPictureKatItem::CreatePicture();
    BindPicture();
}

std::unique_ptr<TVectPicture16> THvVectPictureKatItem::CreatePicture() { return std::make_unique<THvVectPicture>(nullptr); }

void THvVectPictureKatItem::LoadPicture(TObjectStream16& s)
{
    Picture = THvVectPicture::Load(nullptr, s);
    BindPicture();
}

// Null when there is no picture or it is of the plain class; callers have to check.
THvVectPicture* THvVectPictureKatItem::HvPicture() const { return dynamic_cast<THvVectPicture*>(Picture.get()); }

void THvVectPictureKatItem::BindPicture()
{
    // The handler captures this item's address. It stays valid because the item owns the picture;
    // a picture handed to another item would need binding again.
    Picture->OnGetObjectFor = [this](TObject* sender, TGraphObject16* obj, int32_t x, int32_t y, TGraphObject16*& found) {
        HandleGetObjectFor(sender, obj, x, y, found);
    };
}

void THvVectPictureKatItem::CopyTo(TVectPictureKatItem*& item)
{
    TVectPictureKatItem::CopyTo(item);
    // The target's picture has to call back into the target, not into this item. A target of the
    // plain class has no such handler and is passed over.
    if (auto* hv = dynamic_cast<THvVectPictureKatItem*>(item)) hv->BindPicture();
}

void THvVectPictureKatItem::PrepareLayers()
{
    for (auto& layer : Picture->Layers)
        if (layer->CanRemove) PrepareLayer(*layer);
}

void THvVectPictureKatItem::HandleGetObjectFor(TObject*, TGraphObject16* GraphObject, int32_t X, int32_t Y,
                                               TGraphObject16*& Found)
{
    // Without an installation picture Found keeps the value the caller gave it.
    if (THvVectPicture* picture = HvPicture()) picture->FindObjectFor(GraphObject, X, Y, Found);
}

// ---------------------------------------------------------------- system item

// A cabinet always has a type (as a read one does): 255 would make it a replacement entry.
THvSysVectPictureKatItem::THvSysVectPictureKatItem() { PictureType = 0; }

void THvSysVectPictureKatItem::Load(TObjectStream16& s)
{
    THvVectPictureKatItem::Load(s);
    if (PictureType == 255) PictureType = 0;
    Producer = ApplyProducerMarker(s.ReadStr(), PicItemProducerLength);
    SetCatNumbersText(s.ReadStr());
    SetSizesText(s.ReadStr());
    // The base Load fills FSymbol directly and does not go through SetSymbol, so the group is
    // given the symbol here.
    if (v16::TSysGroupObject* group = FindSysGroup()) group->SetSymbol(FSymbol);
    // Has to follow the reading of the sizes, because the placeholders are filled from both the
    // symbol and the sizes.
    PrepareLayers();
    // Cabinets are drawn in the steel series.
    for (const char* name : {hvlayer::SupplyPipes, hvlayer::ReturnPipes, hvlayer::OnePipePipes}) {
        TLayer16* layer = HvPicture() ? HvPicture()->TypedLayer(name) : nullptr;
        if (!layer) continue;
        // The letter is set on each load, whatever the pipe's own record holds; other objects of
        // the layer are left alone.
        for (int32_t i = 0; i < layer->Count(); ++i)
            if (auto* pipe = dynamic_cast<TPrzewod*>(layer->At(i))) pipe->TypeLetter = 'R';
    }
}

void THvSysVectPictureKatItem::Store(TObjectStream16& s)
{
    THvVectPictureKatItem::Store(s);
    s.WriteStr(Producer);
    s.WriteStr(CatNumbersText());
    s.WriteStr(SizesText());
}

void THvSysVectPictureKatItem::SetSymbol(const std::string& symbol)
{
    THvVectPictureKatItem::SetSymbol(symbol);
    // Passes FSymbol rather than the argument, so the group shows the text in the form the base
    // setter stored.
    if (v16::TSysGroupObject* group = FindSysGroup()) group->SetSymbol(FSymbol);
}

void THvSysVectPictureKatItem::SetProducer(const std::string& producer)
{
    // The cut comes before the trim, so leading blanks use up the limit: two blanks and twelve
    // letters leave nine letters.
    Producer = Trim(Utf8Left(producer, PicItemProducerLength));
}

void THvSysVectPictureKatItem::CopyTo(TVectPictureKatItem*& item)
{
    if (!item) item = new THvSysVectPictureKatItem();
    THvVectPictureKatItem::CopyTo(item);
    if (auto* sys = dynamic_cast<THvSysVectPictureKatItem*>(item)) {
        // The lists go through their text form, so the copy holds what storing and loading them
        // would give.
        sys->SetCatNumbersText(CatNumbersText());
        sys->SetSizesText(SizesText());
    }
}

void THvSysVectPictureKatItem::PrepareLayer(TLayer16& layer)
{
    for (int32_t i = 0; i < layer.Count(); ++i) {
        auto* text = dynamic_cast<v16::TTextObject*>(layer.At(i));
        if (!text) continue;
        std::string current;
        text->GetText(current);
        // The whole text has to be the placeholder; one inside a longer text stays. The value
        // replaces it in the object itself, so a text once filled is not recognised again.
        if (AnsiUpperCase(current) == "#SYMBOL") {
            text->SetText(FSymbol);
        } else if (current == "#SIZE") {
            const std::string sizes = SizesText();
            text->SetText(Trim(sizes).empty() ? "---" : sizes);
        }
    }
}

std::string THvSysVectPictureKatItem::CatNumbersText() const { return PicItemJoinList(CatNumbers); }
void THvSysVectPictureKatItem::SetCatNumbersText(const std::string& text) { CatNumbers = PicItemSplitList(text); }
std::string THvSysVectPictureKatItem::SizesText() const { return PicItemJoinList(Sizes); }
void THvSysVectPictureKatItem::SetSizesText(const std::string& text) { Sizes = PicItemSplitList(text); }

// Walks back over the digits at the end: "RG-12" gives 12, and "A-5" gives 5 because the sign is
// not a digit. A number too large to convert gives the empty integer, like a text without digits
// at its end.
int32_t THvSysVectPictureKatItem::SizeValue(const std::string& text)
{
    size_t start = text.size();
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9') --start;
    int32_t value = 0;
    if (start == text.size() || !TryStrToInt(text.substr(start), value)) return EmptyInt;
    return value;
}

// Takes the first size as the smallest, and MaxCircuits the last as the largest, so the list must
// be in ascending order: "RG-3", "RG-4", "RG-12" gives 3 to 12. No sizes, or one without a number,
// counts as 1.
int32_t THvSysVectPictureKatItem::MinCircuits() const
{
    if (Sizes.empty()) return 1;
    const int32_t v = SizeValue(Sizes.front());
    return v == EmptyInt ? 1 : v;
}

int32_t THvSysVectPictureKatItem::MaxCircuits() const
{
    if (Sizes.empty()) return 1;
    const int32_t v = SizeValue(Sizes.back());
    return v == EmptyInt ? 1 : v;
}

// The catalog number is taken at the index of the matching size, so both lists must keep the same
// order.
std::string THvSysVectPictureKatItem::CatNumberFor(int32_t n) const { return PicItemVariantFor(*this, CatNumbers, n); }
std::string THvSysVectPictureKatItem::SizeFor(int32_t n) const { return PicItemVariantFor(*this, Sizes, n); }

// Returns the first system group and ignores later ones. Load and SetSymbol use it, and both
// accept null.
v16::TSysGroupObject* THvSysVectPictureKatItem::FindSysGroup() const
{
    TLayer16* groups = Picture ? Picture->GroupsLayer.get() : nullptr;
    if (!groups) return nullptr;
    for (int32_t i = 0; i < groups->Count(); ++i)
        if (auto* group = dynamic_cast<v16::TSysGroupObject*>(groups->At(i))) return group;
    return nullptr;
}

// ---------------------------------------------------------------- helpers

void SelectAllOnce16(TVectPicture16& picture, int32_t dx, int32_t dy)
{
    const auto take = [&](TLayer16& layer) {
        for (int32_t i = 0; i < layer.Count(); ++i) {
            TGraphObject16* obj = layer.At(i);
            obj->X = AddCoord16(obj->X, dx);
            obj->Y = AddCoord16(obj->Y, dy);
            // The object is listed and marked as selected before OnSelect runs, so the hook meets
            // it in its selected state.
            picture.Selection.push_back(obj);
            obj->DrawState = dsSelected16;
            obj->StateFlags |= sfSelected16;
            obj->OnSelect();
            obj->EndChange();
        }
    };
    for (auto& layer : picture.Layers) take(*layer);
    // The groups layer must exist here, whereas FindSysGroup allows for none.
    take(*picture.GroupsLayer);
    // The move is ended while the objects are still listed; clearing the selection has to come
    // last.
    picture.EndMoveSelection();
    picture.ClearSelection();
}

void DrawPictureInRect16(TVectPictureKatItem* item, TCanvas& dc, const TRect& rect)
{
    if (!item || !item->Picture) return;
    TDrawRect16 bounds;
    item->Picture->GetBounds(false, bounds);
    const double pw = double(bounds.Right) - bounds.Left, ph = double(bounds.Bottom) - bounds.Top;
    const double rw = double(rect.Right) - rect.Left, rh = double(rect.Bottom) - rect.Top;
    // Guards the divisions below against an empty or inverted rectangle.
    if (rw <= 0 || rh <= 0) return;
    // Previews are never enlarged.
    const double s = std::max(1.0, std::max(pw / rw, ph / rh) * 1.1);
    const int64_t hx = Round(rw / 2), hy = Round(rh / 2);
    // Puts the picture's centre on the rectangle's. With rect.Left 10, hx 100, bounds.Left 20, pw
    // 400 and s 2.2 the origin is 10, and the centre at 220 lands on 10 + 220 / 2.2 = 110.
    const int64_t ox = Round(hx - pw / 2 / s + rect.Left - bounds.Left / s);
    const int64_t oy = Round(hy - ph / 2 / s + rect.Top - bounds.Top / s);
    // The mode must be set before the extents, and the window extent before the viewport extent,
    // or the isotropic scale comes out wrong. Nothing here restores the mapping, so the caller
    // must.
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, static_cast<int>(Round(hx * s)), static_cast<int>(Round(hy * s)));
    SetViewportExtEx(dc, static_cast<int>(hx), static_cast<int>(hy));
    SetViewportOrgEx(dc, static_cast<int>(ox), static_cast<int>(oy));
    item->Picture->Paint(dc, TDrawRect16{-32000, -32000, 32000, 32000}, s);
}

void RegisterPictureKatItems()
{
    // Each class has its own code, so a derived item is not covered by its base's registration.
    RegisterStreamClass16(StreamClass16<TVectPictureKatItem>());
    RegisterStreamClass16(StreamClass16<THvVectPictureKatItem>());
    RegisterStreamClass16(StreamClass16<THvSysVectPictureKatItem>());
}
