#include "datafw/ViewFormat.h"

#include <vector>

#include "datafw/DMVisibilityFormat.h"
#include "datafw/JwDB.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/ObjStream.h"
#include "foundation/SharedUtils.h"
#include "foundation/SortedColl.h"
#include "platform/gui/Controls.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"

bool NoPrinter = false;

namespace {

// The fields of the visibility record, in stored order; the stored ids are the CRC-32 of these
// names, so they must not change.
const char* const ViewFormatIVFieldNames[6] = {"PF_IVAll", "PF_IVScreen", "PF_IVPrinter",
                                               "PF_IVFile", "PF_IVExcel", "PF_IVNo"};
constexpr uint8_t ViewFormatBooleanKind = 6;

TCustomItemViewFormat* ViewFormatOfChild(TObject* child)
{
    if (auto* link = dynamic_cast<TViewFormatObjectLink*>(child)) return link->GetLinkedFormat();
    return dynamic_cast<TCustomItemViewFormat*>(child);
}

// Links of the item (a format, or a link that stands for one) under ParentLink.
void ViewFormatCollectItem(TObject* item, TViewFormatObjectLink* parentLink, bool checkMode, bool checkControl)
{
    if (TCustomItemViewFormat* format = ViewFormatOfChild(item)) {
        format->CollectLinks(parentLink, checkMode, checkControl);
        return;
    }
    if (auto* tree = dynamic_cast<TCustomTreeItem*>(item))
        for (int32_t i = 0; i < tree->GetChildCount(); ++i)
            ViewFormatCollectItem(tree->Children->Get(i), parentLink, checkMode, checkControl);
}

// The collected links of the tree in pre-order, the root left out; the root owns them.
std::vector<TViewFormatObjectLink*> ViewFormatFlatLinks(TViewFormatObjectLink& root)
{
    TObjectCollection all;
    root.AddAllTo(all);
    std::vector<TViewFormatObjectLink*> links;
    for (int32_t i = 0; i < all.Count(); ++i)
        if (all.Get(i) != &root) links.push_back(static_cast<TViewFormatObjectLink*>(all.Get(i)));
    all.DeleteAll();
    return links;
}

}  // namespace

// ---------------------------------------------------------------- sets

bool IsVisibleIn(uint16_t Set, TDisplayDevice Mode)
{
    if (Set & ivBit(iv_No)) return false;
    if (Mode == 1) return false;
    if (Set & ivBit(iv_All)) return true;
    if (Mode <= 7 && (Set & ivBit(Mode))) return true;
    return Mode == 0 && (Set & ivEverywhere) != 0;
}

uint16_t NormalizeVisibilitySet(uint16_t Value, uint16_t Old, int AllBit, int NoBit, uint16_t Members)
{
    const uint16_t all = ivBit(AllBit), no = ivBit(NoBit);
    uint16_t v = Value;
    if ((v & all) && (v & no)) v &= ~no;
    const uint16_t added = v & ~Old & (all | no | Members);
    if (added == all)
        v &= ~no;
    else if (added == no)
        v &= ~(all | Members);
    uint16_t stored = v;
    if ((v & Members) != Members) stored &= ~all;
    if (v & (all | Members)) stored &= ~no;
    if (v & all)
        stored |= all | Members;
    else if (v & no)
        stored &= ~(all | Members);
    return stored;
}

// ---------------------------------------------------------------- TCustomItemViewFormat

TCustomItemViewFormat::TCustomItemViewFormat(TComponent* AOwner, int32_t AIndex, int32_t ACaptionId,
                                             int32_t AHintId)
    : TCustomTreeItem(ACaptionId == EmptyInt ? -1 : ACaptionId, AHintId == EmptyInt ? -1 : AHintId),
      OwnerComponent(AOwner), Index(AIndex)
{
}

TCustomItemViewFormat::TCustomItemViewFormat(TObjectStream&) {}

