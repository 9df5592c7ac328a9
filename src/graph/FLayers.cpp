#include "graph/FLayers.h"

#include <algorithm>

#include "foundation/MsgBox.h"
#include "graph/DMGraph.h"
#include "graph/DrawWndConfig.h"
#include "graph/DwgColors.h"
#include "graph/Layer.h"
#include "graph/VectPicture.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StringList.h"

namespace {

constexpr uint32_t msgRestoreStandard = 2251;
constexpr uint32_t msgCannotRemove = 2177;
constexpr uint32_t msgRemoveLayer = 2178;

}  // namespace

TF_Layers::TF_Layers(TComponent* AOwner, uint8_t AMode, TLayerList& Edited, const TLayerList* Standard)
    : TdxBar_Form(AOwner), Mode(AMode), FEdited(&Edited), FStandard(Standard)
{
    Build();
    Tab1->SetItemIndex(Edited.empty() ? -1 : 0);
    RowEnter();
}

TF_Layers::TF_Layers(TComponent* AOwner, uint8_t AMode, TVectPicture& Picture, TLayer* Chosen)
    : TdxBar_Form(AOwner), Mode(AMode), ChosenLayer(Chosen), FPicture(&Picture)
{
    // The drawing module's layer list is the picture's while the window is open.
    if (DM_Graph) {
        FPreviousLayers = DM_Graph->CurrentLayerList;
        DM_Graph->CurrentLayerList = Rows();
    }
    Build();
    const auto rows = Rows();
    const auto at = std::find(rows.begin(), rows.end(), static_cast<TCustomLayer*>(Chosen));
    Tab1->SetItemIndex(rows.empty() ? -1 : at == rows.end() ? 0 : static_cast<int>(at - rows.begin()));
    RowEnter();
}

TF_Layers::~TF_Layers()
{
    if (FPicture && DM_Graph) DM_Graph->CurrentLayerList = FPreviousLayers;
}

void TF_Layers::Build()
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
    // The list's own insert and delete keys add and remove where the buttons are offered.
    Tab1->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState Shift) {
        if (Shift != 0 || !CanInsert()) return;
        if (Key == VK_INSERT) AddClick();
        else if (Key == VK_DELETE) RemoveClick();
        else return;
        Key = 0;
    };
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
    Btn_StandardLayers->SetVisible(FStandard != nullptr || FEdited != nullptr || FPicture != nullptr);
    Btn_StandardLayers->OnClick = [this](TObject*) { StandardLayersClick(); };
    Btn_Add = button("Btn_Add", "&Добавить", 316, 226, mrNone);
    Btn_Add->OnClick = [this](TObject*) { AddClick(); };
    Btn_Remove = button("Btn_Remove", "&Удалить", 316, 256, mrNone);
    Btn_Remove->OnClick = [this](TObject*) { RemoveClick(); };
    SBtn_Up = button("SBtn_Up", "▲", 416, 226, mrNone);
    SBtn_Up->SetWidth(36);
    SBtn_Up->OnClick = [this](TObject*) { MoveClick(-1); };
    SBtn_Down = button("SBtn_Down", "▼", 416, 256, mrNone);
    SBtn_Down->SetWidth(36);
    SBtn_Down->OnClick = [this](TObject*) { MoveClick(1); };
    Btn_Select = button("Btn_Select", "&Выбрать", 8, 298, mrNone);
    Btn_Select->OnClick = [this](TObject*) { SelectClick(); };
    Btn_Close = button("Btn_Close", "&Закрыть", 112, 298, mrCancel);
    Btn_Ok = button("Btn_Ok", "ОК", 8, 298, mrOk);
    Btn_Cancel = button("Btn_Cancel", "&Закрыть", 112, 298, mrCancel);
    Btn_Help = button("Btn_Help", "Справк&а", 216, 298, mrNone);
    // Mode 6: OK and Cancel, no adding, removing or moving; the other modes close with
    // Btn_Close, choose with Btn_Select in modes below 2 and 3, add and remove except in 4 and 5.
    const bool six = Mode == 6;
    const bool adding = FPicture && Mode != 4 && Mode != 5 && !six;
    for (TControl* c : std::initializer_list<TControl*>{Btn_Add, Btn_Remove, SBtn_Up, SBtn_Down}) c->SetVisible(adding);
    Btn_Select->SetVisible(!six && (Mode < 2 || Mode == 3));
    Btn_Ok->SetVisible(six);
    Btn_Ok->SetDefault(six);
    Btn_Cancel->SetVisible(six);
    Btn_Close->SetVisible(!six);
    (six ? Btn_Cancel : Btn_Close)->Cancel = true;
    if (!Btn_Select->GetVisible()) Btn_Close->SetLeft(8);
    if (Mode == 5)
        for (TControl* c : std::initializer_list<TControl*>{CB_Color, ED_Width, CB_Visible, CB_Printable, Btn_StandardLayers})
            c->SetVisible(false);
    Fill();
}

