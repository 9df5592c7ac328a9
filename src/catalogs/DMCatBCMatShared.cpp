// The shared materials module's look-ups, the record of construction layers and the outer-
// surface columns.
#include <algorithm>
#include <sstream>

#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatBCMatSurfaces.h"
#include "catalogs/DatBCMatLayer.h"
#include "controls/EditTypes.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "foundation/FileRoutines.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// One choice of a look-up, in the order TLookUp::Add takes it apart. Id is what the code searches
// by; IdText may be empty or repeated and so cannot serve as a key.
struct TLookUpRow {
    int32_t Id;
    const char* IdText;
    const char* Caption;
};

// The id of the rows that stand for an empty integer value, under a name short enough to keep the
// tables below readable.
constexpr int32_t N = EmptyInt;

// The rows are added in this order, which is not the order of ids: 22 follows 2 and 23 follows 6.
// CreateLookUps takes five of them out again after loading, so a row here is not yet a choice in
// the list.
const TLookUpRow kMatTypes[] = {
    {N, "INN", "другой"},
    {255, "ZAM", "Заменитель"},
    {0, "NO", "Нет"},
    {32, "ROZ", "Различные материалы"},
    {1, "ASF", "Асфальты"},
    {2, "BET", "Бетон и стены из бетона"},
    {22, "JASTR", "Стяжки"},
    {3, "DREW", "Древесина и древоподобные материалы"},
    {4, "GIPS", "Гипсовые изделия"},
    {5, "KAM", "Камни и заполнители"},
    {6, "MUR", "Кладки и перекрытия"},
    {23, "STROP", "Перекрытия"},
    {7, "IZOL", "Термоизоляционные материалы"},
    {24, "PLYTAOP", "Системы изоляционных плит подпольного отопительного прибора"},
    {8, "TYNK", "Штукатурки и растворы"},
    {9, "ZAS", "Присыпки"},
    {10, "TWSZT", "Пластмассы"},
    {11, "MET", "Металлы"},
    {13, "SZKLO", "Строительное стекло"},
    {15, "DACH", "Кровля"},
    {16, "PLYT", "Облицовка стен"},
    {17, "WYKL", "Напольные покрытия"},
    {25, "POKRP", "Напольные покрытия"},
    {18, "IZWOD", "Гидроизоляции"},
    {19, "WP", "Невентилируемые воздушные прослойки"},
    {20, "WPSW", "Воздушные прослойки слабо вентилируемые"},
    {21, "WPDW", "Воздушные прослойки хорошо вентилируемые"},
};

// Find a type here by its id, not by its id text: "OKZ" stands for both 3 and 1003, and 18, 19 and
// 218 to 220 have no id text at all. CreateLookUps removes 17 and hides 16 after loading.
const TLookUpRow kBCTypes[] = {
    {N, "INNY", "Другой тип ограждения"},
    {0, "DW", "Дверь внутренняя"},
    {1, "DZ", "Дверь наружная"},
    {2, "OKW", "Окно внутреннее (фонарь)"},
    {3, "OKZ", "Окно наружное"},
    {1003, "OKZ", "Окно наружное"},
    {17, "OKD", "Мансардные окна"},
    {4, "DACH", "Кровля"},
    {5, "PG", "Пол по грунту"},
    {6, "PGP", "Пол в подвале"},
    {7, "STRD", "Отдача тепла от перекрытия вниз"},
    {8, "STRG", "Отдача тепла от перекрытия вверх"},
    {9, "STRZ", "Перекрытие наружное"},
    {10, "STRPP", "Перекрытие под неотаплив. чердаком"},
    {11, "STDNW", "Совмещенное покрытие невентилируемое"},
    {12, "STDW", "Совмещенное покрытие вентилируемое"},
    {13, "SZG", "Наружная стена, примыкающая к грунту"},
    {14, "SW", "Стена внутренняя"},
    {15, "SZ", "Стена наружная"},
    {16, "PG2", "Пол по грунту II зона"},
    {18, "", "Тепловая энергия на вентиляцию"},
    {19, "", "Razem"},
    {20, "OTWPW", "Otwór w podłodze wewenętrznej"},
    {21, "OTWPZ", "Otwór w podłodze zewenętrznej"},
    {22, "OTWD", "Otwór w dachu"},
    {218, "", "Ściany i podłogi na gruncie"},
    {219, "", "Ciepło na wentylację"},
    {220, "", "Razem"},
    {100, "STRNNP", "Перекрытие над неотаплив. подвалом"},
    {101, "STRNOP", "Перекрытие над отаплив. подвалом"},
    {102, "OKZP", "Окно наружное мансардное"},
    {103, "OKZPN", "Наружные окна в неотаплив. помещ."},
    {104, "SWD", "Стена, примыкающая к разделительному шву шириной до 5 см"},
    {105, "SWD5", "Стена, примыкающая к разделительному шву шириной свыше 5 см"},
    {106, "OKWUH", "Окно в неотапливаемое помещение"},
    {107, "SWUH", "Стена в неотапливаемое пространство"},
    {108, "STRUH", "Перекрытие в неотапливаемое пространство"},
    {109, "STRNNPom", "Strop nad nieogrz. pomieszczeniem"},
    {110, "SWOgDoKlSKor", "Ściana od klatki schod. lub korytarza"},
    {111, "DWUH", "Drzwi do przestrzeni nieogrzewanej"},
    {112, "DZPN", "Drzwi zewnętrzne w pom. nieogrzew."},
    {113, "STRHH", "Strop pomiędzy pomieszczeniami ogrz."},
};

