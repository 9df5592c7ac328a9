#include "catalog16/Dzt0.h"

#include <array>
#include <cmath>

#include "foundation/FGlyphs.h"
#include "foundation/EmptyValues.h"
#include "foundation/Expr16.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox16.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

constexpr int16_t v16::StandardDns[v16::StandardDnCount] = {10, 15, 20, 25, 32, 40, 50, 65, 80, 100, 125, 150, 200, 250, 300, 350, 400, 450, 500};

TDztHolderLinks DztHolder;

namespace {

constexpr int DztMsgOther = 54013;
constexpr int DztMsgWasher = 54098;
constexpr int DztLastBuiltInKind = 84;
constexpr size_t DztProducerLength = 11;
constexpr uint16_t DztWasherKind = 105;

const char* const DztKindGlyphs[DztLastBuiltInKind + 1] = {
    "gl_Dzt",
    "gl_DztZawor",
    "gl_DztZaworKol",
    "gl_DztZaworSkosny",
    "gl_DztZaworSkosnyKol",
    "gl_DztZaworKulowy",
    "gl_DztZaworKulowyKoln",
    "gl_DztRdP",
    "gl_DztRdPKol",
    "gl_DztRG",
    "gl_DztRGKol",
    "gl_DztPrzepluwom",
    "gl_DztZaworZwr",
    "gl_DztZaworZwrKoln",
    "gl_DztZaworTermost",
    "gl_DztZaworGrzZas",
    "gl_DztZaworGrzPow",
    "gl_DztZaworTermZesp",
    "gl_DztZaworGrzZesp",
    "gl_DztFiltr",
    "gl_DztOdmulacz",
    "gl_DztKolano90",
    "gl_DztLuk90",
    "gl_DztKolano45",
    "gl_DztLuk45",
    "gl_DztKompU",
    "gl_DztKompM",
    "gl_DztRed",
    "gl_DztRoz",
    "gl_DztObejscie",
    "gl_DztOdsadzka",
    "gl_DztRozdz",
    "gl_DztRozdzZaw",
    "gl_DztRozdzRur",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_DztZaworGrzZespDol",
    "gl_DztDystrGrzTerm",
    "gl_DztDystrGrzTermS",
    "gl_DZTZaworGrzVK",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt",
    "gl_DztZawor3D",
    "gl_DztZawor3DKoln",
    "gl_DztZawor4D",
    "gl_DztZawor4DKoln",
    "gl_DztZawor2D",
    "gl_DztZawor2DKoln",
    "gl_DztZaworTermost1Rur",
    "gl_DztZaworGrzZas1Rur",
    "gl_DztZaworGrzPow1Rur",
    "gl_DztZaworTermZesp1Rur",
    "gl_DztZaworGrzZesp1Rur",
    "gl_DztZaworGrzZespDol1Rur",
    "gl_DztDystrGrzTerm1Rur",
    "gl_DztDystrGrzTermS1Rur",
    "gl_DZTZaworGrzVK1Rur",
    "gl_DztZaworTerm3D1Rur",
    "gl_DZTModulPomp",
    "gl_DztModulPompByp",
    "gl_DztModulPomp3D",
    "gl_DztModulPomp3DByp",
    "gl_DztModulPomp4D",
    "gl_DztModulPomp4DByp",
    "gl_Dzt",
    "gl_Dzt",
    "gl_DZTRozdzGrzCU",
    "gl_DZTRozdzGrz",
    "gl_Dzt",
    "gl_Dzt",
    "gl_Dzt"
};

bool DztKindIn(int kind, std::initializer_list<std::pair<int, int>> ranges)
{
    for (const auto& [lo, hi] : ranges)
        if (kind >= lo && kind <= hi) return true;
    return false;
}

// The lowest size index set in the mask among 0 to 18; 255 for none.
int DztLowestStandardSize(uint32_t mask)
{
    for (int i = 0; i < v16::StandardDnCount; ++i)
        if (mask & (1u << i)) return i;
    return NoSize;
}

}  // namespace

int16_t v16::StandardDn(int index) { return index >= 0 && index < StandardDnCount ? StandardDns[index] : int16_t(-32768); }

int v16::StandardDnIndex(int dn)
{
    constexpr int largest = 500;
    static_assert(StandardDns[StandardDnCount - 1] == largest);
    static constexpr auto indexes = [] {
        std::array<uint8_t, largest + 1> table{};
        table.fill(NoSize);
        for (int i = 0; i < StandardDnCount; ++i) table[static_cast<size_t>(StandardDns[i])] = static_cast<uint8_t>(i);
        return table;
    }();
    return dn >= 0 && dn <= largest ? indexes[static_cast<size_t>(dn)] : NoSize;
}

