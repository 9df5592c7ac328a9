// The catalog component's items, files and copies; the published, index and replacer catalogs.
#include <vector>

#include "datafw/CatCollection.h"
#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/FileVerInfo.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStreamExt.h"
#include "foundation/ValueScope.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

bool CatReleaseEnabled = true;
bool CatUsageDataMode = false;

// --- the collection

TCatCollection* TCustomCat::NewCollection(int32_t Capacity) const { return new TCatCollection(Capacity); }

void TCustomCat::SetCollection(std::unique_ptr<TCatCollection> Value)
{
    if (FCollection) Close(true);
    FCollection = std::move(Value);
    if (!FCollection) return;
    FCollection->Cat = this;
    FCollection->Unsorted = FSortMode == 1 ? 0 : 1;
    FCollection->CompareObject = CompareObject;
}

TCatCollection* TCustomCat::GetCollection()
{
    if (!FCollection) SetCollection(std::unique_ptr<TCatCollection>(NewCollection(0)));
    return FCollection.get();
}

int32_t TCustomCat::GetCount() { return FCollection ? FCollection->Count() : 0; }

TCatItem* TCustomCat::GetItem(int32_t Index) { return GetCollection()->Items(Index); }

TCatItem* TCustomCat::GetChainItem(int32_t Index)
{
    const int32_t own = GetCount();
    if (Index >= 0 && Index < own) return GetItem(Index);
    return FLinkedCat && Index >= own ? FLinkedCat->GetChainItem(Index - own) : nullptr;
}

int32_t TCustomCat::IndexOfChain(TCatItem* Item)
{
    const int32_t own = FCollection ? FCollection->IndexOf(Item) : -1;
    if (own >= 0) return own;
    const int32_t linked = FLinkedCat ? FLinkedCat->IndexOfChain(Item) : -1;
    return linked >= 0 ? linked + GetCount() : -1;
}

void TCustomCat::AddItem(TCatItem* Item, bool Tell)
{
    if (GetCollection()->Insert(Item) < 0) return;
    if (!Item->GetCat()) Item->SetCat(this);
    if (!Tell) return;
    Item->SetCat(this);
    Item->AfterAddToCat(this);
}

void TCustomCat::AtInsert(int32_t Index, TCatItem* Item)
{
    GetCollection()->AtInsert(Index, Item);
    if (!Item->GetCat()) Item->SetCat(this);
}

void TCustomCat::AtDelete(int32_t Index)
{
    TCatItem* item = GetItem(Index);
    FCollection->AtDelete(Index);
    if (item->GetCat() == this) item->SetCat(nullptr);
}

void TCustomCat::Delete(TCatItem* Item)
{
    const int32_t at = FCollection ? FCollection->IndexOf(Item) : -1;
    if (at >= 0) AtDelete(at);
}

void TCustomCat::AtFree(int32_t Index) { GetCollection()->AtFree(Index); }

void TCustomCat::FreeItem(TCatItem* Item)
{
    if (FCollection) FCollection->Free(Item);
}

void TCustomCat::DetachAll()
{
    if (!FCollection) return;
    for (int32_t i = 0; i < FCollection->Count(); ++i)
        if (FCollection->Items(i)->GetCat() == this) FCollection->Items(i)->SetCat(nullptr);
    FCollection->DeleteAll();
    FCollection->CloseStream();
}

void TCustomCat::FreeItems()
{
    if (!FCollection) return;
    TValueScope<bool> releaseOff(CatReleaseEnabled, false);
    try {
        // Freeing an item lowers the usage of the items it used: later passes free those.
        for (int32_t last = -1; FCollection->Count() != last;) {
            last = FCollection->Count();
            for (int32_t i = FCollection->Count() - 1; i >= 0; --i)
                if (i < FCollection->Count() && FCollection->Items(i)->GetUsageCount() <= 0) FCollection->AtFree(i);
        }
        FCollection->FreeAll();
        FCollection->CloseStream();
    } catch (const Exception&) {
        FCollection->FreeAllSafe();
        std::unique_ptr<TCatCollection> fresh(NewCollection(0));
        fresh->Cat = this;
        fresh->Unsorted = FCollection->Unsorted;
        fresh->CompareObject = CompareObject;
        FCollection = std::move(fresh);
    }
}

void TCustomCat::KeepOnlyFlagged(uint32_t Mask)
{
    if (!FCollection) return;
    TValueScope<bool> releaseOff(CatReleaseEnabled, false);
    for (int32_t last = -1; FCollection->Count() != last;) {
        last = FCollection->Count();
        for (int32_t i = 0; i < FCollection->Count();) {
            TCatItem* item = FCollection->Items(i);
            if (item->GetFlags() & Mask) {
                ++i;
                continue;
            }
            if (item->GetCat() == this) item->SetCat(nullptr);
            FCollection->AtFree(i);
        }
    }
}

