// The stored form of a picture object inside an older drawing, as far as the block's own
// fields go: the frame, the date, and the image with the drawing file it keeps; and the server's
// reading of a CAD file into a new picture object of its list.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "graph/PictureObject.h"
#include "graph/VIPImage.h"
#include "model/Dane.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"
#include "results/DMHv16_32Server.h"

namespace {

// The empty date of the stored form.
constexpr double PicEmptyDate = EmptyReal;
// A file that holds no drawing, with the file's name and the reason.
constexpr uint32_t PicMsgNotLoaded = 2254;
constexpr uint32_t PicMsgNoDrawing = 2256;
// The drawing's file is not where its name says; another place may be chosen.
constexpr uint32_t PicMsgFileMissing = 2925;
// The mono colour of a picture object that has none of its own.
constexpr int32_t PicNoMonoColour = static_cast<int32_t>(0x80000001u);

class TPicReader {
public:
    explicit TPicReader(const std::vector<uint8_t>& b) : FBytes(b) {}
    size_t Left() const { return FBytes.size() - FPos; }
    bool Skip(size_t n)
    {
        if (n > Left()) return false;
        FPos += n;
        return true;
    }
    template <class T>
    bool Get(T& v)
    {
        if (sizeof(T) > Left()) return false;
        std::memcpy(&v, FBytes.data() + FPos, sizeof(T));
        FPos += sizeof(T);
        return true;
    }
    bool Text(std::string& s)
    {
        uint16_t n = 0;
        if (!Get(n) || n > Left()) return false;
        s = AnsiToUtf8(std::string(reinterpret_cast<const char*>(FBytes.data() + FPos), n));
        FPos += n;
        return true;
    }
    bool Bytes(std::vector<uint8_t>& out, int32_t n)
    {
        if (n < 0 || static_cast<size_t>(n) > Left()) return false;
        out.assign(FBytes.begin() + static_cast<std::ptrdiff_t>(FPos),
                   FBytes.begin() + static_cast<std::ptrdiff_t>(FPos + static_cast<size_t>(n)));
        FPos += static_cast<size_t>(n);
        return true;
    }
    // A count of items of at least minSize bytes each that the bytes left can hold.
    bool Count(int32_t& n, size_t minSize)
    {
        return Get(n) && n >= 0 && static_cast<size_t>(n) <= Left() / minSize;
    }

private:
    const std::vector<uint8_t>& FBytes;
    size_t FPos = 0;
};

constexpr size_t PicBufferMinSize = 4 + 2 + 8;
constexpr size_t PicLayerMinSize = 4 + 4 + 2 + 4 + 2 + 2 + 4 + 4 + 4 + 2 + 2;

bool ReadSharedBuffer(TPicReader& r, std::vector<uint8_t>* data, std::string* name)
{
    int32_t size = 0;
    std::vector<uint8_t> bytes;
    std::string text;
    double date = 0;
    if (!r.Get(size) || !r.Bytes(bytes, size) || !r.Text(text) || !r.Get(date)) return false;
    if (data) *data = std::move(bytes);
    if (name) *name = text;
    return true;
}

bool ReadLayer(TPicReader& r, std::vector<std::string>& names)
{
    int32_t state = 0, value = 0, fontSize = 0, pen = 0, brush = 0, width = 0;
    std::string name, font;
    uint16_t editOptions = 0;
    int16_t flags = 0;
    if (!r.Get(state)) return false;
    if (state < 0 && !r.Text(name)) return false;
    if (!r.Get(value) || !r.Text(font) || !r.Get(fontSize) || !r.Skip(2) || !r.Get(editOptions) || !r.Get(pen) ||
        !r.Get(brush) || !r.Get(width) || !r.Skip(2) || !r.Get(flags))
        return false;
    names.push_back(name);
    return true;
}

bool ReadImage(TPicReader& r, TPictureObject3216& o)
{
    uint8_t flag = 0, b = 0;
    double extents[4];
    int32_t i1 = 0, i2 = 0, i3 = 0, count = 0;
    if (!r.Get(flag)) return false;
    for (double& e : extents)
        if (!r.Get(e)) return false;
    if (!r.Get(o.ImageWidth) || !r.Get(o.ImageHeight) || !r.Get(i1) || !r.Get(i2) || !r.Get(b) || !r.Get(i3))
        return false;
    if (!ReadSharedBuffer(r, &o.DrawingFile, &o.DrawingName)) return false;
    for (int list = 0; list < 2; ++list) {
        if (!r.Count(count, PicLayerMinSize)) return false;
        for (int32_t i = 0; i < count; ++i)
            if (!ReadLayer(r, o.LayerNames)) return false;
    }
    if (!r.Count(count, PicBufferMinSize)) return false;
    for (int32_t i = 0; i < count; ++i)
        if (!ReadSharedBuffer(r, nullptr, nullptr)) return false;
    return true;
}

}  // namespace

