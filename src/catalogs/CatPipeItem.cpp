#include "catalogs/CatPipeItem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "datafw/CustomCat.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DztItemBase.h"
#include "catalogs/DztRows.h"
#include "foundation/ErrorsWriter.h"
#include "foundation/FileRoutines.h"
#include "foundation/FileVerInfo.h"
#include "foundation/Formatting.h"
#include "foundation/HeatCarrier.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjCollection.h"
#include "foundation/UndoBase.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The specific heat of water that the heat output of a pipe run takes, J/(kg K).
constexpr double kPipeWaterSpecificHeat = 4186;
constexpr int32_t kPipeColebrookRounds = 50;
// Smallest current row record: two empty strings, DngInd, Dnom, 11 reals, 2 integers, 2 reals, flags.
constexpr int64_t kPipeRowMinBytes = 2 + 2 + 1 + 4 + 11 * 8 + 2 * 4 + 2 * 8 + 2;
constexpr uint16_t kPipeOlderRowBytes = 55;
constexpr int32_t kPipeSymbolBytes = 21;
constexpr int32_t kPipeReservedRecords = 20;
constexpr int32_t kPipeMsgNoReducer = 198457;
constexpr int32_t kPipeMsgNoExpander = 198458;
constexpr uint16_t kPipeOlderDnIsOuter = 0x4000;
constexpr uint16_t kPipeOlderNoJointing = 0xFFFF;

std::unique_ptr<TFileVerInfo> gPipeSignature;
int gPipeUnitInits = 0;

double PipeToMm(double V) { return IsEmptyReal(V) ? EmptyReal : V * 1000; }
double PipeFromMm(double V) { return IsEmptyReal(V) ? EmptyReal : V * 0.001; }

// Fittings of these kinds carry a local-resistance name of the pipe module.
bool PipeResistanceKind(int32_t Typ) { return (Typ >= 21 && Typ <= 30) || Typ == 33 || Typ == 39 || Typ == 105; }

// The fittings catalogs hold Polish symbols as read from their files: their code page 1250
// bytes may have been read as code page 1251 ("ŁUK90" as "ЈUK90"). The symbol is looked up
// as given and in the other reading.
std::string PipeRecodeSymbol(const std::string& Symbol, TCodePage From, TCodePage To)
{
    const std::string bytes = Utf8ToCodePage(Symbol, From);
    if (CodePageToUtf8(bytes, From) != Symbol) return {};
    return CodePageToUtf8(bytes, To);
}

void PipeCopyCatalog(const TCat& From, TCat& To)
{
    auto& from = const_cast<TCat&>(From);
    To.FreeItems();
    for (int32_t i = 0; i < from.GetCount(); ++i) {
        TStreamableObject* copy = nullptr;
        from.GetItem(i)->GetCopy(copy);
        To.AddItem(static_cast<TCatItem*>(copy), false);
    }
}

double PipeRunHeat(double C1, double C2, double M, double D, double L, double T1, double T2, double MassFlow)
{
    const double cp = kPipeWaterSpecificHeat;
    const double dt = T1 - T2;
    const double x = 1 + M * C1 * std::pow(D, C2) * L * std::pow(std::fabs(dt), M) / (cp * MassFlow);
    return (1 - std::pow(x, -1 / M)) * MassFlow * cp * dt;
}

}  // namespace

