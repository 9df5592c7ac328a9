#include "catalog/DMCatVar.h"

#include "datafw/CatVar.h"
#include "catalog/CatVarTable.h"
#include "datafw/CustomCat.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "tables/TabRecord.h"

namespace {

TDM_CatVar* GDMCatVar = nullptr;

TCatVarItem* CatVarOf(TCustomJwField* Field)
{
    return Field ? dynamic_cast<TCatVarItem*>(Field->GetLinkedObject()) : nullptr;
}

TEventStringField* CatVarTextField(TJwDBRecord* Record, const char* Name, const char* Caption, const char* Hint)
{
    auto* f = new TEventStringField(Record);
    f->SetName(Name);
    f->SetRecord(Record);
    f->SetCaption(Caption);
    f->SetTabCaption(Caption);
    f->SetHint(Hint);
    return f;
}

} // namespace

TDM_CatVar::TDM_CatVar(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("DM_CatVar");
    R_CatItem = new TJwDBRecord(this);
    R_CatItem->SetName("R_CatItem");
    PF_DisplaySymbol = CatVarTextField(R_CatItem, "PF_DisplaySymbol", "Символ",
                                       "Символ переменной начинающийся с буквы. Символ может состоять из букв, цифр "
                                       "или знака подчеркивания '_'.");
    PF_DisplaySymbol->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefaultProc) {
        UseDefaultProc = false;
        if (TCatVarItem* v = CatVarOf(Sender)) Text = v->GetProdSymbol();
    };
    PF_DisplaySymbol->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool&) {
        if (TCatVarItem* v = CatVarOf(Sender)) v->SetProdSymbol(Trim(Text));
    };
    // A letter first, letters, digits and "_" after it, and no other variable of that name.
    PF_DisplaySymbol->OnCheckText = [this](TCustomJwField* Sender, bool, bool, const std::string& Text,
                                           uint8_t& Result, bool& UseDefaultProc) {
        UseDefaultProc = false;
        std::string err;
        if (CheckVarSymbol(FCat, CatVarOf(Sender), Text, err) == 0) return;
        CheckResult->SetKind(ckMessage);
        CheckResult->MessageText = err;
        Result = ckMessage;
    };

    PF_Value = new TEventFloatField(R_CatItem);
    PF_Value->SetName("PF_Value");
    PF_Value->SetRecord(R_CatItem);
    PF_Value->SetCaption("Значение");
    PF_Value->SetTabCaption("Значение");
    PF_Value->SetHint("Выражение, описывающее значение переменной. В выражении можно использовать операторы  "
                      "+,-,/,*,^, а также скобки (). В выражении нельзя употреблять переменные.");
    PF_Value->SetTabDisplayLength(14);
    PF_Value->SetFormulaEnabled(true);
    PF_Value->SetRequired(false);
    PF_Value->OnGetValue = [](TCustomJwField* Sender, double& Value) {
        if (TCatVarItem* v = CatVarOf(Sender)) Value = v->Value;
    };
    PF_Value->OnSetValue = [](TCustomJwField* Sender, double Value) {
        if (TCatVarItem* v = CatVarOf(Sender)) v->Value = Value;
    };
    PF_Value->OnGetFormula = [](TCustomJwField* Sender, std::string& Text) {
        if (TCatVarItem* v = CatVarOf(Sender)) Text = v->GetFormula();
    };
    // The typed text is the variable's formula; its value is what the text evaluates to.
    PF_Value->OnSetFormula = [](TCustomJwField* Sender, const std::string& Text, bool&) {
        std::string err;
        SetVarFormula(CatVarOf(Sender), Text, err);
    };

    PF_Description = CatVarTextField(R_CatItem, "PF_Description", "Описание",
                                     "Oписание выражения. Поле может остаться незаполненным.");
    PF_Description->SetRequired(false);
    PF_Description->SetTabDisplayLength(30);
    PF_Description->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefaultProc) {
        UseDefaultProc = false;
        if (TCatVarItem* v = CatVarOf(Sender)) Text = v->GetDescription();
    };
    PF_Description->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool&) {
        if (TCatVarItem* v = CatVarOf(Sender)) v->SetDescription(Text);
    };

    R_CalcParams = new TJwDBRecord(this);
    R_CalcParams->SetName("R_CalcParams");

    TD_Var = new TDBTabData(this);
    TD_Var->SetName("TD_Var");
    TD_Var->SetShowUnits(false);
    TD_Var->OnGetCount = [this](TObject*, int32_t& Count) { Count = FCat ? FCat->GetCount() : 0; };
    TD_Var->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) { Object = RowItem(Row); };
    TD_Var->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) {
        IsOk = FCat != nullptr && Row >= 0 && Row <= FCat->GetCount();
        if (IsOk) FCat->AtInsert(Row, new TCatVarItem);
    };
    TD_Var->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) {
        IsOk = RowItem(Row) != nullptr;
        if (IsOk) FCat->AtFree(Row);
    };
    TD_Var->SetJwDBRecord(R_CatItem);
}

void TDM_CatVar::SetCat(TVarCat* Cat)
{
    if (FCat) FCat->RemoveFreeNotification(this);
    FCat = Cat;
    if (FCat) FCat->FreeNotification(this);
    TD_Var->Modified = false;
    if (!FCat) return;
    PF_DisplaySymbol->SetTabCaption(LoadStr(FCat->MaxSymbolSize < 6 ? 2913 : 2914));
    PF_DisplaySymbol->SetTabDisplayLength(FCat->MaxSymbolSize);
    PF_Value->SetNumFp(FCat->NumFp);
    // Equal limits (0 and 0 by default) set no range.
    PF_Value->SetMinValue(FCat->MaxValue > FCat->MinValue ? FCat->MinValue : 0);
    PF_Value->SetMaxValue(FCat->MaxValue > FCat->MinValue ? FCat->MaxValue : -1);
}

TCatVarItem* TDM_CatVar::RowItem(int32_t Row) const
{
    if (!FCat || Row < 0 || Row >= FCat->GetCount()) return nullptr;
    return dynamic_cast<TCatVarItem*>(FCat->GetItem(Row));
}

void TDM_CatVar::Notification(TComponent* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FCat) FCat = nullptr;
}

TDM_CatVar* DM_CatVar()
{
    if (!GDMCatVar) GDMCatVar = new TDM_CatVar(nullptr);
    return GDMCatVar;
}

void FreeDMCatVar()
{
    delete GDMCatVar;
    GDMCatVar = nullptr;
}
