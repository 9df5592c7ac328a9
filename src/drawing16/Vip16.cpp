#include "foundation/Services.h"
#include "drawing16/Vip16.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "drawing16/GraphCon.h"
#include "drawing16/GraphObject16.h"
#include "drawing16/GrobjPicture.h"
#include "drawing16/GrobjShapes.h"
#include "drawing16/PictureObjectKeeper16.h"
#include "foundation/ObjStream16.h"
#include "foundation/GlobalDrawConfig.h"
#include "foundation/PlaneGeometry.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

namespace v16 {

namespace {
// Files of this version index and older hold the file name in a fixed field of 256 bytes.
constexpr uint8_t ImageFixedNameFrom = 3;
constexpr int32_t ImageFixedNameSize = 256;
constexpr int32_t ReleasedImageSize = 10;

template <class T> T ImageRead(TObjectStream16& s)
{
    T v{};
    s.ReadBuffer(&v, sizeof v);
    return v;
}

template <class T> void ImageWrite(TObjectStream16& s, T v) { s.WriteBuffer(&v, sizeof v); }

// The rendering from its stored form; a damaged one leaves none.
std::unique_ptr<TMetafile> ImageDecode(const std::vector<uint8_t>& data)
{
    try {
        TMemoryStream m;
        m.WriteBuffer(data.data(), static_cast<int32_t>(data.size()));
        m.SetPosition(0);
        auto mf = std::make_unique<TMetafile>();
        mf->ReadData(m);
        return mf;
    } catch (const Exception&) {
        return nullptr;
    }
}
} // namespace

TVIPImage16::TVIPImage16() = default;

TVIPImage16::~TVIPImage16() { Release(); }

void TVIPImage16::Release()
{
    if (PictureObject) PictureObjectKeeper16().Remove(PictureObject);
    PictureObject = nullptr;
    Metafile.reset();
    MetafileData.clear();
    Width = Height = ReleasedImageSize;
    FileName.clear();
}

void TVIPImage16::SetMetafile(const TMetafile* metafile)
{
    Metafile.reset();
    MetafileData.clear();
    if (!metafile) return;
    Metafile = std::make_unique<TMetafile>();
    Metafile->Assign(*metafile);
    TMemoryStream m;
    Metafile->WriteData(m);
    MetafileData.resize(static_cast<size_t>(m.GetSize()));
    m.SetPosition(0);
    m.ReadBuffer(MetafileData.data(), static_cast<int32_t>(MetafileData.size()));
}

void TVIPImage16::Assign(const TGraphic& source)
{
    const auto* src = dynamic_cast<const TVIPImage16*>(&source);
    if (!src || src == this) return;
    Release();
    static_cast<TVIPImageProperties16&>(*this) = *src;
    try {
        if (src->PictureObject && PictureObjectKeeper16().HasPictureObject(src->PictureObject))
            PictureObjectKeeper16().Duplicate(src->PictureObject, PictureObject);
        if (src->Metafile) {
            Metafile = std::make_unique<TMetafile>();
            Metafile->Assign(*src->Metafile);
        }
        MetafileData = src->MetafileData;
    } catch (const std::exception&) {
        Release();
    }
}

std::unique_ptr<TGraphic> TVIPImage16::Clone() const
{
    auto copy = std::make_unique<TVIPImage16>();
    copy->Assign(*this);
    return copy;
}

void TVIPImage16::LoadFromFile(const std::string& fileName)
{
    Release();
    if (PictureObjectKeeper16().LoadFile(fileName, *this)) return;
    // The server has told the user why.
    Release();
    throw ECancelOperation();
}

void TVIPImage16::SaveToFile(const std::string& fileName) const { SaveAs(fileName, PicFormat, false); }

bool TVIPImage16::SaveAs(const std::string& fileName, int32_t format, bool flag) const
{
    return PictureObjectKeeper16().SavePictureAs(fileName, *this, format, flag);
}

bool TVIPImage16::Edit() { return PictureObjectKeeper16().EditPicture16(*this); }

void TVIPImage16::Draw(TCanvas& canvas, const TRect& rect) const
{
    DrawVIPImage16(*this, canvas, rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top);
}

void TVIPImage16::Load(TObjectStream16& s)
{
    for (double& e : Extents) e = ImageRead<double>(s);
    MetafileFactor = ImageRead<double>(s);
    Width = ImageRead<int32_t>(s);
    Height = ImageRead<int32_t>(s);
    MetafileWidth = ImageRead<int32_t>(s);
    MetafileHeight = ImageRead<int32_t>(s);
    MetafileFactor = ImageRead<double>(s);
    PicFormat = ImageRead<int32_t>(s);
    if (StreamFileVersion16() < ImageFixedNameFrom) {
        FileName = s.ReadStr();
    } else {
        uint8_t field[ImageFixedNameSize];
        s.ReadBuffer(field, ImageFixedNameSize);
        FileName = AnsiToUtf8(std::string_view(reinterpret_cast<const char*>(field + 1), field[0]));
    }
    Metafile.reset();
    MetafileData.clear();
    if (ImageRead<uint8_t>(s) != 0) {
        // The stored form: a length that counts itself, then the data; four reserved bytes.
        const int32_t length = ImageRead<int32_t>(s);
        const int64_t rest = int64_t(length) - 4;
        if (rest < 0 || rest > s.Remaining()) s.RaiseCorrupt();
        MetafileData.resize(4 + static_cast<size_t>(rest));
        std::memcpy(MetafileData.data(), &length, 4);
        if (rest > 0) s.ReadBuffer(MetafileData.data() + 4, static_cast<int32_t>(rest));
        ImageRead<int32_t>(s);
        // A damaged rendering is ignored; the image keeps what was read.
        Metafile = ImageDecode(MetafileData);
    }
    const int32_t length = ImageRead<int32_t>(s);
    if (PictureObject) PictureObjectKeeper16().Remove(PictureObject);
    PictureObject = nullptr;
    if (length != 0) PictureObjectKeeper16().ReadBlock(s, length, *this);
}

void TVIPImage16::Store(TObjectStream16& s)
{
    for (double e : Extents) ImageWrite(s, e);
    ImageWrite(s, MetafileFactor);
    ImageWrite(s, Width);
    ImageWrite(s, Height);
    ImageWrite(s, MetafileWidth);
    ImageWrite(s, MetafileHeight);
    ImageWrite(s, MetafileFactor);
    ImageWrite(s, PicFormat);
    if (StreamFileVersion16() < ImageFixedNameFrom) {
        s.WriteStr(FileName);
    } else {
        uint8_t field[ImageFixedNameSize] = {};
        std::string bytes = Utf8ToAnsi(FileName);
        if (bytes.size() > ImageFixedNameSize - 1) bytes.resize(ImageFixedNameSize - 1);
        field[0] = static_cast<uint8_t>(bytes.size());
        std::memcpy(field + 1, bytes.data(), bytes.size());
        s.WriteBuffer(field, ImageFixedNameSize);
    }
    ImageWrite<uint8_t>(s, MetafileData.empty() ? 0 : 1);
    if (!MetafileData.empty()) {
        s.WriteBuffer(MetafileData.data(), static_cast<int32_t>(MetafileData.size()));
        ImageWrite<int32_t>(s, 0);
    }
    // The block's length is known once the server has written it.
    const int64_t at = s.GetPosition();
    ImageWrite<int32_t>(s, 0);
    if (!PictureObjectKeeper16().WriteBlock(s, *this)) return;
    const int64_t end = s.GetPosition();
    s.SetPosition(at);
    ImageWrite(s, static_cast<int32_t>(end - at - 4));
    s.SetPosition(end);
}

// ---------------------------------------------------------------- playback

namespace {

// One playback's state: the painted area in canvas units grown by one unit, the current point,
// and the box of the polygon being tested.
struct TVipClip {
    TRect Area;
    TPoint Current{0, 0};
    TUpdateRegion16 Bounds;
};

bool VipInArea(const TVipClip& c, TPoint p)
{
    return PointInRect(p.X, p.Y, c.Area.Left, c.Area.Top, c.Area.Right, c.Area.Bottom);
}

// Whether the segment meets the painted area: its box must meet it, and then an upright or flat
// segment, one with an end inside, or one whose line crosses the area does.
bool VipSegmentMeets(const TVipClip& c, TPoint a, TPoint b)
{
    if (!RectsOverlap(a.X, a.Y, b.X, b.Y, c.Area.Left, c.Area.Top, c.Area.Right, c.Area.Bottom)) return false;
    if (a.X == b.X || a.Y == b.Y || VipInArea(c, a) || VipInArea(c, b)) return true;
    return LineCrossesRect(a.X, a.Y, double(b.X) - a.X, double(b.Y) - a.Y, c.Area);
}

TColor VipRecolour(TColor c, bool fill)
{
    return RecolourByMode16(DrawModeOverride, c, fill, DrawMonoColor, GrayedColor);
}

// Plays a polygon by the fill switch and, recolouring, the fill colour of the mode.
void VipPlayFill(TEnhMetaPlayer& player, const TEnhMetaRecord& r, bool recolour)
{
    if (!DrawPictureFills) {
        PlayHollow16(player, r);
        return;
    }
    TBrush& brush = *player.Dc.Brush;
    const TColor colour = brush.GetColor();
    const TColor changed = recolour ? VipRecolour(colour, true) : colour;
    if (changed == colour || brush.GetStyle() == bsClear) {
        player.Play(r);
        return;
    }
    const TBrushStyle style = brush.GetStyle();
    brush.SetColor(changed);
    brush.SetStyle(style);
    player.Play(r);
    brush.SetColor(colour);
    brush.SetStyle(style);
}

void VipHandle(TVipClip& c, TEnhMetaPlayer& player, TEnhMetaRecord& r, bool recolour)
{
    switch (r.Type()) {
    case EMR_SETPIXELV:
        if (!r.Has(8, 12) || !VipInArea(c, player.ToCanvas(r.I32(8), r.I32(12)))) return;
        if (recolour) r.SetU32(16, static_cast<uint32_t>(VipRecolour(static_cast<TColor>(r.U32(16)), false)));
        player.Play(r);
        return;
    case EMR_MOVETOEX:
        if (r.Has(8, 8)) c.Current = player.ToCanvas(r.I32(8), r.I32(12));
        return;
    case EMR_LINETO: {
        if (!r.Has(8, 8)) return;
        const TPoint to = player.ToCanvas(r.I32(8), r.I32(12));
        if (VipSegmentMeets(c, c.Current, to)) {
            player.Dc.MoveTo(c.Current.X, c.Current.Y);
            player.Play(r);
        }
        c.Current = to;
        return;
    }
    case EMR_POLYGON16: {
        const uint32_t count = r.U32(24);
        if (!r.Has(28, size_t(count) * 4)) return;
        c.Bounds.Reset();
        for (uint32_t i = 0; i < count; ++i) {
            const TPoint p = player.ToCanvas(r.I16(28 + 4 * i), r.I16(30 + 4 * i));
            if (VipInArea(c, p)) {
                VipPlayFill(player, r, recolour);
                return;
            }
            c.Bounds.AddRect(p.X, p.Y, p.X, p.Y);
        }
        if (!c.Bounds.IsEmpty() && RectsOverlap(c.Bounds.MinX, c.Bounds.MinY, c.Bounds.MaxX, c.Bounds.MaxY,
                                                c.Area.Left, c.Area.Top, c.Area.Right, c.Area.Bottom))
            VipPlayFill(player, r, recolour);
        return;
    }
    case EMR_CREATEPEN:
        if (recolour && r.Has(24, 4))
            r.SetU32(24, static_cast<uint32_t>(VipRecolour(static_cast<TColor>(r.U32(24)), false)));
        player.Play(r);
        return;
    default:
        player.Play(r);
    }
}

} // namespace

void DrawVIPImage16(const TVIPImage16& image, TCanvas& dc, int32_t x, int32_t y, int32_t dx, int32_t dy)
{
    if (dx == 0 || dy == 0 || !image.Metafile) return;
    // The painted area with one unit of margin; records are tested where they land on the
    // canvas, so any mapping the rendering sets up (and a mirrored rectangle) is taken into account.
    TVipClip clip;
    clip.Area = {DrawClipRect16.Left - 1, DrawClipRect16.Top - 1, DrawClipRect16.Right + 1, DrawClipRect16.Bottom + 1};
    const bool recolour = DrawModeOverride >= 2 && DrawModeOverride <= 8;
    EnumEnhMetaFile(dc, *image.Metafile, {x, y, AddCoord16(x, dx), AddCoord16(y, dy)},
                    [&clip, recolour](TEnhMetaPlayer& player, TEnhMetaRecord& r) { VipHandle(clip, player, r, recolour); });
}

} // namespace v16

bool TPictureObjectKeeper16::HasPictureObject(const TPictureObject3216*) const { return false; }
void TPictureObjectKeeper16::Remove(TPictureObject3216*) {}
bool TPictureObjectKeeper16::Duplicate(const TPictureObject3216*, TPictureObject3216*&) { return false; }
bool TPictureObjectKeeper16::LoadFile(const std::string&, v16::TVIPImage16&) { return false; }
bool TPictureObjectKeeper16::SavePictureAs(const std::string&, const v16::TVIPImage16&, int32_t, bool) { return false; }
bool TPictureObjectKeeper16::EditPicture16(v16::TVIPImage16&) { return false; }
bool TPictureObjectKeeper16::ReadBlock(TObjectStream16&, int32_t, v16::TVIPImage16&) { return false; }
bool TPictureObjectKeeper16::WriteBlock(TObjectStream16&, v16::TVIPImage16&) { return false; }

TPictureObjectKeeper16* SetPictureObjectKeeper16(TPictureObjectKeeper16* Keeper)
{
    return ServiceSlot<TPictureObjectKeeper16>().Set(Keeper);
}
TPictureObjectKeeper16& PictureObjectKeeper16() { return ServiceSlot<TPictureObjectKeeper16>().Get(); }
