// The material fields of the λ and R modules' item records: the values, their checks, the
// resistance factor μ written through δ, the tree-list columns, and copying the data of another
// material.
#include <typeinfo>

#include "datafw/CustomCat.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatDnConnData.h"
#include "catalogs/FCatBCMatItem.h"
#include "controls/EditTypes.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "foundation/FileRoutines.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/SysUtils.h"

namespace {

// δ at and below which μ counts as unbounded, and that μ.
constexpr double kMinDelta = 7.200000720000072e-5;
// The limit above is 720 / 9999999, so the two constants are each other's conversion and a capped
// μ written back gives the same δ.
constexpr double kMiUnbounded = 9999999;

// One row describes one number field. The texts are plain pointers that the row does not own, so a
// row built from a string object must not outlive that string.
struct TMatFloatDef {
    const char* Name;
    const char* Caption;
    const char* Value;
    const char* Default;  // the property shown while the value is empty; "" for none
    const char* Units;
    int Fp;
    double Min;
    double Max;
    double Step;
};

// The field reaches its value by property name; a property renamed in the item class has to be
// renamed in the tables too, as the compiler does not compare them.
TPropertyFloatField* MatFloatField(TJwDBRecord* Record, const TMatFloatDef& D)
{
    auto* f = new TPropertyFloatField(Record);
    SetUpFloatField(f, Record, D.Name, D.Caption, D.Units, D.Fp, D.Min, D.Max, D.Step);
    f->ValueProperty = D.Value;
    f->DefaultValueProperty = D.Default;
    return f;
}

// The counterpart of MatFloatField for fields without number limits. F must be a property field,
// as it needs a ValueProperty; the field may stay empty.
template <class F>
F* MatField(TJwDBRecord* Record, const char* Name, const char* Caption, const char* Value)
{
    auto* f = new F(Record);
    f->SetName(Name);
    f->SetCaption(Caption);
    f->SetRecord(Record);
    f->ValueProperty = Value;
    f->SetRequired(false);
    return f;
}

// In the Min and Max columns the empty real stands for a limit not given.
constexpr double E = EmptyReal;

// The fields both kinds have, after the framework's own.
const TMatFloatDef kCommonFloats[] = {
    {"PF_Ro", "ρ", "Ro", "", "кг/м!+3", 0, 10, 200000, 0},
    {"PF_CW", "c", "CW", "", "кДж/(кг·K)", 3, 0.1, 5, 0},
    {"PF_AbsS", "Поглощение солнечного излучения", "AbsS", "", "", 3, E, 1, 0.01},
    {"PF_AbsT", "Поглощение теплового излучения", "AbsT", "", "", 3, E, 1, 0.01},
    {"PF_Trans", "Пропускание", "Trans", "", "", 3, E, 1, 0.01},
    {"PF_TransS", "Пропускание с покрытием", "TransS", "", "", 3, E, 1, 0.01},
    {"PF_Ref", "Преломление", "Ref", "", "", 3, E, 1, 0.01},
    {"PF_RefFactor", "Коэффициент отражения", "RefFactor", "", "", 3, E, 1, 0.01},
    {"PF_ShadingFactor", "Коэффициент затенения", "ShadingFactor", "", "", 3, E, 1, 0.01},
};

// The humid rows name two properties: the D_ one holds what was entered, the other supplies the
// value shown while that is empty. The δ limits come back turned over as the limits of μ-SW in
// CreateLamFields, so the two places must change together.
const TMatFloatDef kLamFloats[] = {
    {"PF_LamSW", "λ!-SW", "LamSW", "", "Вт/(м·K)", 4, 0.02, 400, 0},
    {"PF_LamW", "λ!-W", "D_LamW", "LamW", "Вт/(м·K)", 4, 0.02, 400, 0},
    {"PF_DeltaSW", "δ!-SW", "DeltaSW", "", "мкг/(м·ч·Па)", 6, 0.00001, 2000, 0},
    {"PF_DeltaW", "δ!-W", "D_DeltaW", "DeltaW", "мкг/(м·ч·Па)", 6, 0.00001, 2000, 0},
    {"PF_D", "d", "D", "", "м", 4, 0.0001, 10, 0.01},
};

// Built like the λ table, with the humid rows falling back in the same way. The two Z rows carry
// no limits.
const TMatFloatDef kRFloats[] = {
    {"PF_RSW", "R!-SW", "RSW", "", "м!+2!=·K/Вт", 4, 0.001, 99, 0},
    {"PF_RW", "R!-W", "D_RW", "RW", "м!+2!=·K/Вт", 4, 0.001, 99, 0},
    {"PF_RpSW", "Z!-SW", "RPSW", "", "м!+2!=·ч·Па/г", 4, E, E, 0},
    {"PF_RpW", "Z!-W", "D_RPW", "RPW", "м!+2!=·ч·Па/г", 4, E, E, 0},
    {"PF_D", "d", "D", "", "м", 4, 0.0001, 9, 0.01},
};

// An empty δ gives an empty μ, not a number worked out from the empty marker. With 720 for air, a
// δ of 14.4 gives μ 50, while 0.00005 lies under the limit and gives 9999999.
double MiOfDelta(double Delta)
{
    if (Delta == EmptyReal) return EmptyReal;
    return Delta > kMinDelta ? kAirDelta / Delta : kMiUnbounded;
}

// The way back: μ 50 gives δ 14.4, and 9999999 or more gives the smallest δ. A μ of practically
// zero is caught as well, since the division would otherwise run towards infinity.
double DeltaOfMi(double Mi)
{
    if (Mi == EmptyReal) return EmptyReal;
    return Mi <= 1e-12 || Mi >= kMiUnbounded ? kMinDelta : kAirDelta / Mi;
}

// Null when the field has no record, the record has no object, or the object is no λ material; the
// μ handlers then read as empty and write nothing.
TCatBCMatLamItem* LamOf(TCustomJwField* Field)
{
    return Field->GetRecord() ? dynamic_cast<TCatBCMatLamItem*>(Field->GetRecord()->GetLinkedObject()) : nullptr;
}

}  // namespace

