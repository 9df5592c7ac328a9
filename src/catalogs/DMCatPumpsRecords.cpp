// The pump module's records of the item form: the tables of characteristics and speeds, the
// records of the current ones, the curve tabs, and the cascade of current objects down to the
// curve on show.
#include <algorithm>

#include "catalogs/CatPumps.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMDatXYPoints.h"
#include "datafw/CatLookUp.h"
#include "catalog/RecordFields.h"
#include "catalogs/FCatPumpItem.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "tables/TabRecord.h"

namespace {

// Serves both the table record and the record of the current characteristic, which differ in names
// and captions. The field works on whichever characteristic is linked to its record: without one
// it reads as EmptyInt and ignores writes.
TEventLookUpField* PumpCharacteristicTypField(TJwDBRecord* Record, const char* Name, const char* Caption,
                                              TLookUp* LookUp)
{
    auto* f = NewRecordField<TEventLookUpField>(Record, Name, Caption);
    f->SetLookUp(LookUp);
    f->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        const auto* c = RecordLinked<TPumpCharacteristic>(Sender);
        Value = c ? c->Typ : EmptyInt;
    };
    f->OnSetValue = [](TCustomJwField* Sender, int32_t Value) {
        if (auto* c = RecordLinked<TPumpCharacteristic>(Sender)) c->Typ = Value;
    };
    return f;
}

// The speed counterpart of the helper above, also used for a table record and a current record. It
// returns the field so that a caller can refine it, as the table does with its length limit of 20.
TEventStringField* PumpSpeedSymbolField(TJwDBRecord* Record, const char* Name, const char* Caption)
{
    auto* f = NewRecordField<TEventStringField>(Record, Name, Caption);
    f->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        const auto* s = RecordLinked<TPumpSpeedCharacteristic>(Sender);
        Text = s ? s->GetSymbol() : std::string();
        UseDefault = false;
    };
    f->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (auto* s = RecordLinked<TPumpSpeedCharacteristic>(Sender)) s->SetSymbol(Text);
        UseDefault = false;
    };
    return f;
}

// Affects the fields the record has at the time of the call, so it must run after they have been
// added.
void PumpRecordWidths(TJwDBRecord* Record, int32_t Width)
{
    for (int i = 0; i < Record->GetFieldCount(); ++i) {
        Record->GetField(i)->SetDisplayLength(Width);
        Record->GetField(i)->SetTabDisplayLength(Width);
    }
}

}  // namespace

