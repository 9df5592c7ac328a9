#include "drawing16/GrobjPicture.h"

#include <cmath>
#include <cstring>

#include "drawing16/GraphCon.h"
#include "drawing16/GrobjShapes.h"
#include "foundation/ObjStream16.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"

namespace v16 {

namespace {
// A block led by its 32-bit length, kept whole; `countsItself` when the length includes its own
// four bytes. A length the stream cannot hold is a damaged record.
std::vector<uint8_t> PictureReadBlock(TObjectStream16& s, bool countsItself)
{
    int32_t length = 0;
    s.ReadBuffer(&length, 4);
    const int64_t rest = int64_t(length) - (countsItself ? 4 : 0);
    if (rest < 0 || rest > s.Remaining()) s.RaiseCorrupt();
    std::vector<uint8_t> block(4 + static_cast<size_t>(rest));
    std::memcpy(block.data(), &length, 4);
    if (rest > 0) s.ReadBuffer(block.data() + 4, static_cast<int32_t>(rest));
    return block;
}

bool PictureReadFlag(TObjectStream16& s)
{
    uint8_t b = 0;
    s.ReadBuffer(&b, 1);
    return b != 0;
}

void PictureWriteFlag(TObjectStream16& s, bool value)
{
    const uint8_t b = value ? 1 : 0;
    s.WriteBuffer(&b, 1);
}

void PictureWriteBlock(TObjectStream16& s, const std::vector<uint8_t>& block)
{
    if (!block.empty()) s.WriteBuffer(block.data(), static_cast<int32_t>(block.size()));
}

// A bitmap's stored form: its length, then the bitmap file.
std::vector<uint8_t> PictureBitmapBlock(const TBitmap& bitmap)
{
    TMemoryStream m;
    bitmap.SaveToStream(m);
    const int32_t length = static_cast<int32_t>(m.GetSize());
    std::vector<uint8_t> block(4 + static_cast<size_t>(length));
    std::memcpy(block.data(), &length, 4);
    m.SetPosition(0);
    if (length > 0) m.ReadBuffer(block.data() + 4, length);
    return block;
}

// The metafile's trailer: four reserved bytes.
void PictureReadMetafile(TObjectStream16& s, std::vector<uint8_t>& metafile)
{
    metafile = PictureReadBlock(s, true);
    uint8_t reserved[4];
    s.ReadBuffer(reserved, 4);
}

void PictureWriteMetafile(TObjectStream16& s, const std::vector<uint8_t>& metafile)
{
    PictureWriteBlock(s, metafile);
    const uint8_t reserved[4] = {0, 0, 0, 0};
    s.WriteBuffer(reserved, 4);
}
} // namespace

// ---------------------------------------------------------------- picture object

TWinPictureObject::TWinPictureObject() : Picture(std::make_unique<TPicture>())
{
    ObjectKind = okWinPicture16;
    BindPicture();
}

TWinPictureObject::TWinPictureObject(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
    : TFillRectangleObject(X1, Y1, X2, Y2), Picture(std::make_unique<TPicture>())
{
    ObjectKind = okWinPicture16;
    BindPicture();
}

TWinPictureObject::~TWinPictureObject() = default;

void TWinPictureObject::BindPicture()
{
    Picture->OnChange = [this](TObject*) {
        FitToPicture();
        Redraw();
    };
}

void TWinPictureObject::ClearImage()
{
    Image.Release();
    static_cast<TVIPImageProperties16&>(Image) = TVIPImageProperties16();
}

void TWinPictureObject::DecodeGraphic()
{
    // Bytes that do not decode stay as they are: the object shows its frame and writes them back.
    // The stored rectangle stands: the change event does not run.
    const TNotifyEvent onChange = std::move(Picture->OnChange);
    Picture->OnChange = nullptr;
    Picture->SetGraphic(nullptr);
    try {
        if (Kind == pkMetafile16 || Kind == pkEnhMetafile16) {
            TMemoryStream m;
            m.WriteBuffer(GraphicData.data(), static_cast<int32_t>(GraphicData.size()));
            m.SetPosition(0);
            TMetafile mf;
            mf.ReadData(m);
            if (!mf.GetEmpty()) Picture->SetGraphic(&mf);
        } else if (Kind == pkBitmap16 && GraphicData.size() > 4) {
            TBitmap bmp;
            LoadBitmapBytes(bmp, std::vector<uint8_t>(GraphicData.begin() + 4, GraphicData.end()));
            Picture->SetGraphic(&bmp);
        }
    } catch (const EInvalidGraphic&) {
        Picture->SetGraphic(nullptr);
    }
    Picture->OnChange = onChange;
}

void TWinPictureObject::SetGraphic(const TGraphic* graphic)
{
    // An icon is held, drawn and stored as the bitmap of its pixels: files keep to the kinds whose
    // data every reader knows, and it reads back as a bitmap.
    const auto* icon = dynamic_cast<const TIcon*>(graphic);
    Picture->SetGraphic(icon ? &icon->Image() : graphic);
    GraphicData.clear();
    ClearImage();
    Kind = pkNone16;
    if (auto* mf = dynamic_cast<const TMetafile*>(graphic)) {
        TMemoryStream m;
        mf->WriteData(m);
        GraphicData.resize(static_cast<size_t>(m.GetSize()));
        m.SetPosition(0);
        m.ReadBuffer(GraphicData.data(), static_cast<int32_t>(GraphicData.size()));
        Kind = mf->GetEnhanced() ? pkEnhMetafile16 : pkMetafile16;
    } else if (auto* bmp = dynamic_cast<const TBitmap*>(graphic)) {
        GraphicData = PictureBitmapBlock(*bmp);
        Kind = pkBitmap16;
    } else if (icon) {
        GraphicData = PictureBitmapBlock(icon->Image());
        Kind = pkIcon16;
    }
}

void TWinPictureObject::Load(TObjectStream16& s)
{
    TFillRectangleObject::Load(s);
    FreeAspect = PictureReadFlag(s);
    NaturalSize = PictureReadFlag(s);
    ShowFrame = PictureReadFlag(s);
    uint8_t kind = pkNone16;
    s.ReadBuffer(&kind, 1);
    Filled = PictureReadFlag(s);
    GraphicData.clear();
    ClearImage();
    switch (kind) {
    case pkMetafile16:
    case pkEnhMetafile16:
        PictureReadMetafile(s, GraphicData);
        Kind = kind;
        break;
    case pkBitmap16:
        GraphicData = PictureReadBlock(s, false);
        Kind = kind;
        break;
    case pkCadRead16:
    case pkCad16:
        Image.Load(s);
        Kind = pkCad16;
        break;
    default:
        // Nothing follows the other kinds (an icon written as such carries no data): the object
        // is left without a graphic.
        Kind = pkNone16;
    }
    DecodeGraphic();
    if (HasGraphic() && GraphicHeight() != 0) Aspect = std::fabs(double(GraphicWidth()) / GraphicHeight());
    ObjectKind = okWinPicture16;
}

void TWinPictureObject::Store(TObjectStream16& s)
{
    TLineObject::Store(s);
    PictureWriteFlag(s, FreeAspect);
    PictureWriteFlag(s, NaturalSize);
    PictureWriteFlag(s, ShowFrame);
    const uint8_t kind = Kind == pkIcon16 ? static_cast<uint8_t>(pkBitmap16) : Kind;
    s.WriteBuffer(&kind, 1);
    PictureWriteFlag(s, Filled);
    switch (kind) {
    case pkMetafile16:
    case pkEnhMetafile16:
        PictureWriteMetafile(s, GraphicData);
        break;
    case pkBitmap16:
        PictureWriteBlock(s, GraphicData);
        break;
    case pkCad16:
        Image.Store(s);
        break;
    default:
        break;
    }
}

void TWinPictureObject::CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy)
{
    if (!copy) copy = new TWinPictureObject(X, Y, AddCoord16(X, DX), AddCoord16(Y, DY));
    TFillRectangleObject::CopyTo(layers, refLayer, copy);
    if (auto* p = dynamic_cast<TWinPictureObject*>(copy)) {
        p->NaturalSize = NaturalSize;
        p->FreeAspect = FreeAspect;
        p->Filled = Filled;
        p->ShowFrame = ShowFrame;
        p->Aspect = Aspect;
        p->Kind = Kind;
        p->GraphicData = GraphicData;
        p->Image.Assign(Image);
        p->Picture->SetGraphic(Picture->GetGraphic());
    }
}

void RegisterGrobjPicture() { RegisterStreamClass16(StreamClass16<TWinPictureObject>()); }

} // namespace v16