// Makes a named look-up owned by Owner and adds the rows in the order given. This form takes short
// lists written in place; the one below takes a constant table with its length.
TLookUp* NewLookUp(TComponent* Owner, const char* Name, std::initializer_list<TLookUpRow> Rows)
{
    auto* l = new TLookUp(Owner);
    l->SetName(Name);
    for (const TLookUpRow& r : Rows) l->Add(r.Caption, {}, r.Id, r.IdText);
    return l;
}

TLookUp* NewLookUp(TComponent* Owner, const char* Name, const TLookUpRow* Rows, size_t Count)
{
    auto* l = new TLookUp(Owner);
    l->SetName(Name);
    for (size_t i = 0; i < Count; ++i) l->Add(Rows[i].Caption, {}, Rows[i].Id, Rows[i].IdText);
    return l;
}

// A number of the surface table: decimal comma; empty when blank.
double SurfaceNumber(const std::string& Text)
{
    std::string t = Trim(Text);
    if (t.empty()) return EmptyReal;
    // TextToReal is given a decimal point, so "0,93" is converted as "0.93".
    std::replace(t.begin(), t.end(), ',', '.');
    double v = EmptyReal;
    // Text that is no number gives the same empty value as blank text, so callers test for
    // EmptyReal alone.
    return TextToReal(t, v) ? v : EmptyReal;
}

// Gives the part of a bar-separated text at Index, counted from 0. In "0,2|0,4|0,5" part 1 starts
// at position 4, after the first bar, and ends before the bar at 7, which gives "0,4". An index
// past the last part gives empty text, which SurfaceNumber turns into EmptyReal.
std::string SurfacePart(const std::string& Text, int Index)
{
    size_t start = 0;
    for (int i = 0; i < Index; ++i) {
        start = Text.find('|', start);
        if (start == std::string::npos) return {};
        ++start;
    }
    const size_t end = Text.find('|', start);
    // The last part has no closing bar and runs to the end of the text. If the text ends with a
    // bar, start equals its length, and substr then returns empty text instead of throwing.
    return Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Describes one read-only number column of the layer record. Value names a property of the layer
// as plain text, so the compiler does not notice when that property is renamed; this table has to
// follow by hand.
struct TLayerFloatDef {
    const char* Name;
    const char* Caption;
    const char* Value;
    const char* Default;
    const char* Units;
    int Fp;
};

// CreateLayerRecord makes one field from each row, so a further plain read-only column needs a row
// here and no new code. μ is not among them because it is calculated from δ and needs a handler.
const TLayerFloatDef kLayerFloats[] = {
    {"PF_LayerLambda", "λ", "Lambda", "", "Вт/(м·K)", 3},
    {"PF_LayerRo", "ρ", "Ro", "", "кг/м!+3", 0},
    {"PF_LayerCW", "c", "CW", "", "кДж/(кг·K)", 3},
    {"PF_LayerR", "R", "R", "", "м!+2!=·K/Вт", 3},
    {"PF_LayerRcor", "R!-cor", "Rcor", "", "м!+2!=·K/Вт", 3},
    {"PF_LayerDelta", "δ", "Delta", "", "мкг/(м·ч·Па)", 2},
    {"PF_LayerRp", "Z", "Rp", "", "м!+2!=·ч·Па/г", 1},
    {"PF_LayerRpcor", "Z!-cor", "Rpcor", "", "м!+2!=·ч·Па/г", 1},
};

}  // namespace

