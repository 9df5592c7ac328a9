// The general data form, opened through the general data's editing routine and driven by
// keyboard and mouse input.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "app/FDogol.h"
#include "catalogs/Edition.h"
#include "app/FormSteps.h"
#include "catalog16/DaneKat.h"
#include "catalog16/DztData.h"
#include "catalog16/FKatalog16.h"
#include "catalog16/FResource.h"
#include "catalog16/KatLists16.h"
#include "catalog16/PipeFixtures.h"
#include "model/EquipmentData.h"
#include "common/TestUtil.h"
#include "datafw/Edit.h"
#include "datafw/NumEdit.h"
#include "datafw/JwTabsExt.h"
#include "foundation/ErrorItem16.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/Tools.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Notebooks.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16.h"
#include "tables/TabEdit16.h"

namespace {

using TGeneralStep = std::function<void(TFDatOgolne&)>;

// Runs the editing routine; each step acts on the shown form on its own timer tick, so that a
// click on OK is answered (form closed or kept open) before the next step. A form still open
// after the last step is cancelled (stepsRun then counts one more).
bool GeneralDataRun(TDOgol& data, TErrorItem16* error, const std::vector<TGeneralStep>& steps, int* stepsRun = nullptr)
{
    bool changed = false;
    RunFormSteps<TFDatOgolne>(steps, [](TFDatOgolne& form) { form.Btn_Cancel->Click(); },
                              [&] { changed = data.Edit(nullptr, error); }, stepsRun);
    return changed;
}

void GeneralDataClick(TButton* button)
{
    const TPoint p{button->GetWidth() / 2, button->GetHeight() / 2};
    SendMouseEvent(button, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(button, WM_LBUTTONUP, p);
}

// Enters the edit, types the text over what it holds and leaves it by Tab.
void GeneralDataType(TCustomEdit* edit, const std::string& text)
{
    edit->SetFocus();
    edit->SelectAll();
    KeyboardKeyDown(edit, VK_DELETE, 0);
    for (char32_t c : Utf8Decode(text)) KeyboardChar(edit, c);
    KeyboardKeyDown(edit, VK_TAB, 0);
}

// The shown controls inside parent that stick out of their own parent's client area: a user
// would see them cut.
void GeneralDataCutControls(TWinControl* parent, std::vector<std::string>& cut)
{
    const TRect area = parent->GetClientRect();
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl* c = parent->Controls(i);
        if (!c->GetVisible()) continue;
        if (c->GetLeft() < area.Left || c->GetTop() < area.Top || c->GetLeft() + c->GetWidth() > area.Right ||
            c->GetTop() + c->GetHeight() > area.Bottom)
            cut.push_back(c->GetName() + " in " + (parent->GetName().empty() ? "its page" : parent->GetName()));
        if (auto* w = dynamic_cast<TWinControl*>(c)) GeneralDataCutControls(w, cut);
    }
}

// Clicks the tab of the page, as the user picks a page.
void GeneralDataShowPage(TFDatOgolne& form, int tab)
{
    // The tabs are laid out when the tab set paints.
    TBitmap painted;
    form.JwTabSet->PaintTo(painted);
    const int y = form.JwTabSet->GetHeight() / 2;
    for (int x = 0; x < form.JwTabSet->GetWidth(); ++x)
        if (form.JwTabSet->TabAtPoint(x, y) == tab) {
            MouseInput(form.JwTabSet, WM_LBUTTONDOWN, {x + 4, y}, ssLeft);
            MouseInput(form.JwTabSet, WM_LBUTTONUP, {x + 4, y}, 0);
            break;
        }
    ASSERT_EQ(form.Notebook1->GetPageIndex(), tab);
}

// Types into the pipe-type cell and presses Return; answers whether the table took it.
void GeneralDataTypeCell(TFDatOgolne& form, int col, int row, const std::string& text)
{
    form.Tab_Rury->SetFocus();
    form.Tab_Rury->MoveCursor({col, row}, true);
    Pause(5);
    TTabEdit16* e = form.Tab_Rury->GetEditor();
    ASSERT_NE(e, nullptr);
    e->SetSelection(0, 64);
    for (char32_t c : Utf8Decode(text)) KeyboardChar(e, c);
    KeyboardKeyDown(e, VK_RETURN, 0);
    Pause(5);
}

std::string GeneralDataLine(TFDatOgolne& form, int row)
{
    std::string line;
    form.TabData_RuryGetLine(nullptr, row, line);
    return line;
}

// What pressing OK after a change left: whether the form stayed open, the page and the control
// it then showed, and the messages.
struct TGeneralClosing {
    bool KeptOpen = false;
    int Page = -1;
    std::string Focused;
    std::string Log;
};

TGeneralClosing GeneralDataTryClosing(TDOgol data, const TGeneralStep& change)
{
    TGeneralClosing outcome;
    const size_t logStart = SilentLogText().size();
    GeneralDataRun(data, nullptr,
                   {[&](TFDatOgolne& form) {
                        change(form);
                        GeneralDataClick(form.Btn_OK);
                    },
                    [&](TFDatOgolne& form) {
                        outcome.KeptOpen = true;
                        outcome.Page = form.Notebook1->GetPageIndex();
                        if (form.GetActiveControl()) outcome.Focused = form.GetActiveControl()->GetName();
                    }});
    outcome.Log = SilentLogText().substr(logStart);
    return outcome;
}

// General data that pass every check of the form, over a holder with one copper series.
class GeneralDataFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FHolder.DefaultCopperPipe = MakePipeSeries("CU", 3, {{15, 0.015, 0.013, 0.5}, {18, 0.018, 0.016, 0.6},
                                                             {22, 0.022, 0.02, 0.8}});
        FSaved = DaneKat;
        DaneKat = &FHolder;
        FData.UpdateFixedPipeTypes();
        FData.ProjectName = "Дом";
        FData.Variant = 0;
        FData.Zone = 20;
        FData.SupplyTemperature = 70;
        FData.TemperatureDifference = 20;
        FData.SourcePressureLoss = 5000;
        FData.WaterVolume = 100;
        FData.Modified = false;
        FLogStart = SilentLogText().size();
    }
    void TearDown() override { DaneKat = FSaved; }
    std::string Log() const { return SilentLogText().substr(FLogStart); }

    TDaneKat FHolder{""};
    TDaneKat* FSaved = nullptr;
    TDOgol FData;
    size_t FLogStart = 0;
};