TCustomItemViewFormat::~TCustomItemViewFormat()
{
    while (Children->Count() > 0) {
        TObject* child = Children->Get(Children->Count() - 1);
        Children->AtDelete(Children->Count() - 1);
        auto* item = dynamic_cast<TCustomTreeItem*>(child);
        if (item && item->Parent == this) item->Parent = nullptr;
        auto* link = dynamic_cast<TViewFormatObjectLink*>(child);
        if (link && link->Owned) {
            try {
                delete link;
            } catch (...) {
                // A link that fails to go must not keep its parent alive.
            }
        }
    }
}

void TCustomItemViewFormat::SetVisibilityInFormatControl(TVisibilityInFormatControl Value)
{
    if (Value == FVisibilityInFormatControl) return;
    FVisibilityInFormatControl = NormalizeVisibilitySet(Value, FVisibilityInFormatControl, iv_All, iv_No, ivDevices);
}

void TCustomItemViewFormat::SetVisibilityAppLevel(TAppLevelVisibility Value)
{
    if (Value == FVisibilityAppLevel) return;
    constexpr uint16_t levels = alDefault & ~ivBit(al_All);
    FVisibilityAppLevel = static_cast<TAppLevelVisibility>(
        NormalizeVisibilitySet(Value, FVisibilityAppLevel, al_All, al_No, levels));
    RefreshVisible(GetActualMode());
}

TCustomItemViewFormat* TCustomItemViewFormat::GetParentFormat() const
{
    return dynamic_cast<TCustomItemViewFormat*>(Parent);
}

void TCustomItemViewFormat::SetParentFormat(TCustomItemViewFormat* Format) { SetParent(Format); }

TDisplayDevice TCustomItemViewFormat::GetActualMode() const
{
    const TCustomItemViewFormat* f = this;
    while (f && f->FMode == 1) f = f->GetParentFormat();
    return f ? f->FMode : 2;
}

bool TCustomItemViewFormat::IsAppLevelVisible() const
{
    if (FVisibilityAppLevel & ivBit(al_No)) return false;
    if (FVisibilityAppLevel & ivBit(al_All)) return true;
    return (FVisibilityAppLevel & ivBit(ApplicationLevel)) != 0;
}

TViewFormatObjectLink* TCustomItemViewFormat::AddObjectLink(TStreamableObject* Object)
{
    return InsertObjectLink(Children->Count(), Object);
}

TViewFormatObjectLink* TCustomItemViewFormat::InsertObjectLink(int32_t AtIndex, TStreamableObject* Object)
{
    auto* link = new TViewFormatObjectLink(Object);
    link->Owned = true;
    Children->AtInsert(AtIndex, link);
    link->Parent = this;
    return link;
}

TCustomItemViewFormat* TCustomItemViewFormat::GetChildFormat(int32_t AtIndex) const
{
    return ViewFormatOfChild(Children->Get(AtIndex));
}

void TCustomItemViewFormat::SetMode(TDisplayDevice Value)
{
    if (Value == FMode) return;
    FMode = Value;
    for (int32_t i = 0; i < Children->Count(); ++i)
        if (TCustomItemViewFormat* f = GetChildFormat(i)) f->SetMode(Value);
}

std::string TCustomItemViewFormat::GetPathName()
{
    std::string name;
    if (OwnerComponent) {
        if (TComponent* owner = OwnerComponent->Owner()) name = owner->GetName() + ".";
        name += OwnerComponent->GetName();
    }
    if (Index != EmptyInt) name += std::to_string(Index);
    return name;
}

void TCustomItemViewFormat::PropagateChange()
{
    for (int32_t i = 0; i < Children->Count(); ++i)
        if (TCustomItemViewFormat* f = GetChildFormat(i)) f->PropagateChange();
}

