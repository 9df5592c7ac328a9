// The pipe module's records: the series record, the DN row record with the table over the
// rows, the form handlers of the catalogs and the row colours; the project's pipe types and
// their DN rows with their tables and insulation texts.
#include "catalogs/DMCatPipes.h"

#include <cmath>
#include <tuple>

#include "catalog/CatExtraItems.h"
#include "catalog/CatItemForm.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "catalog/DMCatProducers.h"
#include "catalog/DMCustomDatCat.h"
#include "catalog/FCatMatItem.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/Connections.h"
#include "catalogs/DatPipeTypes.h"
#include "catalogs/FCatPipeItem.h"
#include "catalog/RecordFields.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/JwDBInteger.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "tables/TabRecord.h"

namespace {

constexpr int32_t kPipeTableRowMask = 268435455;
constexpr int32_t kPipeMaxFormRows = 254;
constexpr int32_t kPipeProjectTypes = 16;
constexpr uint32_t kPipeMsgActiveType = 67419;
constexpr uint32_t kPipeMsgCalculated = 68453;
// The table cell styles of a disabled and of an empty cell.
constexpr char kPipeCellDisabled = 45;
constexpr char kPipeCellEmpty = 71;
// The heat output columns: a flow of 10 kg/s along 1 m of bare pipe.
constexpr double kPipeTableMassFlow = 10;

TPipeDnItem* PipeRowOf(TCustomJwField* Field)
{
    TObject* o = Field && Field->GetRecord() ? Field->GetRecord()->GetLinkedObject() : nullptr;
    return dynamic_cast<TPipeDnItem*>(o);
}

TCatPipeItem* PipeOf(TCustomJwField* Field)
{
    TObject* o = Field && Field->GetRecord() ? Field->GetRecord()->GetLinkedObject() : nullptr;
    return dynamic_cast<TCatPipeItem*>(o);
}

// A real of the DN row: read, and written when Set is given.
TEventFloatField* PipeRowReal(TJwDBRecord* Record, const char* Name, const char* Caption, int Decimals,
                              double (*Get)(const TPipeDnItem&), void (*Set)(TPipeDnItem&, double) = nullptr)
{
    auto* f = NewRecordField<TEventFloatField>(Record, Name, Caption);
    f->SetNumFp(Decimals);
    f->OnGetValue = [Get](TCustomJwField* Sender, double& Value) {
        const TPipeDnItem* row = PipeRowOf(Sender);
        Value = row ? Get(*row) : EmptyReal;
    };
    if (Set)
        f->OnSetValue = [Set](TCustomJwField* Sender, double Value) {
            if (TPipeDnItem* row = PipeRowOf(Sender)) Set(*row, Value);
        };
    else
        f->SetReadOnly(true);
    return f;
}

// A real of the series.
TEventFloatField* PipeReal(TJwDBRecord* Record, const char* Name, const char* Caption, int Decimals, double TCatPipeItem::*Member)
{
    auto* f = NewRecordField<TEventFloatField>(Record, Name, Caption);
    f->SetNumFp(Decimals);
    f->OnGetValue = [Member](TCustomJwField* Sender, double& Value) {
        const TCatPipeItem* pipe = PipeOf(Sender);
        Value = pipe ? pipe->*Member : EmptyReal;
    };
    f->OnSetValue = [Member](TCustomJwField* Sender, double Value) {
        if (TCatPipeItem* pipe = PipeOf(Sender)) pipe->*Member = Value;
    };
    return f;
}

TEventIntegerField* PipeInteger(TJwDBRecord* Record, const char* Name, const char* Caption, int32_t TCatPipeItem::*Member)
{
    auto* f = NewRecordField<TEventIntegerField>(Record, Name, Caption);
    f->OnGetValue = [Member](TCustomJwField* Sender, int32_t& Value) {
        const TCatPipeItem* pipe = PipeOf(Sender);
        Value = pipe ? pipe->*Member : EmptyInt;
    };
    f->OnSetValue = [Member](TCustomJwField* Sender, int32_t Value) {
        if (TCatPipeItem* pipe = PipeOf(Sender)) pipe->*Member = Value;
    };
    return f;
}

TEventBooleanField* PipeFlagField(TJwDBRecord* Record, const char* Name, const char* Caption, uint16_t Mask)
{
    auto* f = NewRecordField<TEventBooleanField>(Record, Name, Caption);
    f->OnGetValue = [Mask](TCustomJwField* Sender, bool& Value) {
        const TCatPipeItem* pipe = PipeOf(Sender);
        Value = pipe && pipe->PipeFlag(Mask);
    };
    f->OnSetValue = [Mask](TCustomJwField* Sender, bool Value) {
        if (TCatPipeItem* pipe = PipeOf(Sender)) pipe->SetPipeFlag(Mask, Value);
    };
    return f;
}

// A state flag of the series: withdrawn (0), on order (1) or visible (2).
TEventBooleanField* PipeStateField(TJwDBRecord* Record, const char* Name, const char* Caption, int Flag)
{
    auto* f = NewRecordField<TEventBooleanField>(Record, Name, Caption);
    f->OnGetValue = [Flag](TCustomJwField* Sender, bool& Value) {
        TCatPipeItem* pipe = PipeOf(Sender);
        Value = pipe && (Flag == 0 ? pipe->GetRemoved() : Flag == 1 ? pipe->GetNeedOrder() : pipe->GetVisible());
    };
    f->OnSetValue = [Flag](TCustomJwField* Sender, bool Value) {
        TCatPipeItem* pipe = PipeOf(Sender);
        if (!pipe) return;
        if (Flag == 0)
            pipe->SetRemoved(Value);
        else if (Flag == 1)
            pipe->SetNeedOrder(Value);
        else
            pipe->SetVisible(Value);
    };
    return f;
}

TDatPipeType* PipeTypeOf(TCustomJwField* Field)
{
    TObject* o = Field && Field->GetRecord() ? Field->GetRecord()->GetLinkedObject() : nullptr;
    return dynamic_cast<TDatPipeType*>(o);
}

TDatPipeTypeDnItem* PipeTypeRowOf(TCustomJwField* Field)
{
    TObject* o = Field && Field->GetRecord() ? Field->GetRecord()->GetLinkedObject() : nullptr;
    return dynamic_cast<TDatPipeTypeDnItem*>(o);
}

// An override of a project pipe type or of one of its rows: the field shows the value in use,
// its text is what the designer typed, and an empty entry gives the setting back.
template <class T>
TEventFloatField* PipeOverrideField(TJwDBRecord* Record, const char* Name, const char* Caption, int Decimals,
                                    T* (*Of)(TCustomJwField*), TPipeOverride T::*Member, double (T::*Effective)() const)
{
    auto* f = NewRecordField<TEventFloatField>(Record, Name, Caption);
    f->SetNumFp(Decimals);
    f->OnGetValue = [Of, Effective](TCustomJwField* Sender, double& Value) {
        const T* o = Of(Sender);
        Value = o ? (o->*Effective)() : EmptyReal;
    };
    f->OnSetValue = [Of, Member](TCustomJwField* Sender, double Value) {
        T* o = Of(Sender);
        if (!o) return;
        if (IsEmptyReal(Value))
            (o->*Member).Set(EmptyReal, {});
        else
            (o->*Member).Set(Value, FloatToStr(Value));
    };
    f->OnGetFormula = [Of, Member](TCustomJwField* Sender, std::string& Text) {
        const T* o = Of(Sender);
        Text = o ? (o->*Member).Text : std::string();
    };
    return f;
}

// A text of a project pipe type or row.
template <class T>
TEventStringField* PipeTextField(TJwDBRecord* Record, const char* Name, const char* Caption, T* (*Of)(TCustomJwField*),
                                 std::string T::*Member)
{
    auto* f = NewRecordField<TEventStringField>(Record, Name, Caption);
    f->OnGetText = [Of, Member](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        const T* o = Of(Sender);
        Text = o ? o->*Member : std::string();
        UseDefault = false;
    };
    f->OnSetText = [Of, Member](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (T* o = Of(Sender)) o->*Member = Trim(Text);
        UseDefault = false;
    };
    return f;
}

// An insulation text that gives a value: a number or a variable of the thickness field's
// variables, "%" after it allowed (an insulation efficiency in per cent).
bool PipeInsulationValue(TCustomJwField* Thickness, const std::string& Text, double& Value)
{
    std::string t = Trim(Text);
    if (!t.empty() && t.back() == '%') t = Trim(t.substr(0, t.size() - 1));
    if (t.empty()) return false;
    std::string error;
    try {
        return EvaluateTextOk(t, Thickness ? Thickness->GetVarCat() : nullptr, Value, error) && !IsEmptyReal(Value);
    } catch (const Exception&) {
        return false;
    }
}

// An insulation field shows a value as per cent, centred in its column; any other text (an
// insulation's symbol) as it is. A value is checked against -100 .. 100.
void PipeInsulationRules(TCustomJwField* Field, TCustomJwField* Thickness)
{
    const TJwFieldGetTextEvent stored = Field->OnGetText;
    Field->OnGetText = [stored, Thickness](TCustomJwField* Sender, std::string& Text, bool Display, bool& UseDefault) {
        stored(Sender, Text, Display, UseDefault);
        if (!Display) return;
        double value = EmptyReal;
        const bool isValue = PipeInsulationValue(Thickness, Text, value);
        if (isValue) Text = FloatToStr(value) + "%";
        // The cell is fitted by the field's alignment right after this.
        const TAlignmentEx alignment = isValue ? taCenter : taLeftJustify;
        if (Sender->GetAlignment() != alignment) Sender->SetAlignment(alignment);
    };
    Field->OnCheckText = [Thickness](TCustomJwField*, bool ShowErrMsg, bool, const std::string& Text, uint8_t& Result,
                                     bool& UseDefault) {
        double value = EmptyReal;
        UseDefault = !PipeInsulationValue(Thickness, Text, value);
        if (!UseDefault && !CheckRealRange(ShowErrMsg ? 0 : -1, value, -100, 100)) Result = ckOutOfRange;
    };
}

}  // namespace