TCatItem* FindPolishSymbol(TCustomCat& Cat, const std::string& Symbol)
{
    if (TCatItem* item = Cat.FindBySymbol(Symbol, false)) return item;
    for (const auto& [from, to] : {std::pair{TCodePage::Cp1250, TCodePage::Cp1251},
                                   std::pair{TCodePage::Cp1251, TCodePage::Cp1250}}) {
        const std::string other = PipeRecodeSymbol(Symbol, from, to);
        if (!other.empty() && other != Symbol)
            if (TCatItem* item = Cat.FindBySymbol(other, false)) return item;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TPipeDnItem

TPipeDnItem::TPipeDnItem(TObjectStream& S)
{
    SetSymbol(S.ReadStr());
    SetCatSymbol(S.ReadStr());
    DngInd = S.ReadByte();
    Dnom = S.ReadInteger();
    for (double* v : {&Dout, &Dins, &ItemPrice, &D_WminCH, &D_WminH2O, &D_WmaxCH, &D_WmaxH2O, &D_WmaxH2ODIN,
                      &D_LOPMax, &D_WminCyr, &D_WmaxCyr})
        *v = S.ReadDouble();
    D_RmaxH2O = S.ReadInteger();
    D_RmaxCyr = S.ReadInteger();
    LRollMax = S.ReadDouble();
    LBarMax = S.ReadDouble();
    RowFlags = S.ReadWord();
}

void TPipeDnItem::Store(TObjectStream& S)
{
    S.WriteStr(FSymbol);
    S.WriteStr(FCatSymbol);
    S.WriteByte(DngInd);
    S.WriteInteger(Dnom);
    for (double v : {Dout, Dins, ItemPrice, D_WminCH, D_WminH2O, D_WmaxCH, D_WmaxH2O, D_WmaxH2ODIN, D_LOPMax,
                     D_WminCyr, D_WmaxCyr})
        S.WriteDouble(v);
    S.WriteInteger(D_RmaxH2O);
    S.WriteInteger(D_RmaxCyr);
    S.WriteDouble(LRollMax);
    S.WriteDouble(LBarMax);
    S.WriteWord(RowFlags);
}

void TPipeDnItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TPipeDnItem;
    auto& t = static_cast<TPipeDnItem&>(*Target);
    t.FSymbol = FSymbol;
    t.FCatSymbol = FCatSymbol;
    t.DngInd = DngInd;
    t.Dnom = Dnom;
    t.Dout = Dout;
    t.Dins = Dins;
    t.AddLayType = AddLayType;
    t.DaddLay = DaddLay;
    t.LamdaAddLay = LamdaAddLay;
    t.ItemPrice = ItemPrice;
    t.D_WminCH = D_WminCH;
    t.D_WminH2O = D_WminH2O;
    t.D_WminCyr = D_WminCyr;
    t.D_WmaxCH = D_WmaxCH;
    t.D_WmaxH2O = D_WmaxH2O;
    t.D_WmaxCyr = D_WmaxCyr;
    t.D_WmaxH2ODIN = D_WmaxH2ODIN;
    t.LRollMax = LRollMax;
    t.LBarMax = LBarMax;
    t.D_LOPMax = D_LOPMax;
    t.D_RmaxH2O = D_RmaxH2O;
    t.D_RmaxCyr = D_RmaxCyr;
    t.RowFlags = RowFlags;
}

bool TPipeDnItem::IsEmpty() const
{
    for (double v : {Dout, Dins, DaddLay, LamdaAddLay, ItemPrice, D_WminCH, D_WminH2O, D_WmaxCH, D_WmaxH2O,
                     D_WmaxH2ODIN, LRollMax, LBarMax, D_LOPMax})
        if (!IsEmptyReal(v)) return false;
    return FSymbol.empty() && FCatSymbol.empty() && DngInd == 255 && Dnom == EmptyInt && AddLayType == 255 &&
           RowFlags == 0;
}

void TPipeDnItem::SetSymbol(const std::string& Value) { FSymbol = Trim(Value); }

void TPipeDnItem::SetCatSymbol(const std::string& Value) { FCatSymbol = Trim(Value); }

std::string TPipeDnItem::GetSize()
{
    std::string text;
    if (!Owner) return text;
    for (int32_t i = 0; i < Owner->DnCount(); ++i)
        if (Owner->DnItem(i) == this) Owner->DnText(i, true, text);
    return text;
}

double TPipeDnItem::GetDoutmm() const { return PipeToMm(Dout); }
void TPipeDnItem::SetDoutmm(double Value) { Dout = PipeFromMm(Value); }
double TPipeDnItem::GetDinsmm() const { return PipeToMm(Dins); }
void TPipeDnItem::SetDinsmm(double Value) { Dins = PipeFromMm(Value); }

int32_t TPipeDnItem::GetAddLayType() const { return AddLayType == 255 ? EmptyInt : AddLayType; }

void TPipeDnItem::SetAddLayType(int32_t Value)
{
    AddLayType = Value < 0 || Value > 254 ? uint8_t{255} : static_cast<uint8_t>(Value);
}

double TPipeDnItem::GetCapacity() const
{
    return IsEmptyReal(Dins) ? EmptyReal : std::numbers::pi * Dins * Dins / 4;
}

double TPipeDnItem::GetCapacityL() const
{
    const double c = GetCapacity();
    return IsEmptyReal(c) ? EmptyReal : 1000 * c;
}

double TPipeDnItem::GetWeight() const
{
    if (!Owner || IsEmptyReal(Dins) || IsEmptyReal(Dout) || Owner->Ro == EmptyInt) return EmptyReal;
    return std::numbers::pi * (Dout * Dout - Dins * Dins) / 4 * Owner->Ro;
}

double TPipeDnItem::GetLMax() const
{
    if (IsEmptyReal(LRollMax)) return LBarMax;
    if (IsEmptyReal(LBarMax)) return LRollMax;
    return std::max(LRollMax, LBarMax);
}

double TPipeDnItem::GetLOPMax() const { return IsEmptyReal(D_LOPMax) ? LRollMax : D_LOPMax; }

namespace {

int32_t PipeRowKind(const TPipeDnItem& Row) { return Row.Owner ? Row.Owner->GetTyp() : EmptyInt; }

}  // namespace

double TPipeDnItem::GetWminCH() const
{
    const double v = IsEmptyReal(D_WminCH) ? Dins : D_WminCH;
    return IsEmptyReal(v) ? EmptyReal : std::min(v, 0.5);
}

double TPipeDnItem::GetWmaxCH() const
{
    if (!IsEmptyReal(D_WmaxCH)) return D_WmaxCH;
    if (IsEmptyReal(Dins)) return EmptyReal;
    if (PipeRowKind(*this) == ptCopper) return Dins < 0.03 ? 0.3 : 0.5;
    return 10 * Dins;
}

double TPipeDnItem::GetWminH2O() const
{
    if (!IsEmptyReal(D_WminH2O)) return D_WminH2O;
    return IsEmptyReal(Dins) ? EmptyReal : 0.2;
}

double TPipeDnItem::GetWmaxH2O() const
{
    if (!IsEmptyReal(D_WmaxH2O)) return D_WmaxH2O;
    if (IsEmptyReal(Dins)) return EmptyReal;
    switch (PipeRowKind(*this)) {
    case ptPlastic: return Dins < 0.04 ? 2.0 : 1.5;
    case ptCopper: return 1.5;
    default: return Dins < 0.05 ? 1.5 : 1.0;
    }
}

double TPipeDnItem::GetWminCyr() const { return IsEmptyReal(D_WminCyr) ? 0.2 : D_WminCyr; }
double TPipeDnItem::GetWmaxCyr() const { return IsEmptyReal(D_WmaxCyr) ? 1.0 : D_WmaxCyr; }
int32_t TPipeDnItem::GetRmaxH2O() const { return D_RmaxH2O == EmptyInt ? 3500 : D_RmaxH2O; }
int32_t TPipeDnItem::GetRmaxCyr() const { return D_RmaxCyr == EmptyInt ? 500 : D_RmaxCyr; }

// ---------------------------------------------------------------------------------------------
// Friction

double ColebrookFactor(double R, double Re)
{
    const double start = 1 / (-2 * std::log10(6.1 * std::pow(Re, -0.915) + 0.268 * R));
    double lambda = start * start;
    for (int32_t round = 0; round < kPipeColebrookRounds; ++round) {
        const double f = 1 / (-2 * std::log10(2.51 / (Re * std::sqrt(lambda)) + R / 3.72));
        const double next = f * f;
        if (!std::isfinite(next)) return next;
        const bool done = std::fabs(next - lambda) / next < 0.001;
        lambda = next;
        if (done) break;
    }
    return lambda;
}

int32_t PipesConnFromOlder(uint16_t Word, bool& DnIsOuter)
{
    DnIsOuter = false;
    if (Word == kPipeOlderNoJointing) return EmptyInt;
    DnIsOuter = (Word & kPipeOlderDnIsOuter) != 0;
    const int32_t code = Word & ~kPipeOlderDnIsOuter;
    switch (code) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 4;
    case 4: return 7;
    case 5: return 6;
    default: return code;
    }
}

