#include "graph/FLayers.h"

#include <algorithm>

#include "foundation/MsgBox.h"
#include "graph/DwgColors.h"
#include "graph/Layer.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"

namespace {

constexpr uint32_t msgRestoreStandard = 2251;

}  // namespace

TF_Layers::TF_Layers(TComponent* AOwner, uint8_t AMode, TLayerList& Edited, const TLayerList* Standard)
    : TdxBar_Form(AOwner), Mode(AMode), FEdited(Edited), FStandard(Standard)
{
    SetName("F_Layers");
    SetCaption("Слои рисунка");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    HelpContext = 62190;
    SetClientWidth(460);
    SetClientHeight(330);

    Tab1 = new TListBox(this);
    Tab1->SetName("Tab1");
    Tab1->SetParent(this);
    Tab1->SetBounds(8, 8, 300, 280);
    Tab1->OnClick = [this](TObject*) { RowEnter(); };
    S_SampleLine = new TShape(this);
    S_SampleLine->SetName("S_SampleLine");
    S_SampleLine->SetParent(this);
    S_SampleLine->SetBounds(316, 8, 136, 24);
    auto label = [this](const std::string& Name, const std::string& Caption, int Top) {
        auto* l = new TLabel(this);
        l->SetName(Name);
        l->SetParent(this);
        l->SetCaption(Caption);
        l->SetBounds(316, Top, 136, 16);
        return l;
    };
    L_Color = label("L_Color", "Цвет", 40);
    CB_Color = new TComboBox(this);
    CB_Color->SetName("CB_Color");
    CB_Color->SetParent(this);
    CB_Color->SetStyle(csDropDownList);
    CB_Color->SetBounds(316, 58, 136, 24);
    for (int i = 1; i <= 255; ++i) CB_Color->Items->Add(std::to_string(i));
    CB_Color->OnChange = [this](TObject*) { EditorsChanged(); };
    L_Width = label("L_Width", "Толщина линии", 90);
    ED_Width = new TEdit(this);
    ED_Width->SetName("ED_Width");
    ED_Width->SetParent(this);
    ED_Width->SetBounds(316, 108, 136, 24);
    ED_Width->OnChange = [this](TObject*) { EditorsChanged(); };
    auto check = [this](const std::string& Name, const std::string& Caption, int Top) {
        auto* c = new TCheckBox(this);
        c->SetName(Name);
        c->SetParent(this);
        c->SetCaption(Caption);
        c->SetBounds(316, Top, 136, 20);
        c->OnClick = [this](TObject*) { EditorsChanged(); };
        return c;
    };
    CB_Visible = check("CB_Visible", "Видимый", 140);
    CB_Printable = check("CB_Printable", "Печатаемый", 164);
    auto button = [this](const std::string& Name, const std::string& Caption, int Left, int Top, int Result) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(Left, Top, 96, 25);
        b->ModalResult = Result;
        return b;
    };
    Btn_StandardLayers = button("Btn_StandardLayers", "Стандартные", 316, 196, mrNone);
    Btn_StandardLayers->SetVisible(FStandard != nullptr || !FEdited.empty());
    Btn_StandardLayers->OnClick = [this](TObject*) { StandardLayersClick(); };
    Btn_Ok = button("Btn_Ok", "ОК", 8, 298, mrOk);
    Btn_Ok->SetDefault(true);
    Btn_Cancel = button("Btn_Cancel", "&Закрыть", 112, 298, mrCancel);
    Btn_Cancel->Cancel = true;
    Btn_Help = button("Btn_Help", "Справк&а", 216, 298, mrNone);
    Fill();
    Tab1->SetItemIndex(FEdited.empty() ? -1 : 0);
    RowEnter();
}

std::string TF_Layers::RowText(const TCustomLayer& Layer)
{
    auto& l = const_cast<TCustomLayer&>(Layer);
    return l.GetName() + "  [" + std::to_string(l.GetPenColor()) + "]  " + std::to_string(l.GetPenWidth()) +
           (l.GetFVisible() ? "" : "  (скрыт)") + (l.GetPrintable() ? "" : "  (не печатается)");
}

void TF_Layers::Fill()
{
    const int at = Tab1->GetItemIndex();
    Tab1->Items->Clear();
    for (const auto& l : FEdited) Tab1->Items->Add(RowText(*l));
    if (at >= 0 && at < Tab1->Count()) Tab1->SetItemIndex(at);
}

void TF_Layers::RowEnter()
{
    const int i = Tab1->GetItemIndex();
    const bool any = i >= 0 && i < static_cast<int>(FEdited.size());
    for (TControl* c : std::initializer_list<TControl*>{CB_Color, ED_Width, CB_Visible, CB_Printable}) c->SetEnabled(any);
    if (!any) return;
    TCustomLayer& l = *FEdited[static_cast<size_t>(i)];
    FFilling = true;
    CB_Color->SetItemIndex(std::clamp(l.GetPenColor(), 1, 255) - 1);
    ED_Width->SetText(std::to_string(l.GetPenWidth()));
    CB_Visible->SetChecked(l.GetFVisible());
    CB_Printable->SetChecked(l.GetPrintable());
    FFilling = false;
    // Index 7 shows black; the others their colour of the drawing palette.
    const int index = std::clamp(l.GetPenColor(), 1, 255);
    S_SampleLine->Brush->SetColor(index == 7 ? clBlack : DwgColorTable()[static_cast<size_t>(index)]);
    S_SampleLine->Invalidate();
}

void TF_Layers::EditorsChanged()
{
    const int i = Tab1->GetItemIndex();
    if (FFilling || i < 0 || i >= static_cast<int>(FEdited.size())) return;
    TCustomLayer& l = *FEdited[static_cast<size_t>(i)];
    if (CB_Color->GetItemIndex() >= 0) l.SetPenColor(CB_Color->GetItemIndex() + 1);
    try {
        l.SetPenWidth(std::stoi(ED_Width->GetText()));
    } catch (const std::exception&) {
        // A width being typed keeps the last whole number.
    }
    l.SetFVisible(CB_Visible->GetChecked());
    l.SetPrintable(CB_Printable->GetChecked());
    Fill();
    RowEnter();
}

void TF_Layers::StandardLayersClick()
{
    if (ConfirmById(msgRestoreStandard) != mrYes || !FStandard) return;
    for (const auto& s : *FStandard)
        for (auto& e : FEdited)
            if (e->GetName() == s->GetName()) {
                e->SetPenColor(s->GetPenColor());
                e->SetPenWidth(s->GetPenWidth());
                e->SetFVisible(const_cast<TCustomLayer&>(*s).GetFVisible());
                e->SetPrintable(s->GetPrintable());
            }
    Fill();
    RowEnter();
}

bool EditDrawingLayers(TF_Layers::TLayerList& Edited, const TF_Layers::TLayerList& Standard)
{
    TF_Layers form(nullptr, 6, Edited, &Standard);
    return form.ShowModal() == mrOk;
}