std::string FittingKindName(int32_t kind)
{
    if (kind >= 1000 && kind != 65535) {
        const std::string name = DztHolder.CatalogKindName ? DztHolder.CatalogKindName(kind) : std::string();
        return name.empty() ? LoadResStr16(DztMsgOther) : name;
    }
    if (kind >= 0 && kind <= DztLastBuiltInKind) return LoadResStr16(DztMsgOther + kind);
    switch (kind) {
    case 106: return LoadResStr16(54102);
    case 181: return LoadResStr16(54099);
    case 182:
    case 188: return LoadResStr16(54100);
    case 183: return LoadResStr16(54101);
    default: return LoadResStr16(DztMsgOther);
    }
}

std::string FittingKindGlyphName(int32_t kind)
{
    if (kind >= 0 && kind <= DztLastBuiltInKind) return DztKindGlyphs[kind];
    switch (kind) {
    case 181: return "gl_DztRozdz2Boczny";
    case 182:
    case 188: return "gl_DztRozdz2DolnyGora";
    case 183: return "gl_DztRozdz2DolnyGoraDol";
    case 184: return "gl_DztKompM";
    default: return "gl_Dzt";
    }
}

const TBitmap* FittingKindGlyph(int32_t kind)
{
    if (kind >= 1000 && kind != 65535 && DztHolder.CatalogKindGlyph)
        if (const TBitmap* glyph = DztHolder.CatalogKindGlyph(kind)) return glyph;
    return GlyphsResGlyph(FittingKindGlyphName(kind));
}

bool ParseKvSymbol(const std::string& symbol, double& kv)
{
    if (symbol.compare(0, 3, "KV=") != 0 || symbol.size() < 3) return false;
    const std::string rest = Utf8Left(symbol.substr(3), 252);
    double v = EmptyReal;
    if (Trim(rest).empty() || !TryStrToReal(rest, v) || v == EmptyReal) {
        kv = EmptyReal;
        return false;
    }
    kv = std::clamp(v, -1.7e38, 1.7e38);
    return true;
}

std::string FormatValue7(double value)
{
    if (value == EmptyReal) return std::string(7, ' ');
    return FloatToStrW(7, value < 100 ? 3 : (value < 10000 ? 2 : 0), value);
}

std::string FormatSettingValue(int width, double value)
{
    std::string text;
    if (value == EmptyReal) {
        text = std::string(6, ' ');
    } else if (value >= 9000) {
        return FloatToStrW(6, 0, value);
    } else if (value >= 0) {
        text = FloatToStrFit(4, value);
        if (text.find('.') != std::string::npos) {
            while (!text.empty() && text.back() == '0') text.pop_back();
            if (!text.empty() && text.back() == '.') text.pop_back();
        }
    } else {
        // A short text coded in the value: each pair of decimal digits, lowest first, is a
        // character of code pair + 32.
        auto n = static_cast<int64_t>(std::nearbyint(std::fabs(value)));
        std::string bytes;
        for (; n > 0; n /= 100) bytes += static_cast<char>(n % 100 + 32);
        text = StrPadRight(AnsiToUtf8(bytes), 6);
    }
    return StrPadRight(text, width);
}

double FloorToStep(double value, double step) { return step * std::trunc(value / (step - 1e-8)); }

double CeilToStep(double value, double step) { return step * std::trunc(value / (step - 1e-8) + 0.9999999); }

// --- TDKDzt0

TDKDzt0::~TDKDzt0() { PipeSeries = nullptr; }

void TDKDzt0::Load(TObjectStream16& s)
{
    TKatItem::Load(s);
    SetTag(0);
    Link = nullptr;
    SecondLink = nullptr;
    LinkList.clear();
    FLinkText.clear();
    FSecondLinkText.clear();
    ChosenSize = NoSize;
    FixedSize = NoSize;
}

void TDKDzt0::Store(TObjectStream16& s) { TKatItem::Store(s); }

void TDKDzt0::DescriptionLine(int, std::string& text) { text.clear(); }

bool TDKDzt0::IsListedPart() const
{
    const int kind = GetTypeCode();
    return !(GetFlags() & (1u << 30)) && !DztKindIn(kind, {{33, 39}, {83, 84}, {106, 106}});
}

void TDKDzt0::ResolveLinks(TKat0* catalog)
{
    if (FLinksResolved) return;
    FLinksResolved = true;
    PipeSeries = DztHolder.SeriesBeingLoaded ? DztHolder.SeriesBeingLoaded() : nullptr;
    const std::string first = Trim(FLinkText.substr(0, FLinkText.find(';')));
    Link = nullptr;
    if (first.empty() || first[0] == '>') return;
    const bool local = PipeSeries || (DztHolder.RadiatorFileLoading && DztHolder.RadiatorFileLoading());
    if (local)
        Link = catalog ? dynamic_cast<TDKDzt0*>(catalog->FindBySymbol(first)) : nullptr;
    else if (DztHolder.FindFitting)
        Link = DztHolder.FindFitting(first);
    // A link whose target is missing keeps its text, so that writing the item keeps it too.
    if (Link) {
        FLinkText.clear();
        FLinkConsumed = true;
    }
}