uint16_t PipesConnToOlder(int32_t PipesConn, bool DnIsOuter)
{
    int32_t code;
    switch (PipesConn) {
    case 0: code = 0; break;
    case 1: code = 2; break;
    case 2:
    case 3: code = 1; break;
    case 4:
    case 5:
    case 8:
    case 9: code = 3; break;
    case 6: code = 5; break;
    case 7: code = 4; break;
    default: return kPipeOlderNoJointing;
    }
    return static_cast<uint16_t>(code | (DnIsOuter ? kPipeOlderDnIsOuter : 0));
}

// ---------------------------------------------------------------------------------------------
// TCatPipeItem

void TCatPipeItem::MakeMembers()
{
    FDnItems = std::make_unique<TObjectCollection>(2);
    FSets = std::make_unique<TCat>(nullptr);
    FConnections = std::make_unique<TCat>(nullptr);
    FCouplings = std::make_unique<TCat>(nullptr);
    FFittings = std::make_unique<TCat>(nullptr);
    for (TCat* cat : {FSets.get(), FConnections.get(), FCouplings.get(), FFittings.get()}) cat->SetSortModeFlag(0);
}

TCatPipeItem::TCatPipeItem()
{
    MakeMembers();
    InitSubCatalogs();
}

TCatPipeItem::TCatPipeItem(TObjectStream& S) : TSDPPicCatItem(S)
{
    MakeMembers();
    SetFamily(S.ReadStr());
    SetMaterial(S.ReadStr());
    for (int32_t* v : {&TRmax, &Tmax, &TRmin, &Tmin}) *v = S.ReadInteger();
    for (double* v : {&PRmax, &Pmax, &AlFa, &C1V, &C2V, &MV, &C1H, &C2H, &MH, &k}) *v = S.ReadDouble();
    Ro = S.ReadInteger();
    Lambda = S.ReadDouble();
    BetaConn = S.ReadDouble();
    for (int32_t* v : {&PipesConn, &AccessConn, &DnCollarMin}) *v = S.ReadInteger();
    PipeFlags = S.ReadWord();
    UsedRows = S.ReadLongWord();
    const int32_t count = DztRowBoundedCount(S, S.ReadInteger(), kPipeRowMinBytes);
    for (int32_t i = 0; i < count; ++i) {
        auto* row = new TPipeDnItem(S);
        AddRow(row);
        if (row->Dnom != EmptyInt && row->Dnom >= 12 && row->DngInd == 0) row->DngInd = 1;
    }
    for (auto& record : ReservedTexts)
        for (std::string& text : record) text = S.ReadStr();
    for (TCat* cat : {FSets.get(), FConnections.get(), FCouplings.get(), FFittings.get()}) {
        cat->OwnerItem = this;
        cat->ReadFrom(S);
    }
    NameResistanceFittings(true);
    MakeFittings45();
    for (TCat* cat : {FSets.get(), FConnections.get(), FCouplings.get(), FFittings.get()}) cat->SetSortModeFlag(0);
    InitSubCatalogs();
}