void TDM_CatPipes::SetInsulationDisplaySymbol(const std::string& Text)
{
    const std::string t = Trim(Text);
    double value = EmptyReal;
    if (t.empty() || t == "-")
        R_ProjectData.PF_InsulationDisplaySymbol.clear();
    else if (PipeInsulationValue(R_ProjectPipeDnData->FieldByName("PF_DatDnGIns"), t, value) && t.back() != '%')
        R_ProjectData.PF_InsulationDisplaySymbol = t + "%";
    else
        R_ProjectData.PF_InsulationDisplaySymbol = t;
}

void TDM_CatPipes::CreateRecords()
{
    R_CatItem = new TJwDBRecord(this);
    R_CatItem->SetName("R_CatItem");
    TJwDBRecord* r = R_CatItem;
    auto* symbol = NewRecordField<TPropertyStringField>(r, "PF_Symbol", "Символ");
    symbol->ValueProperty = "DisplaySymbol";
    symbol->SetMaxLength(20);
    symbol->SetStoreEnabled(false);
    auto* description = NewRecordField<TPropertyStringField>(r, "PF_Description", "Описание");
    description->ValueProperty = "D_Description";
    description->DefaultValueProperty = "Description";
    description->SetRequired(false);
    description->SetStoreEnabled(false);
    auto* producer = NewRecordField<TPropertyStringField>(r, "PF_Producer", "Производитель");
    producer->ValueProperty = "DisplayProducer";
    producer->SetStoreEnabled(false);
    auto* typ = NewRecordField<TPropertyLookUpField>(r, "PF_Typ", "Тип");
    typ->ValueProperty = "Typ";
    typ->SetLookUp(FTypes.get());
    auto* material = NewRecordField<TEventStringField>(r, "PF_Material", "Материал");
    material->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        const TCatPipeItem* pipe = PipeOf(Sender);
        Text = pipe ? pipe->GetMaterial() : std::string();
        UseDefault = false;
    };
    PipeReal(r, "PF_Kmm", "Шероховатость, мм", 3, &TCatPipeItem::k)->SetDisplayScale(1000);
    PipeInteger(r, "PF_Ro", "Плотность", &TCatPipeItem::Ro);
    PipeReal(r, "PF_Lambda", "Lambda", 2, &TCatPipeItem::Lambda);
    PipeReal(r, "PF_AlFa", "AlFa", 4, &TCatPipeItem::AlFa);
    PipeInteger(r, "PF_TRmax", "TRmax", &TCatPipeItem::TRmax);
    PipeInteger(r, "PF_Tmax", "Tmax", &TCatPipeItem::Tmax);
    PipeInteger(r, "PF_TRmin", "TRmin", &TCatPipeItem::TRmin);
    PipeInteger(r, "PF_Tmin", "Tmin", &TCatPipeItem::Tmin);
    PipeReal(r, "PF_PRmax", "PRmax", 1, &TCatPipeItem::PRmax);
    PipeReal(r, "PF_Pmax", "Pmax", 1, &TCatPipeItem::Pmax);
    PipeFlagField(r, "PF_CHInst", "Ц.О.", ppCHInst);
    PipeFlagField(r, "PF_FloorInst", "Напольное", ppFloorInst);
    PipeFlagField(r, "PF_H2OCWInst", "Х.В.", ppH2OCWInst);
    PipeFlagField(r, "PF_H2OHWInst", "Г.В.", ppH2OHWInst);
    PipeFlagField(r, "PF_GlicolEtyl", "Гликоль этиленовый", ppGlicolEtyl);
    PipeFlagField(r, "PF_GlicolPop", "Гликоль пропиленовый", ppGlicolPop);
    PipeStateField(r, "PF_Removed", "Изъят из производства", 0);
    PipeStateField(r, "PF_NeedOrder", "На заказ", 1);
    PipeStateField(r, "PF_Visible", "Видимый", 2);
    auto* notUpdated = NewRecordField<TPropertyBooleanField>(r, "PF_NotUpdated", "не обновляемый");
    notUpdated->ValueProperty = "NotUpdated";
    notUpdated->SetReadOnly(true);
    notUpdated->SetStoreEnabled(false);
    notUpdated->SetHint(TDM_CatProducers::GetNotUpdatedNotice());
    for (const char* name : {"PF_AlFa", "PF_Material", "PF_NotUpdated"}) r->FieldByName(name)->SetVisible(false);
    R_CatItem->OnLinkObject = [this](TCustomJwDBRecord* Sender) { R_CatItemLinkObject(Sender); };
    R_CatItem->OnFLinkObject = [this](TCustomJwDBRecord* Sender) { R_CatItemLinkObject(Sender); };

    R_DnItem = new TJwDBRecord(this);
    R_DnItem->SetName("R_DnItem");
    TJwDBRecord* d = R_DnItem;
    auto* dnom = NewRecordField<TEventIntegerField>(d, "PF_DnDnom", "DN");
    dnom->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        const TPipeDnItem* row = PipeRowOf(Sender);
        Value = row ? row->Dnom : EmptyInt;
    };
    dnom->OnSetValue = [](TCustomJwField* Sender, int32_t Value) {
        if (TPipeDnItem* row = PipeRowOf(Sender)) row->Dnom = Value;
    };
    PipeRowReal(d, "PF_DnDoutmm", "Dнар., мм", 1, [](const TPipeDnItem& r) { return r.GetDoutmm(); },
                [](TPipeDnItem& r, double v) { r.SetDoutmm(v); });
    PipeRowReal(d, "PF_DnDinsmm", "Dвн., мм", 1, [](const TPipeDnItem& r) { return r.GetDinsmm(); },
                [](TPipeDnItem& r, double v) { r.SetDinsmm(v); });
    PipeRowReal(d, "PF_Gmm", "Стенка, мм", 2, [](const TPipeDnItem& r) {
        if (IsEmptyReal(r.Dout) || IsEmptyReal(r.Dins)) return EmptyReal;
        return (r.GetDoutmm() - r.GetDinsmm()) / 2;
    });
    PipeRowReal(d, "PF_Smm", "S, мм", 2, [](const TPipeDnItem& r) {
        if (r.Dnom == EmptyInt || IsEmptyReal(r.Dins)) return EmptyReal;
        return (r.Dnom - r.GetDinsmm()) / 2;
    });
    // The standard DN the size stands for; 255 in the row is none.
    auto* dng = NewRecordField<TEventLookUpField>(d, "PF_DnDngInd", "DNg");
    dng->SetLookUp(FDng.get());
    dng->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        const TPipeDnItem* row = PipeRowOf(Sender);
        Value = row && row->DngInd < StandardDnCount ? row->DngInd : EmptyInt;
    };
    dng->OnSetValue = [](TCustomJwField* Sender, int32_t Value) {
        if (TPipeDnItem* row = PipeRowOf(Sender))
            row->DngInd = Value >= 0 && Value < StandardDnCount ? static_cast<uint8_t>(Value) : 255;
    };
    auto* catSymbol = NewRecordField<TEventStringField>(d, "PF_DnCatSymbol", "Символ каталожный");
    catSymbol->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        TPipeDnItem* row = PipeRowOf(Sender);
        Text = row ? row->GetCatSymbol() : std::string();
        UseDefault = false;
    };
    catSymbol->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (TPipeDnItem* row = PipeRowOf(Sender)) row->SetCatSymbol(Text);
        UseDefault = false;
    };
    PipeRowReal(d, "PF_DnCapacityL", "Емкость, л/м", 3, [](const TPipeDnItem& r) { return r.GetCapacityL(); });
    PipeRowReal(d, "PF_DnWeight", "Масса, кг/м", 3, [](const TPipeDnItem& r) { return r.GetWeight(); });
    PipeRowReal(d, "PF_DnWminCH", "Wmin, м/с", 2, [](const TPipeDnItem& r) { return r.GetWminCH(); },
                [](TPipeDnItem& r, double v) { r.D_WminCH = v; });
    PipeRowReal(d, "PF_DnWmaxCH", "Wmax, м/с", 2, [](const TPipeDnItem& r) { return r.GetWmaxCH(); },
                [](TPipeDnItem& r, double v) { r.D_WmaxCH = v; });
    auto* defUF = NewRecordField<TEventBooleanField>(d, "PF_DnDefUF", "Для напольного");
    defUF->OnGetValue = [](TCustomJwField* Sender, bool& Value) {
        const TPipeDnItem* row = PipeRowOf(Sender);
        Value = row && row->GetDefUF();
    };
    defUF->OnSetValue = [](TCustomJwField* Sender, bool Value) {
        if (TPipeDnItem* row = PipeRowOf(Sender)) row->SetRowFlag(pdDefUF, Value);
    };
    for (const auto& [name, caption, vertical] :
         {std::tuple{"PF_Qh", "Qh, Вт/м", false}, std::tuple{"PF_Qv", "Qv, Вт/м", true}}) {
        auto* q = NewRecordField<TEventFloatField>(d, name, caption);
        q->SetNumFp(1);
        q->SetReadOnly(true);
        const bool v = vertical;
        q->OnGetValue = [this, v](TCustomJwField* Sender, double& Value) {
            const TPipeDnItem* row = PipeRowOf(Sender);
            Value = EmptyReal;
            if (!row || !row->Owner) return;
            for (int32_t i = 0; i < row->Owner->DnCount(); ++i)
                if (row->Owner->DnItem(i) == row) Value = RowHeatOutput(i, v);
        };
    }
    for (int i = 0; i < d->GetFieldCount(); ++i) {
        TCustomJwField* f = d->GetField(i);
        const int width = f->GetName() == "PF_DnCatSymbol" ? 16 : 8;
        f->SetDisplayLength(width);
        f->SetTabDisplayLength(width);
    }
    for (const char* name : {"PF_Smm", "PF_Qh", "PF_Qv"}) {
        d->FieldByName(name)->SetVisible(false);
        d->FieldByName(name)->SetColumnVisible(false);
    }
    // The table links each row it reads plainly; an update links it too.
    R_DnItem->OnLinkObject = [this](TCustomJwDBRecord* Sender) { R_DnItemLinkObject(Sender); };
    R_DnItem->OnFLinkObject = [this](TCustomJwDBRecord* Sender) { R_DnItemLinkObject(Sender); };

    TD_DnItems = new TDBTabData(this);
    TD_DnItems->SetName("TD_DnItems");
    TD_DnItems->SetJwDBRecord(R_DnItem);
    TD_DnItems->SetRowMask(kPipeTableRowMask);
    // The nominal wall and the heat outputs are not shown.
    int64_t columns = EveryColumnMask;
    for (const char* name : {"PF_Smm", "PF_Qh", "PF_Qv"})
        for (int i = 0; i < R_DnItem->GetFieldCount(); ++i)
            if (R_DnItem->GetField(i)->GetName() == name) columns &= ~(int64_t{1} << i);
    TD_DnItems->SetColMask(columns);
    TD_DnItems->SetFirstLineOnly(false);
    TD_DnItems->SetShowUnits(false);
    TD_DnItems->OnGetCount = [this](TObject*, int32_t& Count) {
        const TCatPipeItem* pipe = CurrentPipe();
        Count = pipe ? pipe->DnCount() : 0;
    };
    TD_DnItems->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        const TCatPipeItem* pipe = CurrentPipe();
        Object = pipe && pipe->IsDnIndex(Row) ? pipe->DnItem(Row) : nullptr;
    };
    TD_DnItems->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) {
        IsOk = CanInsertDn();
        if (IsOk) CurrentPipe()->InsertDn(Row, new TPipeDnItem);
    };
    TD_DnItems->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) {
        TCatPipeItem* pipe = CurrentPipe();
        IsOk = pipe && pipe->GetCat() && pipe->GetCat()->DisplayMode == cdmEditItems && pipe->IsDnIndex(Row);
        if (IsOk) pipe->DeleteDn(Row);
    };
}