void TDKDzt0::ResolveSecondLink(TKat0*)
{
    if (FSecondLinkResolved) return;
    FSecondLinkResolved = true;
    SecondLink = nullptr;
    if (!Trim(FSecondLinkText).empty()) FSecondLinkText.clear();
}

double TDKDzt0::PressureLoss(int size, double flow)
{
    const double q = flow / Kv(size, flow);
    return q * q * 100000.0;
}

double TDKDzt0::PressureLossAtSetting(int size, double, double flow) { return TDKDzt0::PressureLoss(size, flow); }

double TDKDzt0::PresetLoss(int size, double setting, double flow)
{
    return PressureLossAtSetting(size, setting, flow) - PressureLoss(size, flow);
}

double TDKDzt0::PressureLossFor(int size, double setting, double flow, double)
{
    return PressureLossAtSetting(size, setting, flow);
}

int TDKDzt0::MemberForEnd(TDKDzt0*& item, int)
{
    item = this;
    return 0;
}

double TDKDzt0::SizeLimit(int) const { return EmptyReal; }

void TDKDzt0::DescriptionLine2(std::string& text) { text = StrPadRight(SymbolOrWasher(), 12) + "¦" + std::string(9, ' '); }

TDKDzt0* TDKDzt0::FinalSecondLinkItem() const
{
    if (!SecondLink) return nullptr;
    TDKDzt0* further = SecondLink->FinalSecondLinkItem();
    return further ? further : SecondLink;
}

bool TDKDzt0::UsesStandardDnsAt(int end) const { return !(PipeSeries && ConnectionKind(end) < 3); }

int16_t TDKDzt0::DnAt(int end, int size) const
{
    if (UsesStandardDnsAt(end)) return v16::StandardDn(size);
    return DztHolder.SeriesRowDn ? DztHolder.SeriesRowDn(PipeSeries, size) : int16_t(-32768);
}

int TDKDzt0::DnIndexOf(double dn) const
{
    const auto d = static_cast<int>(std::nearbyint(dn));
    if (UsesStandardDnsAt(0)) return StandardSizeFor(d);
    const uint32_t mask = GetSizeMask();
    const int row = DztHolder.SeriesRowForDn ? DztHolder.SeriesRowForDn(PipeSeries, d) : NoSize;
    return row >= 0 && row < 32 && (mask & (1u << row)) ? row : NoSize;
}

bool TDKDzt0::FindDnIndex(int& index, double dn) const
{
    if (std::nearbyint(dn) == 0) {
        index = NoSize;
        return true;
    }
    index = DnIndexOf(dn);
    return index != NoSize;
}

int TDKDzt0::StandardSizeFor(int dn) const
{
    const int index = v16::StandardDnIndex(dn);
    return index != NoSize && (GetSizeMask() & (1u << index)) ? index : NoSize;
}

bool TDKDzt0::OffersDn(double dn) const { return DnIndexOf(dn) != NoSize; }

std::string TDKDzt0::SymbolOrWasher() const { return GetTypeCode() == DztWasherKind ? LoadResStr16(DztMsgWasher) : GetSymbol(); }

std::string TDKDzt0::LinkListText() const
{
    std::string text;
    for (const std::string& entry : LinkList) text += (text.empty() ? "" : ", ") + entry;
    return text;
}

bool TDKDzt0::InLinkList(const std::string& text) const
{
    const std::string key = AnsiUpperCase(Trim(text));
    for (const std::string& entry : LinkList)
        if (entry == key) return true;
    return false;
}

// --- TDKDzt

void TDKDzt::Load(TObjectStream16& s)
{
    TDKDzt0::Load(s);
    Symbol = ReadKatSymbol16(s);
    Description = s.ReadStr();
    Producer = ApplyProducerMarker(s.ReadStr(), DztProducerLength);
    Text4 = s.ReadStr();
    FLinkText = s.ReadStr();
    FSecondLinkText = s.ReadStr();
    FittingFlags = ReadValue16<uint32_t>(s);
    SizeMask = ReadValue16<uint32_t>(s);
    InletConnection = ReadValue16<uint8_t>(s);
    OutletConnection = ReadValue16<uint8_t>(s);
    HeadCode = ReadValue16<uint8_t>(s);
    Options = ReadValue16<uint8_t>(s);
    CompanionSymbol = s.ReadStr();

    size_t start = 0;
    while (start <= FLinkText.size()) {
        const size_t end = std::min(FLinkText.find(';', start), FLinkText.size());
        const std::string entry = Trim(FLinkText.substr(start, end - start));
        if (!entry.empty()) LinkList.push_back(entry);
        start = end + 1;
    }
    const int kind = GetTypeCode();
    if (HeadCode != 255 && HeadCode != 0 && DztKindIn(kind, {{14, 18}, {40, 43}, {62, 70}})) HeadCode = 1;
    if (Description.compare(0, 3, "#CU") == 0) Options |= 2;
    if (!Description.empty() && (Description[0] == '-' || Description[0] == '~')) Description[0] = ' ';
}