// Reads the id text of a surface as "first emissivity|second emissivity|absorption". "0,2|0,4|0,5"
// gives the emissivity 0.3, the mean of the ends, a text with both ends and the absorption 0.5.
// "0,9||0,6" gives 0.9 as both value and text. Parts that are absent or unreadable come out as
// EmptyReal.
TSurfaceEmission SurfaceEmission(const std::string& IdText)
{
    TSurfaceEmission e;
    const double e1 = SurfaceNumber(SurfacePart(IdText, 0));
    const double e2 = SurfaceNumber(SurfacePart(IdText, 1));
    e.Absorption = SurfaceNumber(SurfacePart(IdText, 2));
    // Both ends must be there before the mean is taken, or the EmptyReal marker would be averaged
    // as if it were a measured number.
    if (e1 != EmptyReal && e2 != EmptyReal) {
        e.Emissivity = (e1 + e2) / 2;
        e.EmissivityText = FloatToStr(e1) + " .. " + FloatToStr(e2);
    } else {
        // Without a full pair the first number counts by itself. If it is the blank one, the
        // emissivity is empty, even when the second is given.
        e.Emissivity = e1;
        if (e1 != EmptyReal) e.EmissivityText = FloatToStr(e1);
    }
    return e;
}

// Fills the look-ups and then builds the surface columns. It has to run before CreateLayerRecord,
// which hands LUp_UsedMat to the symbol field.
void TDM_CatBCMat::CreateLookUps()
{
    HumCond = NewLookUp(this, "HumCond", {{0, "SW", "Нормальный"}, {1, "ISO6946", "Влажный"}});
    HumCond->Caption = "Влажностные условия";
    LUp_Roughness = NewLookUp(this, "LUp_Roughness",
                              {{0, "", "Очень гладкая"},
                               {1, "", "Гладкая"},
                               {2, "", "Средней гладкости"},
                               {3, "", "Средней шероховатости"},
                               {4, "", "Шероховатая"},
                               {5, "", "Очень шероховатая"}});
    LUp_MatTypes = NewLookUp(this, "LUp_MatTypes", kMatTypes, std::size(kMatTypes));
    // These types stay in the table but are not offered here. The caption of 25 equals that of 17,
    // so the list would otherwise show it twice.
    for (int32_t id : {255, 22, 23, 24, 25}) LUp_MatTypes->DeleteItemById(id);
    LUp_BCTypes = NewLookUp(this, "LUp_BCTypes", kBCTypes, std::size(kBCTypes));
    LUp_BCTypes->Caption = "Typy przegród budowlanych";
    LUp_BCTypes->DeleteItemById(17);
    // Unlike 17, which is deleted, type 16 stays in the look-up and is just not visible, so a
    // search by its id still finds its caption.
    if (TCustomLookUpItem* zone2 = LUp_BCTypes->FindItemById(16)) zone2->Visible = false;
    LUp_DataSource = NewLookUp(this, "LUp_DataSource",
                               {{N, "", "Inne"},
                                {1, "", "PN-EN 12524"},
                                {2, "", "PN-82 B-02020"},
                                {4, "", "PN-EN 6496"},
                                {5, "", "PN-EN 1745"}});
    LUp_ItemState = NewLookUp(this, "LUp_ItemState",
                              {{N, "", "По умолчанию"}, {0, "П", "Проектируемый"}, {1, "С", "Существующий"}});
    LUp_Metals = NewLookUp(this, "LUp_Metals", {{0, "58", "Stal"}, {1, "200", "Aluminium"}, {2, "370", "Miedź"}});
    LUp_ExternalSurfaceMat = new TLookUp(this);
    LUp_ExternalSurfaceMat->SetName("LUp_ExternalSurfaceMat");
    // The id of a surface is its index in BCMatSurfaces. Inserting or moving an entry there
    // changes which surface an id means, so new surfaces belong at the end, with the array size
    // changed in the header.
    for (int32_t id = 0; id < static_cast<int32_t>(std::size(BCMatSurfaces)); ++id) {
        const TSurfaceMat& m = BCMatSurfaces[id];
        // These two numbers are positions in the table too and must follow if its entries move.
        // The two entries repeat their caption as the second argument of Add, the others pass
        // empty text.
        const bool hinted = id == 0 || id == 154;
        LUp_ExternalSurfaceMat->Add(m.Caption, hinted ? m.Caption : "", id, m.IdText);
    }
    LUp_UsedMat = new TCatLookUp(this);
    LUp_UsedMat->SetName("LUp_UsedMat");
    LUp_UsedMat->CatDisplayMode = cdmEditandSelectItems;
    LUp_UsedMat->AddItemsFomCat = true;
    // The λ catalog module must exist by now for the look-up to get its catalog. Without it the
    // look-up is still made, but no catalog is set here.
    if (DM_CatBCMatLam) LUp_UsedMat->SetCat(DM_CatBCMatLam->Cat);

    // This record is linked to a row of a look-up, not to a catalog item. Its three columns are
    // worked out from the row's caption and id text on each request.
    R_ExternalSurfaceMatCollumns = new TJwDBRecord(this);
    R_ExternalSurfaceMatCollumns->SetName("R_ExternalSurfaceMatCollumns");
    auto* caption = new TEventStringField(R_ExternalSurfaceMatCollumns);
    caption->SetName("PF_Caption");
    caption->SetCaption("Символ");
    caption->SetRecord(R_ExternalSurfaceMatCollumns);
    caption->SetMaxLength(20);
    // With no linked row, or an object of another kind, the cast gives null and the text is empty.
    caption->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        auto* row = dynamic_cast<TCustomLookUpItem*>(Sender->GetRecord()->GetLinkedObject());
        Text = row ? row->Caption : std::string();
        UseDefault = false;
    };
    PF_Caption = caption;
    // Makes one number column of the surface record. The flag selects which result of
    // SurfaceEmission it shows, so both columns read the id text by the same rules.
    const auto surfaceValue = [this](const char* Name, const char* Caption, bool Emissivity) {
        auto* f = new TEventFloatField(R_ExternalSurfaceMatCollumns);
        f->SetName(Name);
        f->SetCaption(Caption);
        f->SetRecord(R_ExternalSurfaceMatCollumns);
        f->SetNumFp(3);
        // The flag is captured by value because the handler is called long after this lambda has
        // returned.
        f->OnGetValue = [Emissivity](TCustomJwField* Sender, double& Value) {
            auto* row = dynamic_cast<TCustomLookUpItem*>(Sender->GetRecord()->GetLinkedObject());
            const TSurfaceEmission e = SurfaceEmission(row ? row->GetIdStr() : std::string());
            Value = Emissivity ? e.Emissivity : e.Absorption;
        };
        return f;
    };
    PF_Emis = surfaceValue("PF_Emis", "ε", true);
    PF_SolAbs = surfaceValue("PF_SolAbs", "a", false);
    // A range of emissivities shows as its two ends.
    PF_Emis->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        auto* row = dynamic_cast<TCustomLookUpItem*>(Sender->GetRecord()->GetLinkedObject());
        // Text and value differ on purpose for a range: with 0,2 and 0,4 the cell shows both ends
        // while OnGetValue still gives the mean, 0.3.
        Text = SurfaceEmission(row ? row->GetIdStr() : std::string()).EmissivityText;
        UseDefault = false;
    };
    for (TCustomJwField* f : {PF_Caption, PF_Emis, PF_SolAbs}) f->SetReadOnly(true);
}