TCatPipeItem::TCatPipeItem(TObjectStream& S, TLoad16 t) : TSDPPicCatItem(S, t)
{
    MakeMembers();
    k = S.ReadReal48();
    Ro = S.ReadSmallIntEx();
    Lambda = S.ReadReal48();
    BetaConn = S.ReadReal48();
    UsedRows = S.ReadLongWord();
    for (double* v : {&C1V, &C2V, &MV, &C1H, &C2H, &MH}) *v = S.ReadReal48();
    bool dnIsOuter = false;
    PipesConn = PipesConnFromOlder(S.ReadWord(), dnIsOuter);
    SetPipeFlag(ppG_DN_DW, dnIsOuter);
    DnCollarMin = S.ReadSmallIntEx();
    SetFamily(S.ReadStr());
    // The DN block: count, count again and the record size; a longer record keeps further
    // bytes that this form does not know.
    const int32_t stored = S.ReadSmallIntEx();
    S.ReadSmallIntEx();
    const uint16_t size = S.ReadWord();
    if (size < kPipeOlderRowBytes && stored > 0) throw EObjectStream(LoadStr(SDataDamaged));
    const int32_t count = DztRowBoundedCount(S, stored == EmptyInt ? 0 : stored, std::max<int64_t>(size, 1));
    for (int32_t i = 0; i < count; ++i) {
        auto* row = new TPipeDnItem;
        AddRow(row);
        const int32_t dng = S.ReadSmallIntEx();
        row->DngInd = dng < 0 || dng > 254 ? uint8_t{255} : static_cast<uint8_t>(dng);
        row->Dnom = S.ReadSmallIntEx();
        row->Dout = S.ReadReal48();
        row->Dins = S.ReadReal48();
        row->ItemPrice = S.ReadReal48();
        row->D_WminCH = S.ReadReal48();
        row->D_WmaxCH = S.ReadReal48();
        row->SetCatSymbol(DztRowReadFixedText(S, kPipeSymbolBytes));
        if (size > kPipeOlderRowBytes) S.SetPosition(S.GetPosition() + (size - kPipeOlderRowBytes));
    }
    for (auto& record : ReservedTexts)
        for (std::string& text : record) text = S.ReadStr();
    for (TCat* cat : {FConnections.get(), FCouplings.get(), FFittings.get()}) {
        cat->OwnerItem = this;
        cat->ReadFrom16(S);
    }
    InitSubCatalogs();
}

TCatPipeItem::~TCatPipeItem()
{
    // The sub-catalogs go first: their fittings may still ask for their series.
    FFittings.reset();
    FCouplings.reset();
    FConnections.reset();
    FSets.reset();
}

void TCatPipeItem::Store(TObjectStream& S)
{
    TSDPPicCatItem::Store(S);
    S.WriteStr(FFamily);
    S.WriteStr(FMaterial);
    for (int32_t v : {TRmax, Tmax, TRmin, Tmin}) S.WriteInteger(v);
    for (double v : {PRmax, Pmax, AlFa, C1V, C2V, MV, C1H, C2H, MH, k}) S.WriteDouble(v);
    S.WriteInteger(Ro);
    S.WriteDouble(Lambda);
    S.WriteDouble(BetaConn);
    for (int32_t v : {PipesConn, AccessConn, DnCollarMin}) S.WriteInteger(v);
    S.WriteWord(PipeFlags);
    S.WriteLongWord(UsedRows);
    S.WriteInteger(DnCount());
    for (int32_t i = 0; i < DnCount(); ++i) DnItem(i)->Store(S);
    for (const auto& record : ReservedTexts)
        for (const std::string& text : record) S.WriteStr(text);
    for (TCat* cat : {FSets.get(), FConnections.get(), FCouplings.get(), FFittings.get()}) cat->Store(S);
}

