/*
 * Builds the lists of calculation standards a project can choose from, together with one record,
 * R_Data, whose fields hold the choices and the related ground corrections. Full lists come first,
 * then sub-lists that narrow what is offered, then the fields bound to them, since each stage
 * needs pointers from the one before. The record is read from and written to the project stream as
 * a whole. A change of PF_QNorm is copied to QNormId, so the chosen norm can be read without going
 * through the field. A single module instance is held in a global pointer, created and freed by
 * the two functions here.
 */
#include "catalog/DMDatStandards.h"

#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/ObjStream.h"

namespace {

// One entry of a list. The Id, not the position, identifies the entry: sub-lists pick by it and
// the fields hold it as their integer value, so renumbering an entry changes what an existing
// value means.
struct TStandardsRow {
    const char* Caption;
    const char* Short;
    int32_t Id;
    int Image;  // -1: none
    const char* Hint;
};

TLookUp* StandardsLookUp(TComponent* Owner, const char* Name, std::initializer_list<TStandardsRow> Rows)
{
    auto* l = new TLookUp(Owner);
    l->SetName(Name);
    // A null hint must become an empty text here, because a std::string cannot be built from a
    // null pointer. The argument order differs from the member order of the row: hint and id come
    // before the short name.
    for (const TStandardsRow& r : Rows) l->Add(r.Caption, r.Hint ? r.Hint : "", r.Id, r.Short).SetImageIndex(r.Image);
    return l;
}

// Offers only the given ids of Base and leaves Base itself complete. Base has to exist already,
// and the ids are meant to be ones it contains.
TSubLookUp* StandardsSubLookUp(TComponent* Owner, const char* Name, TLookUp* Base, std::initializer_list<int32_t> Ids)
{
    auto* s = new TSubLookUp(Owner);
    s->SetName(Name);
    s->SetLookUp(Base);
    for (int32_t id : Ids) s->AddId(id);
    return s;
}

// Returns the concrete field type, so the constructor can go on with calls such as SetLookUp or
// SetUnits without a cast. Owner owns the field; Record is only what it is bound to.
template <class TField>
TField* StandardsField(TComponent* Owner, TJwDBRecord* Record, const char* Name, const char* Caption,
                       const char* Hint = nullptr)
{
    auto* f = new TField(Owner);
    f->SetName(Name);
    f->SetCaption(Caption);
    if (Hint) f->SetHint(Hint);
    f->SetRecord(Record);
    return f;
}

// The id of PN-EN 12831:2006 in LUp_QNorm. It must also stay among the ids of SLUp_QNorm, the list
// PF_QNorm offers.
constexpr int32_t kStandardsDefaultQNorm = 1;

} // namespace

