#include "results/DMHv16_32Server.h"

#include <algorithm>

#include "foundation/ObjStream16.h"
#include "platform/gui/Metafile.h"
#include "printing/VectPlotData16.h"
#include "tables/Tab16Interface.h"

namespace {

std::function<void(bool, TCustomTabData*)>& Hv16ServerExportHandler()
{
    static std::function<void(bool, TCustomTabData*)> handler;
    return handler;
}

} // namespace

TDM_Hv16_32Server::TDM_Hv16_32Server()
    : FTab16Excel(std::make_unique<TTabData16Interface>(nullptr)),
      FCurrentPicturePlotData(std::make_unique<TVectPicturesPlotData16>())
{
}

TDM_Hv16_32Server::~TDM_Hv16_32Server() = default;

TDM_Hv16_32Server& DM_Hv16_32Server()
{
    static TDM_Hv16_32Server server;
    return server;
}

void SetExportTab16Handler(std::function<void(bool, TCustomTabData*)> Handler)
{
    Hv16ServerExportHandler() = std::move(Handler);
}

void TDM_Hv16_32Server::ExportTab16(bool Showheader, TTabData16* Data)
{
    if (!Data) return;
    FTab16Excel->SetTabData16(Data);
    FTab16Excel->SetShowheader(Showheader);
    try {
        if (Hv16ServerExportHandler()) Hv16ServerExportHandler()(Showheader, FTab16Excel.get());
    } catch (...) {
        FTab16Excel->SetTabData16(nullptr);
        throw;
    }
    FTab16Excel->SetTabData16(nullptr);
}

// ---------------------------------------------------------------- CAD images' drawings

TPictureObject3216::~TPictureObject3216() = default;

bool TDM_Hv16_32Server::HasPictureObject(const TPictureObject3216* object) const
{
    return object && std::any_of(FPictureObjects.begin(), FPictureObjects.end(),
                                 [object](const auto& p) { return p.get() == object; });
}

void TDM_Hv16_32Server::Remove(TPictureObject3216* object)
{
    auto it = std::find_if(FPictureObjects.begin(), FPictureObjects.end(),
                           [object](const auto& p) { return p.get() == object; });
    if (it != FPictureObjects.end()) FPictureObjects.erase(it);
}

bool TDM_Hv16_32Server::EditPicture16(v16::TVIPImage16& image)
{
    TPictureObject3216* object = image.PictureObject;
    if (!HasPictureObject(object)) return false;
    object->Properties = image;
    // The newer engine's editor of CAD drawings is not there yet: the drawing stays as it is.
    if (!object->Metafile) return false;
    object->Metafile->SetEnhanced(false);
    image.SetMetafile(object->Metafile.get());
    static_cast<v16::TVIPImageProperties16&>(image) = object->Properties;
    return true;
}

bool TDM_Hv16_32Server::ReadBlock(TObjectStream16& s, int32_t length, v16::TVIPImage16& image)
{
    if (length < 0 || length > s.Remaining()) s.RaiseCorrupt();
    auto object = std::make_unique<TPictureObject3216>();
    object->Block.resize(static_cast<size_t>(length));
    if (length > 0) s.ReadBuffer(object->Block.data(), length);
    // The block's own properties need the newer engine's reader: the image's stand for them.
    object->Properties = image;
    if (image.Metafile) {
        object->Metafile = std::make_unique<TMetafile>();
        object->Metafile->Assign(*image.Metafile);
    }
    image.PictureObject = object.get();
    FPictureObjects.push_back(std::move(object));
    return true;
}

bool TDM_Hv16_32Server::WriteBlock(TObjectStream16& s, v16::TVIPImage16& image)
{
    TPictureObject3216* object = image.PictureObject;
    if (!HasPictureObject(object)) return false;
    object->Properties = image;
    if (!object->Block.empty()) s.WriteBuffer(object->Block.data(), static_cast<int32_t>(object->Block.size()));
    return true;
}

bool TDM_Hv16_32Server::Duplicate(const TPictureObject3216* object, TPictureObject3216*& copy)
{
    if (!object) return false;
    auto dup = std::make_unique<TPictureObject3216>();
    dup->Block = object->Block;
    dup->Properties = object->Properties;
    if (object->Metafile) {
        dup->Metafile = std::make_unique<TMetafile>();
        dup->Metafile->Assign(*object->Metafile);
    }
    copy = dup.get();
    FPictureObjects.push_back(std::move(dup));
    return true;
}