void TCatPipeItem::Store16(TObjectStream& S)
{
    TSDPPicCatItem::Store16(S);
    S.WriteReal48(k);
    S.WriteSmallIntEx(Ro);
    S.WriteReal48(Lambda);
    S.WriteReal48(BetaConn);
    S.WriteLongWord(UsedRows);
    for (double v : {C1V, C2V, MV, C1H, C2H, MH}) S.WriteReal48(v);
    S.WriteWord(PipesConnToOlder(PipesConn, PipeFlag(ppG_DN_DW)));
    S.WriteSmallIntEx(DnCollarMin);
    S.WriteStr(FFamily);
    WriteBlockHeader(S, DnCount(), kPipeOlderRowBytes);
    for (int32_t i = 0; i < DnCount(); ++i) {
        TPipeDnItem& row = *DnItem(i);
        S.WriteSmallIntEx(row.DngInd == 255 ? EmptyInt : row.DngInd);
        S.WriteSmallIntEx(row.Dnom);
        // The limits go out as the values in use, so that defaults are written as numbers.
        for (double v : {row.Dout, row.Dins, row.ItemPrice, row.GetWminCH(), row.GetWmaxCH()}) S.WriteReal48(v);
        DztRowWriteFixedText(S, row.GetCatSymbol(), kPipeSymbolBytes);
    }
    for (const auto& record : ReservedTexts)
        for (const std::string& text : record) S.WriteStr(text);
    for (TCat* cat : {FConnections.get(), FCouplings.get(), FFittings.get()}) cat->Store16(S);
}

void TCatPipeItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCatPipeItem;
    TSDPPicCatItem::GetCopy(Target);
    auto& t = static_cast<TCatPipeItem&>(*Target);
    t.FFamily = FFamily;
    t.FMaterial = FMaterial;
    t.TRmax = TRmax;
    t.Tmax = Tmax;
    t.TRmin = TRmin;
    t.Tmin = Tmin;
    t.PRmax = PRmax;
    t.Pmax = Pmax;
    t.AlFa = AlFa;
    t.C1V = C1V;
    t.C2V = C2V;
    t.MV = MV;
    t.C1H = C1H;
    t.C2H = C2H;
    t.MH = MH;
    t.k = k;
    t.Ro = Ro;
    t.Lambda = Lambda;
    t.BetaConn = BetaConn;
    t.PipesConn = PipesConn;
    t.AccessConn = AccessConn;
    t.DnCollarMin = DnCollarMin;
    t.PipeFlags = PipeFlags;
    t.UsedRows = UsedRows;
    t.ReservedTexts = ReservedTexts;
    t.FDnItems->FreeAll();
    for (int32_t i = 0; i < DnCount(); ++i) {
        TStreamableObject* copy = nullptr;
        DnItem(i)->GetCopy(copy);
        t.AddRow(static_cast<TPipeDnItem*>(copy));
    }
    PipeCopyCatalog(*FSets, *t.FSets);
    PipeCopyCatalog(*FConnections, *t.FConnections);
    PipeCopyCatalog(*FCouplings, *t.FCouplings);
    PipeCopyCatalog(*FFittings, *t.FFittings);
    for (TCat* cat : {t.FSets.get(), t.FConnections.get(), t.FCouplings.get(), t.FFittings.get()})
        cat->SetSortModeFlag(0);
    t.InitSubCatalogs();
}

void TCatPipeItem::Pack()
{
    TSDPPicCatItem::Pack();
    FDnItems->Pack();
    RebuildUsedRows();
}

void TCatPipeItem::RebuildUsedRows()
{
    UsedRows = 0;
    for (int32_t i = 0; i < DnCount(); ++i)
        if (!DnItem(i)->IsEmpty()) UsedRows |= 1u << (i % 32);
}

void TCatPipeItem::InitSubCatalogs()
{
    struct TSubCat {
        TCat* Cat;
        uint32_t Caption;
        uint8_t Id;
        const char* DocMarker;
    };
    for (const TSubCat& sub : {TSubCat{FFittings.get(), 67413, 12, "¦D"}, TSubCat{FCouplings.get(), 67411, 36, "¦F"},
                               TSubCat{FConnections.get(), 67412, 8, "¦C"}, TSubCat{FSets.get(), 67414, 9, "¦S"}}) {
        sub.Cat->Caption = LoadStr(sub.Caption);
        sub.Cat->Id = sub.Id;
        sub.Cat->OwnerItem = this;
        const std::string marker = sub.DocMarker;
        sub.Cat->OnGetDocItems = [this, marker](TObject*, TCatItem* Item, TObjectCollection*& DocItems) {
            DocItems = SubItemDocItems(marker, Item);
        };
    }
}