void TCustomItemViewFormat::CollectLinks(TViewFormatObjectLink* ParentLink, bool CheckMode, bool CheckControl)
{
    if (!IsAppLevelVisible()) return;
    const TDisplayDevice mode = GetActualMode();
    if (CheckControl && !IsVisibleInFormatControl(mode)) return;
    if (CheckMode && !IsVisibleInMode(mode)) return;
    TViewFormatObjectLink* parent = ParentLink;
    // A link needs a parent to own it; the callers always give the root of the walk.
    if (ParentLink && !(CheckControl && (FVisibilityInFormatControl & ivBit(iv_DontAddSelf)))) {
        parent = new TViewFormatObjectLink(this);
        parent->SetParent(ParentLink);
    }
    if (CheckControl && (FVisibilityInFormatControl & ivBit(iv_DontAddChildren))) return;
    for (int32_t i = 0; i < Children->Count(); ++i)
        ViewFormatCollectItem(Children->Get(i), parent, CheckMode, CheckControl);
}

bool TCustomItemViewFormat::IsVisibleInMode(TDisplayDevice) { return GetFVisible() && IsAppLevelVisible(); }

bool TCustomItemViewFormat::IsVisibleInFormatControl(TDisplayDevice Mode)
{
    return GetFVisible() && IsAppLevelVisible() && IsVisibleIn(FVisibilityInFormatControl, Mode);
}

void TCustomItemViewFormat::StoreLinks(TObjectStream& S, TDisplayDevice, bool CheckMode, bool CheckControl)
{
    TViewFormatObjectLink root(nullptr);
    CollectLinks(&root, CheckMode, CheckControl);
    TObjectCollection links;
    for (TViewFormatObjectLink* link : ViewFormatFlatLinks(root)) links.Insert(link);
    try {
        links.StoreIndexed(S);
    } catch (...) {
        links.DeleteAll();
        throw;
    }
    links.DeleteAll();
}

void TCustomItemViewFormat::StoreLinksSorted(TObjectStream& S, TDisplayDevice, bool CheckMode, bool CheckControl)
{
    TViewFormatObjectLink root(nullptr);
    CollectLinks(&root, CheckMode, CheckControl);
    TCustomSortedBySymbolCollection links(0, nullptr, true);
    for (TViewFormatObjectLink* link : ViewFormatFlatLinks(root)) {
        const uint32_t id = link->GetId();
        if (auto* earlier = dynamic_cast<TViewFormatObjectLink*>(links.FindByNumber(id))) {
            ShowErrorFmt("Format %S has duplicate item\r\n%S %D\r\n%S %D",
                         {GetCaption(), earlier->GetPath(), static_cast<int64_t>(earlier->GetId()), link->GetPath(),
                          static_cast<int64_t>(id)});
            links.Delete(earlier);
        }
        links.Insert(link);
    }
    try {
        links.ReloadItems(S, true);
    } catch (...) {
        links.DeleteAll();
        throw;
    }
    links.DeleteAll();
}

void TCustomItemViewFormat::ForEachVisible(int32_t Level, bool SkipSelf, const TForEachVisibleRoutine& Callback,
                                           void* Data)
{
    if (!IsVisibleInFormatControl(GetActualMode())) return;
    if (!SkipSelf && !(FVisibilityInFormatControl & ivBit(iv_DontAddSelf))) Callback(Data, Level, this);
    if (FVisibilityInFormatControl & ivBit(iv_DontAddChildren)) return;
    for (int32_t i = 0; i < Children->Count(); ++i)
        if (TCustomItemViewFormat* f = GetChildFormat(i))
            f->ForEachVisible(f->GetLevelOffset() + f->GetDepth() + 1, false, Callback, Data);
}

void TCustomItemViewFormat::RefreshVisible(TDisplayDevice Mode)
{
    if (IsVisibleInMode(Mode)) ModeChanged();
    for (int32_t i = 0; i < Children->Count(); ++i)
        if (TCustomItemViewFormat* f = GetChildFormat(i)) f->RefreshVisible(Mode);
}

TCustomJwDBRecord* TCustomItemViewFormat::GetEditRecord()
{
    TCustomJwDBRecord* record = nullptr;
    if (OnEditRecord) OnEditRecord(this, record);
    return record;
}

TObject* TCustomItemViewFormat::GetItemRecord() { return GetEditRecord(); }