TEST_F(GeneralDataFormTest, ShowsTheDataAndCancelChangesNothing)
{
    std::string caption, projectName, zoneText, line0, line16, header, tableFont;
    int zone = -2, variant = -2, pageShown = -1, zoneListRoom = 0, widestZone = 0, fieldsEnd = 0, listStart = 0;
    bool concentrationShown = true, addFittingsShown = true, gainsBoxTicked = false;
    const TDOgol before = FData;
    const bool changed = GeneralDataRun(FData, nullptr,
                                        {[&](TFDatOgolne& form) {
                                            caption = form.GetCaption();
                                            projectName = form.Mem_ProjName->GetText();
                                            zone = form.LB_StrKlim->GetItemIndex();
                                            zoneText = form.LB_StrKlim->Items->Get(zone);
                                            variant = form.CBox_WariantObl->GetItemIndex();
                                            concentrationShown = form.ED_Concentr->GetVisible();
                                            addFittingsShown = form.CB_AddZlacz->GetVisible();
                                            gainsBoxTicked = form.CB_CalcdPGmin->GetChecked();
                                            pageShown = form.Notebook1->GetPageIndex();
                                            tableFont = form.Tab_Rury->Font->GetName();
                                            zoneListRoom = form.LB_StrKlim->ClientWidth() - 16;
                                            TBitmap measure(1, 1);
                                            measure.GetCanvas()->Font->Assign(*form.LB_StrKlim->Font);
                                            for (int i = 0; i < form.LB_StrKlim->Items->Count(); ++i)
                                                widestZone = std::max(widestZone, measure.GetCanvas()->TextWidth(form.LB_StrKlim->Items->Get(i)));
                                            fieldsEnd = form.CBox_WariantObl->GetLeft() + form.CBox_WariantObl->GetWidth();
                                            listStart = form.LB_StrKlim->GetLeft();
                                            line0 = GeneralDataLine(form, 0);
                                            line16 = GeneralDataLine(form, 16);
                                            header = form.TabData_Rury->GetHeaderLine(0);
                                            TBitmap shot(form.ClientWidth(), form.ClientHeight());
                                            form.PaintTo(shot);
                                            shot.SaveToFile(ScreenshotPath("app-general-data.png"));
                                            // Typed and chosen, then cancelled.
                                            GeneralDataType(form.Mem_ProjName, "XYZ");
                                            GeneralDataType(form.ED_Tz, "90");
                                            GeneralDataClick(form.Btn_Cancel);
                                        }});
    EXPECT_FALSE(changed);
    EXPECT_EQ(caption, "Данные - Общие");
    EXPECT_EQ(projectName, "Дом");
    EXPECT_EQ(zone, 20);
    EXPECT_EQ(zoneText, "Темп. наружная tн = -20 °C");
    EXPECT_EQ(variant, 0);
    EXPECT_FALSE(concentrationShown) << "water has no concentration";
    EXPECT_FALSE(addFittingsShown);
    EXPECT_TRUE(gainsBoxTicked) << "the box shows the stored switch inverted";
    EXPECT_EQ(pageShown, 0);
    EXPECT_EQ(line0, "%R A ¦%P           ¦%P      ¦%P      ¦      ¦    ¦    ¦    ");
    EXPECT_EQ(line16, "%R Q ¦%P CU        ¦%P      ¦%P      ¦      ¦    ¦    ¦    ");
    EXPECT_EQ(header, "Тип¦Символ труб¦dnmin ¦dnmax ¦  K   ¦Kам.¦Wmin¦Wmax");
    // The table counts its columns in characters of the parameters' table font, which it shows
    // in; every climate zone shows whole beside the scroll bar, and the fields end before the list.
    EXPECT_EQ(tableFont, TableFont->GetName());
    EXPECT_GE(zoneListRoom, widestZone);
    EXPECT_LT(fieldsEnd, listStart);
    EXPECT_EQ(FData.ProjectName, before.ProjectName);
    EXPECT_EQ(FData.SupplyTemperature, before.SupplyTemperature);
    EXPECT_FALSE(FData.Modified);
}

TEST_F(GeneralDataFormTest, EveryPageShowsItsControlsWhole)
{
    // The pages whose tabs are shown.
    std::vector<std::string> cut;
    GeneralDataRun(FData, nullptr, {[&](TFDatOgolne& form) {
                       for (const int page : {TFDatOgolne::pgData, TFDatOgolne::pgFlatStations, TFDatOgolne::pgSystem,
                                              TFDatOgolne::pgParams}) {
                           GeneralDataShowPage(form, page);
                           GeneralDataCutControls(form.Notebook1->Pages(page), cut);
                       }
                       GeneralDataClick(form.Btn_Cancel);
                   }});
    EXPECT_EQ(cut, std::vector<std::string>{});
}

TEST_F(GeneralDataFormTest, PagesOneAndTwoHoldTheirFormsDockedBorderless)
{
    // What each docked form showed while the dialog was open (the forms go with it).
    struct TShown {
        std::string Name;
        bool OnItsPage = false;
        TRect PageRect, FormRect;
        TFormBorderStyle Border = bsSizeable;
        bool HintsAlike = false, Showing = false;
    };
    TShown shown[2];
    bool groupOnItsForm = false;
    int taldenControls = -1;
    GeneralDataRun(FData, nullptr, {[&](TFDatOgolne& form) {
                       groupOnItsForm = form.GB_FlatStations->GetParent() == form.F_DatFlatStationsSystem;
                       taldenControls = form.F_DatSystemTalden->ControlCount();
                       const std::pair<TForm*, int> pages[] = {{form.F_DatFlatStationsSystem, TFDatOgolne::pgFlatStations},
                                                               {form.F_DatSystemTalden, TFDatOgolne::pgSystem}};
                       for (int i = 0; i < 2; ++i) {
                           auto [docked, page] = pages[i];
                           GeneralDataShowPage(form, page);
                           Pause(10);
                           TShown& s = shown[i];
                           s.Name = docked->GetName();
                           s.OnItsPage = docked->GetParent() == form.Notebook1->Pages(page);
                           s.PageRect = form.Notebook1->Pages(page)->GetClientRect();
                           s.FormRect = docked->BoundsRect();
                           s.Border = docked->GetBorderStyle();
                           s.HintsAlike = docked->GetShowHint() == form.GetShowHint();
                           s.Showing = docked->Showing();
                           TBitmap shot(form.ClientWidth(), form.ClientHeight());
                           form.PaintTo(shot);
                           shot.SaveToFile(ScreenshotPath(i == 0 ? "app-general-data-page1.png" : "app-general-data-page2.png"));
                       }
                       GeneralDataClick(form.Btn_Cancel);
                   }});
    EXPECT_EQ(shown[0].Name, "F_DatFlatStationsSystem");
    EXPECT_EQ(shown[1].Name, "F_DatSystemTalden");
    for (const TShown& s : shown) {
        EXPECT_TRUE(s.OnItsPage) << s.Name;
        EXPECT_EQ(s.Border, bsNone) << s.Name;
        EXPECT_EQ(s.FormRect, s.PageRect) << s.Name;
        EXPECT_TRUE(s.HintsAlike) << s.Name;
        EXPECT_TRUE(s.Showing) << s.Name;
    }
    EXPECT_TRUE(groupOnItsForm);
    // The edition firm's page has no settings.
    EXPECT_EQ(taldenControls, 0);
}

