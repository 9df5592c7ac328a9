#include "datafw/LookUpGroup.h"

#include <algorithm>
#include <cstring>

#include "foundation/IntSets.h"
#include "foundation/ObjStream.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

// ------------------------------------------------------------------------------------ groups

namespace {

// "LOOKUP_4.00" as UTF-16 code units and a closing zero.
constexpr int kLookUpTagUnits = 12;

void LookUpGroupTag(char16_t (&Tag)[kLookUpTagUnits])
{
    const char* text = "LOOKUP_4.00";
    for (int i = 0; i < kLookUpTagUnits; ++i) Tag[i] = static_cast<char16_t>(i < 11 ? text[i] : 0);
}

// The bytes as a zero-terminated wide text, compared with the tag.
bool IsLookUpGroupTag(const uint8_t (&Bytes)[kLookUpTagUnits * 2])
{
    char16_t tag[kLookUpTagUnits];
    LookUpGroupTag(tag);
    for (int i = 0; i < kLookUpTagUnits; ++i) {
        const char16_t c = static_cast<char16_t>(Bytes[2 * i] | (Bytes[2 * i + 1] << 8));
        if (c != tag[i]) return false;
        if (c == 0) return true;
    }
    return true;
}

} // namespace

TCustomLookUpGroup::TCustomLookUpGroup(TComponent* AOwner) : TComponent(AOwner) {}

TCustomLookUpGroup::~TCustomLookUpGroup()
{
    const std::vector<TCustomLookUp*> members = std::move(FLookUps);
    FLookUps.clear();
    for (TCustomLookUp* l : members) {
        l->RemoveFreeNotification(this);
        if (l->GetLookUpGroup() == this) l->SetLookUpGroup(nullptr);
    }
}

void TCustomLookUpGroup::AddLookUp(TCustomLookUp* LookUp)
{
    if (!LookUp || std::find(FLookUps.begin(), FLookUps.end(), LookUp) != FLookUps.end()) return;
    FLookUps.push_back(LookUp);
    LookUp->FreeNotification(this);
    if (LookUp->GetLookUpGroup() != this) LookUp->SetLookUpGroup(this);
}

void TCustomLookUpGroup::RemoveLookUp(TCustomLookUp* LookUp)
{
    auto it = std::find(FLookUps.begin(), FLookUps.end(), LookUp);
    if (it == FLookUps.end()) return;
    FLookUps.erase(it);
    LookUp->RemoveFreeNotification(this);
    if (LookUp->GetLookUpGroup() == this) LookUp->SetLookUpGroup(nullptr);
}

void TCustomLookUpGroup::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) FLookUps.erase(std::remove(FLookUps.begin(), FLookUps.end(), AComponent), FLookUps.end());
}

void TCustomLookUpGroup::RefreshLookUps()
{
    for (TCustomLookUp* l : std::vector<TCustomLookUp*>(FLookUps)) l->Clear();
}

void TCustomLookUpGroup::StoreSelections(TObjectStream& S)
{
    char16_t tag[kLookUpTagUnits];
    LookUpGroupTag(tag);
    uint8_t bytes[kLookUpTagUnits * 2];
    for (int i = 0; i < kLookUpTagUnits; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(tag[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(tag[i] >> 8);
    }
    S.Write(bytes, sizeof bytes);
    S.WriteInteger(static_cast<int32_t>(FLookUps.size()));
    for (TCustomLookUp* l : FLookUps) {
        const int64_t at = S.GetPosition();
        S.WriteInteger(-1);
        S.WriteLongWord(l->GetSelectionKind());
        S.WriteStr(l->GetName());
        l->StoreSelection(S);
        const int64_t end = S.GetPosition();
        S.SetPosition(at);
        S.WriteInteger(static_cast<int32_t>(end));
        S.SetPosition(end);
    }
}

void TCustomLookUpGroup::LoadSelections(TObjectStream& S)
{
    const int64_t start = S.GetPosition();
    uint8_t bytes[kLookUpTagUnits * 2];
    if (S.GetSize() - start < static_cast<int64_t>(sizeof bytes)) return;
    S.Read(bytes, sizeof bytes);
    if (!IsLookUpGroupTag(bytes)) {
        S.SetPosition(start);
        return;
    }
    try {
        const int32_t count = S.ReadInteger();
        // Each record moves the stream forward, so a count beyond the stream ends with it.
        for (int32_t i = 0; i < count; ++i) {
            const int64_t recordStart = S.GetPosition();
            const int32_t end = S.ReadInteger();
            const uint32_t kind = S.ReadLongWord();
            const std::string name = S.ReadStr();
            if (end <= recordStart || end > S.GetSize()) throw EReadError("Damaged look-up selections record");
            auto it = std::find_if(FLookUps.begin(), FLookUps.end(), [&](const TCustomLookUp* l) {
                return l->GetName() == name && l->GetSelectionKind() == kind;
            });
            if (it != FLookUps.end()) {
                // A record that fails to read is skipped like one of a look-up the group lacks.
                try {
                    (*it)->LoadSelection(S);
                } catch (const Exception&) {
                }
            }
            S.SetPosition(end);
        }
    } catch (const Exception&) {
        S.SetPosition(start);
    }
}

// ------------------------------------------------------------------------------- sub-look-ups

TSubSetItems::TSubSetItems() : FSet(std::make_unique<TIntSet>()) {}
TSubSetItems::~TSubSetItems() = default;

TSubLookUp::TSubLookUp(TComponent* AOwner) : TCustomLookUp(AOwner) { SetDisplayStyle(dsCaptionGlyph); }

TSubLookUp::~TSubLookUp()
{
    Destroying();
    SetLookUp(nullptr);
}

void TSubLookUp::SetLookUp(TCustomLookUp* Value)
{
    if (Value == this) Value = nullptr;
    if (Value == FLookUp) return;
    if (FLookUp) {
        FLookUp->RemoveControl(this);
        FLookUp->RemoveFreeNotification(this);
    }
    FLookUp = Value;
    if (FLookUp) {
        FLookUp->FreeNotification(this);
        FLookUp->AddControl(this);
    }
    if (!HasState(csDestroying)) Changed();
}

void TSubLookUp::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomLookUp::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLookUp) {
        FLookUp = nullptr;
        FChosen.clear();
        FItemsSubSet.GetSet().Clear();
    }
}