// --- both kinds

TDM_CatBCMatCustom::TDM_CatBCMatCustom(TComponent* AOwner) : TDM_CustomDatCat(AOwner) {}

// Sets up the framework's fields for materials and adds those common to both kinds. It runs before
// the kind's own fields are made and leaves most change handlers unset, which FinishMaterialFields
// makes up for.
void TDM_CatBCMatCustom::CreateMaterialFields()
{
    PF_Symbol->SetMaxLength(10);
    PF_Symbol->OnGetValueHint = [this](TCustomJwField*, std::string& Text, bool& UseDefaultProc) {
        Text = SymbolValueHint();
        UseDefaultProc = false;
    };
    // The cast is unchecked: the framework must have made the producer field as a property string
    // field.
    static_cast<TPropertyStringField*>(PF_Producer)->ValueProperty = "DisplayProducer";
    // Any producer text is taken.
    PF_Producer->OnCheckText = [](TCustomJwField*, bool, bool, const std::string&, uint8_t& Result,
                                  bool& UseDefaultProc) {
        // Zero is the result for a valid text, and switching the default procedure off keeps the
        // standard check from overruling it.
        Result = 0;
        UseDefaultProc = false;
    };
    // These two are assigned outright, replacing whatever handler they held; the loop in
    // FinishMaterialFields would pass over a field that already has one.
    for (const char* name : {"PF_NeedOrder", "PF_Removed"})
        R_CatItem->FieldByName(name)->OnChange = [this](TCustomJwField*) { OnChangeCheckCurrentItem(); };
    PF_UFRadSuitable = MatField<TPropertyBooleanField>(R_CatItem, "PF_UFRadSuitable",
                                                       "Stosowany w grzejnikach podłogowych", "UFRadSuitable");
    PF_CatSymbol = MatField<TPropertyStringField>(R_CatItem, "PF_CatSymbol", "Номер по каталогу", "CatSymbol");
    PF_CatSymbol->SetMaxLength(20);
    PF_Roughness = MatField<TPropertyLookUpField>(R_CatItem, "PF_Roughness", "Шероховатость", "Roughness");
    PF_DataSource = MatField<TPropertyLookUpField>(R_CatItem, "PF_DataSource", "Источник данных", "DataSource");
    PF_PictureSymbol = MatField<TPropertyStringField>(R_CatItem, "PF_PictureSymbol", "Снимок", "PictureSymbol");
    for (const TMatFloatDef& d : kCommonFloats) MatFloatField(R_CatItem, d);
    for (TCustomJwField* f : {PF_UFRadSuitable, PF_AddDescription, PF_PictureSymbol, PF_Visible, PF_DataSource})
        f->SetVisible(false);
    PF_Predefinied->SetReadOnly(true);
    // One handler serves both link events. A record linked to nothing, or to something that is no
    // catalog item, is shown as up to date.
    R_CatItem->OnLinkObject = R_CatItem->OnFLinkObject = [](TCustomJwDBRecord* Sender) {
        auto* item = dynamic_cast<TCatItem*>(Sender->GetLinkedObject());
        ShowNotUpdatedState(*Sender, item && item->GetNotUpdated());
    };
}