// QNormId starts as EmptyInt and keeps that until PF_QNorm first reports a change, as the
// constructor gives that field no value.
TDM_DatStandards::TDM_DatStandards(TComponent* AOwner) : TDM_CustomDatItem(AOwner), QNormId(EmptyInt)
{
    SetName("DM_DatStandards");
    // The ids have gaps: 4 and 5 stand for the same Russian and Ukrainian rules as in LUp_UNorm,
    // so the numbers must be kept aligned between the two lists.
    LUp_QNorm = StandardsLookUp(this, "LUp_QNorm",
                                {{"PN-B-03406", "PN", 0, 3, nullptr},
                                 {"PN-EN 12831:2006", "EN", 1, 0, nullptr},
                                 {"SNIP-Россия", "SNIP-RUS", 4, 4, nullptr},
                                 {"SNIP-Ukraina", "SNIP-UKR", 5, -1, "SNIP-Украина"}});
    LUp_HumidityAnalNorm = StandardsLookUp(this, "LUp_HumidityAnalNorm", {{"PN-EN ISO 13788", "EN", 0, 0, nullptr}});
    LUp_EoNorm = StandardsLookUp(
        this, "LUp_EoNorm",
        {{"PN-B-02025", "", 0, 3,
          "Obliczanie sezonowego zapotrzebowania na ciepło do ogrzania budynków mieszkalnych w oparciu o normę "
          "PN-B-02025."},
         {"PN-EN ISO 13790 - miesięcznie", "", 1, 0,
          "Obliczanie sezonowego zapotrzebowania na ciepło do ogrzania i chłodzenia budynków w oparciu o normę "
          "PN-EN ISO 13790 metodą bilansów miesięcznych."},
         {"PN-EN ISO 13790 - godzinowo", "", 2, 0,
          "Obliczanie sezonowego zapotrzebowania na ciepło do ogrzania i chłodzenia budynków w oparciu o normę "
          "PN-EN ISO 13790 metodą godzinową."}});
    LUp_UNorm = StandardsLookUp(this, "LUp_UNorm",
                                {{"PN-91/B-02020", "PN", 0, 3, nullptr},
                                 {"PN-EN ISO 6946", "EN", 1, 0, nullptr},
                                 {"SNIP-Беларусь", "SNIP BIA", 3, -1, nullptr},
                                 {"SNIP-Россия", "SNIP-RUS", 4, 4, nullptr},
                                 {"SNIP-Украина", "SNIP-UKR", 5, -1, nullptr},
                                 {"DIN-Германия", "DIN", 6, 2, nullptr}});
    LUp_CerNorm = StandardsLookUp(this, "LUp_CerNorm", {{"Беларусь", "BY", 0, -1, nullptr}, {"Россия", "RUS", 1, -1, nullptr}});
    // The first entry has EmptyInt as its id in place of a number. Neither it nor id 3 is taken
    // into SLUp_ClimatMetodologyNorm, so PF_ClimatMetodologyNorm offers just the two documents
    // with ids 1 and 2.
    LUp_ClimatMetodologyNorm = StandardsLookUp(this, "LUp_ClimatMetodologyNorm",
                                               {{"Domyślne", "", EmptyInt, -1, nullptr},
                                                {"СНиП 23-01-99", "", 1, 4, nullptr},
                                                {"СП 131.13330.2012", "", 2, 4, nullptr},
                                                {"Ukraina", "", 3, -1, nullptr}});
    // The sub-lists decide what the user can pick. For example, LUp_EoNorm also has the hourly
    // method as id 2, but SLUp_EoNorm takes 0 and 1, so only the seasonal norm and the monthly
    // method are offered. Opening up another norm means adding its id here.
    SLUp_QNorm = StandardsSubLookUp(this, "SLUp_QNorm", LUp_QNorm, {0, 1});
    SLUp_EoNorm = StandardsSubLookUp(this, "SLUp_EoNorm", LUp_EoNorm, {0, 1});
    SLUp_UNorm = StandardsSubLookUp(this, "SLUp_UNorm", LUp_UNorm, {1});
    SLUp_ClimatMetodologyNorm = StandardsSubLookUp(this, "SLUp_ClimatMetodologyNorm", LUp_ClimatMetodologyNorm, {1, 2});

    R_Data = new TJwDBRecord(this);
    R_Data->SetName("R_Data");
    PF_QNorm = StandardsField<TDataLookUpField>(
        this, R_Data, "PF_QNorm", "Norma na !^F",
        "Z rozwijanej listy należy !LTerm_LBWybor¤wybrać!l normę, wg której program ma obliczać "
        "!LTerm_ProjObcCieplne¤projektowe obciążenie cieplne!l !^F!~.");
    PF_QNorm->SetLookUp(SLUp_QNorm);
    // Set after the list is attached, so attaching it cannot reach PF_QNormChange. The handlers
    // capture this, which holds because the module owns the field.
    PF_QNorm->OnChange = [this](TCustomJwField* Sender) { PF_QNormChange(Sender); };
    // The last argument, the default-processing flag, is not passed on and keeps the value the
    // caller gave it.
    PF_QNorm->OnCheckText = [this](TCustomJwField* Sender, bool ShowErrMsg, bool Required, const std::string& Text,
                                   uint8_t& Result, bool&) { PF_QNormCheckText(Sender, ShowErrMsg, Required, Text, Result); };

    PF_HumidityAnalNorm =
        StandardsField<TDataLookUpField>(this, R_Data, "PF_HumidityAnalNorm", "Norma na analizę wilgotnościową przegród");
    // Bound to the full list, which has a single entry with id 0; the default and the starting
    // value below both name it.
    PF_HumidityAnalNorm->SetLookUp(LUp_HumidityAnalNorm);
    PF_HumidityAnalNorm->DefaultValue = 0;
    PF_HumidityAnalNorm->SetAsInteger(0);

    PF_UNorm = StandardsField<TDataLookUpField>(
        this, R_Data, "PF_UNorm", "Norma na wyznaczanie współczynników U",
        "Z rozwijanej listy należy !LTerm_LBWybor¤wybrać!l normę, wg której mają być obliczone "
        "!LTerm_WspU¤współczynniki przenikania ciepła U!l !LTerm_BCMultiLayer¤przegród wielowarstwowych!l.");
    PF_UNorm->SetLookUp(SLUp_UNorm);
    // Id 1 is the sole entry of SLUp_UNorm, so any other starting value would lie outside the
    // offered list.
    PF_UNorm->SetAsInteger(1);

    PF_EoNorm = StandardsField<TDataLookUpField>(
        this, R_Data, "PF_EoNorm", "Norma na obliczanie E",
        "Pole wyboru normy, wg której przeprowadzone mają być obliczenia sezonowego zapotrzebowania na energię "
        "cieplną.");
    PF_EoNorm->SetLookUp(SLUp_EoNorm);
    PF_EoNorm->SetBtnStyle(btnsArrowDown);
    // Default and starting value are both 1, the monthly balance method, and have to be changed
    // together.
    PF_EoNorm->DefaultValue = 1;
    PF_EoNorm->SetAsInteger(1);

    PF_CorrectTg = StandardsField<TDataBooleanField>(
        this, R_Data, "PF_CorrectTg", "Koryguj błąd temperatury gruntu",
        "Podana w normie PN EN 12831 !Bbłędna metodyka obliczania!b strat ciepła przez przegrody przyległe do gruntu "
        "powoduje, w przypadku pomieszczeń o niskiej temperaturze wewnętrznej, znaczne zawyżanie zastępczej "
        "temperatury gruntu.Zaznacz opcję !BKoryguj błąd temperatury gruntu!b aby program przyjmował zastępczą "
        "temperaturę gruntu nie większą niż średnia roczna temperatura zewnętrzna (!^q!~!-g!= <= !^q!~!-m,e!=).");
    // Both ground corrections start switched on, so a new module limits the ground temperature and
    // the ground resistance unless the user turns that off.
    PF_CorrectTg->SetAsBoolean(true);
    PF_CorrectRg = StandardsField<TDataBooleanField>(
        this, R_Data, "PF_CorrectRg", "Koryguj błąd oporu gruntu",
        "Podana w normie PN EN ISO 13370 !Bbłędna metodyka obliczeniowa!b w przypadku przegród przyległych do gruntu "
        "charakteryzujących się dużym wymiarem charakterystycznym B' powoduje znaczne zawyżanie wartości "
        "zastępczego oporu gruntu czego konsekwencją są zaniżone wartości współczynników przenikania "
        "przegród.Zaznacz opcję !BKoryguj błąd oporu gruntu!b aby program ograniczał zastępczy opór gruntu wraz z "
        "oporami przejmowania do wartości podanej w polu !BR!-g,max!=!b.");
    PF_CorrectRg->SetAsBoolean(true);

    // The ceiling that the hint of PF_CorrectRg refers to. It accepts 0.5 to 10 and defaults to 2;
    // one spin step up from there gives 2.1. A formula may be entered in place of a number.
    PF_CorrectedRGmax = StandardsField<TDataFloatField>(
        this, R_Data, "PF_CorrectedRGmax", "R!-g,max",
        "Maksymalny zastępczy opór gruntu wraz z oporami przejmowania [%U].");
    PF_CorrectedRGmax->SetUnits("m!+2!=·K/W");
    PF_CorrectedRGmax->SetBtnStyle(btnsSpin);
    PF_CorrectedRGmax->Increment = 0.1;
    PF_CorrectedRGmax->SetNumFp(3);
    PF_CorrectedRGmax->SetMinValue(0.5);
    PF_CorrectedRGmax->SetMaxValue(10);
    PF_CorrectedRGmax->DefaultValue = 2;
    PF_CorrectedRGmax->SetFormulaEnabled(true);

    PF_CerNorm = StandardsField<TDataIntegerField>(this, R_Data, "PF_CerNorm",
                                                   "Norma dla obliczeń paszportu energetycznego.");

    PF_ClimatMetodologyNorm = StandardsField<TDataLookUpField>(
        this, R_Data, "PF_ClimatMetodologyNorm", "Норма для климатических данных",
        "Из списка следует выбрать документ, на основании которого принимались климатические данные.");
    PF_ClimatMetodologyNorm->SetLookUp(SLUp_ClimatMetodologyNorm);
}