void TDM_CatPipes::CreateProjectRecords()
{
    R_ProjectPipeData = new TJwDBRecord(this);
    R_ProjectPipeData->SetName("R_ProjectPipeData");
    TJwDBRecord* t = R_ProjectPipeData;
    auto* letter = NewRecordField<TEventStringField>(t, "PF_TypStr", "Тип");
    letter->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        const TDatPipeType* type = PipeTypeOf(Sender);
        Text = type ? type->TypStr() : std::string();
        UseDefault = false;
    };
    letter->SetReadOnly(true);
    auto* symbol = NewRecordField<TEventStringField>(t, "PF_DatPipeDisplaySymbol", "Символ труб");
    symbol->SetMaxLength(20);
    symbol->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        TDatPipeType* type = PipeTypeOf(Sender);
        Text = type ? type->GetDisplaySymbol() : std::string();
        UseDefault = false;
    };
    symbol->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (TDatPipeType* type = PipeTypeOf(Sender)) type->SetDisplaySymbol(Trim(Text));
        UseDefault = false;
    };
    PipeTextField<TDatPipeType>(t, "PF_DNPrefix", "Префикс DN", PipeTypeOf, &TDatPipeType::D_DNPrefix);
    PipeTextField<TDatPipeType>(t, "PF_DatPipeInsulationDisplaySymbol", "Изоляция", PipeTypeOf,
                                &TDatPipeType::D_InsulationDisplaySymbol);
    auto* state = NewRecordField<TEventIntegerField>(t, "PF_DefState", "Состояние");
    state->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        const TDatPipeType* type = PipeTypeOf(Sender);
        Value = type ? type->GetDefState() : EmptyInt;
    };
    state->OnSetValue = [](TCustomJwField* Sender, int32_t Value) {
        if (TDatPipeType* type = PipeTypeOf(Sender)) type->D_DefState = Value == EmptyInt ? 255 : static_cast<uint8_t>(Value);
    };
    PipeOverrideField<TDatPipeType>(t, "PF_RmaxCH", "Rmax, Па/м", 0, PipeTypeOf, &TDatPipeType::D_RmaxCH,
                                    &TDatPipeType::GetRMaxCH);
    PipeOverrideField<TDatPipeType>(t, "PF_GK", "Камень, мм", 2, PipeTypeOf, &TDatPipeType::D_GK, &TDatPipeType::GetGK);
    PipeOverrideField<TDatPipeType>(t, "PF_K", "k, мм", 3, PipeTypeOf, &TDatPipeType::D_K, &TDatPipeType::GetK)
        ->SetDisplayScale(1000);
    PipeOverrideField<TDatPipeType>(t, "PF_WminCHCor", "Wmin x", 2, PipeTypeOf, &TDatPipeType::D_WminCHCor,
                                    &TDatPipeType::GetWminCHCor);
    PipeOverrideField<TDatPipeType>(t, "PF_WmaxCHCor", "Wmax x", 2, PipeTypeOf, &TDatPipeType::D_WmaxCHCor,
                                    &TDatPipeType::GetWmaxCHCor);
    PipeTextField<TDatPipeType>(t, "PF_Remarks", "Примечания", PipeTypeOf, &TDatPipeType::Remarks);

    R_ProjectPipeDnData = new TJwDBRecord(this);
    R_ProjectPipeDnData->SetName("R_ProjectPipeDnData");
    TJwDBRecord* d = R_ProjectPipeDnData;
    auto* dnom = NewRecordField<TEventIntegerField>(d, "PF_DatDnDnom", "DN");
    dnom->OnGetValue = [](TCustomJwField* Sender, int32_t& Value) {
        const TDatPipeTypeDnItem* row = PipeTypeRowOf(Sender);
        Value = row ? row->GetDnom() : EmptyInt;
    };
    dnom->SetReadOnly(true);
    for (const auto& [name, caption, outer] :
         {std::tuple{"PF_DatDnDoutmm", "Dнар., мм", true}, std::tuple{"PF_DatDnDinsmm", "Dвн., мм", false}}) {
        auto* f = NewRecordField<TEventFloatField>(d, name, caption);
        f->SetNumFp(1);
        f->SetReadOnly(true);
        const bool o = outer;
        f->OnGetValue = [o](TCustomJwField* Sender, double& Value) {
            const TDatPipeTypeDnItem* row = PipeTypeRowOf(Sender);
            const double m = row ? (o ? row->GetDout() : row->GetDins()) : EmptyReal;
            Value = IsEmptyReal(m) ? EmptyReal : m * 1000;
        };
    }
    auto* enabled = NewRecordField<TEventBooleanField>(d, "PF_DatDnEnabled", "Подбор");
    enabled->OnGetValue = [](TCustomJwField* Sender, bool& Value) {
        const TDatPipeTypeDnItem* row = PipeTypeRowOf(Sender);
        Value = row && row->GetEnabled();
    };
    enabled->OnSetValue = [](TCustomJwField* Sender, bool Value) {
        if (TDatPipeTypeDnItem* row = PipeTypeRowOf(Sender)) row->D_EnabledExt = Value ? 2 : 0;
    };
    using R = TDatPipeTypeDnItem;
    PipeOverrideField<R>(d, "PF_DatDnWminCH", "Wmin, м/с", 2, PipeTypeRowOf, &R::D_WminCH, &R::GetWminCH);
    PipeOverrideField<R>(d, "PF_DatDnWmaxCH", "Wmax, м/с", 2, PipeTypeRowOf, &R::D_WmaxCH, &R::GetWmaxCH);
    PipeOverrideField<R>(d, "PF_DatDnRmaxCH", "Rmax, Па/м", 0, PipeTypeRowOf, &R::D_RmaxCH, &R::GetRMaxCH);
    PipeOverrideField<R>(d, "PF_DatDnGK", "Камень, мм", 2, PipeTypeRowOf, &R::D_GK, &R::GetGK);
    PipeOverrideField<R>(d, "PF_DatDnK", "k, мм", 3, PipeTypeRowOf, &R::D_K, &R::GetK)->SetDisplayScale(1000);
    // The water-supply and circulation limits are kept with the rows but not shown.
    for (const auto& [name, member, effective] :
         {std::tuple{"PF_DatDnWminH2O", &R::D_WminH2O, &R::GetWminH2O}, std::tuple{"PF_DatDnWmaxH2O", &R::D_WmaxH2O, &R::GetWmaxH2O},
          std::tuple{"PF_DatDnWminCyr", &R::D_WminCyr, &R::GetWminCyr}, std::tuple{"PF_DatDnWmaxCyr", &R::D_WmaxCyr, &R::GetWmaxCyr},
          std::tuple{"PF_DatDnRmaxH2O", &R::D_RmaxH2O, &R::GetRmaxH2O}, std::tuple{"PF_DatDnRmaxCyr", &R::D_RmaxCyr, &R::GetRmaxCyr}}) {
        TEventFloatField* f = PipeOverrideField<R>(d, name, name + 8, 2, PipeTypeRowOf, member, effective);
        f->SetVisible(false);
        f->SetColumnVisible(false);
    }
    TEventStringField* rowInsulation =
        PipeTextField<R>(d, "PF_DatDnInsulationDisplaySymbol", "Изоляция", PipeTypeRowOf, &R::D_InsulationDisplaySymbol);
    // The insulation thickness; empty, the calculation chooses it.
    auto* thickness = NewRecordField<TEventFloatField>(d, "PF_DatDnGIns", "Толщина изоляции, мм");
    thickness->SetNumFp(0);
    thickness->OnGetValue = [](TCustomJwField* Sender, double& Value) {
        const R* row = PipeTypeRowOf(Sender);
        Value = row && row->GIns.IsSet() ? row->GIns.Value : EmptyReal;
    };
    thickness->OnSetValue = [](TCustomJwField* Sender, double Value) {
        if (R* row = PipeTypeRowOf(Sender)) row->GIns.Set(Value, IsEmptyReal(Value) ? std::string() : FloatToStr(Value));
    };
    thickness->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool Display, bool& UseDefault) {
        const R* row = PipeTypeRowOf(Sender);
        UseDefault = !Display || (row && row->GIns.IsSet());
        if (!UseDefault) Text = LoadStr(kPipeMsgCalculated);
    };
    thickness->OnGetTabCellStyle = [rowInsulation](TCustomJwField* Sender, char& Style) {
        const R* row = PipeTypeRowOf(Sender);
        if (!row) return;
        const std::string insulation = row->GetInsulationDisplaySymbol();
        if (rowInsulation->GetReadOnly() || (!insulation.empty() && insulation.back() == '%'))
            Style = kPipeCellDisabled;
        else if (!row->GIns.IsSet())
            Style = kPipeCellEmpty;
    };
    PipeInsulationRules(rowInsulation, thickness);
    PipeInsulationRules(t->FieldByName("PF_DatPipeInsulationDisplaySymbol"), thickness);
    PipeTextField<R>(d, "PF_DatDnRemarks", "Примечания", PipeTypeRowOf, &R::Remarks);

    for (TJwDBRecord* record : {t, d})
        for (int i = 0; i < record->GetFieldCount(); ++i) {
            TCustomJwField* f = record->GetField(i);
            const std::string& name = f->GetName();
            const int width = name.find("Remarks") != std::string::npos         ? 24
                              : name.find("DisplaySymbol") != std::string::npos ? 12
                                                                                  : 8;
            f->SetDisplayLength(width);
            f->SetTabDisplayLength(width);
        }
    // A type's settings are what its rows fall back to: a change shows in both tables.
    for (int i = 0; i < t->GetFieldCount(); ++i)
        t->GetField(i)->OnChange = [this](TCustomJwField*) {
            TD_ProjectPipeData->InvalidateTabs();
            // A new symbol gives the type other rows.
            TD_ProjectPipeDnData->DataChanged();
        };
    for (int i = 0; i < d->GetFieldCount(); ++i)
        d->GetField(i)->OnChange = [this](TCustomJwField*) { TD_ProjectPipeDnData->InvalidateTabs(); };

    TD_ProjectPipeData = new TDBTabData(this);
    TD_ProjectPipeData->SetName("TD_ProjectPipeData");
    TD_ProjectPipeData->SetJwDBRecord(R_ProjectPipeData);
    TD_ProjectPipeData->SetRowMask(kPipeTableRowMask);
    TD_ProjectPipeData->OnGetCount = [](TObject*, int32_t& Count) { Count = kPipeProjectTypes; };
    TD_ProjectPipeData->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        Object = Row >= 0 && Row < kPipeProjectTypes ? PipeTypes[static_cast<size_t>(Row)] : nullptr;
    };
    TD_ProjectPipeData->OnCellEnter = [this](TObject*, int32_t Row, int32_t) {
        if (Row != FActivePipeRow) SetActivePipeRow(Row);
    };

    TD_ProjectPipeDnData = new TDBTabData(this);
    TD_ProjectPipeDnData->SetName("TD_ProjectPipeDnData");
    TD_ProjectPipeDnData->SetJwDBRecord(R_ProjectPipeDnData);
    TD_ProjectPipeDnData->SetRowMask(kPipeTableRowMask);
    TD_ProjectPipeDnData->OnGetCount = [this](TObject*, int32_t& Count) {
        const TDatPipeType* type = ActivePipeType();
        Count = type ? type->DnCount() : 0;
    };
    TD_ProjectPipeDnData->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) {
        const TDatPipeType* type = ActivePipeType();
        Object = type && Row >= 0 && Row < type->DnCount() ? type->DnItem(Row) : nullptr;
    };
}