// Must come last in the constructors of both kinds: a field added afterwards would get no change
// handler here, and its edits would not run the check of the current item.
void TDM_CatBCMatCustom::FinishMaterialFields()
{
    // Any other change runs the current item's check and update.
    for (int i = 0; i < R_CatItem->GetFieldCount(); ++i) {
        TCustomJwField* f = R_CatItem->GetField(i);
        if (!f->OnChange) f->OnChange = [this](TCustomJwField*) { OnChangeCheckCurrentItem(); };
    }
    DataModuleCreate();
    // Materials answer symbols of at most 10 characters.
    Cat->MaxSymbolLength = 10;
    PF_Symbol->SetDisplayLength(10);
}

TCustomJwField* TDM_CatBCMatCustom::Field(const std::string& Name) const { return R_CatItem->FieldByName("PF_" + Name); }

void TDM_CatBCMatCustom::CreateTreeListColumns(const char* SWProperty, const char* WProperty)
{
    // The captions are kept in local strings because the rows below hold just pointers to their
    // characters. PF_ValueSW and PF_ValueW must already be set.
    const std::string sw = PF_ValueSW->GetCaption();
    const std::string w = PF_ValueW->GetCaption();
    const TMatFloatDef columns[] = {
        {"PFC_ValueSW", sw.c_str(), SWProperty, "", "", 4, E, E, 0},
        {"PFC_ValueW", w.c_str(), WProperty, "", "", 4, E, E, 0},
        {"PFC_Ro", "ρ", "Ro", "", "", 0, E, E, 0},
        {"PFC_CW", "c", "CW", "", "", 3, E, E, 0},
        {"PFC_D", "d", "D", "", "", 4, E, E, 0},
    };
    // The columns go into the tree list's own record, apart from the entry fields, and only
    // display.
    for (const TMatFloatDef& d : columns) MatFloatField(R_CatTreeList, d)->SetReadOnly(true);
}

// Runs the field's ordinary check first and compares with the normal value after it. For λ, normal
// 0.04 and humid 0.035 fail, as 0.04 exceeds 0.03501; humid 0.039995 passes within the tolerance
// of 0.00001. For R the direction is reversed: normal 2.0 with humid 2.1 fails.
void TDM_CatBCMatCustom::HumidCheck(TCustomJwField* Sender, bool ShowErrMsg, bool Strict, const std::string& Text,
                                    uint8_t& Result, bool& UseDefaultProc)
{
    // The ordinary check is called by hand in the next line, so the default procedure must not run
    // as well.
    UseDefaultProc = false;
    Result = Sender->CheckTextValue(Text, Strict, ShowErrMsg);
    if (Result != 0) return;
    double humid = EmptyReal;
    // A text accepted above that yields no number, such as a permitted blank, has nothing to
    // compare and stays valid.
    if (!TextToReal(Trim(Text), humid)) return;
    const double normal = PF_ValueSW->GetAsFloat();
    // The comparison needs both numbers; an empty marker on either side would be compared as if it
    // were a value.
    if (normal == EmptyReal || humid == EmptyReal || !HumidValueFails(normal, humid)) return;
    // The message is stored even when it is not to be shown, so that the caller can still bring it
    // up from the check result.
    CheckResult->SetMessage(CheckResult->ValueType, static_cast<int32_t>(HumidMessage()), {});
    Result = ckMessage;
    if (ShowErrMsg) ShowCheckResult();
}

std::string TDM_CatBCMatCustom::SymbolValueHint()
{
    auto* item = dynamic_cast<TCatItem*>(R_CatItem->GetLinkedObject());
    if (!item) return {};
    std::string hint = "!B" + Trim(item->GetDisplaySymbol()) + "!b\r\n" + Trim(item->GetDescription()) + "\r\n\r\n";
    // The two values are taken from the fields, not from the item, so they carry the fields'
    // number format and units.
    for (TCustomFloatField* f : {PF_ValueSW, PF_ValueW})
        hint += f->GetTabCaption() + ": " + f->GetText() + " " + f->GetUnits() + "\r\n";
    return hint;
}

