// The fitting types of the fittings catalog, their subtypes and the subsets the selections use, and
// the record of the selection switches and limits.
#include <array>
#include <string_view>

#include "catalogs/CatDzt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "foundation/Formatting.h"
#include "foundation/EmptyValues.h"

namespace {

// Fills the type look-ups of the fittings catalog from constant tables and holds the switches and
// limits of the selection. CreateTypes() puts the base types into both FTypes and FTypesExt, adds
// the subtypes to FTypesExt alone, and then builds the named subsets in FSubLookUps. That order
// matters, since subtypes take captions from FTypes and subsets check their ids against it.
// CreateCalcParams() makes the fields of R_CalcParams, and CalcParams() reads them into a plain
// structure, so it may be called only afterwards.
struct TDztTypeRow {
    // EmptyInt marks the default entry. Ids of 1000 and more also occur in this table, such as
    // 20181 or 10009; they are full types in both look-ups, not entries derived from a base type.
    int32_t Id;
    // Views of string literals, which last for the whole run; CreateTypes() copies them into
    // strings.
    std::string_view Code, Caption;
};

// In list order; a type without a caption of its own shows its code.
constexpr TDztTypeRow kDztTypeRows[] = {
    {EmptyInt, "", "По умолчанию"},
    {255, "ZAM", "ZAM"},
    {0, "INNY", "INNY"},
    {7, "REGDP", "Стабилизатор перепада давления резьбовой"},
    {8, "REGDPK", "Стабилизатор перепада давления фланцевый"},
    {9, "REGQ", "Регулятор расхода резьбовой"},
    {10, "REGQK", "Регулятор расхода фланцевый"},
    {117, "ZAWTERM", "Клапан термостатический"},
    {15, "ZAWGRZ", "ZAWGRZ"},
    {16, "ZAWGRZP", "ZAWGRZP"},
    {17, "ZAWTZESP", "ZAWTZESP"},
    {18, "ZAWGZESP", "ZAWGZESP"},
    {20, "DMUL", "DMUL"},
    {40, "ZAWZESPD", "ZAWZESPD"},
    {41, "DYSGTERB", "DYSGTERB"},
    {42, "DYSGTERD", "DYSGTERD"},
    {43, "ZAWGVK", "ZAWGVK"},
    {85, "ZAWGVKTV", "ZAWGVKTV"},
    {87, "ZAWGVKKRZ", "ZAWGVKKRZ"},
    {53, "ZAWWRZO", "ZAWWRZO"},
    {54, "ŚRUBGP", "ŚRUBGP"},
    {55, "ŚRUBGK", "ŚRUBGK"},
    {58, "ZREGE4DS", "ZREGE4DS"},
    {59, "ZREG4DSK", "ZREG4DSK"},
    {62, "ZAWTER1", "Клапан термостатический для однотрубных систем"},
    {63, "ZAWGRZ1", "ZAWGRZ1"},
    {64, "ZAWGZESP1", "ZAWGZESP1"},
    {65, "ZAWTZESP1", "ZAWTZESP1"},
    {66, "ZAWGZESP1", "ZAWGZESP1"},
    {67, "ZAWZESPD1", "ZAWZESPD1"},
    {68, "DYSGTERB1", "DYSGTERB1"},
    {69, "DYSGTERD1", "DYSGTERD1"},
    {70, "ZAWGVK1", "ZAWGVK1"},
    {86, "ZAWGVKTV1", "ZAWGVKTV1"},
    {119, "ZTGRZVK", "ZTGRZVK"},
    {83, "ZT1WGRZB", "ZT1WGRZB"},
    {84, "ZT1WGRZD", "ZT1WGRZD"},
    {80, "ROZDZGRZCU", "ROZDZGRZCU"},
    {81, "ROZDZGRZ", "ROZDZGRZ"},
    {82, "PODMIJCU", "PODMIJCU"},
    {71, "ZAWT3D1", "ZAWT3D1"},
    {72, "MPOMP", "MPOMP"},
    {73, "MPOMPB", "MPOMPB"},
    {74, "MPOMP3D", "MPOMP3D"},
    {75, "MPOMP3DB", "MPOMP3DB"},
    {76, "MPOMP4D", "MPOMP4D"},
    {77, "MPOMP4DB", "MPOMP4DB"},
    {14, "ZTCYR", "ZTCYR"},
    {78, "ZTMIXCWU", "ZTMIXCWU"},
    {1, "ZODC", "ZODC"},
    {114, "ZODCM", "ZODCM"},
    {116, "ZODC1/4", "ZODC1/4"},
    {110, "ZODCSP", "ZODCSP"},
    {3, "ZODCSK", "ZODCSK"},
    {5, "ZKUL", "ZKUL"},
    {115, "ZKULM", "ZKULM"},
    {112, "ZODCSKSP", "ZODCSKSP"},
    {2, "ZODCK", "ZODCK"},
    {111, "ZODCSPK", "ZODCSPK"},
    {4, "ZODCSKK", "ZODCSKK"},
    {113, "ZODCSKSPK", "ZODCSKSPK"},
    {6, "ZKULK", "ZKULK"},
    {140, "KUR", "KUR"},
    {141, "KURK", "KURK"},
    {142, "KURKK", "KURKK"},
    {143, "KUR3DK", "KUR3DK"},
    {11, "WOD", "WOD"},
    {12, "ZZ", "ZZ"},
    {13, "ZZK", "ZZK"},
    {170, "KLZWR", "KLZWR"},
    {160, "ZRED", "ZRED"},
    {161, "ZREDK", "ZREDK"},
    {175, "BA", "BA"},
    {176, "GA", "GA"},
    {177, "GB", "GB"},
    {178, "EA", "EA"},
    {179, "CA", "CA"},
    {180, "EB", "EB"},
    {19, "FILTR", "FILTR"},
    {163, "FILH2ORED", "FILH2ORED"},
    {164, "FILH2O", "FILH2O"},
    {165, "STUZD", "STUZD"},
    {150, "ZASKIE", "ZASKIE"},
    {151, "ZASTKIEL", "ZASTKIEL"},
    {152, "ZASSKIEL", "ZASSKIEL"},
    {153, "ZASK", "ZASK"},
    {154, "ZASTK", "ZASTK"},
    {155, "ZASSK", "ZASSK"},
    {162, "ZASG", "ZASG"},
    {60, "ZREGS", "ZREGS"},
    {61, "ZREGSK", "ZREGSK"},
    {56, "ZREG3DS", "ZREG3DS"},
    {57, "ZREG3DSK", "ZREG3DSK"},
    {33, "ROZDZR", "ROZDZR"},
    {31, "ROZDZ", "ROZDZ"},
    {32, "ROZDZZ", "ROZDZZ"},
    {181, "ROZDZ2B", "ROZDZ2B"},
    {182, "ROZDZ2DG", "ROZDZ2DG"},
    {183, "ROZDZ2DGD", "ROZDZ2DGD"},
    {185, "ROZDZ2", "ROZDZ2"},
    {186, "ROZDZ2Z", "ROZDZ2Z"},
    {187, "ROZDZ2ZMP", "ROZDZ2ZMP"},
    {188, "ROZDZ2DZZG", "ROZDZ2DZZG"},
    {105, "KRYZA", "Шайба дроссельная"},
    {106, "KV=", "KV="},
    {121, "DP=", "DP="},
    {122, "DZT=", "DZT="},
    {21, "KOLANO90", "KOLANO90"},
    {22, "ŁUK90", "ŁUK90"},
    {23, "KOLANO45", "KOLANO45"},
    {24, "ŁUK45", "ŁUK45"},
    {29, "OBEJŚCIE", "OBEJŚCIE"},
    {30, "ODSADZKA", "ODSADZKA"},
    {25, "KOMP-U", "KOMP-U"},
    {26, "KOMP-M", "KOMP-M"},
    {184, "KOMPM", "KOMPM"},
    {27, "REDUKCJA", "REDUKCJA"},
    {28, "ROZSZERZENIE", "ROZSZERZENIE"},
    {34, "TRP", "TRP"},
    {35, "TRO", "TRO"},
    {36, "TRR", "TRR"},
    {37, "CZWP", "CZWP"},
    {38, "CZWO", "CZWO"},
    {39, "SYGCIŚ", "SYGCIŚ"},
    {118, "KOLCU", "KOLCU"},
    {79, "TROJCU", "TROJCU"},
    {189, "GLOWTERM", "GLOWTERM"},
    {190, "SIŁ", "SIŁ"},
    {20181, "ROZDZ2B-Z", "Двойной рапределитель подача сбоку подающая часть"},
    {30181, "ROZDZ2B-P", "Двойной рапределитель подача сбоку обратная часть"},
    {20182, "ROZDZ2DG-Z", "ROZDZ2DG-Z"},
    {30182, "ROZDZ2DG-P", "ROZDZ2DG-P"},
    {20183, "ROZDZ2DGD-Z", "ROZDZ2DGD-Z"},
    {30183, "ROZDZ2DGD-P", "ROZDZ2DGD-P"},
    {40117, "ZAWTERMWGRZ", "Клапан термостатический встроенный в отопительном приборе"},
    {10009, "ZAWTERMREGQ", "Клапан термостатический с регулятором расхода"},
    // The predefined fitting sets.
    {45, "KPL1", "Комплект арматуры 1"},
    {46, "KPL2", "Комплект арматуры 2"},
    {47, "KPL3", "Комплект арматуры 3"},
    {48, "KPL4", "Комплект арматуры 4"},
    {49, "KPL5", "Комплект арматуры 5"},
    {50, "KPL6", "Комплект арматуры 6"},
    {51, "KPL7", "Комплект арматуры 7"},
    {52, "KPL8", "Комплект арматуры 8"},
};

// The subtypes of the extended look-up, 10000 + 1000 k + the base type.
constexpr int32_t kDztSubtypes[] = {
    10000, 10001, 11001, 12001, 13001, 14001, 10002, 11002, 12002, 10003, 10007, 10008, 10015, 10016, 11016,
    10017, 11017, 10018, 11018, 10019, 11019, 10020, 10031, 10032, 10042, 10043, 11043, 10056, 11056, 12056,
    10060, 10065, 11065, 10066, 11066, 10069, 10070, 10071, 10080, 10117, 11117, 12117, 13117, 14117, 15117,
    10162
};

// Subtypes with a caption of their own; the others show their base type's.
struct TDztSubtypeCaption {
    // Must also stand in kDztSubtypes, because captions are looked up only for the ids listed
    // there.
    int32_t Id;
    // An empty caption would count as none, and the base type's would be used.
    std::string_view Caption;
};
// For example, 11001 shows the caption given here, while 12001 is not listed and takes the caption
// of base type 1.
constexpr TDztSubtypeCaption kDztSubtypeCaptions[] = {
    {10001, "Вентиль регулирующий для фенкойлов"},
    {11001, "Вентиль запорный резьбовое присоединение"},
    {10117, "Клапан термостатический для отопительного прибора"},
    {11117, "Клапан термостатический для подпольного отопления"},
    {10162, "Задвижка клиновая резьбовое присоединение"},
};

struct TDztSubset {
    // Serves both as the name of the look-up and as its key in FSubLookUps, so it must be unique:
    // a second row of the same name would replace the first.
    const char* Name;
    // Pairs of first and last id, both included. The list does not own its array; the array lives
    // as long as kDztSubsets because the rows are initialised in place. A copy of a list built
    // inside a function would dangle after the return.
    std::initializer_list<std::array<int32_t, 2>> Ranges;
    // A subset of the extended types.
    bool Ext = false;
};

// A row with empty ranges still creates its named look-up, but CreateTypes() adds no id to it.
const TDztSubset kDztSubsets[] = {
    {"SLUp_ZaworyOdc", {{1, 6}, {110, 116}, {140, 142}}},
    {"SLUp_ZaworySilow", {{56, 57}, {60, 61}}},
    {"SLUp_ZaworySilowCO", {{9, 10}, {56, 61}}},
    {"SLUp_Zasuwy", {{150, 155}}},
    {"SLUp_ZaworyRed", {{160, 161}, {163, 163}}},
    {"SLUp_ZaworyZwr", {{12, 13}}},
    {"SLUp_Wodomierze", {{11, 11}}},
    {"SLUp_Filtry", {{19, 19}, {163, 165}}},
    {"SLUp_NarzuconeKvdPDzt", {{106, 106}, {121, 122}}},
    {"SLUp_RozdzielaczeRur", {{33, 33}}},
    {"SLUp_RozdzielaczeMieszk", {{31, 32}}},
    {"SLUp_RozdzielaczePara", {{185, 187}}},
    {"SLUp_KlapyZwrotne", {{170, 170}}},
    {"SLUp_Ksztaltki", {{21, 30}, {39, 39}}},
    {"SLUp_ZTCyr", {{14, 14}}},
    {"SLUp_ZTMixCwu", {{78, 78}}},
    {"SLUp_ZAntySk", {{175, 180}}},
    {"SLUp_ZawGrzZesp", {{17, 18}, {40, 40}}},
    {"SLUp_ZawGrz1", {{62, 64}, {71, 71}}},
    {"SLUp_ZawGrzZesp1", {{65, 67}}},
    {"SLUp_ZaworGrzVK", {{43, 43}, {85, 85}, {87, 87}}},
    {"SLUp_ZaworGrzVK1", {{70, 70}, {86, 86}}},
    {"SLUp_DystrGrzTermSide", {{41, 41}}},
    {"SLUp_DystrGrzTermSide1", {{68, 68}}},
    {"SLUp_DystrGrzTermDown", {{42, 42}}},
    {"SLUp_DystrGrzTermDown1", {{69, 69}}},
    {"SLUp_RegdP", {{7, 8}}},
    {"SLUp_RegQ", {{9, 10}}},
    {"SLUp_Odmul", {{20, 20}}},
    {"SLUp_DztOther", {{39, 39}}},
    {"SLUp_DztRozdz2Boczny", {{181, 181}}},
    {"SLUp_DztRozdz2Dolny", {{182, 183}, {188, 188}}},
    {"SLUp_Manifold2Types", {{181, 183}, {185, 187}}},
    {"SLUp_KompensatoryExt", {{184, 184}}},
    {"SLUp_TypesPlan", {{0, 6}, {11, 14}, {19, 19}, {25, 26}, {56, 57}, {60, 61}, {78, 78}, {105, 106}, {110, 116},
                        {121, 122}, {140, 143}, {150, 155}, {160, 165}, {170, 170}, {175, 180}}},
    {"SLUp_TypicalAcceptable", {{1, 16}, {19, 19}, {56, 64}, {71, 71}, {105, 106}, {110, 117}, {121, 122}, {140, 143},
                                {150, 155}, {160, 164}, {170, 170}, {175, 180}}},
    {"SLUp_ZawGrz", {}, true},
    {"SLUp_TypesPlanCO", {}},
    {"SLUp_CommonTypes", {}},
    {"SLUp_ManifoldTypes", {}},
    {"SLUp_NarzuconeKvdPDztDef", {}, true},
};

}  // namespace