TObjectCollection* TCatPipeItem::SubItemDocItems(const std::string& Marker, TCatItem* Item)
{
    TCatItem* doc = nullptr;
    if (!Item || !DM_CatPipes || !DM_CatPipes->FindDocItem(GetProdSymbol() + Marker + Item->GetProdSymbol(), doc))
        return nullptr;
    return doc->GetDocItems();
}

bool TCatPipeItem::MatchesText(const std::string& Text, uint32_t Options, uint64_t Data)
{
    if (TSDPPicCatItem::MatchesText(Text, Options, Data)) return true;
    const int flags = static_cast<int>(Options & 7);
    if (Data & 0x8)
        for (int32_t i = 0; i < DnCount(); ++i)
            if (TextMatches(Text, DnItem(i)->GetCatSymbol(), flags)) return true;
    // The sub-catalogs by the bits 2 to 5 of the second flag byte.
    TCat* subs[] = {FFittings.get(), FCouplings.get(), FConnections.get(), FSets.get()};
    for (int bit = 0; bit < 4; ++bit) {
        if (!(Data & (uint64_t{1} << (10 + bit)))) continue;
        TCat& cat = *subs[bit];
        for (int32_t i = 0; i < cat.GetCount(); ++i)
            if (cat.GetItem(i)->MatchesText(Text, Options, Data)) return true;
    }
    return false;
}

void TCatPipeItem::SetCat(TCustomCat* Cat)
{
    TSDPPicCatItem::SetCat(Cat);
    for (TCat* cat : {FSets.get(), FConnections.get(), FCouplings.get(), FFittings.get()}) {
        if (Cat) cat->SetDialogMode(Cat->DisplayMode);
        cat->OwnerItem = this;
        cat->AttachItems();
    }
    Reducer = FFittings->FindBySymbol("REDUKCJA", false);
    Expander = FFittings->FindBySymbol("ROZSZERZENIE", false);
    // A catalog tells an added item twice: the entries are written once for it.
    if (FReportedIn != Cat) {
        if (!Reducer) GetErrorsWriter()->AddCodeText(kPipeMsgNoReducer, GetProdSymbol());
        if (!Expander) GetErrorsWriter()->AddCodeText(kPipeMsgNoExpander, GetProdSymbol());
        FReportedIn = Cat;
    }
    if (GetProdSymbol() != "FE") NameResistanceFittings(false);
    HasCZWP = FindPolishSymbol(*FFittings, "CZWP") != nullptr;
    HasLuk45 = FindPolishSymbol(*FFittings, "ŁUK45") != nullptr;
    HasLuk90 = FindPolishSymbol(*FFittings, "ŁUK90") != nullptr;
    HasKolano45 = FindPolishSymbol(*FFittings, "KOLANO45") != nullptr;
    HasKolano90 = FindPolishSymbol(*FFittings, "KOLANO90") != nullptr;
    HasKolanoCU = FindPolishSymbol(*FFittings, "KOLANO CU") != nullptr;
    FlangedDnIndex = DnIndexOf(DnCollarMin);
}

void TCatPipeItem::NameResistanceFittings(bool Stored)
{
    if (!DM_CatPipes) return;
    for (int32_t i = 0; i < FFittings->GetCount(); ++i) {
        TCatItem* fitting = FFittings->GetItem(i);
        if (!PipeResistanceKind(fitting->GetTyp())) continue;
        std::string name;
        DM_CatPipes->LocalResistanceName(fitting->GetTyp(), name);
        // An empty name would take the fitting's own symbol away.
        if (name.empty()) continue;
        if (Stored)
            fitting->SetSecondSymbol(name);
        else
            fitting->SetD_DisplaySymbol(name);
    }
}

void TCatPipeItem::MakeFittings45()
{
    auto replace90 = [](std::string text) {
        const size_t at = text.find("90");
        if (at != std::string::npos) text.replace(at, 2, "45");
        return text;
    };
    for (const auto& [symbol45, symbol90] : {std::pair{"KOLANO45", "KOLANO90"}, std::pair{"ŁUK45", "ŁUK90"}}) {
        if (FindPolishSymbol(*FFittings, symbol45)) continue;
        TCatItem* item90 = FindPolishSymbol(*FFittings, symbol90);
        if (!item90) continue;
        TStreamableObject* copy = nullptr;
        item90->GetCopy(copy);
        auto* item45 = static_cast<TCatItem*>(copy);
        const std::string display = replace90(item90->GetDisplaySymbol());
        item45->SetProdSymbol(replace90(item90->GetProdSymbol()));
        item45->SetDescription(replace90(item90->GetDescription()));
        if (display != item45->GetProdSymbol()) item45->SetSecondSymbol(display);
        FFittings->AddItem(item45, false);
    }
}