// A record of the visibility module whose first field shows the format's caption and hint.
TCustomJwDBRecord* ViewFormatCaptionRecord(TCustomItemViewFormat& Format, TJwDBRecord* Record)
{
    if (!Record || Record->GetFieldCount() == 0) return Record;
    TJwField0* first = Record->GetFieldComponent(0);
    first->SetCaption(Format.GetPlainCaption());
    if (auto* f = dynamic_cast<TCustomJwField*>(first)) {
        const std::string hint = Format.GetPlainHint();
        f->SetHint(hint.substr(0, hint.find_first_of("\r\n")));
    }
    return Record;
}

TCustomJwDBRecord* TCustomLabelViewFormat::GetEditRecord()
{
    return ViewFormatCaptionRecord(*this, DM_VisibilityFormat ? DM_VisibilityFormat->R_Label : nullptr);
}

TCustomJwDBRecord* TCustomItemViewVisibilityFormat::GetEditRecord()
{
    if (TCustomJwDBRecord* r = TCustomItemViewFormat::GetEditRecord()) return r;
    if (!DM_VisibilityFormat) return nullptr;
    return ViewFormatCaptionRecord(*this, FVisibilityInFormatControl & ivBit(iv_NoCheckBox)
                                              ? DM_VisibilityFormat->R_Label
                                              : DM_VisibilityFormat->R_ItemVisility);
}

void TCustomItemViewFormat::Clear()
{
    for (int32_t i = 0; i < Children->Count(); ++i)
        if (TCustomItemViewFormat* f = GetChildFormat(i)) f->Clear();
}

void TCustomItemViewFormat::CopyFormatTo(TCustomItemViewFormat& Target) const
{
    Target.CaptionId = CaptionId;
    Target.HintId = HintId;
    Target.Index = Index;
    Target.FMode = FMode;
    Target.FVisibilityInFormatControl = FVisibilityInFormatControl;
    Target.OwnerComponent = OwnerComponent;
}

void TCustomItemViewFormat::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCustomItemViewFormat(nullptr, 0, -1, -1);
    auto* target = dynamic_cast<TCustomItemViewFormat*>(Target);
    if (!target) throw EObjectStream("Class mismatch.");
    CopyFormatTo(*target);
}

// ---------------------------------------------------------------- TViewFormatObjectLink

TCustomItemViewFormat* TViewFormatObjectLink::GetLinkedFormat() const
{
    return dynamic_cast<TCustomItemViewFormat*>(LinkedObject);
}

TCustomItemViewVisibilityFormat* TViewFormatObjectLink::GetLinkedVisibilityFormat() const
{
    return dynamic_cast<TCustomItemViewVisibilityFormat*>(LinkedObject);
}

std::string TViewFormatObjectLink::GetPath() const
{
    std::vector<std::string> names;
    for (const TCustomTreeItem* p = this; p; p = p->Parent) {
        auto* link = dynamic_cast<const TViewFormatObjectLink*>(p);
        if (!link) break;
        if (TCustomItemViewFormat* f = link->GetLinkedFormat()) names.push_back(f->GetPathName());
    }
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) path += ".";
        path += *it;
    }
    return path;
}

uint32_t TViewFormatObjectLink::GetId()
{
    if (FId == 0 && GetLinkedFormat()) FId = StrCrc32(GetPath());
    return FId;
}

void TViewFormatObjectLink::Store(TObjectStream& S)
{
    S.WriteLongWord(GetId());
    if (TCustomItemViewFormat* f = GetLinkedFormat()) f->Store(S);
}

void TViewFormatObjectLink::LoadFields(TObjectStream& S)
{
    S.ReadLongWord();
    if (TCustomItemViewFormat* f = GetLinkedFormat()) f->LoadFields(S);
}

// ---------------------------------------------------------------- TCustomItemViewVisibilityFormat

TCustomItemViewVisibilityFormat::TCustomItemViewVisibilityFormat(TComponent* AOwner, int32_t AIndex,
                                                                 int32_t ACaptionId, int32_t AHintId)
    : TCustomItemViewFormat(AOwner, AIndex, ACaptionId, AHintId)
{
}

TCustomItemViewVisibilityFormat::TCustomItemViewVisibilityFormat(TObjectStream& S) : TCustomItemViewFormat(S) {}

