/*
 * Gathers radiators, pipes and fittings into three sorted lists and turns them into the text rows
 * of a bill of materials. The Add methods make one entry per placement, and a list's Insert folds
 * an entry with an equal key into the one already there. Finish then walks each sorted list, puts
 * headings and totals between the groups and works out the water volume, so it has to run once,
 * after the last addition. Rows keep pointers to catalog items and build their text only when
 * GetText asks for it.
 */
#include "drawing16/Materialy.h"

#include <cmath>
#include <cstdlib>

#include "catalog16/DKGrz.h"
#include "catalog16/DKRur.h"
#include "catalog16/DaneKat.h"
#include "catalog16/Dzt0.h"
#include "catalog16/DztSets.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/Utils16.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

// The columns of MGrzHeader: 14+7+5+4+4+6+6+9 = 55 places and seven separators. A changed column
// has to change in the header, the entries and the totals alike.
constexpr int MRadiatorWidth = 62;
// Shared by pipes and fittings. For fittings it is 20+20+6+9+20 = 75 places and four separators;
// pipe rows fill 59 places and are padded for the remarks.
constexpr int MTableWidth = 79;
// An exclusive limit: AddPipe takes series 0 to 34.
constexpr uint8_t MLastSeries = 35;
// Used by the fittings' Finish as the state before the first entry.
constexpr uint8_t MNoSeries = 255;
// Means that no size was given or none exists. It does not fit a byte, so SizeByte stores it as
// 255.
constexpr int32_t MEmptySize16 = -32768;
// A fitting with this flag supplies its own parameter unless the caller gives one.
constexpr uint32_t MParameterFlag = 0x100;

constexpr uint32_t MsgTotalRadiators = 56214;
constexpr uint32_t MsgTotal = 56215;
constexpr uint32_t MsgFittingsOnSeries = 56217;
constexpr uint32_t MsgSymbol = 56218;
constexpr uint32_t MsgProducer = 56219;

// A price: 9 places and 2 decimals; zero and the empty real show blanks.
std::string PriceText(double price) { return price == 0 ? BlankStr(9) : FloatToStrW(9, 2, price); }

std::string Real6(double value) { return FloatToStrW(6, 0, value); }

// Adds a value to a sum that starts empty; an empty value leaves the sum as it is.
void AddTo(double& sum, double value)
{
    if (IsEmptyReal(value)) return;
    // The empty real is a marker and must never be added as a number: empty, 2.5, empty, 4 gives
    // 6.5, and a sum that met only empty values stays empty.
    sum = IsEmptyReal(sum) ? value : sum + value;
}

// Without a catalog every series gives the same empty symbol.
std::string SeriesSymbol(uint8_t series) { return DaneKat ? DaneKat->PipeSeriesSymbol(series) : std::string(); }

// The symbol a catalog item is sorted and grouped by.
std::string SymbolOf(const TKatItem* item) { return item ? item->GetSymbol() : std::string(); }

// The radiator's size value of a row: the number of sections or the length.
double RadiatorSizeValue(const TDKGrz0& item, int row)
{
    return item.GetSizeKind() == 1 ? item.GetSizeLength(row) : item.GetSizeCount(row);
}

std::string RadiatorSizeText(const TDKGrz0& item, int row)
{
    return item.GetSizeKind() == 1 ? FloatToStrW(7, 2, item.GetSizeLength(row))
                                   : IntToStrWidth(item.GetSizeCount(row), 7);
}

// A size index as an entry keeps it: 255 for none or one outside a byte.
uint8_t SizeByte(int32_t size) { return size >= 0 && size < 255 ? static_cast<uint8_t>(size) : 255; }

std::string FittingDnText(const TDKDzt0& item, int size, double parameter)
{
    const int32_t code = item.DnCode(size);
    std::string text = code == MEmptySize16 ? std::string() : Trim(FormatFittingDnCode(code));
    // nearbyint follows the rounding mode, by default halves to even, so 22.5 is shown as /22 and
    // 23.5 as /24.
    if (!IsEmptyReal(parameter)) text += "/" + IntToStr(static_cast<int32_t>(std::nearbyint(parameter)));
    return text;
}

}  // namespace

