#include "model/DMResAddMatItems.h"

#include <algorithm>

#include "datafw/CatCollection.h"
#include "datafw/CatItemKinds.h"
#include "datafw/CustomCat.h"
#include "catalog/MatCat.h"
#include "foundation/Formatting.h"
#include "foundation/Utils16.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16.h"

TDM_ResAddMatItems* DM_ResAddMatItems = nullptr;

void CreateResAddMatItemsModule()
{
    if (!DM_ResAddMatItems) DM_ResAddMatItems = new TDM_ResAddMatItems();
}

void FreeResAddMatItemsModule()
{
    delete DM_ResAddMatItems;
    DM_ResAddMatItems = nullptr;
}

namespace {

int32_t Incremented(int32_t count) { return count == EmptyInt ? 1 : count + 1; }

// The rows' columns: size, catalog number, count, price, remarks.
constexpr int kSizeW = 20, kCatW = 20, kCountW = 6, kPriceW = 8, kRemarksW = 20;
constexpr int kTableW = kSizeW + kCatW + kCountW + kPriceW + kRemarksW + 4;
constexpr int kSymbolW = 22;
constexpr int kDescriptionWrap = 64;
const char* const kSymbolLabel = "Символ:";
const char* const kProducerLabel = "Производитель:";
const char* const kSep = "¦";

std::string CountText(int32_t n) { return n == EmptyInt || n == 0 ? BlankStr(kCountW) : IntToStrWidth(n, kCountW); }
std::string PriceCell(double p) { return IsEmptyReal(p) ? BlankStr(kPriceW) : FloatToStrW(kPriceW, 2, p); }

std::string RowLine(const std::string& size, const std::string& cat, const std::string& count,
                    const std::string& price, const std::string& remarks)
{
    return PadRightText(size, kSizeW, true) + kSep + PadRightText(cat, kCatW, true) + kSep + count + kSep + price +
           kSep + PadRightText(remarks, kRemarksW, true);
}

}  // namespace

TDM_ResAddMatItems::TDM_ResAddMatItems()
    : Cat(std::make_unique<TCat>(nullptr)), Cat_Mat(std::make_unique<TMatCat>(nullptr))
{
    Cat->AllowDuplicates = false;
    Cat->AllowEmptySymbols = false;
    Cat_Mat->Caption = "Каталог отопительных приборов, использованных в проекте";
    Cat_Mat->SourceCat = Cat.get();
}

TDM_ResAddMatItems::~TDM_ResAddMatItems() { Clear(); }

void TDM_ResAddMatItems::Clear()
{
    Items.clear();
    // The material items stand for the reported ones: they go first.
    Cat_Mat->GetCollection()->FreeAll();
    Cat->GetCollection()->FreeAll();
}

void TDM_ResAddMatItems::AddItem(const std::string& symbol, const std::string& description, double price,
                                 const std::string& catNumber, const std::string& size, const std::string& producer)
{
    if (IsBlankStr(symbol)) return;
    TAnyInstItem inst(symbol, description, producer, size, catNumber, price);
    if (!Cat->FindBySymbol(inst.DisplaySymbol, true)) {
        auto* reported = new TSDPCatItem;
        reported->SetSymbol(inst.DisplaySymbol);
        reported->SetDescription(inst.Description);
        reported->SetProducer(inst.DisplayProducer);
        Cat->AddItem(reported, false);
        if (Cat->GetCollection()->IndexOf(reported) < 0) delete reported;
    }
    auto at = std::lower_bound(Items.begin(), Items.end(), inst.DisplaySymbol, [](const auto& item, const std::string& key) {
        return CompareStrLocale16(item->Symbol, key) < 0;
    });
    if (at == Items.end() || CompareStrLocale16((*at)->Symbol, inst.DisplaySymbol) != 0) {
        auto item = std::make_unique<TMatAddItem>();
        item->Symbol = inst.DisplaySymbol;
        item->Description = inst.Description;
        item->Producer = inst.DisplayProducer;
        item->CatItem = Cat_Mat->FindOrCreateMatItem(inst.DisplaySymbol, {}, &inst);
        at = Items.insert(at, std::move(item));
    }
    TMatAddItem& item = **at;
    item.CountPro = Incremented(item.CountPro);
    if (!IsEmptyReal(inst.ItemPrice))
        item.PricePro = IsEmptyReal(item.PricePro) ? inst.ItemPrice : item.PricePro + inst.ItemPrice;
    // A row holds the instances that agree with its product in producer, size and catalog number.
    TMatSubItem* row = nullptr;
    for (const auto& r : item.Rows)
        if (CompareStrLocale16(item.Producer, inst.DisplayProducer) == 0 && CompareStrLocale16(r->Size, inst.Size) == 0 &&
            CompareStrLocale16(r->CatSymbol, inst.CatSymbol) == 0) {
            row = r.get();
            break;
        }
    if (!row) {
        row = item.Rows.emplace_back(std::make_unique<TMatAddSubItem>()).get();
        row->Parent = &item;
        row->Size = inst.Size;
        row->CatSymbol = inst.CatSymbol;
        row->ItemPrice = inst.ItemPrice;
    }
    row->CountPro = Incremented(row->CountPro);
}