TDatPipeType* TDM_CatPipes::ActivePipeType() const
{
    return FActivePipeRow >= 0 && FActivePipeRow < kPipeProjectTypes ? PipeTypes[static_cast<size_t>(FActivePipeRow)]
                                                                       : nullptr;
}

void TDM_CatPipes::SetActivePipeRow(int32_t Row)
{
    FActivePipeRow = Row;
    R_ProjectPipeDnData->LinkObjectQuiet(nullptr);
    TD_ProjectPipeDnData->DataChanged();
    TD_ProjectPipeDnData->ClearUndoList();
    TD_ProjectPipeDnData->ClearRedoList();
}

std::string TDM_CatPipes::ActivePipeDisplaySymbol() const
{
    std::string text = LoadStr(kPipeMsgActiveType) + " " + std::string(1, static_cast<char>('A' + FActivePipeRow));
    if (TDatPipeType* type = ActivePipeType(); type && !type->GetDisplaySymbol().empty())
        text += " - !B" + type->GetDisplaySymbol() + "!b";
    return text;
}

TDatPipeTypeDnItem* TDM_CatPipes::CurrentPipeTypeDn() const
{
    return dynamic_cast<TDatPipeTypeDnItem*>(R_ProjectPipeDnData->GetLinkedObject());
}