TCustomCatItemForm0* TDM_CatBCMatCustom::CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0* Old,
                                                        TCatDisplayMode)
{
    // This also turns away a null item, since the cast inside IsOwnKind fails for it; the lines
    // below use Item without a further test.
    if (!IsOwnKind(Item)) return nullptr;
    // The old form is used again only for the same kind of item, told by its tag; a λ form offered
    // for an R item is passed over and a new one made.
    if (auto* form = dynamic_cast<TF_CatBCMatItem*>(Old); form && form->Tag == Item->RegistrationCode()) return form;
    if (dynamic_cast<TCatBCMatLamItem*>(Item)) return new TF_CatBCMatLamItem(Owner, this);
    return new TF_CatBCMatRItem(Owner, this);
}

// Takes the catalog out of its chain in both directions, lets the user choose, puts the chain back
// and then copies. The λ catalog has R linked behind it, while R has the λ catalog as its link
// owner, so one routine serves both.
bool TDM_CatBCMatCustom::CopyFromMaterial()
{
    auto* item = dynamic_cast<TCatBCMatItem*>(GetCurrentCatItem());
    if (!item) return false;
    // Only materials of this catalog are offered.
    TCustomCat* linked = Cat->GetLinkedCat();
    // Both neighbours are noted before anything is unlinked; afterwards they could no longer be
    // asked for.
    TCustomCat* owner = Cat->GetLinkOwner();
    if (owner) owner->SetLinkedCat(nullptr);
    Cat->SetLinkedCat(nullptr);
    // Keeps the record's present object aside while the selection runs; the matching pop makes the
    // edited item current again before the data is copied into it.
    PushLinkedObject();
    std::string chosen;
    const auto restore = [&] {
        PopLinkedObject();
        Cat->SetLinkedCat(linked);
        if (owner) owner->SetLinkedCat(Cat);
    };
    try {
        Cat->SelectItem(item->GetProdSymbol(), nullptr, chosen);
    } catch (...) {
        // A failure in the selection must not leave the catalogs apart, because searches by symbol
        // would then no longer pass from λ to R.
        restore();
        throw;
    }
    restore();
    return TakeDataOfMaterial(chosen);
}

bool TDM_CatBCMatCustom::TakeDataOfMaterial(const std::string& Symbol)
{
    auto* item = dynamic_cast<TCatBCMatItem*>(GetCurrentCatItem());
    if (!item || Symbol == NothingChosen) return false;
    auto* source = dynamic_cast<TCatBCMatItem*>(Cat->FindItem(Symbol, false));
    // The classes must match exactly, which a cast would not ensure, as it also accepts derived
    // classes. The null test has to stand first, because typeid on a null source would throw.
    // Choosing the item itself changes nothing and counts as no copy.
    if (!source || source == item || typeid(*source) != typeid(*item)) return false;
    item->TakeDataFrom(*source);
    // The copy goes straight into the item, past the fields, so the controls have to be told to
    // read it again.
    UpdateControls();
    return true;
}

// --- homogeneous materials