void TDM_CatDzt::CreateTypes()
{
    // Adding every row to both look-ups makes the extended one hold all the base types besides its
    // subtypes.
    for (const TDztTypeRow& row : kDztTypeRows) {
        const std::string caption(row.Caption);
        const std::string hint = TypeHint(row.Id);
        FTypes->Add(caption, hint, row.Id, std::string(row.Code));
        FTypesExt->Add(caption, hint, row.Id, std::string(row.Code));
    }
    // Runs after the base types are in FTypes, because the caption and code of a subtype are
    // fetched from there.
    for (const int32_t id : kDztSubtypes) {
        // Stays empty unless the subtype has a caption of its own, which is the sign to use the
        // base type's.
        std::string caption;
        for (const TDztSubtypeCaption& own : kDztSubtypeCaptions)
            if (own.Id == id) caption = own.Caption;
        // The last three digits are the base type: 11016 gives 16 and 15117 gives 117. A new
        // subtype therefore needs a base id below 1000. A negative index means that the base type
        // is not listed.
        const int index = FTypes->IndexOfId(id % 1000);
        if (caption.empty() && index >= 0) caption = FTypes->GetItem(index)->Caption;
        // Without a base type the subtype is still added, with an empty code and only the caption
        // it may have of its own. The hint is left empty for subtypes.
        FTypesExt->Add(caption, {}, id, index >= 0 ? FTypes->GetItem(index)->GetIdStr() : std::string());
    }
    for (const TDztSubset& subset : kDztSubsets) {
        auto lookUp = std::make_unique<TSubLookUp>();
        lookUp->SetName(subset.Name);
        // The subset gets a plain pointer, so FTypes and FTypesExt keep the ownership of their
        // look-ups.
        lookUp->SetLookUp(subset.Ext ? FTypesExt.get() : FTypes.get());
        // Both ends are included: {110, 116} tries seven ids and {163, 163} just one. Ids that
        // FTypes does not have are skipped, so a range may span gaps in the numbering. The check
        // uses FTypes for extended subsets too, so ranges are written in ids of the main table.
        for (const auto& [from, to] : subset.Ranges)
            for (int32_t id = from; id <= to; ++id)
                if (FTypes->HasId(id)) lookUp->AddId(id);
        // The map takes over the look-up, and lookUp is null afterwards, so the ids have to be
        // added before this.
        FSubLookUps[subset.Name] = std::move(lookUp);
    }
}