// Creates the look-ups first, since the fields below take pointers to them, then the two tables
// with their records, and last the records of the current objects. The table callbacks fetch the
// current pump or characteristic on each call, so they need no rewiring when another pump is
// linked.
void TDM_CatPumps::CreatePumpRecords()
{
    FTypes = std::make_unique<TLookUp>();
    const struct {
        int32_t Id;
        const char* Caption;
        // The EmptyInt row gives a pump without a type a caption of its own instead of a blank.
        const char* Key;
    } types[] = {{EmptyInt, "Другой", "INNY"},
                 {PumpTypeCirculation, "Бездроссельный", "POMPA"},
                 {PumpTypeTwinCirculation, "Бездроссельный сдвоенный", "POMPA2"},
                 {PumpTypeManual, "Ручной", "POMPAR"},
                 {PumpTypePiston, "Поршневый", "POMPAT"},
                 {PumpTypeVirtual, "Виртуальный - определение рабочей точки", "POMPAWIR"}};
    for (const auto& t : types) FTypes->Add(t.Caption, {}, t.Id, t.Key);
    PF_Typ->SetLookUp(FTypes.get());
    SLup_CirPumps = new TSubLookUp(this);
    SLup_CirPumps->SetName("SLup_CirPumps");
    SLup_CirPumps->Caption = "Pompy obiegowe";
    SLup_CirPumps->SetLookUp(FTypes.get());
    SLup_CirPumps->AddId(PumpTypeCirculation);
    SLup_CirPumps->AddId(PumpTypeTwinCirculation);
    CatLUp_Pumps = new TCatLookUp(this);
    CatLUp_Pumps->SetName("CatLUp_Pumps");
    CatLUp_Pumps->Caption = "Pompy H.V.";
    CatLUp_Pumps->SetCat(IndCat);
    FCharTypes = std::make_unique<TLookUp>();
    FCharTypes->Add("Standard", {}, 0);
    FCharTypes->Add("!^D!~p!-c", {}, 1);
    FCharTypes->Add("!^D!~p!-v", {}, 2);
    // The ids double as curve indexes: 0 is the main curve and 1 to 3 are the further ones.
    // PF_CurrentCubicSplineChange passes the chosen id straight to GetCurve, so the numbering must
    // stay in step with the speed's list of curves.
    FCubicSplineTypes = std::make_unique<TLookUp>();
    FCubicSplineTypes->Add("Głowna", {}, 0);
    for (int32_t i = 1; i <= 3; ++i) FCubicSplineTypes->Add(std::to_string(i), {}, i);

    R_PumpCharacteristic = new TJwDBRecord(this);
    R_PumpCharacteristic->SetName("R_PumpCharacteristic");
    PumpCharacteristicTypField(R_PumpCharacteristic, "PF_PumpCharacteristicTyp", "Тип характеристики",
                               FCharTypes.get());
    PumpRecordWidths(R_PumpCharacteristic, 18);
    TD_PumpCharacteristic = new TDBTabData(this);
    TD_PumpCharacteristic->SetName("TD_PumpCharacteristic");
    TD_PumpCharacteristic->SetJwDBRecord(R_PumpCharacteristic);
    TD_PumpCharacteristic->OnGetCount = [this](TObject*, int32_t& Count) {
        const TCatPumpItem* pump = CurrentPump();
        Count = pump ? pump->CharacteristicCount() : 0;
    };
    TD_PumpCharacteristic->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        const TCatPumpItem* pump = CurrentPump();
        Object = pump ? pump->GetCharacteristic(Row) : nullptr;
    };
    TD_PumpCharacteristic->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatPumpItem* pump = CurrentPump();
        IsOk = pump != nullptr;
        if (IsOk) pump->InsertCharacteristic(Row);
    };
    TD_PumpCharacteristic->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatPumpItem* pump = CurrentPump();
        IsOk = pump && pump->GetCharacteristic(Row);
        if (!IsOk) return;
        const bool current = pump->GetCharacteristic(Row) == FCharacteristic;
        // The current characteristic is let go before it is deleted. Setting null cascades to the
        // speed and the curve, so the records and the points module drop their links while the
        // objects still exist. Nothing is current afterwards until another one is selected.
        if (current) SetCurrentCharacteristic(nullptr);
        pump->DeleteCharacteristic(Row);
    };
    // Entering a row makes its characteristic current and brings its speeds into the second table.
    // Moving between cells of the same row changes nothing, because the setter returns early for
    // the same object.
    TD_PumpCharacteristic->OnCellEnter = [this](TObject*, int32_t Row, int32_t) {
        TCatPumpItem* pump = CurrentPump();
        SetCurrentCharacteristic(pump ? pump->GetCharacteristic(Row) : nullptr);
    };

    R_PumpSpeedCharacteristic = new TJwDBRecord(this);
    R_PumpSpeedCharacteristic->SetName("R_PumpSpeedCharacteristic");
    PumpSpeedSymbolField(R_PumpSpeedCharacteristic, "PF_SpeedSymbol", "Символ скорости")->SetMaxLength(20);
    PumpRecordWidths(R_PumpSpeedCharacteristic, 18);
    TD_PumpSpeedCharacteristic = new TDBTabData(this);
    TD_PumpSpeedCharacteristic->SetName("TD_PumpSpeedCharacteristic");
    TD_PumpSpeedCharacteristic->SetJwDBRecord(R_PumpSpeedCharacteristic);
    TD_PumpSpeedCharacteristic->OnGetCount = [this](TObject*, int32_t& Count) {
        // Goes through the checked getter and not the raw pointer, so a characteristic no longer
        // held by the pump gives an empty table.
        const TPumpCharacteristic* c = CurrentCharacteristic();
        Count = c ? c->SpeedCount() : 0;
    };
    TD_PumpSpeedCharacteristic->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        const TPumpCharacteristic* c = CurrentCharacteristic();
        Object = c ? c->GetSpeed(Row) : nullptr;
    };
    TD_PumpSpeedCharacteristic->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TPumpCharacteristic* c = CurrentCharacteristic();
        IsOk = c != nullptr;
        if (IsOk) c->InsertSpeed(Row);
    };
    TD_PumpSpeedCharacteristic->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TPumpCharacteristic* c = CurrentCharacteristic();
        IsOk = c && c->GetSpeed(Row);
        if (!IsOk) return;
        // As for characteristics, the current speed is released first, which also unbinds its
        // curve from the points module before the speed goes.
        if (c->GetSpeed(Row) == FSpeed) SetCurrentSpeed(nullptr);
        c->DeleteSpeed(Row);
    };
    TD_PumpSpeedCharacteristic->OnCellEnter = [this](TObject*, int32_t Row, int32_t) {
        TPumpCharacteristic* c = CurrentCharacteristic();
        SetCurrentSpeed(c ? c->GetSpeed(Row) : nullptr);
    };

    // Unlike the table records, which follow the rows, this record and the next are linked by the
    // SetCurrent methods and stay on the current objects.
    R_CurrentPumpCharacteristic = new TJwDBRecord(this);
    R_CurrentPumpCharacteristic->SetName("R_CurrentPumpCharacteristic");
    PumpCharacteristicTypField(R_CurrentPumpCharacteristic, "PF_CurrentPumpCharacteristicTyp", "Характеристика типа",
                               FCharTypes.get());
    R_CurrentPumpSpeedCharacteristic = new TJwDBRecord(this);
    R_CurrentPumpSpeedCharacteristic->SetName("R_CurrentPumpSpeedCharacteristic");
    PumpSpeedSymbolField(R_CurrentPumpSpeedCharacteristic, "PF_CurrentSpeedSymbol", "Скорость");
    // Holds the chosen tab. No callback ties it to the speed object, so SetCurrentSpeed has to
    // reset it by hand, and a change by the user arrives through OnChange.
    auto* tabs = NewRecordField<TDataLookUpField>(R_CurrentPumpSpeedCharacteristic, "PF_CurrentCubicSpline",
                                                   "Текущая кривая склеивания");
    tabs->SetLookUp(FCubicSplineTypes.get());
    tabs->OnChange = [this](TCustomJwField*) { PF_CurrentCubicSplineChange(); };
    PF_CurrentCubicSpline = tabs;
}