TCatPipeItem* TDM_CatPipes::CurrentPipe() const { return dynamic_cast<TCatPipeItem*>(R_CatItem->GetLinkedObject()); }

bool TDM_CatPipes::CanInsertDn() const
{
    const TCatPipeItem* pipe = CurrentPipe();
    return pipe && pipe->GetCat() && pipe->GetCat()->DisplayMode == cdmEditItems && pipe->DnCount() < kPipeMaxFormRows;
}

double TDM_CatPipes::RowHeatOutput(int32_t Row, bool Vertical) const
{
    const TCatPipeItem* pipe = CurrentPipe();
    if (!pipe || !pipe->IsDnIndex(Row) || Row > 254) return EmptyReal;
    try {
        const double q = pipe->HeatOutput(static_cast<uint8_t>(Row), R_CalcData.PF_Tz, R_CalcData.PF_Ti,
                                          kPipeTableMassFlow, 1, Vertical ? 1 : 0, 0);
        return std::isfinite(q) ? q : EmptyReal;
    } catch (const Exception&) {
        return EmptyReal;
    }
}

void TDM_CatPipes::R_DnItemLinkObject(TCustomJwDBRecord* Sender)
{
    auto* row = dynamic_cast<TPipeDnItem*>(Sender->GetLinkedObject());
    ShowRowStateColour(*Sender, row && row->GetRemoved(), row && row->GetNotRecommend(), row && row->GetNeedOrder());
}