void TDM_CatBCMatLam::CreateLamFields()
{
    for (const TMatFloatDef& d : kLamFloats) MatFloatField(R_CatItem, d);
    // The unchecked casts hold because MatFloatField made all four fields as float fields.
    PF_ValueSW = static_cast<TCustomFloatField*>(Field("LamSW"));
    PF_ValueW = static_cast<TCustomFloatField*>(Field("LamW"));
    PF_DeltaSW = static_cast<TCustomFloatField*>(Field("DeltaSW"));
    PF_DeltaW = static_cast<TCustomFloatField*>(Field("DeltaW"));
    PF_ValueW->OnCheckText = [this](TCustomJwField* Sender, bool ShowErrMsg, bool Strict, const std::string& Text,
                                    uint8_t& Result, bool& UseDefaultProc) {
        HumidCheck(Sender, ShowErrMsg, Strict, Text, Result, UseDefaultProc);
    };
    // μ = 720 / δ, read and written through δ.
    auto* miSW = new TEventFloatField(R_CatItem);
    miSW->SetName("PF_MiSW");
    miSW->SetCaption("μ!-SW");
    miSW->SetRecord(R_CatItem);
    miSW->SetNumFp(3);
    miSW->SetRequired(false);
    // The δ limits turned over: the largest δ, 2000, gives the smallest μ, 0.36, and 0.00001 gives
    // 72000000. An entry from 9999999 up is accepted but reads back as 9999999.
    miSW->SetMinValue(kAirDelta / 2000);
    miSW->SetMaxValue(kAirDelta / 0.00001);
    miSW->OnGetValue = [](TCustomJwField* Sender, double& Value) {
        const TCatBCMatLamItem* lam = LamOf(Sender);
        Value = lam ? MiOfDelta(lam->DeltaSW) : EmptyReal;
    };
    miSW->OnGetDefaultValue = miSW->OnGetValue;
    miSW->OnSetValue = [](TCustomJwField* Sender, double Value) {
        if (TCatBCMatLamItem* lam = LamOf(Sender)) lam->DeltaSW = DeltaOfMi(Value);
    };
    auto* miW = new TEventFloatField(R_CatItem);
    miW->SetName("PF_MiW");
    miW->SetCaption("μ!-W");
    miW->SetRecord(R_CatItem);
    miW->SetNumFp(3);
    miW->SetRequired(false);
    // Empty while no humid δ is entered; the default follows the δ shown.
    miW->OnGetValue = [](TCustomJwField* Sender, double& Value) {
        const TCatBCMatLamItem* lam = LamOf(Sender);
        Value = lam ? MiOfDelta(lam->D_DeltaW) : EmptyReal;
    };
    miW->OnGetDefaultValue = [](TCustomJwField* Sender, double& Value) {
        const TCatBCMatLamItem* lam = LamOf(Sender);
        Value = lam ? MiOfDelta(lam->GetDeltaW()) : EmptyReal;
    };
    // Writes the entered humid δ alone. Clearing μ stores an empty δ, after which the field shows
    // its default again.
    miW->OnSetValue = [](TCustomJwField* Sender, double Value) {
        if (TCatBCMatLamItem* lam = LamOf(Sender)) lam->D_DeltaW = DeltaOfMi(Value);
    };
    PF_MiSW = miSW;
    PF_MiW = miW;
    // A new normal δ changes its own μ and may change the humid δ and μ shown as defaults, so all
    // three are refreshed.
    PF_DeltaSW->OnChange = [this](TCustomJwField*) {
        OnChangeCheckCurrentItem();
        for (TCustomJwField* f : {PF_MiSW, PF_DeltaW, PF_MiW}) f->UpdateControls(true, false, false);
    };
    PF_DeltaW->OnChange = [this](TCustomJwField*) {
        PF_MiW->UpdateControls(true, false, false);
        OnChangeCheckCurrentItem();
    };
    for (TCustomJwField* f : {static_cast<TCustomJwField*>(PF_MiSW), static_cast<TCustomJwField*>(PF_MiW)})
        f->OnChange = [this](TCustomJwField*) { OnChangeCheckCurrentItem(); };
}

// Items of other kinds, such as the air layers in the λ catalog, are passed over without a
// message. The code and heading come from the derived module: 145 and 1605 for λ, 150 and 1606 for
// R.
void TDM_CatBCMatCustom::CheckItemData(TCatItem* Item)
{
    if (IsOwnKind(Item)) CheckCatItemFields(*this, Item, ItemCheckCode(), ItemCheckHeading());
}

bool TDM_CatBCMatLam::IsOwnKind(TCatItem* Item) const { return dynamic_cast<TCatBCMatLamItem*>(Item) != nullptr; }

// --- non-homogeneous layers

void TDM_CatBCMatR::CreateRFields()
{
    // PF_ValueSW and PF_ValueW point to R here, so the shared humid check, hint and columns work
    // on resistances without knowing the kind.
    for (const TMatFloatDef& d : kRFloats) MatFloatField(R_CatItem, d);
    PF_ValueSW = static_cast<TCustomFloatField*>(Field("RSW"));
    PF_ValueW = static_cast<TCustomFloatField*>(Field("RW"));
    PF_ValueW->OnCheckText = [this](TCustomJwField* Sender, bool ShowErrMsg, bool Strict, const std::string& Text,
                                    uint8_t& Result, bool& UseDefaultProc) {
        HumidCheck(Sender, ShowErrMsg, Strict, Text, Result, UseDefaultProc);
    };
    // The humid Z shown follows the normal one while none is entered.
    Field("RpSW")->OnChange = [this](TCustomJwField*) {
        // The humid field is refreshed before the item's check runs, as in the handler of the
        // humid δ.
        Field("RpW")->UpdateControls(true, false, false);
        OnChangeCheckCurrentItem();
    };
}

bool TDM_CatBCMatR::IsOwnKind(TCatItem* Item) const { return dynamic_cast<TCatBCMatRItem*>(Item) != nullptr; }