std::vector<std::string> TDM_ResAddMatItems::DescriptionRows(const std::string& description)
{
    std::vector<std::string> rows;
    std::string rest = description;
    while (!IsBlankStr(rest)) {
        int length = 0;
        std::string next = WrapText16(rest, kDescriptionWrap, length);
        rows.push_back(TrimRight(Utf8Left(rest, static_cast<size_t>(length))));
        rest = std::move(next);
    }
    if (rows.empty()) rows.emplace_back();
    return rows;
}

int32_t TDM_ResAddMatItems::ItemLineCount(const TMatAddItem& item) const
{
    // Symbol and producer, the empty line, and the description and total records when shown.
    int32_t n = 2 + (DescriptionVisible ? 1 : 0) + (TotalVisible ? 1 : 0);
    if (DescriptionVisible) n += static_cast<int32_t>(DescriptionRows(item.Description).size()) - 1;
    return n + static_cast<int32_t>(item.Rows.size());
}

int32_t TDM_ResAddMatItems::LineCount() const
{
    int32_t n = 0;
    for (const auto& item : Items) n += ItemLineCount(*item);
    return std::max(n - 1, 0);
}

std::string TDM_ResAddMatItems::ItemLine(const TMatAddItem& item, int32_t index) const
{
    if (index == 0) {
        const int producerW = kTableW - (static_cast<int>(Utf8Length(kSymbolLabel)) + kSymbolW +
                                         static_cast<int>(Utf8Length(kProducerLabel)) + 3);
        return std::string(kSymbolLabel) + kSep + PadRightText(UpperCase(item.Symbol), kSymbolW, true) + kSep +
               kProducerLabel + kSep + PadRightText(item.Producer, producerW, true);
    }
    int32_t at = 1;
    if (DescriptionVisible) {
        const std::vector<std::string> pieces = DescriptionRows(item.Description);
        if (index < at + static_cast<int32_t>(pieces.size()))
            return PadRightText(pieces[static_cast<size_t>(index - at)], kTableW, true);
        at += static_cast<int32_t>(pieces.size());
    }
    if (index < at + static_cast<int32_t>(item.Rows.size())) {
        const TMatSubItem& row = *item.Rows[static_cast<size_t>(index - at)];
        return RowLine(UpperCase(row.Size), row.CatSymbol, CountText(row.GetCount()), PriceCell(row.GetPricePro()),
                       row.Remarks);
    }
    at += static_cast<int32_t>(item.Rows.size());
    if (TotalVisible && index == at++)
        return RowLine("Вместе", "", CountText(item.GetCount()), PriceCell(item.PricePro), "");
    return BlankStr(kTableW);
}

std::string TDM_ResAddMatItems::Line(int32_t row) const
{
    if (row < 0 || row >= LineCount()) return std::string();
    for (const auto& item : Items) {
        const int32_t n = ItemLineCount(*item);
        if (row < n) return ItemLine(*item, row);
        row -= n;
    }
    return std::string();
}

std::string TDM_ResAddMatItems::Line16(int32_t row) const
{
    std::string line = Line(row);
    if (line.compare(0, std::string(kSymbolLabel).size(), kSymbolLabel) != 0) return line;
    return "%H" + StringReplace(line, kSep, " ", rfReplaceAll);
}

std::vector<std::string> TDM_ResAddMatItems::HeaderLines() const
{
    return {RowLine("Размер", "Каталожный номер", PadRightText("Колич", kCountW, true),
                    PadRightText("Цена", kPriceW, true), "Замечания"),
            RowLine("", "", PadRightText("шт.", kCountW, true),
                    PadRightText(Trim("[" + CurrencyText + "]"), kPriceW, true), "")};
}

void TDM_ResAddMatItems::BindTable16(TTabData16& Data)
{
    Data.SetHeaderLines(HeaderLines());
    Data.LoadFromStrings();
    Data.OnGetCount = [this](TObject*, int32_t& n) { n = LineCount(); };
    Data.OnGetLine = [this](TObject*, int32_t row, std::string& line) { line = Line16(row); };
}