// Builds the fields through which one construction layer at a time is shown and edited. The layer
// is whatever object R_MatLayer is linked to; property fields reach it by property name, handlers
// through CurrentLayer.
void TDM_CatBCMat::CreateLayerRecord()
{
    R_MatLayer = new TJwDBRecord(this);
    R_MatLayer->SetName("R_MatLayer");
    auto* symbol = new TPropertyStringField(R_MatLayer);
    symbol->SetName("PF_LayerSymbol");
    symbol->SetCaption("Символ");
    symbol->SetRecord(R_MatLayer);
    // The first property holds the layer's own entry, the second supplies what shows when there is
    // none. Thickness and remarks below use the same pairing.
    symbol->ValueProperty = "D_DisplaySymbol";
    symbol->DefaultValueProperty = "DisplaySymbol";
    symbol->SetCharCase(ecUpperCase);
    symbol->SetMaxLength(100);
    // The choice comes from the used materials, over the λ catalog; a typed symbol is checked
    // below, against both catalogs.
    symbol->SetLookUp(LUp_UsedMat);
    symbol->OnCheckText = [this](TCustomJwField* Sender, bool ShowErrMsg, bool Strict, const std::string& Text,
                                 uint8_t& Result, bool& UseDefaultProc) {
        PF_LayerSymbolCheckText(Sender, ShowErrMsg, Strict, Text, Result, UseDefaultProc);
    };
    symbol->OnHelp = [this](TObject*, const TSetTextEvent& OnSetText, const std::string& Text) {
        const std::string chosen = PickMaterial(Text);
        // NothingChosen marks a closed choice without a result and must not be written as a
        // symbol. The text is sent in the name of PF_LayerSymbol, whichever object asked for help.
        if (chosen != NothingChosen && OnSetText) OnSetText(PF_LayerSymbol, chosen, {});
    };
    PF_LayerSymbol = symbol;

    auto* d = new TPropertyFloatField(R_MatLayer);
    d->SetName("PF_LayerD");
    d->SetCaption("d");
    d->SetRecord(R_MatLayer);
    d->ValueProperty = "D_D";
    d->DefaultValueProperty = "D";
    // The formula is kept as text beside the number it yields in D_D. RecalculateLayer evaluates
    // it again when the number has to be renewed.
    d->SetFormulaProperty("D_ForD");
    d->SetUnits("м");
    d->SetNumFp(4);
    d->SetMaxValue(9.9999);
    d->SetRequired(false);
    d->OnCheckText = [](TCustomJwField*, bool, bool, const std::string&,
                        uint8_t& Result, bool& UseDefaultProc) {
        Result = 0;
        UseDefaultProc = false;
    };
    // A material of a fixed thickness gives the layer its thickness.
    d->OnGetTabCellStyle = [this](TCustomJwField*, char& Style) {
        TDatBCMatLayer* layer = CurrentLayer();
        TCatBCMatItem0* m = layer ? layer->GetMaterial() : nullptr;
        // A layer without a material, or with one of free thickness, keeps the style the caller
        // passed in.
        if (m && m->HasFixedThickness()) Style = 45;
    };
    PF_LayerD = d;

    auto* description = new TPropertyStringField(R_MatLayer);
    description->SetName("PF_LayerDescription");
    description->SetCaption("Описание");
    description->SetRecord(R_MatLayer);
    description->ValueProperty = "Description";
    description->DefaultValueProperty = "ModelDescription";
    description->SetReadOnly(true);

    // No pointer to these fields is kept in the module, so other code has to find them in the
    // record by name.
    for (const TLayerFloatDef& def : kLayerFloats) {
        auto* f = new TPropertyFloatField(R_MatLayer);
        f->SetName(def.Name);
        f->SetCaption(def.Caption);
        f->SetRecord(R_MatLayer);
        f->ValueProperty = def.Value;
        f->SetUnits(def.Units);
        f->SetNumFp(def.Fp);
        f->SetReadOnly(true);
        f->SetRequired(false);
    }
    auto* mi = new TEventFloatField(R_MatLayer);
    mi->SetName("PF_LayerMi");
    mi->SetCaption("μ");
    mi->SetRecord(R_MatLayer);
    mi->SetNumFp(1);
    mi->SetReadOnly(true);
    mi->SetRequired(false);
    mi->OnGetValue = [this](TCustomJwField*, double& Value) {
        TDatBCMatLayer* layer = CurrentLayer();
        const double delta = layer ? layer->GetDelta() : EmptyReal;
        // An empty or zero δ gives an empty μ, which avoids dividing by zero or by the empty
        // marker. A δ equal to kAirDelta gives 1, half of it gives 2.
        Value = delta != EmptyReal && delta > 0 ? kAirDelta / delta : EmptyReal;
    };

    auto* remarks = new TPropertyStringField(R_MatLayer);
    remarks->SetName("PF_LayerRemarks");
    remarks->SetCaption("Примечания");
    remarks->SetRecord(R_MatLayer);
    remarks->ValueProperty = "D_Remarks";
    remarks->DefaultValueProperty = "Remarks";
    remarks->SetMaxLength(512);
    remarks->SetRequired(false);
}