void TCustomCat::ReleaseAllItemUsers()
{
    for (int32_t i = 0; i < GetCount(); ++i) GetItem(i)->ReleaseAllUsers();
}

void TCustomCat::AttachItems()
{
    TWaitCursor wait;
    TCatCollection& items = *GetCollection();
    // Items look their neighbours up while they are attached: a larger catalog is sorted meanwhile.
    std::vector<TObject*> order;
    const bool sorted = FSortMode == 0 && items.Count() >= 11;
    if (sorted) {
        for (int32_t i = 0; i < items.Count(); ++i) order.push_back(items.Items(i));
        SetSortMode(1);
    }
    auto restore = [&] {
        if (!sorted) return;
        items.DeleteAll();
        FSortMode = 0;
        items.Unsorted = 1;
        for (TObject* item : order) items.Insert(item);
    };
    try {
        for (int32_t i = 0; i < items.Count(); ++i) items.Items(i)->SetCat(this);
        for (int32_t i = 0; i < items.Count(); ++i) items.Items(i)->AfterAddToCat(this);
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

TCustomCat* TCustomCat::CreateEmpty(TComponent* AOwner, int32_t) const { return new TCustomCat(AOwner); }

void TCustomCat::CloneTo(TCustomCat*& Target)
{
    delete Target;
    Target = nullptr;
    std::unique_ptr<TCustomCat> copy(CreateEmpty(Owner(), GetCount()));
    copy->FOnDemand = false;
    copy->OwnerItem = OwnerItem;
    copy->SetCompareObject(CompareObject);
    copy->Id = Id;
    copy->System = System;
    copy->SetSortMode(FSortMode);
    copy->Form16 = Form16;
    copy->DisplayMode = DisplayMode;
    copy->HelpContext = HelpContext;
    for (int32_t i = 0; i < GetCount(); ++i) {
        TStreamableObject* item = nullptr;
        try {
            GetChainItem(i)->GetCopy(item);
        } catch (...) {
            delete item;
            throw;
        }
        copy->AddItem(static_cast<TCatItem*>(item), false);
    }
    copy->AttachItems();
    Target = copy.release();
}

void TCustomCat::SetSortMode(uint8_t Mode)
{
    FSortMode = Mode;
    if (FCollection) FCollection->SetSorted(Mode == 1);
}

void TCustomCat::SetCompareObject(TCompare* Value)
{
    CompareObject = Value;
    if (FCollection) FCollection->SetCompareObject(Value);
}

// --- files

void TCustomCat::SetSortModeFlag(uint8_t Mode)
{
    FSortMode = Mode;
    if (FCollection) FCollection->Unsorted = Mode == 1 ? 0 : 1;
}

bool TCustomCat::LoadFromFile(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode, bool ShowMessages)
{
    if (CatUsageDataMode) return false;
    if (Signatures && Signatures->OlderSet && CanOpenWithSignatures(FileName, Signatures->OlderSet))
        return LoadFromFile16(FileName, Signatures->OlderSet, SortMode, ShowMessages);
    SetSortModeFlag(SortMode);
    Form16 = false;
    Close(true);
    bool read = false;
    if (!Trim(FileName).empty()) {
        FModified = false;
        read = GetCollection()->ReadFile(FileName, false, ShowMessages, Signatures);
    }
    FOnDemand = false;
    return read;
}

bool TCustomCat::LoadFromFile16(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode,
                                bool ShowMessages)
{
    SetSortModeFlag(SortMode);
    Form16 = true;
    Close(true);
    GetCollection()->ReadFile(FileName, true, ShowMessages, Signatures);
    FOnDemand = false;
    return true;
}

void TCustomCat::ReadFrom(TObjectStream& S)
{
    FModified = false;
    GetCollection()->ReadFrom(S);
    FOnDemand = false;
}

void TCustomCat::ReadFrom16(TObjectStream& S)
{
    GetCollection()->ReadFrom16(S);
    FOnDemand = false;
}

void TCustomCat::ReadVersionedFrom(TObjectStream& S)
{
    FModified = false;
    GetCollection()->ReadVersionedFrom(S);
    FOnDemand = false;
}

void TCustomCat::Store(TObjectStream& S)
{
    SetModified(false);
    GetCollection()->Store(S);
}

void TCustomCat::Store16(TObjectStream& S)
{
    SetModified(false);
    GetCollection()->Store16(S);
}

bool TCustomCat::SaveToFile(const std::string& FileName, TFileVerInfo* Signatures)
{
    if (CatUsageDataMode) return false;
    TCatCollection& items = *GetCollection();
    items.FileName = FileName;
    items.Signatures = Signatures;
    const bool wasModified = IsModified();
    // The old file is kept under its backup name and replaced only by the completed new one.
    const bool saved = ReplaceFileOrReport(
        FileName,
        [&](const std::string& temp) {
            uint8_t headerFlag = 0;
            TObjectStreamExt file(msgCatSaveFailed, temp, Signatures, fmCreate, headerFlag, EmptyInt);
            // The body is written in memory, at the positions it takes in the file, then at once.
            TObjectStreamExt body(file.OwnLanguage());
            body.UseLanguageCodePage();
            const int64_t data = file.GetPosition();
            body.GetStream().SetSize(data);
            body.SetPosition(data);
            Form16 ? Store16(body) : Store(body);
            body.SetPosition(data);
            file.CopyFrom(body.GetStream(), body.GetSize() - data);
        },
        [&](bool readOnly, const std::string& message) {
            if (readOnly)
                ShowErrorFmtById(msgFileReadOnly, {FileName});
            else
                ShowErrorFmtById(msgCatSaveFailed, {FileName, message});
        },
        BackupOptions(FileName));
    if (!saved) SetModified(wasModified);
    return saved;
}

bool TCustomCat::NeedsLoading() { return !FCollection || (FOnDemand && FCollection->Count() == 0); }

bool TCustomCat::IsModified() { return FModified || (FCollection && FCollection->Modified); }

void TCustomCat::SetModified(bool Value)
{
    if (Value == IsModified()) return;
    FModified = Value;
    if (!Value && FCollection) FCollection->Modified = 0;
}

void TCustomCat::Close(bool FreeCollection)
{
    {
        TValueScope<bool> releaseOff(CatReleaseEnabled, false);
        FreeItems();
    }
    if (FreeCollection) FCollection.reset();
    FOnDemand = true;
}

// --- the current item

TCatItem* TCustomCat::GetCurrentItem()
{
    if (FCurrentItem) return FCurrentItem;
    return GetCount() > 0 ? GetItem(0) : nullptr;
}

void TCustomCat::DoItemSelChange(TCatItem* Item, bool GetDataFromItem)
{
    if (OnItemSelChange) {
        try {
            OnItemSelChange(this, Item, GetDataFromItem);
        } catch (const Exception& e) {
            ShowError(e.Message);
        }
    }
    if (Item) FCurrentItem = Item;
}

void TCustomCat::ItemLeaving(TCatItem* Item)
{
    if (Item == FCurrentItem) FCurrentItem = nullptr;
}

// --- the published and the index catalog

TCustomCat* TCat::CreateEmpty(TComponent* AOwner, int32_t) const { return new TCat(AOwner); }

TIndCat::TIndCat(TComponent* AOwner) : TCustomCat(AOwner) {}

TCatCollection* TIndCat::NewCollection(int32_t Capacity) const
{
    auto* items = new TIndCatCollection(Capacity);
    items->KeepStreamOpen = KeepStreamOpen;
    return items;
}

TCustomCat* TIndCat::CreateEmpty(TComponent* AOwner, int32_t) const { return new TIndCat(AOwner); }

bool TIndCat::LoadFromFile(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode, bool ShowMessages)
{
    // A file of the older set is an index of older records.
    if (Signatures && Signatures->OlderSet && CanOpenWithSignatures(FileName, Signatures->OlderSet))
        return LoadFromFile16(FileName, Signatures->OlderSet, SortMode, ShowMessages);
    ReadIndex(FileName, Signatures, SortMode, ShowMessages, false);
    return true;
}

bool TIndCat::LoadFromFile16(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode,
                             bool ShowMessages)
{
    ReadIndex(FileName, Signatures, SortMode, ShowMessages, true);
    return true;
}

void TIndCat::ReadIndex(const std::string& FileName, TFileVerInfo* Signatures, uint8_t SortMode, bool ShowMessages,
                        bool AForm16)
{
    SetSortModeFlag(SortMode);
    Form16 = AForm16;
    Close(true);
    TCatCollection& items = *GetCollection();
    if (CatUsageDataMode)
        items.SetCapacity(20);
    else
        items.ReadFile(FileName, AForm16, ShowMessages, Signatures);
    // Index items read their descriptions and full records through their catalog's file.
    for (int32_t i = 0; i < items.Count(); ++i) items.Items(i)->SetCat(this);
    FOnDemand = false;
}