void TDM_CatPipes::R_CatItemLinkObject(TCustomJwDBRecord* Sender)
{
    auto* pipe = dynamic_cast<TCatPipeItem*>(Sender->GetLinkedObject());
    ShowNotUpdatedState(*Sender, pipe && pipe->GetNotUpdated());
}

void TDM_CatPipes::SetCalcData(const TPipeCalcData& Data)
{
    if (Data == R_CalcData) return;
    R_CalcData = Data;
    TD_DnItems->InvalidateTabs();
}

void TDM_CatPipes::CatGetFormEx(TComponent* Sender, int DisplayMode, TCatItem* Item, TCustomCatItemForm0*& Form)
{
    R_CatItem->LinkObjectQuiet(nullptr);
    R_DnItem->LinkObjectQuiet(nullptr);
    if (!Item) {
        Form = nullptr;
        return;
    }
    if (dynamic_cast<TCustomMatCatItem*>(Item)) {
        // A material item of the catalog shows in the material form.
        if (!dynamic_cast<TF_CatMatItem*>(Form)) {
            auto* form = new TF_CatMatItem(Sender);
            BindMatItemFields(form, R_CatItem);
            Form = form;
        }
        R_CatItem->SetFieldsReadOnly(DisplayMode != cdmEditItems, true);
        return;
    }
    if (!dynamic_cast<TF_CatPipeItem*>(Form)) Form = new TF_CatPipeItem(Sender, this);
    Form->SetDisplayMode(static_cast<TCatDisplayMode>(DisplayMode));
    const bool readOnly = DisplayMode != cdmEditItems;
    R_CatItem->SetFieldsReadOnly(readOnly, true);
    R_DnItem->SetFieldsReadOnly(readOnly, true);
    for (const char* name : {"PF_DnCapacityL", "PF_DnWeight", "PF_Gmm", "PF_Smm", "PF_Qh", "PF_Qv"})
        R_DnItem->FieldByName(name)->SetReadOnly(true);
}

void TDM_CatPipes::IndCatItemSelChange(TObject* Sender, TCatItem* Item, bool TakeData)
{
    if (TakeData) R_CatItem->PostControls();
    auto* cat = dynamic_cast<TCustomCat*>(Sender);
    if (cat && !cat->GetViewEx() && !cat->GetSelectEx() && cat->DisplayMode != cdmEditItems) return;
    R_CatItem->LinkObjectAndUpdate(Item);
    TD_DnItems->DataChanged();
}
