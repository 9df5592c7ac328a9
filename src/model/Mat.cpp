#include "model/Mat.h"

#include <algorithm>

#include "foundation/Formatting.h"
#include "foundation/ObjCollection.h"
#include "foundation/Utils16.h"

namespace {

// A stored zero stands for an empty value.
double ZeroAsEmpty(double v) { return v == 0 ? EmptyReal : v; }
int32_t ZeroAsEmpty(int32_t v) { return v == 0 ? EmptyInt : v; }

// Sums that skip empty operands; the sum of nothing is empty.
double SumOfGiven(double a, double b)
{
    if (IsEmptyReal(a)) return b;
    if (IsEmptyReal(b)) return a;
    return a + b;
}

int32_t SumOfGiven(int32_t a, int32_t b)
{
    if (a == EmptyInt) return b;
    if (b == EmptyInt) return a;
    return a + b;
}

double Times(double price, int32_t count)
{
    if (IsEmptyReal(price) || count == EmptyInt) return EmptyReal;
    return price * count;
}

// The least bytes of one stored row: the price, two empty texts and two counts.
constexpr int64_t kLeastRowBytes = 8 + 2 + 2 + 4 + 4;

}  // namespace

TCustomMatItem::TCustomMatItem(TObjectStream& S) : TLinesItem(S)
{
    const std::string stored = S.ReadStr();
    const size_t bar = stored.find('|');
    Symbol = stored.substr(0, bar);
    if (bar != std::string::npos) SecondSymbol = stored.substr(bar + 1);
    DisplaySourceSymbol = S.ReadStr();
    PricePro = ZeroAsEmpty(S.ReadDouble());
    PriceExi = ZeroAsEmpty(S.ReadDouble());
}

void TCustomMatItem::Store(TObjectStream& S)
{
    TLinesItem::Store(S);
    S.WriteStr(SecondSymbol.empty() ? Symbol : Symbol + "|" + SecondSymbol);
    S.WriteStr(DisplaySourceSymbol);
    S.WriteDouble(PricePro);
    S.WriteDouble(PriceExi);
}

double TCustomMatItem::GetPrice() const { return SumOfGiven(PricePro, PriceExi); }

TCustomMatItemWithSubitems::TCustomMatItemWithSubitems(TObjectStream& S,
                                                       std::unique_ptr<TMatSubItem> (*ReadRow)(TObjectStream&))
    : TCustomMatItem(S)
{
    const int32_t n = S.ReadInteger();
    const int64_t left = std::max<int64_t>(S.GetSize() - S.GetPosition(), 0);
    if (n < 0 || n > left / kLeastRowBytes) throw ECollectionError(-3, ClassName());
    Rows.reserve(static_cast<size_t>(n));
    for (int32_t i = 0; i < n; ++i) {
        Rows.push_back(ReadRow(S));
        Rows.back()->Parent = this;
    }
}

void TCustomMatItemWithSubitems::Store(TObjectStream& S)
{
    TCustomMatItem::Store(S);
    S.WriteInteger(static_cast<int32_t>(Rows.size()));
    for (const auto& row : Rows) row->Store(S);
}

TMatItemWithSubitems::TMatItemWithSubitems(TObjectStream& S,
                                           std::unique_ptr<TMatSubItem> (*ReadRow)(TObjectStream&))
    : TCustomMatItemWithSubitems(S, ReadRow)
{
    CountPro = ZeroAsEmpty(S.ReadInteger());
    CountExi = ZeroAsEmpty(S.ReadInteger());
}

void TMatItemWithSubitems::Store(TObjectStream& S)
{
    TCustomMatItemWithSubitems::Store(S);
    S.WriteInteger(CountPro);
    S.WriteInteger(CountExi);
}

int32_t TMatItemWithSubitems::GetCount() const { return SumOfGiven(CountPro, CountExi); }

TCustomMatSubItem::TCustomMatSubItem(TObjectStream& S) : TLinesItem(S)
{
    ItemPrice = ZeroAsEmpty(S.ReadDouble());
    Remarks = S.ReadStr();
    CatSymbol = S.ReadStr();
}

void TCustomMatSubItem::Store(TObjectStream& S)
{
    TLinesItem::Store(S);
    S.WriteDouble(ItemPrice);
    S.WriteStr(Remarks);
    S.WriteStr(CatSymbol);
}

TMatSubItem::TMatSubItem(TObjectStream& S) : TCustomMatSubItem(S)
{
    CountPro = S.ReadInteger();
    CountExi = S.ReadInteger();
}

void TMatSubItem::Store(TObjectStream& S)
{
    TCustomMatSubItem::Store(S);
    S.WriteInteger(CountPro);
    S.WriteInteger(CountExi);
}

int32_t TMatSubItem::GetCount() const
{
    const int32_t n = SumOfGiven(CountPro, CountExi);
    return n == 0 ? EmptyInt : n;
}

double TMatSubItem::GetPricePro() const { return Times(ItemPrice, CountPro); }
double TMatSubItem::GetPriceExi() const { return Times(ItemPrice, CountExi); }
double TMatSubItem::GetPrice() const { return SumOfGiven(GetPricePro(), GetPriceExi()); }

TAnyInstItem::TAnyInstItem(std::string symbol, std::string description, std::string producer, std::string size,
                           std::string catSymbol, double itemPrice)
    : DisplaySymbol(std::move(symbol)), Description(std::move(description)), DisplayProducer(std::move(producer)),
      Size(std::move(size)), CatSymbol(std::move(catSymbol)), ItemPrice(itemPrice)
{
}

TAnyInstItem::TAnyInstItem(TObjectStream& S) : TLinesItem(S)
{
    DisplaySymbol = S.ReadStr();
    Description = S.ReadStr();
    DisplayProducer = S.ReadStr();
    Size = S.ReadStr();
    CatSymbol = S.ReadStr();
    ItemPrice = S.ReadDouble();
}

void TAnyInstItem::Store(TObjectStream& S)
{
    TLinesItem::Store(S);
    for (const std::string* t : {&DisplaySymbol, &Description, &DisplayProducer, &Size, &CatSymbol}) S.WriteStr(*t);
    S.WriteDouble(ItemPrice);
}

bool TAnyInstItem::IsEmpty() const
{
    for (const std::string* t : {&DisplaySymbol, &Description, &DisplayProducer, &Size, &CatSymbol})
        if (!IsBlankStr(*t)) return false;
    return IsEmptyReal(ItemPrice);
}

TMatAddItem::TMatAddItem(TObjectStream& S)
    : TMatItemWithSubitems(S, [](TObjectStream& s) -> std::unique_ptr<TMatSubItem> {
          return std::make_unique<TMatAddSubItem>(s);
      })
{
}