bool ParsePictureObject3216(TPictureObject3216& o)
{
    o.Parsed = false;
    o.DrawingFile.clear();
    o.DrawingName.clear();
    o.LayerNames.clear();
    o.HasImage = false;
    TPicReader r(o.Block);
    int32_t id = 0, x = 0, y = 0, mono = 0;
    int16_t group = 0, flags = 0;
    uint8_t style = 0, filled = 0, fileRef = 0, option = 0, showFrame = 0, hasImage = 0;
    if (!r.Get(id) || !r.Get(group) || !r.Get(x) || !r.Get(y) || !r.Get(flags) || !r.Get(style) ||
        !r.Get(o.FrameWidth) || !r.Get(o.FrameHeight) || !r.Get(filled) || !r.Get(o.DateTime) || !r.Get(fileRef) ||
        !r.Get(option) || !r.Get(showFrame) || !r.Get(hasImage) || !r.Get(filled) || !r.Skip(2) || !r.Get(mono))
        return false;
    // A frame without size is one unit wide; an empty date is the time of reading.
    if (o.FrameWidth == 0 && o.FrameHeight == 0) o.FrameWidth = 1;
    if (o.DateTime == PicEmptyDate) o.DateTime = Now();
    o.AspectRatio = 1;
    if (hasImage == 1) {
        if (!ReadImage(r, o)) {
            o.DrawingFile.clear();
            o.DrawingName.clear();
            o.LayerNames.clear();
            return false;
        }
        o.HasImage = true;
        if (o.ImageHeight != 0) o.AspectRatio = std::abs(double(o.ImageWidth) / o.ImageHeight);
    }
    o.Parsed = true;
    return true;
}