void TCustomItemViewVisibilityFormat::SetVisibility(TVisibility Value)
{
    if (Value == FVisibility) return;
    FVisibility = static_cast<TVisibility>(NormalizeVisibilitySet(Value, FVisibility, iv_All, iv_No, ivDevices));
    RefreshVisible(GetActualMode());
}

bool TCustomItemViewVisibilityFormat::GetIVAll() const { return (FVisibility & ivBit(iv_All)) != 0; }
bool TCustomItemViewVisibilityFormat::GetIVNo() const { return (FVisibility & ivBit(iv_No)) != 0; }

bool TCustomItemViewVisibilityFormat::GetIVDevice(int Device) const
{
    return (FVisibility & (ivBit(iv_All) | ivBit(Device))) != 0;
}

void TCustomItemViewVisibilityFormat::SetIVAll(bool Value)
{
    if (GetIVReadOnly()) return;
    SetVisibility(Value ? ivEverywhere : static_cast<TVisibility>(FVisibility & ~ivBit(iv_All)));
}

void TCustomItemViewVisibilityFormat::SetIVNo(bool Value)
{
    if (GetIVReadOnly()) return;
    SetVisibility(Value ? ivBit(iv_No) : static_cast<TVisibility>(FVisibility & ~ivBit(iv_No)));
}

void TCustomItemViewVisibilityFormat::SetIVDevice(int Device, bool Value)
{
    if (GetIVReadOnly()) return;
    if (Value)
        SetVisibility(static_cast<TVisibility>((FVisibility | ivBit(Device)) & ~ivBit(iv_No)));
    else
        SetVisibility(static_cast<TVisibility>(FVisibility & ~(ivBit(Device) | ivBit(iv_All))));
}

void TCustomItemViewVisibilityFormat::SetVisibleInActualMode(bool Visible)
{
    if (GetIVReadOnly()) return;
    const TDisplayDevice mode = GetActualMode();
    if (Visible)
        SetVisibility(static_cast<TVisibility>(FVisibility | ivBit(mode)));
    else
        SetVisibility(static_cast<TVisibility>(FVisibility & ~(ivBit(mode) | ivBit(iv_All))));
}

bool TCustomItemViewVisibilityFormat::IsVisibleInMode(TDisplayDevice Mode)
{
    return GetFVisible() && IsVisibleIn(FVisibility, Mode) && IsAppLevelVisible();
}

void TCustomItemViewVisibilityFormat::Store(TObjectStream& S)
{
    const bool values[6] = {GetIVAll(), GetIVScreen(), GetIVPrinter(), GetIVFile(), GetIVExcel(), GetIVNo()};
    S.WriteInteger(6);
    for (int i = 0; i < 6; ++i) {
        S.WriteLongWord(StrCrc32(ViewFormatIVFieldNames[i]));
        S.WriteByte(ViewFormatBooleanKind);
        S.WriteByte(values[i] ? 1 : 0);
    }
    S.WriteNil();
}

void TCustomItemViewVisibilityFormat::LoadFields(TObjectStream& S)
{
    const int32_t n = S.ReadInteger();
    // Each entry takes at least six bytes: a count the stream cannot hold is refused at once.
    if (n < 0 || static_cast<int64_t>(n) * 6 > S.GetSize() - S.GetPosition()) throw EReadError(LoadStr(SReadError));
    for (int32_t k = 0; k < n; ++k) {
        const uint32_t id = S.ReadLongWord();
        if (S.ReadByte() != ViewFormatBooleanKind) throw EReadError(LoadStr(SReadError));
        const bool value = S.ReadByte() != 0;
        int field = 0;
        while (field < 6 && StrCrc32(ViewFormatIVFieldNames[field]) != id) ++field;
        switch (field) {
        case 0: SetIVAll(value); break;
        case 1: SetIVScreen(value); break;
        case 2: SetIVPrinter(value); break;
        case 3: SetIVFile(value); break;
        case 4: SetIVExcel(value); break;
        case 5: SetIVNo(value); break;
        default: break;  // a value of another record version
        }
    }
    S.ReadByte();
}