std::vector<TCustomLayer*> TF_Layers::Rows() const
{
    std::vector<TCustomLayer*> rows;
    if (FPicture)
        for (TLayer* l : FPicture->Layers()) rows.push_back(l);
    else if (FEdited)
        for (const auto& l : *FEdited) rows.push_back(l.get());
    return rows;
}

TLayer* TF_Layers::RowLayer() const
{
    const auto rows = Rows();
    const int i = Tab1->GetItemIndex();
    return FPicture && i >= 0 && i < static_cast<int>(rows.size()) ? static_cast<TLayer*>(rows[static_cast<size_t>(i)])
                                                                   : nullptr;
}

bool TF_Layers::CanInsert() const { return Btn_Add->GetVisible(); }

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
    for (TCustomLayer* l : Rows()) Tab1->Items->Add(RowText(*l));
    if (at >= 0 && at < Tab1->Count()) Tab1->SetItemIndex(at);
}

void TF_Layers::RowEnter()
{
    const auto rows = Rows();
    const int i = Tab1->GetItemIndex();
    const bool any = i >= 0 && i < static_cast<int>(rows.size());
    for (TControl* c : std::initializer_list<TControl*>{CB_Color, ED_Width, CB_Visible, CB_Printable}) c->SetEnabled(any);
    TLayer* layer = RowLayer();
    const bool movable = layer && (layer->UserLayer() || layer->GetName() == "0");
    Btn_Add->SetEnabled(CanInsert() && !rows.empty());
    Btn_Remove->SetEnabled(CanInsert() && layer && layer->GetCanRemove());
    Btn_Select->SetEnabled(Btn_Remove->GetEnabled() || Mode == 3 || (layer && layer->UserLayer()));
    SBtn_Up->SetEnabled(movable && i > 0);
    SBtn_Down->SetEnabled(movable && i + 1 < static_cast<int>(rows.size()));
    if (!any) return;
    TCustomLayer& l = *rows[static_cast<size_t>(i)];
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
    const auto rows = Rows();
    const int i = Tab1->GetItemIndex();
    if (FFilling || Mode == 5 || i < 0 || i >= static_cast<int>(rows.size())) return;
    TCustomLayer& l = *rows[static_cast<size_t>(i)];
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
    if (ConfirmById(msgRestoreStandard) != mrYes) return;
    if (!FStandard) {
        // The picture puts its own standard layers back.
        if (FPicture) FPicture->ResetDefaultLayerSettings();
        Fill();
        RowEnter();
        return;
    }
    for (const auto& s : *FStandard)
        for (TCustomLayer* e : Rows())
            if (e->GetName() == s->GetName()) {
                e->SetPenColor(s->GetPenColor());
                e->SetPenWidth(s->GetPenWidth());
                e->SetFVisible(const_cast<TCustomLayer&>(*s).GetFVisible());
                e->SetPrintable(s->GetPrintable());
            }
    Fill();
    RowEnter();
}

void TF_Layers::AddClick()
{
    const auto rows = Rows();
    if (!FPicture || rows.empty() || !CanInsert()) return;
    auto* layer = new TLayer();
    layer->SetName(NewLayerName(FPicture->Layers()));
    FPicture->AddLayer(layer);
    const int at = std::clamp(Tab1->GetItemIndex(), 0, static_cast<int>(rows.size()));
    FPicture->MoveLayer(static_cast<int32_t>(rows.size()), at);
    if (DM_Graph) DM_Graph->CurrentLayerList = Rows();
    Fill();
    Tab1->SetItemIndex(at);
    RowEnter();
}

void TF_Layers::RemoveClick()
{
    TLayer* layer = RowLayer();
    if (!layer || !CanInsert()) return;
    const std::string name = layer->GetName();
    if (!layer->GetCanRemove()) {
        ShowErrorFmtById(msgCannotRemove, {name});
        return;
    }
    if (ConfirmFmtById(msgRemoveLayer, {name, name}) != mrYes) return;
    const int at = Tab1->GetItemIndex();
    if (ChosenLayer == layer) ChosenLayer = nullptr;
    // The layer leaves the picture and frees its objects with it.
    delete layer;
    if (DM_Graph) DM_Graph->CurrentLayerList = Rows();
    Fill();
    Tab1->SetItemIndex(std::min(at, Tab1->Count() - 1));
    RowEnter();
}

void TF_Layers::MoveClick(int Delta)
{
    const int at = Tab1->GetItemIndex();
    const int to = at + Delta;
    if (!FPicture || at < 0 || to < 0 || to >= FPicture->LayerCount()) return;
    FPicture->MoveLayer(at, to);
    if (DM_Graph) DM_Graph->CurrentLayerList = Rows();
    Fill();
    Tab1->SetItemIndex(to);
    RowEnter();
}

void TF_Layers::SelectClick()
{
    ChosenLayer = RowLayer();
    SetModalResult(mrOk);
}

bool EditDrawingLayers(TF_Layers::TLayerList& Edited, const TF_Layers::TLayerList& Standard)
{
    TF_Layers form(nullptr, 6, Edited, &Standard);
    return form.ShowModal() == mrOk;
}
