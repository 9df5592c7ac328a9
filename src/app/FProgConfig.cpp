#include "app/FProgConfig.h"

#include <initializer_list>
#include <string>

#include "drawing16/Config.h"
#include "datafw/GDICtrls.h"
#include "foundation/EmptyValues.h"
#include "foundation/MessageIds.h"
#include "foundation/Utils16.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Edit16.h"

namespace {

constexpr int ProgConfigMinInterval = 1;
constexpr int ProgConfigMaxInterval = 120;

TCheckBox* ProgConfigCheck(TComponent* owner, TWinControl* parent, int left, int top, int width, const char* caption)
{
    auto* c = new TCheckBox(owner);
    c->SetParent(parent);
    c->SetBounds(left, top, width, 20);
    c->SetCaption(caption);
    return c;
}

TRadioButton* ProgConfigRadio(TComponent* owner, TWinControl* parent, int top, const char* caption)
{
    auto* r = new TRadioButton(owner);
    r->SetParent(parent);
    r->SetBounds(12, top, 200, 20);
    r->SetCaption(caption);
    return r;
}

TGroupBox* ProgConfigGroup(TComponent* owner, TWinControl* parent, const TRect& r, const char* caption)
{
    auto* g = new TGroupBox(owner);
    g->SetParent(parent);
    g->SetBoundsRect(r);
    g->SetCaption(caption);
    return g;
}

}  // namespace