TCatPumpItem* TDM_CatPumps::CurrentPump() const { return dynamic_cast<TCatPumpItem*>(R_CatItem->GetLinkedObject()); }

// Returns the remembered characteristic after checking that the linked pump still holds it. The
// check compares addresses and does not look inside the object, so it also works when the pointer
// is stale.
TPumpCharacteristic* TDM_CatPumps::CurrentCharacteristic() const
{
    const TCatPumpItem* pump = CurrentPump();
    if (!pump || !FCharacteristic) return nullptr;
    // Packing may have freed it.
    const bool held = std::any_of(pump->Characteristics.begin(), pump->Characteristics.end(),
                                  [this](const auto& c) { return c.get() == FCharacteristic; });
    return held ? FCharacteristic : nullptr;
}

// The same check one level down. Without a valid characteristic the speed is not considered
// either, even if FSpeed is still set.
TPumpSpeedCharacteristic* TDM_CatPumps::CurrentSpeed() const
{
    const TPumpCharacteristic* c = CurrentCharacteristic();
    if (!c || !FSpeed) return nullptr;
    const bool held = std::any_of(c->Speeds.begin(), c->Speeds.end(), [this](const auto& s) { return s.get() == FSpeed; });
    return held ? FSpeed : nullptr;
}

void TDM_CatPumps::UnlinkItemRecord()
{
    TDM_CatCustomWithBloAndPic::UnlinkItemRecord();
    // Clears the current objects too, so that they do not stay behind when the item record loses
    // its pump.
    LinkObject(nullptr);
}

