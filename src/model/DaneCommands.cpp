// The project document's commands: the forms it opens through the shell's runner, the project's
// floor-heating constructions, object numbering and the layer synchronisation of its pictures.
#include <algorithm>

#include "catalog16/DKGrzPodl.h"
#include "catalog16/DaneKat.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/HvFileStream.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox16.h"
#include "model/Dane.h"
#include "model/ShellServices.h"
#include "model/HvVectPicture.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Katalog.h"

namespace {
constexpr int DaneCmdMsgReplaceConstruction = 54009;
constexpr int DaneCmdAnswerYes = 6;
constexpr int DaneCmdMsgOlderFile = 54010;
constexpr int DaneCmdMsgNoConstructions = 54011;
// Files from 3.00 on have the directory whose second entry is the constructions' position.
constexpr uint8_t DaneCmdDirectoryVersion = 6;
constexpr int DaneCmdDirectoryEntries = 9;
}  // namespace

void TDane::ShowDataTables(TComponent* owner) { ShellServices().ShowDataTables(owner, *this); }

void TDane::EditRooms(TComponent* owner, TErrorItem16* error)
{
    if (ShellServices().EditRooms(owner, *this, error)) Modified = true;
}

bool TDane::PickFloorConstructionCell(TComponent* owner, const std::function<void(const std::string&)>& hook,
                                      const std::string& current)
{
    const std::optional<std::string> chosen = EditFloorConstructions(owner, false, nullptr, current);
    if (!chosen) return false;
    if (hook) hook(*chosen);
    return true;
}

bool TDane::EditCatalogsCell(TComponent* owner, const std::function<void(const std::string&)>& hook,
                             const std::string& current)
{
    if (!DaneKat) return false;
    std::string symbol = current;
    if (DaneKat->EditCatalogs(owner, 0, symbol) != mrOk || Trim(symbol).empty()) return false;
    if (hook) hook(symbol);
    return true;
}

void TDane::EditPictureList(TComponent* owner)
{
    if (ShellServices().EditPictureList(owner, *this)) Modified = true;
}

std::optional<std::string> TDane::EditFloorConstructions(TComponent* owner, bool readOnly, TErrorItem16* error,
                                                         const std::string& symbol)
{
    std::optional<std::string> chosen = ShellServices().EditFloorConstructions(owner, *this, readOnly, error, symbol);
    if (readOnly) return std::nullopt;
    return chosen;
}

std::string TDane::PickFloorConstruction(TComponent* owner, const std::string& symbol)
{
    return EditFloorConstructions(owner, false, nullptr, symbol).value_or(symbol);
}

TDKGrzPodl* TDane::FindFloorConstruction(const std::string& symbol) const
{
    return dynamic_cast<TDKGrzPodl*>(FloorConstructions->FindBySymbol(symbol));
}

std::unique_ptr<TKatalog> TDane::ImportFloorConstructions(bool skipRead)
{
    TOpenDialog dialog(nullptr);
    dialog.Filter = "*.grd|*.grd";
    if (!dialog.Execute()) return nullptr;
    const std::string file = dialog.FileName;
    // Reading another file must not change the version the open project was read in.
    const uint8_t version = ProjectFileTable16.VersionIndex;
    std::unique_ptr<TKatalog> constructions;
    try {
        THvFileStream s(MsgReadingData, fmOpenRead, ProjectFileTable16, file);
        if (ProjectFileTable16.VersionIndex > DaneCmdDirectoryVersion) {
            ShowErrorFmtId(DaneCmdMsgOlderFile, {file});
        } else {
            int32_t directory[DaneCmdDirectoryEntries];
            s.ReadBuffer(directory, sizeof directory);
            auto read = std::make_unique<TKatalog>(10, 0, nullptr);
            if (!skipRead) {
                if (directory[1] < s.GetPosition() || directory[1] >= s.GetSize()) s.RaiseCorrupt();
                s.SetPosition(directory[1]);
                read->Load(s);
            }
            if (read->GetCount() == 0) ShowErrorFmtId(DaneCmdMsgNoConstructions, {file});
            else constructions = std::move(read);
        }
    } catch (const Exception& e) {
        ShowErrorCaption(MsgReadingData, FileMessage(file, e.Message));
    }
    SetFileVersionIndex16(ProjectFileTable16, version);
    return constructions;
}

void TDane::AddFloorConstructions(TKatalog& constructions)
{
    while (constructions.GetCount() > 0) {
        TKatItem* item = constructions.Item(0);
        // Taken out first: from here on the project or nobody owns it.
        constructions.AtDelete(0);
        std::unique_ptr<TKatItem> incoming(item);
        TKatItem* existing = FloorConstructions->FindBySymbol(item->GetSymbol());
        if (existing && FloorConstructions->IndexOf(existing) >= 0) {
            if (AskYesNoCancelId(DaneCmdMsgReplaceConstruction, {item->GetSymbol()}) != DaneCmdAnswerYes) continue;
            FloorConstructions->Free(existing);
        }
        FloorConstructions->Insert(incoming.release());
        FloorConstructions->Modified = true;
    }
}

void TDane::NumberObjects()
{
    NextObjectId = 0;
    for (auto& p : Pictures) {
        // The rooms that hold nothing (the rooms form's blank rows) are not saved: numbered with
        // them, a run would number the objects after them otherwise than the saved project does.
        p->RemoveEmptyRooms();
        for (int32_t i = 0; i < p->RoomList->GetCount(); ++i) static_cast<TPom*>(p->RoomList->At(i))->Id = NextObjectId++;
        p->Renumber(NextObjectId);
    }
}

void TDane::RepaintPictures()
{
    for (auto& p : Pictures) p->RepaintAllWindows();
}

void TDane::CopyLayerProperties(TVectPicture16* picture)
{
    for (auto& p : Pictures) {
        if (p.get() == picture) continue;
        picture->CopyLayerSettings(*p);
        p->RepaintAllWindows();
    }
}

void TDane::CopyLayerOrder(TVectPicture16* picture)
{
    for (auto& p : Pictures) {
        if (p.get() == picture) continue;
        p->TakeLayerOrderOf(*picture);
        p->RepaintAllWindows();
    }
}

void TDane::PictureLayersChanged(TVectPicture16* picture)
{
    for (auto& p : Pictures) {
        if (p.get() == picture) continue;
        picture->AddMissingLayers(*p);
        picture->CopyLayerSettings(*p);
    }
    ShellServices().LayersChanged();
}