// Works out the thickness of a layer again from its formula. The field can evaluate it just for
// the object its record is linked to, so the layer is linked for the moment and the former object
// is put back afterwards.
void TDM_CatBCMat::RecalculateLayer(TDatBCMatLayer* Layer)
{
    // A thickness typed as a plain number has no formula and must stay as it is.
    if (!Layer || Layer->D_ForD.empty()) return;
    // The push stands before the try block, so the pop in the handler runs only after a push that
    // succeeded.
    R_MatLayer->PushLinkedObjectQuiet();
    try {
        R_MatLayer->LinkObjectQuiet(Layer);
        // PF_LayerD is kept as a general field pointer. The cast relies on CreateLayerRecord
        // having made it a float field, and on that method having run.
        static_cast<TCustomFloatField*>(PF_LayerD)->SetValueFromFormula(Layer->D_ForD);
    } catch (...) {
        // An error in the formula must not leave the record linked to this layer, or later edits
        // would go to the wrong object.
        R_MatLayer->PopLinkedObjectQuiet();
        throw;
    }
    R_MatLayer->PopLinkedObjectQuiet();
}

// Gives null before the record is made, when nothing is linked and when the linked object is no
// layer, so callers have to test the result.
TDatBCMatLayer* TDM_CatBCMat::CurrentLayer() const
{
    return R_MatLayer ? dynamic_cast<TDatBCMatLayer*>(R_MatLayer->GetLinkedObject()) : nullptr;
}