void TCatPipeItem::ApplyToSubItems(int32_t Value)
{
    TSDPPicCatItem::ApplyToSubItems(Value);
    for (TCat* cat : {FFittings.get(), FCouplings.get()})
        for (int32_t i = 0; i < cat->GetCount(); ++i) cat->GetItem(i)->ApplyToSubItems(Value);
}

void TCatPipeItem::SetFamily(const std::string& Value) { FFamily = Trim(Value); }
void TCatPipeItem::SetMaterial(const std::string& Value) { FMaterial = Trim(Value); }
double TCatPipeItem::GetKmm() const { return PipeToMm(k); }
void TCatPipeItem::SetKmm(double Value) { k = PipeFromMm(Value); }

bool TCatPipeItem::ShowsWall()
{
    const int32_t t = GetTyp();
    return t == ptPlastic || t == ptCopper;
}

int32_t TCatPipeItem::DnCount() const { return FDnItems->Count(); }

TPipeDnItem* TCatPipeItem::DnItem(int32_t Index) const { return static_cast<TPipeDnItem*>(FDnItems->At(Index)); }

void TCatPipeItem::AddRow(TPipeDnItem* Row)
{
    Row->Owner = this;
    FDnItems->Add(Row);
}

void TCatPipeItem::InsertDn(int32_t Index, TPipeDnItem* Row)
{
    Row->Owner = this;
    if (Index < 0 || Index >= DnCount())
        FDnItems->Add(Row);
    else
        FDnItems->AtInsert(Index, Row);
}

void TCatPipeItem::DeleteDn(int32_t Index)
{
    if (IsDnIndex(Index)) FDnItems->AtFree(Index);
}

bool TCatPipeItem::HasDn(int32_t Dn) const
{
    for (int32_t i = 0; i < DnCount(); ++i)
        if (DnItem(i)->Dnom == Dn) return true;
    return false;
}

uint8_t TCatPipeItem::DnIndexOf(int32_t Dn) const
{
    if (Dn == 0 || Dn == EmptyInt) return EmptyByte;
    const int32_t n = std::min(DnCount(), 255);
    for (int32_t i = 0; i < n; ++i)
        if (DnItem(i)->Dnom == Dn) return static_cast<uint8_t>(i);
    return EmptyByte;
}

int32_t TCatPipeItem::DnOfIndex(int32_t Index) const { return IsDnIndex(Index) ? DnItem(Index)->Dnom : EmptyInt; }

void TCatPipeItem::DnText(int32_t Index, bool WithWall, std::string& Text)
{
    Text.clear();
    if (!IsDnIndex(Index)) return;
    const TPipeDnItem& row = *DnItem(Index);
    if (!WithWall || !ShowsWall()) {
        Text = IntToShortText(row.Dnom);
        return;
    }
    if (row.Dnom == EmptyInt) return;
    Text = IntToShortText(row.Dnom);
    if (IsEmptyReal(row.Dins)) return;
    const double outer = PipeFlag(ppG_DN_DW) ? row.Dnom / 1000.0 : row.Dout;
    if (IsEmptyReal(outer)) return;
    const double thickness = (outer - row.Dins) / 2 * 1000;
    // Sizes a damaged catalog file gives beyond any real pipe show without their wall.
    if (!std::isfinite(thickness) || std::fabs(thickness) > 1e6) return;
    Text += "x" + RealToShortText(1, RoundToStep(thickness, 0.1));
}

double TCatPipeItem::ZetaFromKv(int32_t Index, double Kv) const
{
    return IsDnIndex(Index) ? ZetaFromKvAtDiameter(DnItem(Index)->Dins, Kv) : EmptyReal;
}

double TCatPipeItem::KvFromZeta(int32_t Index, double Zeta) const
{
    return IsDnIndex(Index) ? KvFromZetaAtDiameter(DnItem(Index)->Dins, Zeta) : EmptyReal;
}

double TCatPipeItem::Velocity(int32_t Index, double Flow, double Scale) const
{
    if (Flow == 0) return 0;
    const double d = DinsOf(Index) - 2 * Scale;
    return 4 * Flow / (std::numbers::pi * d * d);
}

