#include "catalog16/FProdInfo.h"

#include "catalog16/DKProd.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/StdCtrls.h"

namespace {
// A read-only field in bold type that the Tab key passes by, with its label above it.
template <class T>
T* ProdInfoField(TForm* form, const char* caption, const char* hint, int top, int height)
{
    auto* label = new TLabel(form);
    label->SetParent(form);
    label->SetBounds(8, top, 120, 14);
    label->SetCaption(caption);
    auto* field = new T(form);
    field->SetParent(form);
    field->SetBounds(8, top + 16, 384, height);
    field->SetReadOnly(true);
    field->SetTabStop(false);
    field->Font->SetStyle(fsBold);
    field->Hint = hint;
    return field;
}
}  // namespace

TF_ProdInfo::TF_ProdInfo(TComponent* owner) : TNoHelpForm(owner)
{
    SetCaption("Информация о производителе или дистрибьютере");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(400, 372);
    ED_Symbol = ProdInfoField<TEdit>(this, "Символ производителя:", "|Символ производителя или дистрибьютера.", 8, 21);
    Mem_Opis = ProdInfoField<TMemo>(this, "Описание:", "|Описание производителя или дистрибьютера.", 48, 40);
    Mem_Adres = ProdInfoField<TMemo>(this, "Адрес:", "Адрес производителя или дистрибьютера.", 106, 40);
    ED_Telefon = ProdInfoField<TEdit>(this, "Тел:", "|Телефон производителя или дистрибьютера.", 164, 21);
    ED_Fax = ProdInfoField<TEdit>(this, "Факс:", "|Факс производителя или дистрибьютера.", 204, 21);
    ED_WWW = ProdInfoField<TEdit>(this, "WWW:", "", 244, 21);
    ED_Email = ProdInfoField<TEdit>(this, "Email:", "", 284, 21);
    Btn_OK = new TButton(this);
    Btn_OK->SetParent(this);
    Btn_OK->SetBounds(160, 336, 80, 25);
    Btn_OK->SetCaption("OK");
    Btn_OK->ModalResult = mrOk;
    Btn_OK->SetDefault(true);
    Btn_OK->Cancel = true;
}

void TF_ProdInfo::ShowProducer(const TDKProd0& producer)
{
    ED_Symbol->SetText(producer.GetSymbol());
    Mem_Opis->SetText(const_cast<TDKProd0&>(producer).GetDescription());
    ED_Telefon->SetText(producer.GetPhone());
    ED_Fax->SetText(producer.GetFax());
    Mem_Adres->SetText(producer.GetAddress());
    ED_WWW->SetText(producer.GetWww());
    ED_Email->SetText(producer.GetEmail());
}

void RunProducerInfo(TComponent* owner, TDKProd0& producer)
{
    TF_ProdInfo form(owner);
    form.ShowProducer(producer);
    form.ShowModal();
}