std::vector<uint8_t> PictureObjectBlock3216(const TVIPImage& Drawing, const v16::TVIPImageProperties16& Properties,
                                            int32_t X, int32_t Y, double DateTime)
{
    TObjectStream s;
    s.WriteInteger(0);  // object id
    s.WriteWord(0);     // group id
    s.WriteInteger(X);
    s.WriteInteger(Y);
    s.WriteWord(0);  // flags
    s.WriteByte(0);  // style
    s.WriteInteger(Properties.PlaceDX);
    s.WriteInteger(Properties.PlaceDY);
    s.WriteByte(Properties.Filled ? 1 : 0);
    s.WriteDouble(DateTime);
    s.WriteByte(0);  // no file reference
    s.WriteByte(0);  // picture option
    s.WriteByte(0);  // no frame
    s.WriteByte(1);  // has an image
    s.WriteByte(Properties.Filled ? 1 : 0);
    s.WriteByte(0);
    s.WriteByte(0);
    s.WriteInteger(PicNoMonoColour);
    Drawing.Store(s);
    TMemoryStream m;
    s.SaveMemoryTo(m);
    std::vector<uint8_t> bytes(static_cast<size_t>(m.GetSize()));
    m.SetPosition(0);
    if (!bytes.empty()) m.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

v16::TVIPImageProperties16 DrawingProperties3216(const TVIPImage& Drawing, const std::string& FileName, bool Filled)
{
    // The image's size is the drawing's own in drawing units (centimetres).
    auto centimetres = [&](int32_t logical) {
        const double v = std::nearbyint(logical * Drawing.Scale);
        return static_cast<int32_t>(std::clamp(v, 1.0, double(INT32_MAX / 2)));
    };
    v16::TVIPImageProperties16 p;
    p.Width = p.PlaceDX = centimetres(Drawing.GetWidth());
    p.Height = p.PlaceDY = centimetres(Drawing.GetHeight());
    p.FileName = FileName;
    p.PicFormat = Drawing.Version;
    p.Extents = {Drawing.XMin, Drawing.YMin, Drawing.XMax, Drawing.YMax};
    p.MetafileFactor = Drawing.Scale;
    p.MetafileWidth = Drawing.LogicalWidth;
    p.MetafileHeight = Drawing.LogicalHeight;
    p.Filled = Filled;
    p.Units = Drawing.Units;
    return p;
}

void TakeDrawing3216(TPictureObject3216& Object, const TVIPImage& Drawing, const v16::TVIPImageProperties16& Properties,
                     double DateTime)
{
    Object.Metafile = std::make_unique<TMetafile>();
    if (Drawing.CachedMetafile()) Object.Metafile->Assign(*Drawing.CachedMetafile());
    Object.Metafile->SetEnhanced(false);
    Object.Properties = Properties;
    Object.Block = PictureObjectBlock3216(Drawing, Properties, 0, 0, DateTime);
    ParsePictureObject3216(Object);
}

namespace {

// A CAD picture of an older drawing while its drawing is edited in the properties window. The
// window works on a copy of the same class, so that its update re-reads the drawing's file this
// way: a name without a folder is looked for in the project's folder.
class TEditedPictureObject3216 final : public TPictureObject {
public:
    using TPictureObject::TPictureObject;
    std::unique_ptr<TGraphObject> NewOfClass(int32_t AX, int32_t AY) const override
    {
        return std::make_unique<TEditedPictureObject3216>(AX, AY, AX + DX, AY + DY);
    }
    void UpdateFromFile() override
    {
        std::string name = GetFileName();
        if (ExtractFilePath(name).empty()) name = ExtractFilePath(OpenProjectFileName()) + name;
        const TGraphic* before = GetGraphic();
        UpdateFromNamedFile(name, PicMsgFileMissing);
        // An older drawing places its pictures in centimetres: a drawing read again stands at
        // its own size in them.
        auto* drawing = dynamic_cast<TVIPImage*>(GetGraphic());
        if (!drawing || drawing == before) return;
        const v16::TVIPImageProperties16 own = DrawingProperties3216(*drawing, name, GetFilled());
        DX = own.PlaceDX;
        DY = own.PlaceDY;
        RecalcLine();
    }
};

} // namespace

bool EditPictureObject3216(TPictureObject3216& Object)
{
    if (!Object.Parsed || !Object.HasImage || !EditPictureProperties) return false;
    // The drawing follows the block's own fields (PictureObjectBlock3216 writes them).
    constexpr int64_t imageAt = 4 + 2 + 4 + 4 + 2 + 1 + 4 + 4 + 1 + 8 + 1 + 1 + 1 + 1 + 1 + 1 + 1 + 4;
    if (int64_t(Object.Block.size()) <= imageAt) return false;
    TVIPImage drawing;
    try {
        TObjectStream s;
        s.Write(Object.Block.data() + imageAt, static_cast<int32_t>(Object.Block.size() - imageAt));
        s.SetPosition(0);
        drawing.Load(s);
        if (!drawing.CalcSize(true)) return false;
    } catch (const Exception&) {
        return false;
    }
    const v16::TVIPImageProperties16& p = Object.Properties;
    TEditedPictureObject3216 picture(p.PlaceX, p.PlaceY, p.PlaceX + p.PlaceDX, p.PlaceY + p.PlaceDY);
    picture.SetGraphic(&drawing);
    picture.X = p.PlaceX;
    picture.Y = p.PlaceY;
    picture.DX = p.PlaceDX;
    picture.DY = p.PlaceDY;
    picture.SetFilled(p.Filled);
    picture.RecalcLine();
    if (!picture.EditProperties()) return false;
    // Another kind of picture chosen in the window cannot stand in a CAD image.
    auto* edited = dynamic_cast<TVIPImage*>(picture.GetGraphic());
    if (!edited || edited->IsDwg()) return false;
    if (!edited->CachedMetafile()) edited->RenderMetafile();
    const std::string name = edited->GetFileName().empty() ? p.FileName : edited->GetFileName();
    v16::TVIPImageProperties16 q = DrawingProperties3216(*edited, name, picture.GetFilled());
    q.PlaceX = picture.X;
    q.PlaceY = picture.Y;
    q.PlaceDX = picture.DX;
    q.PlaceDY = picture.DY;
    TakeDrawing3216(Object, *edited, q, Object.DateTime);
    return true;
}

bool TDM_Hv16_32Server::LoadFile(const std::string& FileName, v16::TVIPImage16& Image)
{
    TWaitCursor cursor;
    TVIPImage drawing;
    drawing.Units = Image.Units;
    try {
        drawing.LoadFromFile(FileName);
        if (!drawing.CachedMetafile()) throw EInvalidGraphic(LoadStr(PicMsgNoDrawing));
    } catch (const EAbort&) {
        return false;
    } catch (const EInvalidGraphic& e) {
        ShowErrorFmtById(PicMsgNotLoaded, {FileName, e.Message});
        return false;
    } catch (const Exception& e) {
        ShowError(e.Message);
        return false;
    }
    v16::TVIPImageProperties16 p = DrawingProperties3216(drawing, FileName, Image.Filled);
    auto object = std::make_unique<TPictureObject3216>();
    double age = 0;
    TakeDrawing3216(*object, drawing, p, FileAge(FileName, age) ? age : PicEmptyDate);
    static_cast<v16::TVIPImageProperties16&>(Image) = p;
    Image.SetMetafile(object->Metafile.get());
    Image.PictureObject = object.get();
    FPictureObjects.push_back(std::move(object));
    return true;
}
