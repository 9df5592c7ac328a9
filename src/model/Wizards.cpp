#include "model/Wizards.h"

#include <algorithm>
#include <memory>

#include "drawing16/DrawWnd.h"
#include "drawing16/FSelGrp.h"
#include "drawing16/FWizStr.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "drawing16/VectPicture16.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "foundation/ScopeExit.h"
#include "model/Dane.h"
#include "model/GrKatDlg16.h"
#include "model/HvVectPicture.h"
#include "model/PictureKatItems.h"
#include "model/Pom.h"
#include "model/WizStrData.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlMath.h"
#include "tables/Katalog.h"

TVizards* Vizards = nullptr;

namespace {

constexpr int WizMsgBlockTooLarge = 52029;
constexpr int WizMsgTitleFirst = 56209;
constexpr int WizMsgUserBlocks = 56212;
constexpr int WizMsgCabinets = 56213;
constexpr int32_t WizMaxBlockSize = 32000;

// The project's installation picture whose layer settings the blocks take.
THvVectPicture* WizInstallationPicture()
{
    if (!ProjectDocument) return nullptr;
    if (ProjectDocument->CurrentPicture) return ProjectDocument->CurrentPicture;
    return ProjectDocument->PictureCount() > 0 ? ProjectDocument->Picture(0) : nullptr;
}

// A copied room rectangle takes the block picture's room of its name, or a copy of its room.
void WizMoveRoomInto(TPomObject& rect, THvVectPicture& target, const TVectPicture16& from)
{
    TPom* source = rect.Room;
    if (!source) return;
    source->RemoveRoomObject(&rect);
    // The copy's private room goes once the copy has moved into the block's room.
    const auto* listing = dynamic_cast<const THvVectPicture*>(&from);
    const bool listed = listing && listing->RoomList->IndexOf(source) >= 0;
    std::unique_ptr<TPom> unlisted(!listed && source->Rectangles.empty() ? source : nullptr);
    TPom* room = target.FindRoom(source->Symbol);
    if (!room) {
        room = new TPom();
        room->Symbol = source->Symbol;
        room->DesignTemperature = source->DesignTemperature;
        room->HeatLoss = source->HeatLoss;
        room->HeatGains = source->HeatGains;
        room->Description = source->Description;
        target.RoomList->AtInsert(target.RoomList->GetCount(), room);
    }
    room->AddRoomObject(&rect);
}

}  // namespace

TVizards::TVizards() : StrData(std::make_unique<TWizStrData>())
{
    for (auto& catalog : Catalogs) catalog = std::make_unique<TKatalog>(10, 0, nullptr);
}

TVizards::~TVizards()
{
    if (Vizards == this) Vizards = nullptr;
}

TKat0* TVizards::Catalog(int index) const { return Catalogs.at(static_cast<size_t>(index)).get(); }

std::string TVizards::CatalogTitle(int index)
{
    if (index < 3) return LoadResStr16(WizMsgTitleFirst + index);
    if (index < CabinetsIndex) return LoadResStr16(WizMsgUserBlocks) + " " + std::to_string(index - 2);
    return LoadResStr16(WizMsgCabinets);
}

void TVizards::LoadAll(const std::string& folder, const std::string& userFolder)
{
    for (int i = 0; i < CatalogCount; ++i) {
        const std::string name = "BLOKI" + std::to_string(i) + ".BLO";
        const std::string own = userFolder.empty() ? std::string() : FindFileNoCase(IncludeTrailingPathDelimiter(userFolder) + name);
        std::string read = own;
        if (read.empty()) read = FindFileNoCase(IncludeTrailingPathDelimiter(folder) + name);
        if (read.empty()) read = IncludeTrailingPathDelimiter(folder) + name;
        auto catalog = std::make_unique<TKatalog>(10, 0, nullptr);
        catalog->LoadFromFile(read, true, &BlockCatalogTable16);
        const auto at = static_cast<size_t>(i);
        FTargets[at] = own.empty() && !userFolder.empty() ? IncludeTrailingPathDelimiter(userFolder) + name : own;
        FMayWriteEmpty[at] = !own.empty() && !catalog->LoadFailed;
        Catalogs[at] = std::move(catalog);
    }
}

void TVizards::SaveAll()
{
    SetFileVersionIndex16(BlockCatalogTable16, 0);
    for (int i = 0; i < CabinetsIndex; ++i) {
        const auto at = static_cast<size_t>(i);
        TKatalog& catalog = *Catalogs[at];
        if (FTargets[at].empty()) continue;
        // An empty catalog is written back only over the user's own file that it was read from.
        const bool emptyToWrite = catalog.GetCount() == 0 && FMayWriteEmpty[at];
        if (!catalog.Modified && !emptyToWrite) continue;
        ForceDirectories(ExtractFileDir(FTargets[at]));
        if (TKat0::SaveToFile(catalog, FTargets[at], BlockCatalogTable16)) catalog.Modified = false;
    }
}