TFProgConfig::TFProgConfig(TComponent* owner) : TForm(owner)
{
    SetName("FProgConfig");
    SetCaption("Параметры работы программы");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(396, 310);
    KeyPreview = true;

    Tabs = new TTabControl(this);
    Tabs->SetParent(this);
    Tabs->SetBounds(8, 8, 380, 256);
    for (const char* t : {"&Сохранение", "&Вид", "&Шрифты", "&Нумерация"}) Tabs->GetTabs()->Add(t);
    Pages = new TNotebook(this);
    Pages->SetParent(Tabs);
    Pages->SetAlign(alClient);
    TPage* saving = Pages->AddPage("Saving");
    TPage* view = Pages->AddPage("View");
    TPage* fonts = Pages->AddPage("Fonts");
    TPage* numbering = Pages->AddPage("Numbering");
    Tabs->OnChange = [this](TObject*) { Pages->SetPageIndex(Tabs->GetTabIndex()); };

    TGroupBox* onExit = ProgConfigGroup(this, saving, Rect(8, 8, 356, 100), "Автоматическое сохранение при выходе из программы");
    CB_DataAutoSave = ProgConfigCheck(this, onExit, 12, 20, 320, "&Файл с данными");
    CB_ConfigAutoSave = ProgConfigCheck(this, onExit, 12, 44, 320, "&Параметры работы программы");
    CB_LayOutAutoSave = ProgConfigCheck(this, onExit, 12, 68, 320, "&Расположение окон");
    TGroupBox* options = ProgConfigGroup(this, saving, Rect(8, 108, 356, 212), "Опции при сохранении файла данных");
    CB_BackUpData = ProgConfigCheck(this, options, 12, 20, 320, "Создавать &резервную копию");
    CB_DataAutoSaveAfter = ProgConfigCheck(this, options, 12, 46, 190, "Сохр&анение данных каждые");
    ED_AutoSaveTime = new TNumEdit16(this);
    ED_AutoSaveTime->SetParent(options);
    ED_AutoSaveTime->SetBounds(206, 44, 56, 22);
    ED_AutoSaveTime->ValMin = ProgConfigMinInterval;
    ED_AutoSaveTime->ValMax = ProgConfigMaxInterval;
    ED_AutoSaveTime->Increment = 1;
    ED_AutoSaveTime->SetNumFP(0);
    ED_AutoSaveTime->SetNumLen(3);
    ED_AutoSaveTime->SetMaxLength(3);
    ED_AutoSaveTime->SetShowSpin(true);
    auto* unit = new TLabel(this);
    unit->SetParent(options);
    unit->SetBounds(268, 48, 40, 16);
    unit->SetCaption("&мин.");
    unit->FocusControl = ED_AutoSaveTime;
    Cb_SaveDataBeforeCalc = ProgConfigCheck(this, options, 12, 72, 320, "Сохранение данных перед &расчетом");
    ED_AutoSaveTime->OnExit = [this](TObject*) { CheckAutoSaveTime(false); };

    CB_ShowSpeedBar = ProgConfigCheck(this, view, 16, 12, 320, "Панель &инструментов");
    CB_ShowStatusLine = ProgConfigCheck(this, view, 16, 40, 320, "Панель &состояния");
    CB_ShowStatusLineHint = ProgConfigCheck(this, view, 36, 64, 300, "&Подсказки в панели состояния");
    CB_ShowHint = ProgConfigCheck(this, view, 16, 92, 320, "Всплывающие п&одсказки");
    CB_ExtCat = ProgConfigCheck(this, view, 16, 120, 320, "Расширенные &каталоги");
    CB_DataAutoSaveAfter->OnClick = [this](TObject*) { UpdateEnabled(); };
    CB_ShowStatusLine->OnClick = [this](TObject*) { UpdateEnabled(); };

    const TFontPickers pickers = MakeFontPickers(this, fonts, 160, 110, 64, 2, 56, "AaBbЯя 0123");
    Ed_FontName = pickers.NameEcho;
    LB_FontName = pickers.Names;
    Ed_FontStyle = pickers.StyleEcho;
    LB_FontStyle = pickers.Styles;
    Ed_FontSize = pickers.SizeEdit;
    LB_FontSize = pickers.Sizes;
    Mem_Sample = pickers.Sample;

    TGroupBox* rooms = ProgConfigGroup(this, numbering, Rect(8, 8, 356, 84), "Нумерация помещений на следующем этаже");
    RB_IncPomNo100 = ProgConfigRadio(this, rooms, 22, "Увеличь на &100");
    RB_IncPomNo1000 = ProgConfigRadio(this, rooms, 48, "Увеличь на 1&000");
    TGroupBox* pipes = ProgConfigGroup(this, numbering, Rect(8, 96, 356, 172), "Нумерация участков на следующем этаже");
    RB_IncPrzNo100 = ProgConfigRadio(this, pipes, 22, "Увеличь на 1&00");
    RB_IncPrzNo1000 = ProgConfigRadio(this, pipes, 48, "Увеличь на 10&00");

    Btn_Ok = new TButton(this);
    Btn_Ok->SetParent(this);
    Btn_Ok->SetBounds(220, 276, 80, 25);
    Btn_Ok->SetCaption("OK");
    Btn_Ok->ModalResult = mrOk;
    Btn_Cancel = new TButton(this);
    Btn_Cancel->SetParent(this);
    Btn_Cancel->SetBounds(308, 276, 80, 25);
    Btn_Cancel->SetCaption("Отмена");
    Btn_Cancel->ModalResult = mrCancel;
    Btn_Cancel->Cancel = true;

    // Enter in a check box or radio button moves on to the next control (OK is no default button,
    // so that the form sees the key).
    OnKeyDown = [this](TObject*, uint16_t& key, TShiftState) {
        TWinControl* active = GetActiveControl();
        if (key != VK_RETURN || !(dynamic_cast<TCheckBox*>(active) || dynamic_cast<TRadioButton*>(active))) return;
        key = 0;
        SelectNext(active, true, true);
    };
    ShowPage(pgSaving);
}

void TFProgConfig::ShowPage(int index)
{
    Tabs->SetTabIndex(index);
    Pages->SetPageIndex(index);
}

void TFProgConfig::UpdateEnabled()
{
    ED_AutoSaveTime->SetEnabled(CB_DataAutoSaveAfter->GetChecked());
    CB_ShowStatusLineHint->SetEnabled(CB_ShowStatusLine->GetChecked());
}

bool TFProgConfig::CheckAutoSaveTime(bool focus)
{
    if (!ED_AutoSaveTime->GetEnabled() || GetActiveControl() == Btn_Cancel) return true;
    if (RealRequiredInRange(MsgValueOutOfRange, ED_AutoSaveTime->GetValue(), ProgConfigMinInterval,
                            ProgConfigMaxInterval))
        return true;
    if (focus) {
        ShowPage(pgSaving);
        if (ED_AutoSaveTime->CanFocus()) ED_AutoSaveTime->SetFocus();
    }
    return false;
}