TEST_F(GeneralDataFormTest, OkTakesEveryValueBackAndMarksOnlyChanges)
{
    // OK without a change leaves the data unmodified.
    EXPECT_FALSE(GeneralDataRun(FData, nullptr, {[](TFDatOgolne& form) { GeneralDataClick(form.Btn_OK); }}));
    EXPECT_FALSE(FData.Modified);

    int stepsRun = 0;
    const bool changed = GeneralDataRun(
        FData, nullptr,
        // Letters that are no page's accelerator: the toolkit layer offers every typed character
        // to the form's accelerators first.
        {[](TFDatOgolne& form) { GeneralDataType(form.Mem_ProjLok, "Львов"); },
         [](TFDatOgolne& form) { GeneralDataType(form.ED_Tz, "80"); },
         [](TFDatOgolne& form) { GeneralDataType(form.ED_dPdysp, ""); },
         [](TFDatOgolne& form) { GeneralDataType(form.ED_dPzc, "12000"); },
         [](TFDatOgolne& form) {
             GeneralDataShowPage(form, TFDatOgolne::pgParams);
             TBitmap shot(form.ClientWidth(), form.ClientHeight());
             form.PaintTo(shot);
             shot.SaveToFile(ScreenshotPath("app-general-data-params.png"));
         },
         [](TFDatOgolne& form) { GeneralDataType(form.ED_AutZTMin, "0.45"); },
         [](TFDatOgolne& form) { GeneralDataType(form.ED_dPZawTermin, "3000"); },
         [](TFDatOgolne& form) {
             form.CB_CalcdPGmin->SetFocus();
             SendKeyEvent(form.CB_CalcdPGmin, VK_SPACE);
         },
         [](TFDatOgolne& form) { GeneralDataClick(form.Btn_OK); }},
        &stepsRun);
    EXPECT_EQ(stepsRun, 9) << "the form closed on OK: " << Log();
    EXPECT_TRUE(changed);
    EXPECT_TRUE(FData.Modified);
    EXPECT_EQ(FData.Location, "Львов");
    EXPECT_EQ(FData.SupplyTemperature, 80);
    EXPECT_EQ(FData.AvailablePressure, -1e17);
    EXPECT_EQ(FData.SourcePressureLoss, 12000);
    EXPECT_DOUBLE_EQ(FData.MinAuthority, 0.45);
    EXPECT_EQ(FData.MinThermostaticLoss, 3000);
    EXPECT_EQ(FData.Params.SkipMinPresetLoss, 1) << "the box was cleared";
    EXPECT_EQ(FData.OutdoorTemperature, -20);

    // A modified flag set before stays set after OK without a change.
    EXPECT_TRUE(GeneralDataRun(FData, nullptr, {[](TFDatOgolne& form) { GeneralDataClick(form.Btn_OK); }}));
    EXPECT_TRUE(FData.Modified);
}

TEST_F(GeneralDataFormTest, ClosingChecksTheTemperatures)
{
    struct {
        const char* Supply;
        const char* Difference;
        const char* Message;  // empty: the form closes
    } cases[] = {
        {"70", "45", ""},
        {"70", "46", "Слишком низкая температура воды в обратном трубопроводе Tо=Tп-dT=24 oC."},
        {"18", "8", ""},
        {"18", "9", "Слишком высокая температура воды в обратном трубопроводе системы Tо=Tп+dT=27 oC."},
        {"20", "5", "Температура холодной воды на подаче 20 oC не соответствует диапазону -10..18 oC."},
        {"151", "20", "Температура воды на подаче 151 oC не соответствует диапазону -10..150 oC."},
        // An empty field is not taken for 0; the box names it.
        {"70", "", "Поле 'dT, K' не может остаться незаполненным."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Supply) + " / " + c.Difference);
        TDOgol data = FData;
        const size_t logStart = SilentLogText().size();
        bool keptOpen = false;
        GeneralDataRun(data, nullptr,
                       {[&](TFDatOgolne& form) {
                            GeneralDataType(form.ED_Tz, c.Supply);
                            GeneralDataType(form.ED_dT, c.Difference);
                            GeneralDataClick(form.Btn_OK);
                        },
                        [&](TFDatOgolne&) { keptOpen = true; }});
        const std::string log = SilentLogText().substr(logStart);
        EXPECT_EQ(keptOpen, *c.Message != 0);
        if (*c.Message) EXPECT_NE(log.find(c.Message), std::string::npos) << log;
        else EXPECT_EQ(log, "");
    }
}