bool TVizards::ShowCatalog(TComponent*, const std::string& title, bool systemCat, const TIntSet* typeSet,
                           TKat0* catalog)
{
    TDrawWnd16* remembered = ActiveDrawWnd16;
    if (catalog)
        if (THvVectPicture* installation = WizInstallationPicture())
            for (int32_t i = 0; i < catalog->GetCount(); ++i)
                if (auto* item = dynamic_cast<TVectPictureKatItem*>(catalog->Item(i)))
                    installation->CopyLayerSettings(*item->Picture);
    TGraphKatalogDlg16& dialog = GraphKatalogDlg1();
    dialog.Katalog = catalog;
    dialog.SystemCat = systemCat;
    dialog.Title = title;
    dialog.TypeSet = typeSet;
    const std::optional<std::string> picked = dialog.Execute();
    dialog.SystemCat = false;
    dialog.Katalog = nullptr;
    dialog.TypeSet = nullptr;
    if (remembered && remembered->CanFocus()) remembered->SetFocus();
    return picked.has_value();
}

bool TVizards::ShowCatalogN(TComponent* form, int index)
{
    if (index < 0 || index >= CabinetsIndex) return false;
    return ShowCatalog(form, CatalogTitle(index), false, nullptr, Catalog(index));
}

bool TVizards::ShowCabinets(TComponent* form, const TIntSet* typeSet)
{
    return ShowCatalog(form, CatalogTitle(CabinetsIndex), true, typeSet, Catalog(CabinetsIndex));
}

void TVizards::MakeBlock(TComponent* form, TVectPicture16& picture, int catalogIndex)
{
    if (picture.Selection.empty()) return;
    if (catalogIndex < 0) {
        TFSelBlockType dialog(form);
        if (dialog.ShowModal() != mrOk) return;
        catalogIndex = dialog.Choice;
    }
    if (catalogIndex < 0 || catalogIndex >= CabinetsIndex) return;
    auto item = std::make_unique<THvVectPictureKatItem>();
    THvVectPicture& target = *item->HvPicture();
    TUpdateRegion16 region;
    std::vector<TLayer16*> layers;
    for (auto& l : target.Layers) layers.push_back(l.get());
    for (TGraphObject16* obj : std::vector<TGraphObject16*>(picture.Selection)) {
        if (obj->Group) continue;
        TGraphObject16* copy = nullptr;
        obj->StateFlags |= sfClipboardCopy16;
        {
            const TScopeExit finally([&] { obj->StateFlags &= ~sfClipboardCopy16; });
            obj->CopyTo(&layers, target.GroupsLayer.get(), copy);
        }
        if (!copy) continue;
        copy->AddBounds(region);
        const auto roomCopy = [&](TGraphObject16* o) {
            if (auto* rect = dynamic_cast<TPomObject*>(o)) WizMoveRoomInto(*rect, target, picture);
        };
        roomCopy(copy);
        for (TGraphObject16* member : copy->Attached)
            if (member->Group == copy) roomCopy(member);
    }
    for (TLayer16* l : layers)
        if (!l->Picture) target.AddLayer(std::unique_ptr<TLayer16>(l));
    picture.CopyLayerSettings(target);
    if (region.IsEmpty()) return;
    const int32_t L = region.MinX, T = region.MinY, R = region.MaxX, B = region.MaxY;
    const auto dx = static_cast<int32_t>(
        Round(target.XLimit / 2.0 - DrawOffset - (double(R) - L) / 2 - L));
    const auto dy = static_cast<int32_t>(
        Round(target.YLimit / 2.0 - DrawOffset - (double(B) - T) / 2 - T));
    // The nodes move with the pipes that meet at them.
    for (int32_t i = 0; i < target.ConnectorsLayer->Count(); ++i) {
        TGraphObject16* node = target.ConnectorsLayer->At(i);
        node->X = AddCoord16(node->X, dx);
        node->Y = AddCoord16(node->Y, dy);
    }
    int32_t sx = L, sy = B;
    if (TDrawWnd16* window = picture.FirstWindow()) window->SnapToGrid(sx, sy, 0);
    item->InsertDX = static_cast<int16_t>(sx - L);
    item->InsertDY = static_cast<int16_t>(sy - B);
    SelectAllOnce16(target, dx, dy);
    if (int64_t(R) - L <= WizMaxBlockSize && int64_t(B) - T <= WizMaxBlockSize) {
        TKatalog& catalog = *Catalogs[static_cast<size_t>(catalogIndex)];
        catalog.Insert(item.release());
        catalog.Modified = true;
    } else {
        ShowErrorFmtId(WizMsgBlockTooLarge);
    }
}

bool TVizards::ShowStoreysWizard(TComponent* form)
{
    TDrawWnd16* remembered = ActiveDrawWnd16;
    THvVectPicture* installation = WizInstallationPicture();
    TFWizStropy wizard(form, *StrData, installation);
    if (installation) installation->AddMissingLayers(*wizard.Picture);
    const bool ok = wizard.ShowModal() == mrOk;
    if (remembered && remembered->Showing() && remembered->CanFocus()) remembered->SetFocus();
    return ok;
}

TKat0* SystemSymbolCatalog16() { return Vizards ? Vizards->Catalog(TVizards::CabinetsIndex) : nullptr; }