TCustomLookUpItem* TSubLookUp::GetItem(int Index) const
{
    if (Index < 0 || Index >= Count()) throw EListError(FmtLoadStr(SListIndexError, {Index}));
    return FChosen[static_cast<size_t>(Index)];
}

void TSubLookUp::SetItemsSubSet(const TSubSetItems& Value)
{
    if (&Value == &FItemsSubSet) return;
    SetSubSet(Value.GetSet());
}

void TSubLookUp::SetSubSet(const TIntSet& Set)
{
    if (&Set != &FItemsSubSet.GetSet()) {
        TIntSet* dest = &FItemsSubSet.GetSet();
        Set.AssignTo(dest);
    }
    Changed();
}

void TSubLookUp::AddId(int32_t Id)
{
    FItemsSubSet.GetSet().Include(Id);
    Changed();
}

void TSubLookUp::RemoveItemById(int32_t Id)
{
    FItemsSubSet.GetSet().Exclude(Id);
    Changed();
}

bool TSubLookUp::HasId(int32_t Id) const { return FItemsSubSet.GetSet().Contains(Id); }

void TSubLookUp::Clear()
{
    FItemsSubSet.GetSet().Clear();
    Changed();
}

void TSubLookUp::UpdateItems()
{
    if (IsUpdating()) return;
    FChosen.clear();
    TIntSet& set = FItemsSubSet.GetSet();
    if (!FLookUp) {
        set.Clear();
        TCustomLookUp::UpdateItems();
        return;
    }
    const int baseCount = FLookUp->Count();
    if (FSubSetType == ss_OrdSubset) {
        for (int32_t pos : set.Members()) {
            if (pos < 0) continue;
            if (pos < baseCount) FChosen.push_back(FLookUp->GetItem(pos));
            else set.Exclude(pos);
        }
    } else {
        if (set.Contains(EmptyInt)) {
            if (TCustomLookUpItem* item = FLookUp->FindItemById(EmptyInt)) FChosen.push_back(item);
            else set.Exclude(EmptyInt);
        }
        for (int32_t id : set.Members()) {
            TCustomLookUpItem* item = nullptr;
            if (OnGetItemFromLookUp) OnGetItemFromLookUp(this, id, item);
            else item = FLookUp->FindItemById(id);
            if (!item) {
                set.Exclude(id);
                continue;
            }
            FChosen.push_back(item);
            if (item->GetId() != id) set.Exclude(id);
        }
        for (TCustomLookUpItem* item : FChosen) set.Include(item->GetId());
    }
    // In the order of the items' places in the base.
    std::stable_sort(FChosen.begin(), FChosen.end(), [this](const TCustomLookUpItem* a, const TCustomLookUpItem* b) {
        return FLookUp->IndexOfId(a->GetId()) < FLookUp->IndexOfId(b->GetId());
    });
    TCustomLookUp::UpdateItems();
}

void TSubLookUp::SetSubSetType(TSubSetType Value)
{
    if (Value == FSubSetType) return;
    TIntSet& set = FItemsSubSet.GetSet();
    if (!FLookUp) {
        set.Clear();
    } else {
        std::vector<int32_t> converted;
        for (int i = 0; i < FLookUp->Count(); ++i) {
            const int32_t id = FLookUp->GetItem(i)->GetId();
            if (Value == ss_IdSubset ? set.Contains(i) : set.Contains(id)) converted.push_back(Value == ss_IdSubset ? id : i);
        }
        set.Clear();
        for (int32_t v : converted) set.Include(v);
    }
    FSubSetType = Value;
    UpdateItems();
}

int TSubLookUp::GetPictureWidth() const
{
    if (PictureWidth <= 0 && FLookUp) return FLookUp->PictureWidth;
    return TCustomLookUp::GetPictureWidth();
}

int TSubLookUp::GetItemHeight() const
{
    if (ItemHeight < 0 && FLookUp) return FLookUp->ItemHeight;
    return TCustomLookUp::GetItemHeight();
}