const char* const MGrzHeader[2] = {"    Символ    ¦  n/L  ¦Колич¦ dn ¦Под.¦   V  ¦   M  ¦   Цена  ",
                                   "              ¦[шт./м]¦[шт.]¦[мм]¦    ¦  [л] ¦ [кг] ¦   [  ]  "};
const char* const MRuryHeader[2] = {
    "   dn   ¦    N каталожный ¦   L   ¦   V  ¦   M  ¦   Цена  ¦    Замечания       ",
    "  [мм]  ¦                 ¦  [м]  ¦  [л] ¦ [кг] ¦   [  ]  ¦                    "};
const char* const MDztHeader[2] = {
    "          dn        ¦    N каталожный    ¦Колич ¦   Цена  ¦     Замечания      ",
    "         [мм]       ¦                    ¦[шт.] ¦   [  ]  ¦                    "};

// Null without a catalog, so callers have to test the result before use.
TDKRur0* MaterialSeries(int series) { return DaneKat ? DaneKat->SlotSeries(series) : nullptr; }

// --- lines

void TMGrz::GetText(int32_t, int32_t, std::string& text)
{
    double v = EmptyReal, m = EmptyReal, price = EmptyReal;
    if (Item) Item->GetQuantities(SizeIndex, Count, v, m, price);
    text = PadStrRight(TypeText, 14) + "¦" + (Item ? RadiatorSizeText(*Item, SizeIndex) : BlankStr(7)) + "¦" +
           IntToStrWidth(Count, 5) + "¦" + SmallIntToStrWidth(v16::StandardDn(Size), 4) + "¦ " +
           TDaneKat::ConnectionCode(Connection) + "¦" + Real6(v) + "¦" + Real6(m) + "¦" + PriceText(price);
}

void TMRury::GetText(int32_t, int32_t, std::string& text)
{
    double v = EmptyReal, m = EmptyReal, price = EmptyReal;
    std::string size, number;
    if (const TDKRur0* series = MaterialSeries(Series)) {
        // The pipe series hands back the price before the mass, the reverse of the radiators'
        // GetQuantities; swapped arguments would compile and fill the wrong columns.
        series->Quantities(Size, Length, v, price, m);
        size = series->SizeText(Size, true);
        // 255 marks an absent second size; otherwise both are shown with a slash between them.
        if (Size2 != 255) size += "/" + series->SizeText(Size2, true);
        number = series->RowText(Size);
    }
    text = StrPadRight(PadStrCenter(size, 8) + " ¦" + PadStrCenter(number, 16) + "¦" + FloatToStrW(7, 1, Length) +
                           "¦" + Real6(v) + "¦" + Real6(m) + "¦" + PriceText(price) + "¦",
                       MTableWidth);
}

void TMDzt::GetText(int32_t, int32_t, std::string& text)
{
    if (!Item) {
        text = BlankStr(MTableWidth);
        return;
    }
    // A catalog number given with the placement wins over the one the item lists for the size.
    const std::string number = CatNumber.empty() ? Item->MaterialCatNumber(Size) : CatNumber;
    text = PadStrCenter(FittingDnText(*Item, Size, Parameter), 20) + "¦" + PadStrCenter(number, 20) + "¦" +
           IntToStrWidth(Count, 6) + "¦" + PriceText(Item->MaterialPrice(Size)) + "¦" +
           PadStrRight(Item->MaterialRemarks(Size), 20);
}

void TMDztRuryLine::GetText(int32_t, int32_t, std::string& text)
{
    text = "%E" + PadStrCenter(LoadStr(MsgFittingsOnSeries) + SeriesSymbol(Series), MTableWidth);
}

TItemHeader::TItemHeader(const TKatItem* item, int32_t width) : Item(item), Width(width)
{
    // Reading the description may fetch it from the catalog file: the item itself stays as it is.
    std::string rest = item ? const_cast<TKatItem*>(item)->GetDescription() : std::string();
    // WrapText16 returns what is left and sets length to the size of the piece taken off. Utf8Left
    // cuts by characters, not bytes, so a Cyrillic letter is not split.
    while (!rest.empty()) {
        int length = 0;
        std::string next = WrapText16(rest, width, length);
        FChunks.push_back(Utf8Left(rest, static_cast<size_t>(length)));
        rest = std::move(next);
    }
}