double TCatPipeItem::FrictionFactor(int32_t Index, double V, double Temperature, double Roughness) const
{
    const double d = DinsOf(Index);
    const double re = V * d / HeatCarrierViscosity(Temperature);
    if (re == 0) return 0;
    if (re <= 2300) return 64 / re;
    const double r = Roughness / d;
    if (re > 4000) return ColebrookFactor(r, re);
    const double p = 0.27114857008 - 0.00024625733716 * re + 7.9979928298e-8 * re * re -
                     8.2172627165e-12 * re * re * re;
    const double w = re - 2300;
    return p + w * w * (ColebrookFactor(r, re) - p) / 2890000;
}

double TCatPipeItem::DynamicPressure(int32_t Index, double Flow, double Temperature, double Scale) const
{
    if (Flow == 0) return 0;
    const double v = Velocity(Index, Flow, Scale);
    return HeatCarrierDensity(Temperature) * v * v / 2;
}

double TCatPipeItem::UnitPressureLoss(int32_t Index, double Flow, double Temperature, double Roughness,
                                      double Scale) const
{
    if (Flow == 0) return 0;
    const double v = Velocity(Index, Flow, Scale);
    // A series without a joint allowance loses what its bare pipe loses.
    const double beta = IsEmptyReal(BetaConn) ? 1.0 : BetaConn;
    return FrictionFactor(Index, v, Temperature, Roughness) * beta / (DinsOf(Index) - 2 * Scale) *
           DynamicPressure(Index, Flow, Temperature, Scale);
}

double TCatPipeItem::PressureLoss(int32_t Index, double Flow, double Temperature, double Length, double Kv,
                                  double Roughness, double Scale) const
{
    if (Flow == 0) return 0;
    const double ratio = Flow / Kv;
    double loss = 1.296e12 * ratio * ratio;
    if (Length > 0) loss += Length * UnitPressureLoss(Index, Flow, Temperature, Roughness, Scale);
    return loss;
}

double TCatPipeItem::HeatOutput(uint8_t Index, double T1, double T2, double MassFlow, double L, double Lv,
                                double E) const
{
    if (MassFlow == 0 || L == 0 || Index == EmptyByte) return 0;
    Lv = std::min(std::fabs(Lv), L);
    const double d = DoutOf(Index);
    double q = 0;
    // A part of no length adds nothing, whatever the coefficients of its kind.
    if (Lv > 0) q += Lv / L * PipeRunHeat(C1V, C2V, MV, d, L, T1, T2, MassFlow);
    if (L - Lv > 0) q += (L - Lv) / L * PipeRunHeat(C1H, C2H, MH, d, L, T1, T2, MassFlow);
    return (1 - E / 100) * q;
}

TCatItem* TCatPipeItem::FindFitting(const std::string& Symbol) { return FFittings->FindBySymbol(Symbol, false); }

void TCatPipeItem::EditFittings(TControl* Control, std::string& Symbol)
{
    TCat& sub = *FFittings;
    if (DM_CatDzt) {
        const TCat& fittings = *DM_CatDzt->Cat();
        sub.OpenTitle = fittings.OpenTitle;
        sub.StoreTitle = fittings.StoreTitle;
        sub.Filter = fittings.Filter;
        sub.FilterIndex = fittings.FilterIndex;
        sub.ItemsTypeLookUp = fittings.ItemsTypeLookUp;
        sub.OnGetFormEx = fittings.OnGetFormEx;
        sub.OnItemSelChange = fittings.OnItemSelChange;
        sub.OnGetNewItem = fittings.OnGetNewItem;
        sub.OnInsertItemQuery = fittings.OnInsertItemQuery;
        sub.OnLoadItems = fittings.OnLoadItems;
    }
    if (DM_CatPipes) sub.SetEditCatDlg(DM_CatPipes->CatDztDlg);
    std::string chosen;
    try {
        sub.EditItemAt(Symbol, true, chosen, nullptr, nullptr, Control, 0);
    } catch (...) {
        sub.SetCurrentItemQuiet(nullptr);
        throw;
    }
    sub.SetCurrentItemQuiet(nullptr);
    // Two line feeds: nothing was chosen.
    if (!chosen.empty() && chosen != "\n\n") Symbol = chosen;
}

TCatItem* TCatPipeItem::FindSubItem(const std::string& Symbol)
{
    if (TCatItem* item = FCouplings->FindBySymbol(Symbol, false)) return item;
    return FFittings->FindBySymbol(Symbol, false);
}

// ---------------------------------------------------------------------------------------------
// Unit

void InitCatPipeUnit()
{
    if (gPipeUnitInits++ > 0) return;
    RegisterStreamClass<TCatPipeItem>();
    gPipeSignature = std::make_unique<TFileVerInfo>(true, "TDQCDPIP1.61", "TDQCDPIP1.60");
}

void DoneCatPipeUnit()
{
    if (gPipeUnitInits == 0 || --gPipeUnitInits > 0) return;
    gPipeSignature.reset();
}

TFileVerInfo* PipeFileVerInfo() { return gPipeSignature.get(); }