TEST_F(GeneralDataFormTest, ClosingChecksChoicesAndParametersInOrder)
{
    struct {
        const char* Label;
        TGeneralStep Change;
        const char* Message;
        int Page;
    } cases[] = {
        {"no variant", [](TFDatOgolne& f) { f.CBox_WariantObl->SetItemIndex(-1); },
         "Не выбран вариант, относительно которого должны проводиться расчеты.", 0},
        {"no zone", [](TFDatOgolne& f) { f.LB_StrKlim->SetItemIndex(-1); },
         "Не задана климатическая зона, в которой расположено здание с проектируемой системой.", 0},
        {"glycol without concentration",
         [](TFDatOgolne& f) {
             f.CB_Fluid->SetItemIndex(1);
             f.CB_FluidChange(f.CB_Fluid);
             GeneralDataType(f.ED_Concentr, "");
         },
         "Поле 'Концентрация' не может остаться незаполненным.", 0},
        {"no water in the source passes", [](TFDatOgolne& f) { GeneralDataType(f.Ed_Vzc, "0"); }, "", 0},
        {"water of the source left empty", [](TFDatOgolne& f) { GeneralDataType(f.Ed_Vzc, ""); },
         "Поле 'V, l' не может остаться незаполненным.", 0},
        {"too much water in the source", [](TFDatOgolne& f) { GeneralDataType(f.Ed_Vzc, "100001"); },
         "Объем воды в источнике тепла 100001 l не соответствует диапазону 0..100000 l.", 0},
        {"Rmax",
         [](TFDatOgolne& f) {
             GeneralDataShowPage(f, TFDatOgolne::pgParams);
             GeneralDataType(f.ED_Rmax, "301");
         },
         "Максимальные удельные потери давления 301 Pa/m не соответствуют диапазону 20..300 Pa/m.", 3},
        {"cooling order",
         [](TFDatOgolne& f) {
             GeneralDataShowPage(f, TFDatOgolne::pgParams);
             GeneralDataType(f.ED_dTgmin, "20");
             GeneralDataType(f.ED_dTgmax, "19");
         },
         "Максимальное охлаждение воды в потребителях тепла должно быть больше, чем минимальное.", 3},
        {"equal cooling passes",
         [](TFDatOgolne& f) {
             GeneralDataShowPage(f, TFDatOgolne::pgParams);
             GeneralDataType(f.ED_dTgmin, "20");
             GeneralDataType(f.ED_dTgmax, "20");
         },
         "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        const TGeneralClosing closing = GeneralDataTryClosing(FData, c.Change);
        EXPECT_EQ(closing.KeptOpen, *c.Message != 0);
        if (*c.Message) {
            EXPECT_NE(closing.Log.find(c.Message), std::string::npos) << closing.Log;
            EXPECT_EQ(closing.Page, c.Page);
            // The field left empty takes the focus.
            if (std::string(c.Label) == "water of the source left empty") { EXPECT_EQ(closing.Focused, "Ed_Vzc"); }
        } else {
            EXPECT_EQ(closing.Log, "");
        }
    }
}

TEST_F(GeneralDataFormTest, TextsTheProjectFileCannotHoldAreRefusedAtOk)
{
    const std::string tail = " содержит знаки, которые не могут быть сохранены в файле проекта: ";
    struct {
        const char* Label;
        TJwMemo* TFDatOgolne::*Field;
        std::string TDOgol::*Stored;
        const char* Typed;
        std::string Message;  // empty: the form closes
        const char* Kept;     // what the data hold after OK
    } cases[] = {
        {"an emoji in the name", &TFDatOgolne::Mem_ProjName, &TDOgol::ProjectName, "Кафе 😀",
         "Поле 'Название проекта'" + tail + "😀. Удалите или замените их.", ""},
        {"Greek in the location", &TFDatOgolne::Mem_ProjLok, &TDOgol::Location, "Αθήνα",
         "Поле 'Расположение'" + tail + "Α θ ή ν α. Удалите или замените их.", ""},
        {"CJK in the designer, each character named once", &TFDatOgolne::Mem_Projektant, &TDOgol::Designer,
         "山田 Иван 山田", "Поле 'Проектировщик'" + tail + "山 田. Удалите или замените их.", ""},
        {"Russian, Latin and the page's own signs pass", &TFDatOgolne::Mem_ProjName, &TDOgol::ProjectName,
         "Киев № 5 — «Lviv» ?", "", "Киев № 5 — «Lviv» ?"},
        // A letter the page lacks is written as its base letter, as every text of the file is.
        {"a Polish name passes with its base letters", &TFDatOgolne::Mem_Projektant, &TDOgol::Designer,
         "Łukasz Wójcik", "", "Lukasz Wojcik"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        TDOgol data = FData;
        bool keptOpen = false, changed = false;
        int page = -1;
        std::string focused, fieldName;
        // The boxes are shown and answered: the silent log keeps its lines in the file's code page
        // too, and would show the characters as '?' themselves.
        const std::vector<std::string> shown = AnswerMessageBoxes(mbrOk, [&] {
            changed = GeneralDataRun(data, nullptr,
                                     {[&](TFDatOgolne& form) {
                                          fieldName = (form.*c.Field)->GetName();
                                          GeneralDataType(form.*c.Field, c.Typed);
                                          GeneralDataShowPage(form, TFDatOgolne::pgParams);
                                          GeneralDataClick(form.Btn_OK);
                                      },
                                      [&](TFDatOgolne& form) {
                                          keptOpen = true;
                                          page = form.Notebook1->GetPageIndex();
                                          if (form.GetActiveControl()) focused = form.GetActiveControl()->GetName();
                                      }});
        });
        if (c.Message.empty()) {
            EXPECT_FALSE(keptOpen);
            EXPECT_EQ(shown, std::vector<std::string>{});
            EXPECT_TRUE(changed);
            EXPECT_EQ(data.*c.Stored, c.Kept);
            continue;
        }
        // Refused: the field is shown and focused, and the data keep what they held.
        EXPECT_TRUE(keptOpen);
        EXPECT_EQ(shown.size(), 1u);
        if (!shown.empty()) { EXPECT_EQ(StripTextMarkup(shown[0]), c.Message); }
        EXPECT_EQ(page, TFDatOgolne::pgData);
        EXPECT_EQ(focused, fieldName);
        EXPECT_FALSE(changed);
        EXPECT_EQ(data.*c.Stored, FData.*c.Stored);
        EXPECT_FALSE(data.Modified);
    }
}

TEST_F(GeneralDataFormTest, CarrierChoiceShowsTheConcentration)
{
    bool shownForGlycol = false, shownForWater = true;
    double waterConcentration = -1;
    std::string coolingCaption;
    TColor coolingColour = clNone;
    const bool changed = GeneralDataRun(FData, nullptr,
                                        {[&](TFDatOgolne& form) {
                                            form.CB_Fluid->SetFocus();
                                            SendKeyEvent(form.CB_Fluid, VK_DOWN);
                                            shownForGlycol = form.ED_Concentr->GetVisible();
                                            GeneralDataType(form.ED_Concentr, "35");
                                            form.CB_Fluid->SetFocus();
                                            SendKeyEvent(form.CB_Fluid, VK_UP);
                                            shownForWater = form.ED_Concentr->GetVisible();
                                            waterConcentration = form.ED_Concentr->GetValue();
                                            GeneralDataType(form.ED_Tz, "15");
                                            GeneralDataType(form.ED_dT, "5");
                                            coolingCaption = form.GB_Carrier->GetCaption();
                                            coolingColour = form.GB_Source->Font->GetColor();
                                            GeneralDataClick(form.Btn_OK);
                                        }});
    EXPECT_TRUE(changed);
    EXPECT_TRUE(shownForGlycol);
    EXPECT_FALSE(shownForWater);
    EXPECT_EQ(waterConcentration, 0);
    EXPECT_EQ(coolingCaption, "Параметры холодоносителя");
    EXPECT_EQ(coolingColour, clBlue);
    EXPECT_EQ(FData.Carrier, 0);
    EXPECT_EQ(FData.Concentration, 0);
    EXPECT_EQ(FData.SupplyTemperature, 15);
}

TEST_F(GeneralDataFormTest, PipeTypeCellsAreCheckedAgainstTheSeries)
{
    struct TCellCase {
        int Col;
        const char* Text;
        const char* Line;     // row C after the entry
        const char* Message;  // shown when refused
    };
    const TCellCase cases[] = {
        {1, "XX", "%R C ¦%P           ¦%P      ¦%P      ¦      ¦    ¦    ¦    ", "Неправильно задан каталожный символ труб 'XX'."},
        {2, "15", "%R C ¦%P           ¦%P      ¦%P      ¦      ¦    ¦    ¦    ", "Еще не задан каталожный символ труб"},
        {1, "CU", "%R C ¦%P CU        ¦%P  15  ¦%P  22  ¦ 0.200¦0.00¦ 1.0¦ 3.0", ""},
        {2, "18", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 0.200¦0.00¦ 1.0¦ 3.0", ""},
        // The same symbol again keeps what was edited.
        {1, "CU", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 0.200¦0.00¦ 1.0¦ 3.0", ""},
        {3, "20", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 0.200¦0.00¦ 1.0¦ 3.0",
         "Задан несуществующий максимальный диаметр трубопроводов."},
        {2, "16", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 0.200¦0.00¦ 1.0¦ 3.0",
         "Задан несуществующий минимальный диаметр трубопроводов '16'."},
        {4, "3", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 3.000¦0.00¦ 1.0¦ 3.0", ""},
        {4, "3.0004", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 3.000¦0.00¦ 1.0¦ 3.0", ""},
        {4, "3.1", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 3.000¦0.00¦ 1.0¦ 3.0",
         "Абсолютная шероховатость k не может быть больше, чем 3 мм."},
        {4, "0.1", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 3.000¦0.00¦ 1.0¦ 3.0",
         "Слишком мала абсолютная шероховатость k для данного типа труб."},
        {4, "0", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 0.200¦0.00¦ 1.0¦ 3.0", ""},
        {5, "3.5", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 0.200¦0.00¦ 1.0¦ 3.0",
         "Толщина слоя котлового камня должна соответствовать диапазону 0 .. 3 мм."},
        {6, "2.5", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 0.200¦0.00¦ 1.0¦ 3.0",
         "Поправочный коэффициент минимальной скорости должен соответствовать диапазону 0.5..2."},
        {7, "4,5", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 0.200¦0.00¦ 1.0¦ 4.5", ""},
        {7, "abc", "%R C ¦%P CU        ¦%P  18  ¦%P  22  ¦ 0.200¦0.00¦ 1.0¦ 4.5", ""},
    };
    std::vector<std::string> lines, logs;
    const bool changed = GeneralDataRun(FData, nullptr,
                                        {[&](TFDatOgolne& form) {
                                            for (const TCellCase& c : cases) {
                                                const size_t logStart = SilentLogText().size();
                                                GeneralDataTypeCell(form, c.Col, 2, c.Text);
                                                // A refused cell keeps its editor open: Escape drops it.
                                                if (form.Tab_Rury->GetEditor())
                                                    form.Tab_Rury->GetEditor()->SetText("");
                                                lines.push_back(GeneralDataLine(form, 2));
                                                logs.push_back(SilentLogText().substr(logStart));
                                            }
                                            form.TabData_Rury->HideEditor();
                                            GeneralDataClick(form.Btn_OK);
                                        }});
    ASSERT_EQ(lines.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(std::to_string(i) + ": " + cases[i].Text);
        EXPECT_EQ(lines[i], cases[i].Line);
        if (*cases[i].Message) EXPECT_NE(logs[i].find(cases[i].Message), std::string::npos) << logs[i];
        else EXPECT_EQ(logs[i], "");
    }
    EXPECT_TRUE(changed);
    const TDOgol::TPipeType& c = FData.PipeTypes[2];
    EXPECT_EQ(c.Symbol, "CU");
    EXPECT_EQ(c.MinDn, 18);
    EXPECT_EQ(c.MaxDn, 22);
    EXPECT_DOUBLE_EQ(c.Roughness, 0.2);
    EXPECT_EQ(c.MaxVelocityFactor, 4.5);
}

// Escape in a cell being edited takes back the typing and keeps the form; Escape again, on the
// cell as stored, cancels the form.
TEST_F(GeneralDataFormTest, EscapeInACellTakesBackTheTypingBeforeItCancels)
{
    std::string locationKept, editorText, line;
    bool openAfterFirst = false;
    int stepsRun = 0;
    const bool changed = GeneralDataRun(
        FData, nullptr,
        {[&](TFDatOgolne& form) {
             GeneralDataType(form.Mem_ProjLok, "Львов");
             form.Tab_Rury->SetFocus();
             form.Tab_Rury->MoveCursor({1, 2}, true);
             Pause(5);
             TTabEdit16* e = form.Tab_Rury->GetEditor();
             ASSERT_NE(e, nullptr);
             KeyboardChar(e, U'C');
             KeyboardChar(e, U'U');
             KeyboardKeyDown(e, VK_ESCAPE, 0);
             Pause(5);
         },
         [&](TFDatOgolne& form) {
             openAfterFirst = true;
             locationKept = form.Mem_ProjLok->GetText();
             TTabEdit16* e = form.Tab_Rury->GetEditor();
             ASSERT_NE(e, nullptr);
             editorText = e->GetText();
             line = GeneralDataLine(form, 2);
             KeyboardKeyDown(e, VK_ESCAPE, 0);
             Pause(5);
         }},
        &stepsRun);
    EXPECT_TRUE(openAfterFirst);
    EXPECT_EQ(locationKept, "Львов") << "the form's other input stays";
    EXPECT_EQ(Trim(editorText), "") << "the cell shows what is stored";
    EXPECT_EQ(line, "%R C ¦%P           ¦%P      ¦%P      ¦      ¦    ¦    ¦    ");
    EXPECT_EQ(stepsRun, 2) << "the second Escape cancelled the form";
    EXPECT_FALSE(changed);
    EXPECT_EQ(FData.Location, "");
}

// The pipe types A to I take the starter series of the catalog data folder, as the main window
// opens it: each gives its smallest and largest DN and its roughness.
TEST_F(GeneralDataFormTest, PipeTypesTakeTheStarterSeries)
{
    TDaneKat starter(CatalogDataFolder());
    starter.OpenFiles();
    starter.KeepDefaultPipes();
    DaneKat = &starter;
    // What opening the files reported is not the form's.
    FLogStart = SilentLogText().size();
    const struct {
        const char* Symbol;
        int16_t MinDn, MaxDn;
        double Roughness;  // mm
    } series[] = {{"FE", 10, 500, 0.045}, {"CU", 12, 54, 0.0015}, {"PEX", 14, 32, 0.007}, {"PEXAL", 14, 32, 0.007}};
    std::vector<std::string> lines;
    const bool changed = GeneralDataRun(FData, nullptr,
                                        {[&](TFDatOgolne& form) {
                                            for (int row = 0; row < 9; ++row) {
                                                GeneralDataTypeCell(form, 1, row, series[row % 4].Symbol);
                                                lines.push_back(GeneralDataLine(form, row));
                                            }
                                            GeneralDataClick(form.Btn_OK);
                                        }});
    EXPECT_TRUE(changed);
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "%R A ¦%P FE        ¦%P  10  ¦%P 500  ¦ 0.045¦0.00¦ 1.0¦ 3.0");
    EXPECT_EQ(lines[6], "%R G ¦%P PEX       ¦%P  14  ¦%P  32  ¦ 0.007¦0.00¦ 1.0¦ 3.0");
    for (int row = 0; row < 9; ++row) {
        SCOPED_TRACE(row);
        const TDOgol::TPipeType& t = FData.PipeTypes[static_cast<size_t>(row)];
        EXPECT_EQ(t.Symbol, series[row % 4].Symbol);
        EXPECT_EQ(t.MinDn, series[row % 4].MinDn);
        EXPECT_EQ(t.MaxDn, series[row % 4].MaxDn);
        EXPECT_NEAR(t.Roughness, series[row % 4].Roughness, 1e-9);
    }
    EXPECT_EQ(Log(), "");
}

TEST_F(GeneralDataFormTest, AnErrorItemFocusesItsField)
{
    struct {
        uint8_t Column;
        int32_t Row;
        const char* Focused;
    } cases[] = {
        {11, 0, "Mem_ProjName"}, {15, 0, "ED_Tz"}, {18, 0, "Ed_Vzc"}, {21, 0, "LB_StrKlim"}, {19, 5, "Tab_Rury"},
        // The concentration of water is hidden: nothing takes the focus from the first control.
        {23, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Column));
        TErrorItem16 error(10, 0, c.Row, c.Column, 59022);
        std::string focused;
        int row = -1;
        GeneralDataRun(FData, &error, {[&](TFDatOgolne& form) {
                           TWinControl* active = form.GetActiveControl();
                           focused = active && active->Focused() && active->GetName() != "Mem_ProjName"
                                         ? active->GetName()
                                         : (form.Mem_ProjName->Focused() && c.Column == 11 ? "Mem_ProjName" : "");
                           row = form.Tab_Rury->GetCursor().Row;
                           EXPECT_EQ(form.ErrorItem, nullptr) << "the item is used once";
                       }});
        EXPECT_EQ(focused, c.Focused);
        if (c.Column == 19) {
            EXPECT_EQ(row, 5);
        }
    }
}

// The flat-station settings and the DN 10 switch are the program's: each test puts them back.
class GeneralDataFlatStations : public GeneralDataFormTest {
protected:
    void SetUp() override
    {
        GeneralDataFormTest::SetUp();
        FSettings = EquipmentData().FlatStations.Settings;
        FDn10 = DontSelectDN1;
    }
    void TearDown() override
    {
        EquipmentData().FlatStations.Settings = FSettings;
        DontSelectDN1 = FDn10;
        GeneralDataFormTest::TearDown();
    }
    TFlatStationSettings FSettings;
    uint8_t FDn10 = 0;
};

TEST_F(GeneralDataFlatStations, FieldsAreCheckedOnTheirPages)
{
    struct {
        const char* Label;
        TGeneralStep Change;
        const char* Message;  // nullptr: the form closes; "": some message
        int Page;
    } cases[] = {
        {"supply less than 5 K above the hot water",
         [](TFDatOgolne& f) {
             GeneralDataShowPage(f, TFDatOgolne::pgFlatStations);
             GeneralDataType(f.ED_THW, "50");
             GeneralDataType(f.ED_TS, "54");
         },
         // The silent log writes the letters the code page lacks as their base letters.
         "mieszkaniowe 54.0 musi byc wyzsza o co najmniej 5.0 K od temperatury cieplej wody 50.0.",
         TFDatOgolne::pgFlatStations},
        {"supply 5 K above passes",
         [](TFDatOgolne& f) {
             GeneralDataShowPage(f, TFDatOgolne::pgFlatStations);
             GeneralDataType(f.ED_THW, "50");
             GeneralDataType(f.ED_TS, "55");
         },
         nullptr, 0},
        {"cold water out of its range",
         [](TFDatOgolne& f) {
             GeneralDataShowPage(f, TFDatOgolne::pgFlatStations);
             GeneralDataType(f.ED_TCW, "16");
         },
         "", TFDatOgolne::pgFlatStations},
        {"no hot water temperature",
         [](TFDatOgolne& f) {
             GeneralDataShowPage(f, TFDatOgolne::pgFlatStations);
             GeneralDataType(f.ED_THW, "");
         },
         "", TFDatOgolne::pgFlatStations},
        {"insulation out of its range, asked from another page",
         [](TFDatOgolne& f) {
             GeneralDataType(f.JwDBEdit1, "101");
             GeneralDataShowPage(f, TFDatOgolne::pgParams);
         },
         "", TFDatOgolne::pgData},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        EquipmentData().FlatStations.Settings = FSettings;
        const TGeneralClosing closing = GeneralDataTryClosing(FData, c.Change);
        EXPECT_EQ(closing.KeptOpen, c.Message != nullptr);
        if (!c.Message) continue;
        EXPECT_NE(closing.Log, "");
        EXPECT_NE(closing.Log.find(c.Message), std::string::npos) << closing.Log;
        EXPECT_EQ(closing.Page, c.Page);
        EXPECT_NE(closing.Focused, "");
    }
}

TEST_F(GeneralDataFlatStations, OkKeepsTheValuesAndCancelDropsThem)
{
    std::vector<std::string> shown;
    const auto change = [&shown](TFDatOgolne& form) {
        GeneralDataType(form.JwDBEdit1, "60");
        GeneralDataShowPage(form, TFDatOgolne::pgFlatStations);
        if (shown.empty()) {
            for (TNumEdit* e : {form.ED_TCW, form.ED_THW, form.ED_TS}) shown.push_back(Trim(e->GetText()));
            TBitmap shot(form.ClientWidth(), form.ClientHeight());
            form.PaintTo(shot);
            shot.SaveToFile(ScreenshotPath("app-general-data-flat-stations.png"));
        }
        GeneralDataType(form.ED_TCW, "12");
        GeneralDataType(form.ED_THW, "55");
        GeneralDataType(form.ED_TS, "70");
        GeneralDataShowPage(form, TFDatOgolne::pgParams);
        form.JwDBExtCheckBox1->SetFocus();
        SendKeyEvent(form.JwDBExtCheckBox1, VK_SPACE);
    };
    EquipmentData().FlatStations.Settings = TFlatStationSettings();
    EXPECT_FALSE(GeneralDataRun(FData, nullptr, {change}));
    EXPECT_EQ(shown, (std::vector<std::string>{"10.0", "50.0", "65.0"})) << "a new project's settings";
    EXPECT_EQ(EquipmentData().FlatStations.Settings, TFlatStationSettings()) << "cancelled";
    EXPECT_EQ(DontSelectDN1, FDn10);

    EXPECT_TRUE(GeneralDataRun(FData, nullptr, {change, [](TFDatOgolne& form) { GeneralDataClick(form.Btn_OK); }}))
        << Log();
    EXPECT_TRUE(FData.Modified) << "the project is to be saved";
    const TFlatStationSettings& s = EquipmentData().FlatStations.Settings;
    EXPECT_EQ(s.DefaultInsulation, 60);
    EXPECT_EQ(s.ColdWater, 12);
    EXPECT_EQ(s.HotWater, 55);
    EXPECT_EQ(s.LowestSupply, 70);
    EXPECT_EQ(DontSelectDN1, 1);

    // An emptied insulation takes its default.
    FData.Modified = false;
    EXPECT_TRUE(GeneralDataRun(FData, nullptr, {[](TFDatOgolne& form) {
                                   GeneralDataType(form.JwDBEdit1, "");
                                   GeneralDataClick(form.Btn_OK);
                               }}));
    EXPECT_EQ(EquipmentData().FlatStations.Settings.DefaultInsulation, 80);
}

// A holder over a catalog folder with the PEX and STAL series.
class GeneralDataPipeSymbols : public GeneralDataFormTest {
protected:
    void SetUp() override
    {
        GeneralDataFormTest::SetUp();
        static int folders = 0;
        const std::string folder = IncludeTrailingPathDelimiter(TempPath("gd-pipes-" + std::to_string(++folders)));
        ForceDirectories(folder);
        FileSignatureTable16 table;
        table.Signatures[0] = "TDQDKRUR3.00";
        auto pex = MakePipeSeries("PEX", 2, {{16, 0.016, 0.012, 1.0}, {20, 0.02, 0.016, 1.0}}, 0.000007);
        auto steel = MakeSteelSeries();
        // The reductions and expansions every series links to.
        RegisterPipeTestFitting();
        for (TDKRur* series : {pex.get(), steel.get()})
            for (const char* fitting : {"REDUKCJA", "ROZSZERZENIE"}) AddPipeTestFitting(*series->FittingsCatalog, fitting);
        WriteCatalogFile(folder + "RURY.RUR", table, {PipeRecordOf(*pex), PipeRecordOf(*steel)});
        FPipes = std::make_unique<TDaneKat>(folder);
        FPipes->OpenFiles();
        DaneKat = FPipes.get();
        FLogStart = SilentLogText().size();
    }
    std::unique_ptr<TDaneKat> FPipes;
};

// Answers the symbol window that the next step opens: Down moves from the current line, then
// the button closes it; the window's lines are kept.
struct TSymbolWindowAnswer {
    TSymbolWindowAnswer(int downs, TButton* (*button)(TFKatalog16&)) : Downs(downs), Button(button) {}
    int Downs = 0;
    // The button that closes it; none: a double click on the current line.
    TButton* (*Button)(TFKatalog16&) = nullptr;
    // What the window showed.
    std::vector<std::string> Lines;
    std::string Caption;
    std::string Opened;
    bool Seen = false;
};

void GeneralDataAnswerSymbolWindow(TTimer& timer, TSymbolWindowAnswer& answer)
{
    timer.SetInterval(10);
    timer.OnTimer = [&answer](TObject*) {
        auto* window = dynamic_cast<TFKatalog16*>(Screen->ActiveForm());
        if (!window || answer.Seen) return;
        answer.Seen = true;
        answer.Caption = window->GetCaption();
        answer.Opened = window->SelectedSymbol();
        for (int i = 0; i < window->LB_Items->Count(); ++i) answer.Lines.push_back(window->LB_Items->Items->Get(i));
        for (int i = 0; i < answer.Downs; ++i) SendKeyEvent(window->LB_Items, VK_DOWN);
        if (answer.Button) {
            GeneralDataClick(answer.Button(*window));
            return;
        }
        const TRect line = window->LB_Items->ItemRect(window->LB_Items->GetItemIndex());
        const TPoint at{line.Left + 10, (line.Top + line.Bottom) / 2};
        SendMouseEvent(window->LB_Items, WM_LBUTTONDOWN, at, ssLeft);
        SendMouseEvent(window->LB_Items, WM_LBUTTONUP, at);
        SendMouseEvent(window->LB_Items, WM_LBUTTONDBLCLK, at, ssLeft);
        SendMouseEvent(window->LB_Items, WM_LBUTTONUP, at);
    };
}

TEST_F(GeneralDataPipeSymbols, F1AndThePullDownChooseTheSymbol)
{
    const bool madeHere = !FResource;
    CreateResourceForm();
    TSymbolWindowAnswer byKey{1, [](TFKatalog16& w) { return w.Btn_Select; }};
    TSymbolWindowAnswer byMouse{0, [](TFKatalog16& w) { return w.Btn_Cancel; }};
    TSymbolWindowAnswer again{1, [](TFKatalog16& w) { return w.Btn_Select; }};
    TSymbolWindowAnswer doubleClicked{0, nullptr};
    std::string afterKey, afterCancel, afterAgain, afterDoubleClick;
    TTimer windows(nullptr);
    // A click on the pull-down button of the symbol cell of the row, as the window system gives
    // it; once the window has gone the desktop activates the form again (which sets the table's
    // font anew). Then Return.
    const auto pullDown = [](TFDatOgolne& form, int row) {
        form.Tab_Rury->SetFocus();
        form.Tab_Rury->MoveCursor({1, row}, true);
        Pause(5);
        TTabEdit16* e = form.Tab_Rury->GetEditor();
        ASSERT_NE(e, nullptr);
        const TPoint button{e->ClientWidth() - 2, e->ClientHeight() / 2};
        SendMouseEvent(e, WM_LBUTTONDOWN, button, ssLeft);
        SendMouseEvent(e, WM_LBUTTONUP, button);
        Pause(5);
        form.Perform(CM_DEACTIVATE, 0, 0);
        form.Perform(CM_ACTIVATE, 0, 0);
        ASSERT_NE(form.Tab_Rury->GetEditor(), nullptr) << "the cell is still being edited";
        KeyboardKeyDown(form.Tab_Rury->GetEditor(), VK_RETURN, 0);
        Pause(5);
    };
    const bool changed = GeneralDataRun(
        FData, nullptr,
        {[&](TFDatOgolne& form) {
             // F1 in the symbol cell of line C: the window opens on the first series, Down picks
             // the second, and Return takes it into the line.
             GeneralDataAnswerSymbolWindow(windows, byKey);
             form.Tab_Rury->SetFocus();
             form.Tab_Rury->MoveCursor({1, 2}, true);
             Pause(5);
             ASSERT_NE(form.Tab_Rury->GetEditor(), nullptr);
             KeyboardKeyDown(form.Tab_Rury->GetEditor(), VK_F1, 0);
             // The editor hands the key on to the table, which opens the window later.
             WaitFor([&] { return byKey.Seen; }, 10000);
             Pause(5);
             ASSERT_NE(form.Tab_Rury->GetEditor(), nullptr);
             KeyboardKeyDown(form.Tab_Rury->GetEditor(), VK_RETURN, 0);
             Pause(5);
             afterKey = GeneralDataLine(form, 2);
         },
         [&](TFDatOgolne& form) {
             // The pull-down button of the same cell opens the window on "STAL"; cancelled, the
             // cell stays.
             GeneralDataAnswerSymbolWindow(windows, byMouse);
             pullDown(form, 2);
             afterCancel = GeneralDataLine(form, 2);
         },
         [&](TFDatOgolne& form) {
             // The pull-down of line D, whose cell is blank: Down from the first line takes "STAL".
             GeneralDataAnswerSymbolWindow(windows, again);
             pullDown(form, 3);
             afterAgain = GeneralDataLine(form, 3);
         },
         [&](TFDatOgolne& form) {
             // Line A emptied, then its pull-down: the first series taken by a double click.
             form.Tab_Rury->SetFocus();
             form.Tab_Rury->MoveCursor({1, 0}, true);
             Pause(5);
             ASSERT_NE(form.Tab_Rury->GetEditor(), nullptr);
             form.Tab_Rury->GetEditor()->SetText("");
             KeyboardKeyDown(form.Tab_Rury->GetEditor(), VK_RETURN, 0);
             Pause(5);
             ASSERT_EQ(GeneralDataLine(form, 0).substr(0, 22), "%R A ¦%P           ¦");
             GeneralDataAnswerSymbolWindow(windows, doubleClicked);
             pullDown(form, 0);
             afterDoubleClick = GeneralDataLine(form, 0);
             GeneralDataClick(form.Btn_OK);
         }});
    if (madeHere) FreeResourceForm();
    EXPECT_TRUE(byKey.Seen);
    EXPECT_EQ(byKey.Caption, "Каталог труб");
    EXPECT_EQ(byKey.Lines, (std::vector<std::string>{"PEX", "STAL"}));
    EXPECT_EQ(byKey.Opened, "PEX") << "nothing chosen yet: the first line";
    EXPECT_EQ(afterKey, "%R C ¦%P STAL      ¦%P  15  ¦%P  32  ¦ 0.200¦0.00¦ 1.0¦ 3.0");
    EXPECT_TRUE(byMouse.Seen);
    EXPECT_EQ(byMouse.Opened, "STAL");
    EXPECT_EQ(afterCancel, afterKey);
    EXPECT_TRUE(again.Seen);
    EXPECT_EQ(afterAgain, "%R D ¦%P STAL      ¦%P  15  ¦%P  32  ¦ 0.200¦0.00¦ 1.0¦ 3.0");
    EXPECT_TRUE(doubleClicked.Seen);
    EXPECT_EQ(afterDoubleClick.substr(0, 22), "%R A ¦%P PEX       ¦");
    EXPECT_TRUE(changed);
    EXPECT_EQ(FData.PipeTypes[2].Symbol, "STAL");
    EXPECT_EQ(FData.PipeTypes[0].Symbol, "PEX");
    EXPECT_EQ(Log(), "");
}

// Chooses the list's row as picking it from the list does.
void GeneralDataChoose(TComboBox* box, int index)
{
    box->SetFocus();
    box->SetItemIndex(index);
    if (box->OnChange) box->OnChange(box);
}

// The edition's forced system for the length of a test.
struct TGeneralForcedSystem {
    explicit TGeneralForcedSystem(int32_t system) : Saved(ForcedFlatStationSystem) { ForcedFlatStationSystem = system; }
    ~TGeneralForcedSystem() { ForcedFlatStationSystem = Saved; }
    int32_t Saved;
};

TEST_F(GeneralDataFlatStations, SystemChoiceSetsTheTemperatures)
{
    TGeneralForcedSystem free(static_cast<int32_t>(0x80000001u));
    EquipmentData().FlatStations.ResetProject();
    std::vector<std::string> systems, temperatures;
    bool enabled = false, variantShown = true;
    TCheckBoxState priority = cbUnchecked;
    double tsMax = 0;
    EXPECT_TRUE(GeneralDataRun(FData, nullptr,
                               {[&](TFDatOgolne& form) {
                                    GeneralDataShowPage(form, TFDatOgolne::pgFlatStations);
                                    for (int i = 0; i < form.CB_FlatSystem->Items->Count(); ++i)
                                        systems.push_back(form.CB_FlatSystem->Items->Get(i));
                                    enabled = form.CB_FlatSystem->GetEnabled();
                                    variantShown = form.CB_SimultVariant->GetVisible();
                                    priority = form.CB_HWPriority->GetState();
                                    // A temperature typed by the user stays; those at their default follow.
                                    GeneralDataType(form.ED_THW, "45");
                                    GeneralDataChoose(form.CB_FlatSystem, 2);
                                    for (TNumEdit* e : {form.ED_TCW, form.ED_THW, form.ED_TS})
                                        temperatures.push_back(Trim(e->GetText()));
                                    tsMax = form.ED_TS->ValMax;
                                    TBitmap shot(form.ClientWidth(), form.ClientHeight());
                                    form.PaintTo(shot);
                                    shot.SaveToFile(ScreenshotPath("app-general-data-flat-station-system.png"));
                                    form.CB_HWPriority->SetFocus();
                                    SendKeyEvent(form.CB_HWPriority, VK_SPACE);
                                    GeneralDataClick(form.Btn_OK);
                                }}))
        << Log();
    EXPECT_EQ(systems, (std::vector<std::string>{"Другая система", "Talden", "Oventrop", "Herz"}));
    EXPECT_TRUE(enabled);
    EXPECT_FALSE(variantShown) << "the variant is chosen for system 17 only";
    EXPECT_EQ(priority, cbGrayed) << "the priority follows the system";
    EXPECT_EQ(temperatures, (std::vector<std::string>{"10.0", "45.0", "60.0"}));
    EXPECT_EQ(tsMax, 85);
    const TDM_DatFlatStation& stations = EquipmentData().FlatStations;
    EXPECT_EQ(stations.SystemKind(), 3);
    EXPECT_EQ(stations.Settings.ColdWater, 10);
    EXPECT_EQ(stations.Settings.HotWater, 45);
    EXPECT_EQ(stations.Settings.LowestSupply, 60);
    EXPECT_EQ(stations.Settings.HWPriority, 1);
    EXPECT_TRUE(stations.HWPriorityOn());
    EXPECT_EQ(stations.Limits[2], (TFlatStationTemperatureLimits{50, 60, 85}));

    // The system's own range: a supply above it is refused on its page.
    const TGeneralClosing closing = GeneralDataTryClosing(FData, [](TFDatOgolne& f) {
        GeneralDataShowPage(f, TFDatOgolne::pgFlatStations);
        GeneralDataType(f.ED_TS, "86");
        GeneralDataShowPage(f, TFDatOgolne::pgData);
    });
    EXPECT_TRUE(closing.KeptOpen);
    EXPECT_EQ(closing.Page, TFDatOgolne::pgFlatStations);
    EXPECT_NE(closing.Log, "");
}

TEST_F(GeneralDataFlatStations, ForcedSystemAndTheVariantOfSystem17)
{
    struct TCase {
        const char* Name;
        int32_t Forced;
        int32_t Stored;
        bool Enabled, VariantShown;
        int SystemIndex;
        int32_t Kind;
    };
    const int32_t none = static_cast<int32_t>(0x80000001u);
    const TCase cases[] = {
        {"the edition's system, whatever the project held", 36, 17, false, false, 1, 36},
        {"system 17 from a file offers the variants", none, 17, true, true, -1, 17},
        {"another system hides them", none, 11, true, false, 3, 11},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TGeneralForcedSystem forced(c.Forced);
        EquipmentData().FlatStations.ResetProject();
        EquipmentData().FlatStations.Settings.System = c.Stored;
        EquipmentData().FlatStations.SystemChanged();
        bool enabled = !c.Enabled, variantShown = !c.VariantShown;
        int systemIndex = -2;
        std::string withCurve, withoutCurve;
        GeneralDataRun(FData, nullptr, {[&](TFDatOgolne& form) {
                           GeneralDataShowPage(form, TFDatOgolne::pgFlatStations);
                           enabled = form.CB_FlatSystem->GetEnabled();
                           variantShown = form.CB_SimultVariant->GetVisible();
                           systemIndex = form.CB_FlatSystem->GetItemIndex();
                           if (!variantShown) return GeneralDataClick(form.Btn_OK);
                           // DS439 has its curve in the starter catalog, DANISH_TI none: its
                           // choice names the curve the classes stand in for.
                           size_t at = SilentLogText().size();
                           GeneralDataChoose(form.CB_SimultVariant, 2);
                           withCurve = SilentLogText().substr(at);
                           at = SilentLogText().size();
                           GeneralDataChoose(form.CB_SimultVariant, 3);
                           withoutCurve = SilentLogText().substr(at);
                           GeneralDataClick(form.Btn_OK);
                       }});
        if (c.VariantShown) {
            EXPECT_EQ(withCurve, "");
            EXPECT_NE(withoutCurve.find("Кривая интерполяции (кубический сплайн) DANISH_TI не найдена в каталоге."),
                      std::string::npos)
                << withoutCurve;
        }
        EXPECT_EQ(enabled, c.Enabled);
        EXPECT_EQ(variantShown, c.VariantShown);
        EXPECT_EQ(systemIndex, c.SystemIndex);
        EXPECT_EQ(EquipmentData().FlatStations.SystemKind(), c.Kind);
        EXPECT_EQ(EquipmentData().FlatStations.Settings.SimultaneityVariant, c.VariantShown ? 2 : 0)
            << "the variant row 3 is variant 2";
    }
}

}  // namespace