void TItemHeader::GetText(int32_t line, int32_t, std::string& text)
{
    if (line == 0) {
        // Width + 2 makes room for the two characters of the leading mark, so the visible text
        // still fills Width.
        text = StrPadRight("%H" + LoadStr(MsgSymbol) + StrPadRight(FittingDisplayName(SymbolOf(Item)), 14) +
                               LoadStr(MsgProducer) + StrPadRight(Item ? Item->GetProducer() : std::string(), 14),
                           Width + 2);
        return;
    }
    // Row 0 is the heading, so row n shows piece n - 1. With three pieces, rows 1 and 2 carry the
    // %B mark, row 3 does not, and row 4 is empty.
    const auto k = static_cast<size_t>(line - 1);
    if (k >= FChunks.size()) {
        text.clear();
        return;
    }
    text = (k + 1 < FChunks.size() ? "%B" : "") + StrPadRight(FChunks[k], Width);
}

void TMGrzSumLocal::Add(double v, double m, double price, int32_t count)
{
    AddTo(V, v);
    AddTo(M, m);
    AddTo(Price, price);
    CountTotal += count;
}

void TMGrzSumLocal::GetText(int32_t line, int32_t, std::string& text)
{
    // Only row 0 holds the total; further rows are blank and set the group off from the next.
    if (line != 0) {
        text = BlankStr(MRadiatorWidth);
        return;
    }
    // The total follows the item's size kind: lengths show two decimals, section counts none.
    const int decimals = Item && Item->GetSizeKind() == 1 ? 2 : 0;
    text = LoadStr(MsgTotalRadiators) + FloatToStrW(7, decimals, SizeTotal) + "¦" + IntToStrWidth(CountTotal, 5) +
           "¦    ¦    ¦" + Real6(V) + "¦" + Real6(M) + "¦" + PriceText(Price);
}

void TMGrzSumGlobal::GetText(int32_t, int32_t, std::string& text)
{
    // The size column stays blank here, since the groups may mix lengths with section counts.
    text = LoadStr(MsgTotalRadiators) + "       ¦" + IntToStrWidth(CountTotal, 5) + "¦    ¦    ¦" + Real6(V) + "¦" +
           Real6(M) + "¦" + PriceText(Price);
}

void TMRurySumLocal::Add(double v, double m, double price, double length)
{
    AddTo(V, v);
    AddTo(M, m);
    AddTo(Price, price);
    Length += length;
}

void TMRurySumLocal::GetText(int32_t line, int32_t, std::string& text)
{
    if (line != 0) {
        text = BlankStr(MTableWidth);
        return;
    }
    text = StrPadRight("   " + LoadStr(MsgTotal) + "                ¦" + FloatToStrW(7, 1, Length) + "¦" + Real6(V) +
                           "¦" + Real6(M) + "¦" + PriceText(Price) + "¦",
                       MTableWidth);
}

void TMDztSumLocal::Add(double price, double v, int32_t count)
{
    AddTo(Price, price);
    AddTo(V, v);
    CountTotal += count;
}

void TMDztSumLocal::GetText(int32_t line, int32_t, std::string& text)
{
    if (line != 0) {
        text = BlankStr(MTableWidth);
        return;
    }
    // The number and its separator come after 42 places in an entry row, so beside the 35 blanks
    // the loaded word has 7 places if the count is to stand under its column.
    text = BlankStr(35) + LoadStr(MsgTotal) + IntToStrWidth(CountTotal, 6) + "¦" + PriceText(Price) + "¦" +
           BlankStr(20);
}

// --- collections

TMColl::TMColl() : TLinesColl16(5, nullptr) { SetDuplicates(false); }

// Takes over the item in both cases. On an equal key it is merged and deleted, so the caller must
// not touch the pointer afterwards; the result is true only when the item itself went into the
// list. Search leaves in index the matching place or the one that keeps the order.
bool TMColl::Insert(TObject* item)
{
    int32_t index = 0;
    if (Search(KeyOf(item), index)) {
        Merge(At(index), item);
        delete item;
        return false;
    }
    AtInsert(index, item);
    return true;
}