TDM_DatStandards* DM_DatStandards = nullptr;

void CreateDatStandardsDataModule()
{
    // A repeated call keeps the existing module and its values. It has no owner, so
    // FreeDatStandardsDataModule is what deletes it.
    if (!DM_DatStandards) DM_DatStandards = new TDM_DatStandards(nullptr);
}

void FreeDatStandardsDataModule()
{
    delete DM_DatStandards;
    // Cleared so that a later create builds a new module; a second free then deletes a null
    // pointer, which does nothing.
    DM_DatStandards = nullptr;
}

TDM_DatStandards::~TDM_DatStandards() { Destroying(); }

void TDM_DatStandards::LoadFromStream(TObjectStream& S)
{
    // Taken before reading, because a load that fails midway has already moved the stream. The
    // handler goes back to this point and swallows the exception, so the caller continues as if
    // nothing had been read. Only Exception and its descendants are caught.
    const int64_t start = S.GetPosition();
    try {
        R_Data->LoadValues(S, true, false, false);
    } catch (const Exception&) {
        S.SetPosition(start);
    }
}

void TDM_DatStandards::StoreToStream(TObjectStream& S)
{
    // Posted first so that text still standing in the edit controls gets into the record before
    // its values are written.
    R_Data->PostControls();
    R_Data->StoreValues(S);
}

// Writes through StoreResValues without posting the controls, unlike StoreToStream.
void TDM_DatStandards::StoreToStream2(TObjectStream& S) { R_Data->StoreResValues(S); }

void TDM_DatStandards::ReleaseItems(bool ClearSelections)
{
    TDM_CustomDatItem::ReleaseItems(ClearSelections);
    // The heat load norm goes back to the default whatever ClearSelections says; the other fields
    // are left as they are.
    PF_QNorm->SetAsInteger(kStandardsDefaultQNorm);
}

void TDM_DatStandards::PF_QNormChange(TCustomJwField* Sender) { QNormId = Sender->GetAsInteger(); }

void TDM_DatStandards::PF_QNormCheckText(TCustomJwField* Sender, bool ShowErrMsg, bool Required,
                                         const std::string& Text, uint8_t& Result)
{
    // The field's check is told to stay silent, so the message comes from ShowCheckResult below
    // and appears once. Result 0 means the text is accepted.
    Result = Sender->CheckTextValue(Text, Required, false);
    if (Result != 0 && ShowErrMsg) ShowCheckResult();
}