// Starts the cascade from pump to characteristic, speed and curve. The base call must come first,
// because CurrentPump reads the object it links to R_CatItem.
void TDM_CatPumps::LinkObject(TObject* Object)
{
    TDM_CatCustomWithBloAndPic::LinkObject(Object);
    R_CurrentPumpCharacteristic->LinkObjectQuiet(nullptr);
    R_CurrentPumpSpeedCharacteristic->LinkObjectQuiet(nullptr);
    TCatPumpItem* pump = CurrentPump();
    if (!pump) {
        // The two pointers are cleared directly, since their records were unlinked above. The
        // curve goes through its setter because the points module has to be unbound as well.
        FCharacteristic = nullptr;
        FSpeed = nullptr;
        SetCurrentCurve(nullptr);
        TD_PumpCharacteristic->DataChanged();
        TD_PumpSpeedCharacteristic->DataChanged();
        return;
    }
    // Guarantees that index 0 exists. Showing a pump without characteristics therefore adds one to
    // it.
    pump->EnsureCharacteristics(1);
    // Forced, because linking the same pump again yields the same pointer, while the records were
    // unlinked above and need to be linked anew.
    SetCurrentCharacteristic(pump->GetCharacteristic(0), true);
    TD_PumpCharacteristic->DataChanged();
    TD_PumpCharacteristic->GotoCell(0, true, false);
    // SetCurrentCurve does nothing when the curve is unchanged, so the points table is told to
    // refresh here in either case.
    if (DM_DatXYPumpSplinePoints) DM_DatXYPumpSplinePoints->TD_R_XYPoints->DataChanged();
}

void TDM_CatPumps::ReleaseItems(bool RefreshLookUps)
{
    // Must precede the base call: the records and the curve on show refer to objects inside the
    // pumps being released.
    LinkObject(nullptr);
    TDM_CatCustomWithBloAndPic::ReleaseItems(RefreshLookUps);
}

void TDM_CatPumps::UpdateControls()
{
    TDM_CatCustomWithBloAndPic::UpdateControls();
    R_CurrentPumpCharacteristic->UpdateControls(-1, true);
    R_CurrentPumpSpeedCharacteristic->UpdateControls(-1, true);
}

// Makes the characteristic current and passes on to its first speed, creating one if there is
// none. Null is accepted and clears the speed and the curve as well.
void TDM_CatPumps::SetCurrentCharacteristic(TPumpCharacteristic* Characteristic, bool Force)
{
    if (Characteristic == FCharacteristic && !Force) return;
    FCharacteristic = Characteristic;
    R_CurrentPumpCharacteristic->LinkObjectAndUpdate(Characteristic);
    if (Characteristic) Characteristic->EnsureSpeeds(1);
    // Forced so that the speed record and the curve tab are set up again even when the speed
    // pointer has not changed.
    SetCurrentSpeed(Characteristic ? Characteristic->GetSpeed(0) : nullptr, true);
    // Comes after FCharacteristic is set, because the table's callbacks read the current
    // characteristic to find their rows.
    TD_PumpSpeedCharacteristic->DataChanged();
    TD_PumpSpeedCharacteristic->GotoCell(0, true, false);
}