namespace {

template <class T>
const T& Entry(const void* key)
{
    // Goes back through TObject, the type the pointer must have had when it became void; a direct
    // cast to T would be wrong wherever TObject is not at the start of T.
    return *static_cast<const T*>(static_cast<const TObject*>(key));
}

// Comparing instead of subtracting cannot overflow, and the bytes and 32-bit integers passed here
// convert to double exactly.
int Sign(double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

// Entries equal in symbol, size, size index and connection become one row. Series and TypeText
// take no part, so a merged row keeps those of the first radiator.
int TMGrzColl::Compare(const void* key1, const void* key2) const
{
    const auto& a = Entry<TMGrz>(key1);
    const auto& b = Entry<TMGrz>(key2);
    if (int c = CompareStrLocale16(SymbolOf(a.Item), SymbolOf(b.Item))) return c;
    if (int c = Sign(a.Size, b.Size)) return c;
    if (int c = Sign(a.SizeIndex, b.SizeIndex)) return c;
    return Sign(a.Connection, b.Connection);
}

// Adds one instead of the other entry's Count, because AddRadiator brings a single radiator per
// call.
void TMGrzColl::Merge(TObject* existing, TObject*) { ++static_cast<TMGrz*>(existing)->Count; }

void TMGrzColl::Finish()
{
    if (GetCount() == 0) return;
    auto total = std::make_unique<TMGrzSumGlobal>();
    const TDKGrz0* current = nullptr;
    TMGrzSumLocal* sum = nullptr;
    int groups = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        auto* entry = static_cast<TMGrz*>(At(i));
        if (!sum || entry->Item != current) {
            // Each insertion before the entry pushes it one place on, and i++ follows it. With
            // entries A and B of different items, the heading goes to 0 and A to 1; then A's total
            // goes to 2, B's heading to 3, and i stands at 4, where B now is.
            if (sum) AtInsert(i++, sum);
            current = entry->Item;
            AtInsert(i++, new TItemHeader(current, MRadiatorWidth));
            sum = new TMGrzSumLocal();
            sum->Item = current;
            ++groups;
        }
        double v = EmptyReal, m = EmptyReal, price = EmptyReal;
        if (current) current->GetQuantities(entry->SizeIndex, entry->Count, v, m, price);
        sum->Add(v, m, price, entry->Count);
        total->Add(v, m, price, entry->Count);
        if (current) sum->SizeTotal += RadiatorSizeValue(*current, entry->SizeIndex) * entry->Count;
    }
    // The loop closes a group only when the next one starts, so the last total is added here. The
    // list was not empty, so sum is set.
    AtInsert(GetCount(), sum);
    // Has to be read before release() leaves total null. An empty volume counts as 0.
    WaterVolume = IsEmptyReal(total->V) ? 0 : total->V;
    // With a single group this row would only repeat the group's total; the unique_ptr then frees
    // it.
    if (groups >= 2) AtInsert(GetCount(), total.release());
}

int TMRuryColl::Compare(const void* key1, const void* key2) const
{
    const auto& a = Entry<TMRury>(key1);
    const auto& b = Entry<TMRury>(key2);
    // Compares the symbol and not the slot number, so two slots holding series of the same symbol
    // share rows.
    if (int c = CompareStrLocale16(SeriesSymbol(a.Series), SeriesSymbol(b.Series))) return c;
    return Sign(a.Size, b.Size);
}

void TMRuryColl::Merge(TObject* existing, TObject* added)
{
    static_cast<TMRury*>(existing)->Length += static_cast<TMRury*>(added)->Length;
}

void TMRuryColl::Finish()
{
    if (GetCount() == 0) return;
    auto total = std::make_unique<TMRurySumGlobal>();
    TMRurySumLocal* sum = nullptr;
    std::string current;
    for (int32_t i = 0; i < GetCount(); ++i) {
        auto* entry = static_cast<TMRury*>(At(i));
        const std::string symbol = SeriesSymbol(entry->Series);
        // The test of sum is needed for the first entry, whose symbol may be empty and so equal
        // the initial current.
        if (!sum || CompareStrLocale16(symbol, current) != 0) {
            if (sum) AtInsert(i++, sum);
            current = symbol;
            AtInsert(i++, new TItemHeader(MaterialSeries(entry->Series), MTableWidth));
            sum = new TMRurySumLocal();
            sum->Series = entry->Series;
        }
        double v = EmptyReal, m = EmptyReal, price = EmptyReal;
        if (const TDKRur0* series = MaterialSeries(entry->Series)) series->Quantities(entry->Size, entry->Length, v, price, m);
        sum->Add(v, m, price, entry->Length);
        total->Add(v, m, price, entry->Length);
    }
    AtInsert(GetCount(), sum);
    WaterVolume = IsEmptyReal(total->V) ? 0 : total->V;
    // Unlike the radiators and fittings, the pipes get their overall total even with one group.
    AtInsert(GetCount(), total.release());
}

int TMDztColl::Compare(const void* key1, const void* key2) const
{
    const auto& a = Entry<TMDzt>(key1);
    const auto& b = Entry<TMDzt>(key2);
    // The series leads, because Finish prints a line per series above the fittings. Within an
    // item, rows are ordered by the dn code and not by the row index; a missing item counts as
    // -32768 and so sorts before larger codes.
    if (int c = CompareStrLocale16(SeriesSymbol(a.Series), SeriesSymbol(b.Series))) return c;
    if (int c = CompareStrLocale16(SymbolOf(a.Item), SymbolOf(b.Item))) return c;
    const int dnA = a.Item ? a.Item->DnCode(a.Size) : MEmptySize16;
    const int dnB = b.Item ? b.Item->DnCode(b.Size) : MEmptySize16;
    if (int c = Sign(dnA, dnB)) return c;
    // Pieces of one size stay in separate rows when the parameter or the catalog number differs.
    if (int c = Sign(a.Parameter, b.Parameter)) return c;
    return a.CatNumber.compare(b.CatNumber) < 0 ? -1 : (a.CatNumber == b.CatNumber ? 0 : 1);
}

void TMDztColl::Merge(TObject* existing, TObject* added)
{
    static_cast<TMDzt*>(existing)->Count += static_cast<TMDzt*>(added)->Count;
}

void TMDztColl::Finish()
{
    if (GetCount() == 0) return;
    auto total = std::make_unique<TMDztSumGlobal>();
    TMDztSumLocal* sum = nullptr;
    const TDKDzt0* current = nullptr;
    uint8_t series = MNoSeries;
    int groups = 0;
    for (int32_t i = 0; i < GetCount(); ++i) {
        auto* entry = static_cast<TMDzt*>(At(i));
        const bool seriesChanged =
            series == MNoSeries || CompareStrLocale16(SeriesSymbol(entry->Series), SeriesSymbol(series)) != 0;
        // A new series also starts a new item group, even if the same fitting goes on, so every
        // series line is followed by an item heading. The order is the previous total, the series
        // line, then the heading.
        if (!current || CompareStrLocale16(SymbolOf(entry->Item), SymbolOf(current)) != 0 || seriesChanged) {
            if (sum) AtInsert(i++, sum);
            if (seriesChanged) {
                auto* line = new TMDztRuryLine();
                line->Series = entry->Series;
                AtInsert(i++, line);
            }
            current = entry->Item;
            AtInsert(i++, new TItemHeader(current, MTableWidth));
            sum = new TMDztSumLocal();
            ++groups;
        }
        // Set only after the comparison above, which needs the previous entry's series.
        series = entry->Series;
        const double unit = current ? current->MaterialPrice(entry->Size) : EmptyReal;
        const double piece = current ? current->MaterialWaterVolume(entry->Size) : EmptyReal;
        // The empty marker is kept apart from the multiplication, since the product could no
        // longer be recognised as empty. A unit price of 12.50 and a merged count of 4 give 50.00.
        const double price = IsEmptyReal(unit) ? EmptyReal : unit * entry->Count;
        const double v = IsEmptyReal(piece) ? EmptyReal : piece * entry->Count;
        sum->Add(price, v, entry->Count);
        total->Add(price, v, entry->Count);
    }
    AtInsert(GetCount(), sum);
    WaterVolume = IsEmptyReal(total->V) ? 0 : total->V;
    if (groups >= 2) AtInsert(GetCount(), total.release());
}

// --- the bill

TMaterialy::TMaterialy()
    : Radiators(std::make_unique<TMGrzColl>()), Pipes(std::make_unique<TMRuryColl>()),
      Fittings(std::make_unique<TMDztColl>())
{
}

TMaterialy::~TMaterialy() = default;
TMaterialy::TMaterialy(TMaterialy&&) noexcept = default;
TMaterialy& TMaterialy::operator=(TMaterialy&&) noexcept = default;

void TMaterialy::AddRadiator(uint8_t series, uint8_t row, const std::string& typeText, uint8_t connection,
                             uint16_t sizeRow, const TDKGrz0* item)
{
    // The entry stores the pointer, and Finish and GetText read the item again, so it has to
    // outlive the bill's rows.
    if (!item) return;
    const TDKRur0* pipes = MaterialSeries(series);
    auto* entry = new TMGrz();
    entry->Series = series;
    // Keeps the size code of the pipe row; without a series, or with a row it does not have, the
    // row number itself is stored.
    entry->Size = SizeByte(pipes && pipes->IsRowIndex(row) ? pipes->GetSizeCode(row) : row);
    entry->Item = item;
    entry->SizeIndex = sizeRow;
    entry->Connection = connection;
    entry->TypeText = typeText;
    Radiators->Insert(entry);
}

void TMaterialy::AddPipe(uint8_t series, uint8_t row, double length)
{
    // Written as a negation so that NaN is turned away along with zero and negative lengths.
    if (series >= MLastSeries || !(length > 0)) return;
    auto* entry = new TMRury();
    entry->Series = series;
    entry->Size = row;
    entry->Length = length;
    Pipes->Insert(entry);
}

// Sizes go in as wanted and come back as chosen: with two sizes each goes through MapSize, with
// one through SelectedSize. With subItems set, the item's parts are entered too, and their parts
// in turn, each with the same count.
void TMaterialy::AddFittingEntry(uint8_t series, int32_t& size, int32_t* size2, const TDKDzt0* item, int32_t count,
                                 double parameter, const std::string& catNumber, bool subItems)
{
    auto* entry = new TMDzt();
    entry->Series = series;
    entry->Item = item;
    entry->Count = count;
    entry->CatNumber = catNumber;
    // The conversions keep what the item chose: the item is the caller's placement data.
    auto* own = const_cast<TDKDzt0*>(item);
    if (size2) {
        size = own->MapSize(0, false, size);
        *size2 = own->MapSize(1, false, *size2);
        entry->Size2 = SizeByte(*size2);
    } else {
        // The sign is dropped before the choice; the unset size -32768 arrives as 32768, which an
        // int32_t still holds.
        size = item->SelectedSize(std::abs(size));
    }
    entry->Size = SizeByte(size);
    if (item->GetFlags() & MParameterFlag) entry->Parameter = item->MaterialParameter();
    // Comes after the item's own parameter, so that a value from the caller overrides it.
    if (!IsEmptyReal(parameter)) entry->Parameter = parameter;
    // The list may merge and delete the entry, so only item and own are used from here on.
    Fittings->Insert(entry);
    if (!subItems) return;
    for (int slot = 0; slot < 2; ++slot) {
        const TDKDzt0* sub = TakePart(own->PartItem(series, slot + 1));
        if (!sub) continue;
        // A fresh variable for each part, because the call writes the chosen size back into it.
        int32_t subSize = MEmptySize16;
        AddFittingEntry(series, subSize, nullptr, sub, count, EmptyReal, {}, true);
    }
}

void TMaterialy::AddFittingSized(uint8_t series, int32_t& size, int32_t& size2, const TDKDzt0* item, int32_t count,
                                 double parameter, const std::string& catNumber)
{
    // Items that are not listed parts, or whose symbol begins with a hyphen, add nothing, and
    // neither do their parts or links.
    if (!item || !item->IsListedPart() || item->GetSymbol().starts_with("-")) return;
    const bool second = size2 != 255 && size2 != EmptyInt;
    // Passes false for the parts, since the loop below enters them with a count of its own.
    AddFittingEntry(series, size, second ? &size2 : nullptr, item, count, parameter, catNumber, false);
    // A manifold set brings its parts once per outlet row's number, not per placement.
    const auto* manifold = dynamic_cast<const TDztZesMatRozdzDat*>(item);
    // A set with 6 outlets placed with a count of 2 enters its parts with 6, not 12.
    const int32_t subCount = manifold ? manifold->GetOutletCount() : count;
    for (int slot = 0; slot < 2; ++slot) {
        const TDKDzt0* sub = TakePart(const_cast<TDKDzt0*>(item)->PartItem(series, slot + 1));
        if (!sub) continue;
        int32_t subSize = MEmptySize16;
        AddFittingEntry(series, subSize, nullptr, sub, subCount, EmptyReal, {}, true);
    }
    AddLinkedFittings(item, series, count);
}

void TMaterialy::AddFitting(uint8_t series, uint8_t& row, const TDKDzt0* item, int32_t count, double parameter,
                            const std::string& catNumber)
{
    int32_t size = row;
    int32_t none = 255;
    AddFittingSized(series, size, none, item, count, parameter, catNumber);
    // Hands the chosen size back in a byte, 255 when it does not fit. A refused item leaves row as
    // it was.
    row = SizeByte(size);
}

void TMaterialy::AddLinkedFittings(const TKatItem* item, uint8_t series, int32_t count)
{
    const auto* fitting = dynamic_cast<const TDKDzt0*>(item);
    if (!fitting || !DaneKat) return;
    const std::string link = fitting->LinkText();

    // A link reads as a >, optionally * and one digit, then names parted by bars. For ">*3A|B" the
    // multiplier is 3 and the names are A and B; with a count of 2 the first one found is entered
    // 6 times.
    if (!link.starts_with(">")) return;
    int32_t multiplier = 1;
    size_t from = 1;
    if (link.size() > 2 && link[1] == '*') {
        multiplier = link[2] - '0';
        from = 3;
    }
    std::string rest = link.substr(from);
    while (!rest.empty()) {
        const size_t bar = rest.find('|');
        const std::string name = Trim(rest.substr(0, bar));
        rest = bar == std::string::npos ? std::string() : rest.substr(bar + 1);
        // The fittings index, through the items already read from it.
        TDKDzt0* linked = name.empty() ? nullptr : DaneKat->FindFitting(name);
        // The names are alternatives: an empty or unknown one passes the turn to the next, and the
        // return below stops after the first hit.
        if (!linked) continue;
        int32_t size = MEmptySize16;
        const uint32_t mask = linked->GetSizeMask();
        // Takes the lowest of the 20 size bits, so a mask of binary 1100 gives 2; with none set
        // the size stays unset.
        for (int k = 0; k < 20; ++k)
            if (mask & (1u << k)) {
                size = k;
                break;
            }
        const int32_t n = count * multiplier;
        // Links of the linked fitting are not followed, so fittings that name each other cannot
        // loop.
        AddFittingEntry(series, size, nullptr, linked, n, EmptyReal, {}, false);
        for (int slot = 0; slot < 2; ++slot) {
            const TDKDzt0* sub = TakePart(linked->PartItem(series, slot + 1));
            if (!sub) continue;
            int32_t subSize = MEmptySize16;
            AddFittingEntry(series, subSize, nullptr, sub, n, EmptyReal, {}, false);
        }
        return;
    }
}

const TDKDzt0* TMaterialy::TakePart(TDKDzt0* part)
{
    // Parts that are placement data are gathered in FParts, because entries go on pointing at
    // them. Each result of PartItem should pass through here once; other parts are handed on
    // unrecorded.
    if (part && part->IsPlacementData()) FParts.emplace_back(part);
    return part;
}

// The lists do not depend on each other, so their order is free. A second call would cast the
// inserted headings and totals to entries.
void TMaterialy::Finish()
{
    Radiators->Finish();
    Pipes->Finish();
    Fittings->Finish();
}