namespace {

// TField appears only in the return type, so it cannot be deduced and each call has to name the
// field class.
template <class TField>
TField* DztCalcField(TComponent* Owner, TJwDBRecord* Record, const char* Name, const char* Caption)
{
    auto* f = new TField(Owner);
    f->SetName(Name);
    f->SetCaption(Caption);
    f->SetRecord(Record);
    return f;
}

// A limit field: its range, unit and default; the value itself starts as given.
TDataFloatField* DztCalcLimit(TComponent* Owner, TJwDBRecord* Record, const char* Name, const char* Caption,
                              const char* Hint, double Min, double Max, double Default, double Value, const char* Units)
{
    // Default and Value are separate because a limit may start empty: CalcParams() then reports
    // the default, while the field itself holds no value of its own.
    auto* f = DztCalcField<TDataFloatField>(Owner, Record, Name, Caption);
    // The hint is optional; null leaves the field without one.
    if (Hint) f->SetHint(Hint);
    f->SetUnits(Units);
    f->SetNumFp(1);
    f->SetMinValue(Min);
    f->SetMaxValue(Max);
    // Not merely a display matter: CalcParams() returns this number whenever the field is empty.
    f->DefaultValue = Default;
    f->SetAsFloat(Value);
    return f;
}

}  // namespace