void TDM_CatPumps::SetCurrentSpeed(TPumpSpeedCharacteristic* Speed, bool Force)
{
    if (Speed == FSpeed && !Force) return;
    FSpeed = Speed;
    R_CurrentPumpSpeedCharacteristic->LinkObjectAndUpdate(Speed);
    // Setting the tab field below may raise its OnChange. The flag makes
    // PF_CurrentCubicSplineChange return at once, so the curve is chosen here and not a second
    // time there.
    FChoosingCurve = true;
    if (Speed) {
        const int32_t chosen = PF_CurrentCubicSpline->GetAsInteger();
        // Creates curves up to the tab that was chosen before: tab 2 asks for 3 curves, while tab
        // 0 or an empty tab asks for 1. The main curve is shown all the same, and the tab goes
        // back to 0.
        Speed->EnsureCurves(std::max(chosen == EmptyInt ? 1 : chosen + 1, 1));
        SetCurrentCurve(Speed->MainCurve());
        PF_CurrentCubicSpline->SetAsInteger(0);
    } else {
        // Without a speed there is no curve to choose, so the tab is emptied and not set to the
        // main curve.
        PF_CurrentCubicSpline->SetAsInteger(EmptyInt);
        SetCurrentCurve(nullptr);
    }
    FChoosingCurve = false;
    R_CurrentPumpSpeedCharacteristic->UpdateControls(-1, true);
}

void TDM_CatPumps::SetCurrentCurve(TPumpCharacteristicCubicSpline* Curve)
{
    // The same curve is not bound again. A caller that needs a new binding at an unchanged address
    // has to clear FCurve first, as RefreshCurrentObjects does.
    if (Curve == FCurve) return;
    FCurve = Curve;
    if (DM_DatXYPumpSplinePoints) DM_DatXYPumpSplinePoints->SetEngine(Curve);
}

void TDM_CatPumps::PF_CurrentCubicSplineChange()
{
    if (FChoosingCurve) return;
    TPumpSpeedCharacteristic* speed = CurrentSpeed();
    const int32_t i = PF_CurrentCubicSpline->GetAsInteger();
    // Without a valid speed or a usable index the points module is unbound, so no curve of an
    // earlier choice stays on show.
    if (!speed || i == EmptyInt || i < 0) {
        SetCurrentCurve(nullptr);
        return;
    }
    // Curves are created on demand: choosing tab 3 ensures 4 of them, so that index 3 exists when
    // GetCurve asks for it.
    speed->EnsureCurves(std::max(i + 1, 1));
    SetCurrentCurve(speed->GetCurve(i));
}

// Checks the three remembered objects against what the pump still holds and repairs the highest
// broken level. The setters cascade downwards, so one branch is enough: a new characteristic
// brings its own speed and curve. When nothing was lost the selection stays, and the two tables
// are just refreshed.
void TDM_CatPumps::RefreshCurrentObjects()
{
    TCatPumpItem* pump = CurrentPump();
    if (!pump) return;
    TPumpCharacteristic* characteristic = CurrentCharacteristic();
    TPumpSpeedCharacteristic* speed = CurrentSpeed();
    // False as well when the speed itself is gone, since its curves cannot be looked up then.
    const bool curveHeld = speed && std::any_of(speed->Curves.begin(), speed->Curves.end(),
                                                [this](const auto& c) { return c.get() == FCurve; });
    if (!curveHeld) {
        // The freed curve's place may be taken by a new one: unbind before binding again.
        FCurve = nullptr;
        if (DM_DatXYPumpSplinePoints) DM_DatXYPumpSplinePoints->SetEngine(nullptr);
    }
    if (!characteristic) {
        pump->EnsureCharacteristics(1);
        SetCurrentCharacteristic(pump->GetCharacteristic(0), true);
    } else if (!speed) {
        characteristic->EnsureSpeeds(1);
        SetCurrentSpeed(characteristic->GetSpeed(0), true);
    } else if (!curveHeld) {
        // The speed survived and only its curve was lost, so the tab's choice is applied again;
        // this keeps the user's tab, where SetCurrentSpeed would return to the main curve.
        PF_CurrentCubicSplineChange();
    }
    TD_PumpCharacteristic->DataChanged();
    TD_PumpSpeedCharacteristic->DataChanged();
}

TCustomCatItemForm0* TDM_CatPumps::CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0*,
                                                  TCatDisplayMode)
{
    // Null for an item that is not a pump. The previous form is not reused.
    return dynamic_cast<TCatPumpItem*>(Item) ? new TF_CatPumpItem(Owner, this) : nullptr;
}
