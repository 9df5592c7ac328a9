// The catalog's passes over all its items, the get-data event, its clipboard format and its
// picture.
#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "controls/JwClipboard.h"
#include "platform/gui/ImgList.h"

namespace {

// Runs the test over the items the mask selects (0: all), ANDing the answers, with progress.
bool CatPassCheck(TCatCollection* Items, uint64_t Mask, const std::function<bool(TCatItem*)>& Test)
{
    bool result = true;
    if (!Items) return result;
    const int32_t n = Items->Count();
    for (int32_t i = 0; i < n && i < Items->Count(); ++i) {
        TCatItem* item = Items->Items(i);
        if (Mask == 0 || (item->Flags & Mask) != 0) result = Test(item) && result;
        if (!Items->Progress((i + 1) * 100.0 / n)) break;
    }
    return result;
}

}  // namespace

bool TCustomCat::GetDataFromControls(TCatItem* Item, bool ShowErrMsg, TValidateMode ValidateMode, bool& Modified)
{
    bool result = true;
    if (OnGetDataFromControls) OnGetDataFromControls(this, Item, ShowErrMsg, ValidateMode, Modified, result);
    return result;
}

void TCustomCat::RegisterClipboardFormat(int32_t Code, const std::string& Name, const std::string& Description)
{
    if (Code == 0) return;
    ::RegisterClipboardFormat(Code, Name.empty() ? Caption : Name, Description.empty() ? Hint : Description);
    FClipboardFormat = Code;
}

std::unique_ptr<TBitmap> TCustomCat::GetBitmap() const
{
    if (!Images || ImageIndex < 0 || ImageIndex >= Images->Count()) return nullptr;
    auto bitmap = std::make_unique<TBitmap>();
    Images->GetBitmap(ImageIndex, *bitmap);
    return bitmap;
}

bool TCustomCat::CheckItemsHasRoot(uint64_t Mask)
{
    return CatPassCheck(FCollection.get(), Mask, [](TCatItem* Item) {
        bool flag = false;
        TIntPair pair{};
        return Item->GetRootState(flag, pair, 0);
    });
}

bool TCustomCat::CheckItemsRoot(uint64_t Mask)
{
    return CatPassCheck(FCollection.get(), Mask, [](TCatItem* Item) { return Item->IsRootOk(); });
}

bool TCustomCat::CheckItemsHasOwnerInfo(uint64_t Mask)
{
    return CatPassCheck(FCollection.get(), Mask, [](TCatItem* Item) {
        bool flag = false;
        TIntPair pair{};
        return Item->GetOwnerInfo(flag, pair);
    });
}

bool TCustomCat::CheckItemsOwner()
{
    return CatPassCheck(FCollection.get(), 0, [](TCatItem* Item) { return Item->IsOwnerOk(); });
}

void TCustomCat::ChangeAllItems()
{
    for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->Changed();
}

void TCustomCat::RecalcAllItems()
{
    for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->Recalc();
}

void TCustomCat::RecomputeAllItems()
{
    for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->Recompute();
}

void TCustomCat::UpdateAllItems()
{
    for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->Update();
}

void TCustomCat::ResetItems()
{
    if (FCollection) FCollection->Reset149();
}