void TFProgConfig::LoadFrom(const TConfig& c)
{
    CB_DataAutoSave->SetChecked(c.SaveDataOnExit);
    CB_ConfigAutoSave->SetChecked(c.SaveParamsOnExit);
    CB_LayOutAutoSave->SetChecked(c.SaveLayoutOnExit);
    CB_BackUpData->SetChecked(c.BackupData);
    CB_DataAutoSaveAfter->SetChecked(c.AutoSave);
    ED_AutoSaveTime->SetValue(c.AutoSaveInterval);
    Cb_SaveDataBeforeCalc->SetChecked(c.SaveBeforeCalculation);
    CB_ShowSpeedBar->SetChecked(c.ShowToolBar);
    CB_ShowStatusLine->SetChecked(c.ShowStatusLine);
    CB_ShowStatusLineHint->SetChecked(c.ShowStatusHints);
    CB_ShowHint->SetChecked(c.ShowHints);
    LB_FontName->SetFontName(c.TableFont.Name);
    FLoadedFontName = c.TableFont.Name;
    FShownFontName = LB_FontName->GetFontName();
    LB_FontStyle->SetFontStyle(c.TableFont.Style);
    LB_FontSize->SetFontSize(c.TableFont.Size);
    (c.Layout.RoomStep1000 ? RB_IncPomNo1000 : RB_IncPomNo100)->SetChecked(true);
    (c.Layout.PipeStep1000 ? RB_IncPrzNo1000 : RB_IncPrzNo100)->SetChecked(true);
    UpdateEnabled();
}

void TFProgConfig::StoreTo(TConfig& c) const
{
    c.SaveDataOnExit = CB_DataAutoSave->GetChecked();
    c.SaveParamsOnExit = CB_ConfigAutoSave->GetChecked();
    c.SaveLayoutOnExit = CB_LayOutAutoSave->GetChecked();
    c.BackupData = CB_BackUpData->GetChecked();
    c.AutoSave = CB_DataAutoSaveAfter->GetChecked();
    const double interval = ED_AutoSaveTime->GetValue();
    if (interval >= ProgConfigMinInterval && interval <= ProgConfigMaxInterval)
        c.AutoSaveInterval = static_cast<uint8_t>(interval);
    c.SaveBeforeCalculation = Cb_SaveDataBeforeCalc->GetChecked();
    c.ShowToolBar = CB_ShowSpeedBar->GetChecked();
    c.ShowStatusLine = CB_ShowStatusLine->GetChecked();
    c.ShowStatusHints = CB_ShowStatusLineHint->GetChecked();
    c.ShowHints = CB_ShowHint->GetChecked();
    // A font this machine lacks stays the table font until the user picks another.
    if (LB_FontName->GetFontName() != FShownFontName) c.TableFont.Name = LB_FontName->GetFontName();
    else c.TableFont.Name = FLoadedFontName;
    c.TableFont.Style = LB_FontStyle->GetFontStyle();
    const int size = LB_FontSize->GetFontSize();
    c.TableFont.Size = static_cast<int16_t>(size <= 0 ? 10 : size);
    c.Layout.RoomStep100 = RB_IncPomNo100->GetChecked() ? 1 : 0;
    c.Layout.RoomStep1000 = RB_IncPomNo1000->GetChecked() ? 1 : 0;
    c.Layout.PipeStep100 = RB_IncPrzNo100->GetChecked() ? 1 : 0;
    c.Layout.PipeStep1000 = RB_IncPrzNo1000->GetChecked() ? 1 : 0;
}

bool TFProgConfig::CloseQuery()
{
    if (GetModalResult() != mrCancel) {
        if (!CheckAutoSaveTime(true)) return false;
        ShowPage(pgFonts);
        if (!Ed_FontSize->CheckFontSize()) return false;
    }
    return TForm::CloseQuery();
}

bool EditProgConfig(TConfig& config, TComponent* owner)
{
    TFProgConfig form(owner);
    form.LoadFrom(config);
    if (form.ShowModal() != mrOk) return false;
    form.StoreTo(config);
    config.ApplyTableFont();
    return true;
}