// CalcParams() reads all seven fields created here without testing the pointers, so this has to
// run first.
void TDM_CatDzt::CreateCalcParams()
{
    R_CalcParams = new TJwDBRecord(this);
    R_CalcParams->SetName("R_CalcParams");
    PF_NoSelNeedOrder = DztCalcField<TDataBooleanField>(this, R_CalcParams, "PF_NoSelNeedOrder",
                                                        "Не подбирать арматуру, доступную только на заказ");
    PF_NoSelRemoved = DztCalcField<TDataBooleanField>(this, R_CalcParams, "PF_NoSelRemoved",
                                                      "Не подбирать арматуру, изъятую из производства");
    PF_NoSelNotRecommend = DztCalcField<TDataBooleanField>(
        this, R_CalcParams, "PF_NoSelNotRecommend", "Не подбирать настройки арматуры, нерекомендуемые производителем");
    // All three exclusions start switched on, so the user has to clear a switch to let such
    // fittings or settings in.
    for (TDataBooleanField* f : {PF_NoSelNeedOrder, PF_NoSelRemoved, PF_NoSelNotRecommend}) f->SetAsBoolean(true);
    // The one limit that starts with a value of its own, 5 K, equal to its default.
    PF_XpTvcyrMax = DztCalcLimit(this, R_CalcParams, "PF_XpTvcyrMax",
                                 "Maksymalna odchyłka X!-p!= dla zaworów termostatycznych", nullptr, 2, 30, 5.0, 5.0, "K");
    // Starts empty, so CalcParams() gives 60 kPa until a value is entered.
    PF_dPmaxErr = DztCalcLimit(this, R_CalcParams, "PF_dPmaxErr", "!^D!~p!-макс!+",
                               "Spadek ciśnienia generujący błąd dużego oporu, [%U].", 10, 100, 60, EmptyReal, "kPa");
    // Also starts empty. With both at their defaults, the noise limit of 35 kPa lies below the
    // error limit of 60 kPa, so a rising loss reaches the noise limit first.
    PF_dPmaxNoiseErr = DztCalcLimit(this, R_CalcParams, "PF_dPmaxNoiseErr", "!^D!~p!-max,noise!+",
                                    "Spadek ciśnienia generujący ostrzeżenie o hałasie, [%U].", 10, 100, 35, EmptyReal,
                                    "kPa");
    // Has the same range and default as the general noise limit but is a field of its own, so
    // changing one leaves the other as it is.
    PF_dPmaxRadValveNoiseErr = DztCalcLimit(
        this, R_CalcParams, "PF_dPmaxRadValveNoiseErr", "!^D!~p!-max,rad.noise!+",
        "Spadek ciśnienia generujący ostrzeżenie o hałasie dla zaworów grzejnikówych, [%U].", 10, 100, 35, EmptyReal,
        "kPa");
}

// Returns a copy of the present settings; later changes to the fields do not reach a structure
// already handed out.
TDztCalcParams TDM_CatDzt::CalcParams() const
{
    TDztCalcParams p;
    p.PF_NoSelNeedOrder = PF_NoSelNeedOrder->GetAsBoolean();
    p.PF_NoSelRemoved = PF_NoSelRemoved->GetAsBoolean();
    p.PF_NoSelNotRecommend = PF_NoSelNotRecommend->GetAsBoolean();
    // Turns an empty limit into its default, so the caller gets a number to compare with. For
    // example, PF_dPmaxErr left empty gives 60, and 80 entered gives 80.
    const auto value = [](TDataFloatField* F) {
        const double v = F->GetOwnAsFloat();
        // The test is for the empty value, not for zero, so a stored number is passed on as it is.
        return IsEmptyReal(v) ? F->DefaultValue : v;
    };
    p.PF_XpTvcyrMax = value(PF_XpTvcyrMax);
    p.PF_dPmaxErr = value(PF_dPmaxErr);
    p.PF_dPmaxNoiseErr = value(PF_dPmaxNoiseErr);
    p.PF_dPmaxRadValveNoiseErr = value(PF_dPmaxRadValveNoiseErr);
    return p;
}
