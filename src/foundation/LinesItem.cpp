#include "foundation/LinesItem.h"

#include "foundation/DatModel.h"
#include "foundation/SharedUtils.h"
#include "platform/rtl/Format.h"

namespace {

uint32_t Crc32OrEmpty(const std::string& text)
{
    return StrCrc32(text);
}

} // namespace


TCustomDatModel* TLinesItem::DatModel() const
{
    TObject* m = GetDatModel();
    if (!m) return nullptr;
    auto* model = dynamic_cast<TCustomDatModel*>(m);
    if (!model) throw EInvalidCast("Invalid class typecast");
    return model;
}

bool TLinesItem::IsEmpty() const
{
    if (!TStreamableObject::IsEmpty()) return false;
    TCustomDatModel* model = DatModel();
    return !model || model->IsEmpty();
}

std::string TLinesItem::GetUnitText()
{
    return TextServices().LinesItemUnitText();
}

TLinesItem* TLinesItem::GetRootItem()
{
    TLinesItem* item = this;
    for (TLinesItem* parent = item->GetParentItem(); parent && parent != item; parent = item->GetParentItem())
        item = parent;
    return item;
}

std::string TLinesItem::GetPlainCaption()
{
    return ExpandLinkMarkup(GetCaption());
}

std::string TLinesItem::GetUniqueSymbol()
{
    return "[\u00A4\u00A9\u00AE" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "\u00AE\u00A9\u00A4]";
}

bool TLinesItem::GetModelInUse()
{
    TCustomDatModel* model = DatModel();
    return model && model->GetModelInUse();
}

void TLinesItem::SetModelInUse(bool On)
{
    if (GetModelInUse() == On) return;
    if (On) {
        SetHasDatModel(true);
        if (TCustomDatModel* model = DatModel()) model->SetModelInUse(true);
    } else if (TCustomDatModel* model = DatModel()) {
        model->SetModelInUse(false);
    }
}

std::string TLinesItem::GetModelSymbol()
{
    TCustomDatModel* model = DatModel();
    return model ? model->GetProdSymbol() : std::string();
}

std::string TLinesItem::GetPlainHint()
{
    std::string hint = ExpandLinkMarkup(GetHint());
    const size_t p = hint.find_first_of("\r\n");
    if (p != std::string::npos) hint.erase(p);
    return hint;
}

uint32_t TLinesItem::GetSymbolHash()
{
    const std::string symbol = GetProdSymbol();
    return Crc32OrEmpty(symbol.empty() ? GetDisplaySymbol() : symbol);
}

std::string TLinesItem::GetDisplaySymbol()
{
    std::string s = GetD_DisplaySymbol();
    return s.empty() ? GetProdSymbol() : s;
}

int32_t TLinesItem::GetIdentity()
{
    if (Id != 0 && Id != EmptyInt) return Id;
    return static_cast<int32_t>(Crc32OrEmpty(GetDisplaySymbol()));
}

void TLinesItem::Clear()
{
    TLinesItem* linked = GetLinkedLineItem();
    if (linked && linked != this) linked->Clear();
}

void TLinesItem::ForEachSubItem(int32_t Level, int32_t Extra, bool Flag, const TSubItemRoutine& Routine)
{
    if (!Flag && Routine) Routine(Level, this);
}

void TLinesItem::AssignNumberId(int32_t& Counter)
{
    Id = Counter++;
}

void TLinesItem::AssignHashId(int32_t& Counter)
{
    Id = static_cast<int32_t>(Crc32OrEmpty("\x01" + std::to_string(Counter)));
    ++Counter;
}

void TLinesItem::AssignObjectNumber(int32_t& Counter)
{
    SetObjectNumber(Counter);
    if (GetObjectNumber() != EmptyInt) ++Counter;
}

// The root chain: an item that is its own linked line item answers itself; any other asks the
// item it is linked to. A link to an object that is no line item has no answer.
bool TLinesItem::GetRootFlag(bool& Flag)
{
    TLinesItem* linked = GetLinkedLineItem();
    if (linked == this) {
        Flag = true;
        return true;
    }
    return linked ? linked->GetRootFlag(Flag) : false;
}

bool TLinesItem::GetRootState(bool& Flag, TIntPair& Pair, int32_t Extra)
{
    TLinesItem* linked = GetLinkedLineItem();
    if (linked == this) return GetRootInfo(Flag, Pair);
    return linked ? linked->GetRootState(Flag, Pair, Extra) : false;
}

bool TLinesItem::GetRootInfo(bool& Flag, TIntPair& Pair)
{
    TLinesItem* linked = GetLinkedLineItem();
    if (linked == this) {
        Flag = true;
        Pair = {0, 0};
        return true;
    }
    return linked ? linked->GetRootInfo(Flag, Pair) : false;
}

bool TLinesItem::IsRootOk()
{
    TLinesItem* linked = GetLinkedLineItem();
    if (linked == this) return true;
    return linked ? linked->IsRootOk() : false;
}

bool TLinesItem::GetOwnerInfo(bool& Flag, TIntPair& Pair)
{
    TLinesItem* linked = GetLinkedLineItem();
    if (linked == this) {
        Flag = true;
        Pair = {0, 0};
        return true;
    }
    return linked ? linked->GetOwnerInfo(Flag, Pair) : false;
}

bool TLinesItem::IsOwnerOk()
{
    TLinesItem* linked = GetLinkedLineItem();
    if (linked == this) return true;
    return linked ? linked->IsOwnerOk() : false;
}

void TLinesItem::NotifyRootChanged()
{
    TLinesItem* linked = GetLinkedLineItem();
    if (linked && linked != this) linked->NotifyRootChanged();
}

void TLinesItem::Changed()
{
    Recompute();
    NotifyRootChanged();
}

bool TLinesItem::FindLine(int32_t& Line, TObject*& Record, TObject*& Item)
{
    const int32_t n = GetLineCount();
    if (Line < n) {
        Line = Line - 1;
        Record = GetItemRecordBase();
        Item = GetLinkedObject2();
        return true;
    }
    Record = nullptr;
    Item = nullptr;
    Line = Line - n;
    return false;
}

bool TLinesItem::HasRoot()
{
    bool flag = false;
    TIntPair pair{0, 0};
    return GetRootState(flag, pair, 0);
}

bool TLinesItem::HasOwnerInfo()
{
    bool flag = false;
    TIntPair pair{0, 0};
    return GetOwnerInfo(flag, pair);
}

void TLinesItem::SetHasDatModel(bool On)
{
    if (HasDatModel() == On) return;
    if (On)
        CreateDatModel();
    else
        FreeDatModel();
}

void TLinesItem::SetModelSymbol(const std::string& Text)
{
    SetHasDatModel(true);
    if (TCustomDatModel* model = DatModel()) model->SetSymbol(Text);
}

std::string TLinesItem::GetItemPriceStr()
{
    const double price = GetItemPrice();
    const int32_t currency = GetPriceCurrency();
    if (price == EmptyReal || currency == EmptyInt) return {};
    std::string name;
    TextServices().CurrencyName(currency, name);
    return StrReal(price, 0, 2) + " " + name;
}