void TCustomItemViewVisibilityFormat::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCustomItemViewVisibilityFormat(nullptr, 0, -1, -1);
    auto* target = dynamic_cast<TCustomItemViewVisibilityFormat*>(Target);
    if (!target) throw EObjectStream("Class mismatch.");
    CopyFormatTo(*target);
    target->FVisibility = FVisibility;
    target->FVisibilityAppLevel = FVisibilityAppLevel;
}

// ---------------------------------------------------------------- captions of the kinds

std::string TCustomLookUpItemViewVisibilityFormat::GetCaption()
{
    return LookUpItem ? LookUpItem->Caption : TCustomItemViewVisibilityFormat::GetCaption();
}

std::string TCustomLookUpItemViewVisibilityFormat::GetHint()
{
    return LookUpItem ? LookUpItem->GetHint() : TCustomItemViewVisibilityFormat::GetHint();
}

std::string TCustomObjectViewVisibilityFormat::GetCaption()
{
    if (auto* field = dynamic_cast<TCustomJwField*>(OwnerComponent)) return field->GetCaption();
    if (auto* record = dynamic_cast<TCustomJwDBRecord*>(OwnerComponent)) return record->Caption;
    return TCustomItemViewVisibilityFormat::GetCaption();
}

std::string TCustomObjectViewVisibilityFormat::GetHint()
{
    if (auto* field = dynamic_cast<TCustomJwField*>(OwnerComponent)) return field->GetHint();
    if (auto* record = dynamic_cast<TCustomJwDBRecord*>(OwnerComponent)) return record->GetHint();
    return TCustomItemViewVisibilityFormat::GetHint();
}

std::string TCustomObjectValueViewFormat::GetCaption()
{
    if (auto* field = dynamic_cast<TCustomJwField*>(FormattedObject)) return field->GetCaption();
    if (auto* control = dynamic_cast<TControl*>(FormattedObject)) return control->GetText();
    return TCustomItemViewFormat::GetCaption();
}

std::string TCustomObjectValueViewFormat::GetHint()
{
    if (auto* field = dynamic_cast<TCustomJwField*>(FormattedObject)) return field->GetHint();
    if (auto* control = dynamic_cast<TControl*>(FormattedObject)) return control->Hint;
    return TCustomItemViewFormat::GetHint();
}

void TCustomObjectValueViewFormat::Store(TObjectStream& S)
{
    S.WriteNil();
    if (auto* field = dynamic_cast<TCustomJwField*>(FormattedObject)) {
        field->StoreValueFor(S, GetValueObject());
        S.WriteNil();
    }
}

void TCustomObjectValueViewFormat::LoadFields(TObjectStream& S)
{
    // The writer puts one byte for an object that is no field: only a field's value and its
    // closing byte follow.
    const uint8_t head = S.ReadByte();
    auto* field = dynamic_cast<TCustomJwField*>(FormattedObject);
    if (!field) return;
    if (head == 0) field->LoadValueFor(S, GetValueObject());
    S.ReadByte();
}

// ---------------------------------------------------------------- TVisibleItemsCollections

TObjectCollection* TVisibleItemsCollections::GetList(TDisplayDevice Mode) const
{
    return Mode >= 2 && Mode <= 5 ? FLists[Mode - 2].get() : nullptr;
}

void TVisibleItemsCollections::SetList(TDisplayDevice Mode, std::unique_ptr<TObjectCollection> List)
{
    if (Mode < 2 || Mode > 5) return;
    if (FLists[Mode - 2]) FLists[Mode - 2]->DeleteAll();
    FLists[Mode - 2] = std::move(List);
}

void TVisibleItemsCollections::Clear()
{
    for (auto& list : FLists) {
        if (list) list->DeleteAll();
        list.reset();
    }
}

void InitViewFormatUnit()
{
    RegisterStreamClass<TCustomItemViewVisibilityFormat>();
    RegisterStreamClass<TCustomObjectValueViewFormat>();
}