void TDKDzt::Store(TObjectStream16& s)
{
    TDKDzt0::Store(s);
    s.WriteStr(Symbol);
    s.WriteStr(Description);
    // The marker read off the producer goes back in front of it.
    std::string marker;
    if (Marker1)
        marker = "-";
    else if (Marker2)
        marker = "~";
    else if (Marker3)
        marker = "^";
    else if (!Visible && GetTypeCode() != KatReplacementType)
        marker = ">";
    s.WriteStr(marker + Producer);
    s.WriteStr(Text4);
    s.WriteStr(FLinkConsumed && Link ? Link->GetSymbol() : FLinkText);
    s.WriteStr(FSecondLinkText);
    WriteValue16<uint32_t>(s, FittingFlags);
    WriteValue16<uint32_t>(s, SizeMask);
    WriteValue16<uint8_t>(s, InletConnection);
    WriteValue16<uint8_t>(s, OutletConnection);
    WriteValue16<uint8_t>(s, HeadCode);
    WriteValue16<uint8_t>(s, Options);
    s.WriteStr(Companion ? Companion->GetSymbol() : CompanionSymbol);
}

void TDKDzt::DescriptionLine(int, std::string& text)
{
    text.clear();
    if (!(FittingFlags & 0x200)) return;
    text = std::string(21, ' ') + "¦ " + StrPadRight(Symbol, 12) + std::string(41, ' ') + "¦" + std::string(8, ' ');
}

void TDKDzt::ResolveSecondLink(TKat0* catalog)
{
    if (FSecondLinkResolved) return;
    TDKDzt0::ResolveSecondLink(catalog);
    if (!PipeSeries || Trim(CompanionSymbol).empty()) return;
    Companion = DztHolder.FindCompanion ? DztHolder.FindCompanion(PipeSeries, CompanionSymbol) : nullptr;
    if (Companion) CompanionSymbol.clear();
}

uint32_t TDKDzt::ConnectableSizes() const
{
    if (FittingFlags & (1u << 6)) return 0xFFFF;
    const uint32_t offered = GetSizeMask();
    if (FittingFlags & (1u << 26)) {
        const int lowest = DztLowestStandardSize(offered);
        return lowest == NoSize ? offered : offered | ((1u << lowest) - 1);
    }
    return offered;
}

int TDKDzt::NearestSize(int i) const
{
    const uint32_t offered = GetSizeMask();
    for (int k = std::min(i, 31); k >= 0; --k)
        if (offered & (1u << k)) return k;
    for (int k = std::max(i + 1, 0); k <= 15; ++k)
        if (offered & (1u << k)) return k;
    return NoSize;
}

int TDKDzt::MemberForEnd(TDKDzt0*& item, int end)
{
    item = this;
    if (!(FittingFlags & static_cast<uint32_t>(end | 4))) return end == 1 ? 1 : (end == 2 ? 2 : 0);
    if (!HasMembers() || (FittingFlags & 3) != 3) return 0;
    for (int i = 0; i < MemberCount(); ++i) {
        TDKDzt0* m = Member(i);
        const uint32_t f = m ? m->GetFlags() : 0;
        if ((end == 1 && (f & 1) && !(f & 2)) || (end == 2 && (f & 2) && !(f & 1))) {
            item = m;
            break;
        }
    }
    return 0;
}

int TDKDzt::EffectiveSize(int size, int mode) const
{
    if (mode == 1) return size;
    if (!(FittingFlags & ((1u << 6) | (1u << 26)))) return size;
    const int kind = GetTypeCode();
    const bool regulating = DztKindIn(kind, {{56, 61}});
    if (DztKindIn(kind, {{1, 6}, {14, 18}, {40, 43}, {56, 61}}) && ((FittingFlags & 0x800) || regulating))
        return DztLowestStandardSize(GetSizeMask());
    return size;
}

int TDKDzt::ConnectionKind(int end) const
{
    const int raw = RawConnectionKind(end);
    return raw == 6 ? 3 : raw;
}

int TDKDzt::RawConnectionKind(int end) const
{
    if (end < 0 || end > 2) RaiseRunError16(201);
    return end == 0 ? InletConnection : OutletConnection;
}
