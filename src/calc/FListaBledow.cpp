#include "calc/FListaBledow.h"

#include "calc/ErrList16.h"

TFListaBledow::TFListaBledow(TComponent* AOwner, bool mdiChild) : TForm(AOwner)
{
    SetCaption("Список ошибок");
    Tag = ErrListFormTag;
    if (mdiChild) SetFormStyle(fsMDIChild);
    SetPosition(poDefault);
    EL_ListaBledow = new TErrList16(this);
    EL_ListaBledow->SetParent(this);
    EL_ListaBledow->SetAlign(alClient);
}

void TFListaBledow::Activate()
{
    TForm::Activate();
    if (auto* owner = dynamic_cast<TControl*>(GetOwner()))
        PostMessage(owner, ErrListFormActivatedMsg, Tag, reinterpret_cast<intptr_t>(this));
}

void TFListaBledow::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    Action = caFree;
}