void TDM_CatBCMat::PF_LayerSymbolCheckText(TCustomJwField* Sender, bool ShowErrMsg, bool,
                                           const std::string& Text, uint8_t& Result, bool& UseDefaultProc)
{
    // The materials of both catalogs count, not only the used ones the look-up offers.
    UseDefaultProc = false;
    Result = 0;
    // The result object is shared between checks. It is cleared before any return, so an accepted
    // symbol does not leave the message of an earlier failure behind.
    CheckResult->Reset();
    const std::string symbol = Trim(Text);
    // Blank text is valid: the layer then has no symbol of its own and the field shows its
    // default.
    if (symbol.empty()) return;
    if (TCatBCMatItem0* m = FindBySymbol(symbol)) {
        // A symbol found in a catalog may be missing from the used materials, so it is added to
        // the look-up for the field to offer it from now on.
        LUp_UsedMat->AddChosenItem(m);
        return;
    }
    // An unknown symbol of the materials catalog (not of the look-up's catalog chain).
    constexpr int32_t kMsgNoItemInField = 1967;
    // The message takes the field's caption, the catalog's name and the trimmed symbol, in this
    // order.
    CheckResult->SetMessage(CheckResult->ValueType, kMsgNoItemInField, {Sender->GetCaption(), LoadStr(1587), symbol});
    CheckResult->CatalogName = LoadStr(1587);
    CheckResult->InputText = symbol;
    Result = ckNoItem;
    // The result and its details are filled in either way, so a caller that asked for no message
    // can still report the failure itself.
    if (ShowErrMsg) ShowCheckResult();
}
