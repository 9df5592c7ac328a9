#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "datafw/DMSystem.h"
#include "foundation/SearchReplace.h"
#include "calc/DMErrors.h"
#include "calc/DiagLists.h"
#include "calc/ErrList.h"
#include "controls/ApplProgress.h"
#include "common/TestUtil.h"
#include "controls/EditTestUtil.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBGroups.h"
#include "datafw/JwDBString.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "datafw/LookUpKinds.h"
#include "foundation/Settings.h"
#include "foundation/Tools.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/ImgList.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Utf8.h"
#include "printing/PrintForms.h"

namespace {

// Settings written by a test are gone again afterwards, and so are the program-wide values a
// fresh module reads them into.
struct SystemModuleTest : ::testing::Test {
    void SetUp() override
    {
        savedFont.Assign(*TableFont);
        savedPrint.Assign(*PrintFont);
        savedEngine = SearchReplaceEngin();
        savedSpeed = HintReadSpeed;
        savedPause = HintMinHidePause;
    }
    void TearDown() override
    {
        for (const char* section : kSections) SettingsStore(ssUserVersion)->EraseSection(section);
        TableFont->Assign(savedFont);
        PrintFont->Assign(savedPrint);
        SearchReplaceEngin() = savedEngine;
        HintReadSpeed = savedSpeed;
        HintMinHidePause = savedPause;
        Application->ShowHint = true;
    }
    static constexpr const char* kSections[] = {
        "SearchReplace", "Config\\R_Config\\PF_AutoSaveTime", "Config\\R_Config\\PF_DataAutoSave",
        "Config\\R_Config\\PF_ShowHints", "Config\\R_Config\\PF_MinHintHidePause", "TabFont\\R_Fonts\\PF_Style",
        "TabFont\\R_Fonts\\PF_Size", "TabFont\\R_Fonts\\PF_Name"};
    TFont savedFont, savedPrint;
    TSearchReplaceEngin savedEngine;
    int32_t savedSpeed = 0, savedPause = 0;
};

TEST_F(SystemModuleTest, ResetValuesWithNothingStored)
{
    TDM_System m;
    const std::pair<const char*, bool> switches[] = {
        {"PF_DataAutoSave", false},      {"PF_ConfigAutoSave", true},     {"PF_DeskTopAutoSave", true},
        {"PF_BackUpData", true},         {"PF_TimerDataAutoSave", true},  {"PF_SaveDataBeforeCalc", true},
        {"PF_StatusLine", true},         {"PF_StatusLineHint", true},     {"PF_ShowHints", true},
        {"PF_ResDataSynchro", false},    {"PF_CompressDataFiles", false}, {"PF_CompressResFiles", false},
        {"PF_FormPDFModeEnabled", false}};
    for (const auto& [name, on] : switches) {
        ASSERT_NE(m.ConfigField(name), nullptr) << name;
        EXPECT_EQ(m.ConfigField(name)->GetAsBoolean(), on) << name;
    }
    EXPECT_EQ(m.ConfigField("PF_AutoSaveTime")->GetAsInteger(), 15);
    EXPECT_EQ(m.ConfigField("PF_MinHintHidePause")->GetAsInteger(), 5);
    EXPECT_FALSE(m.ConfigField("PF_CompressDataFiles")->GetVisible());
    EXPECT_FALSE(m.ConfigField("PF_CompressResFiles")->GetVisible());
    EXPECT_TRUE(m.ConfigField("PF_DataAutoSave")->GetVisible());

    // A reset after changes brings the values back.
    m.ConfigField("PF_DataAutoSave")->SetAsBoolean(true);
    m.ConfigField("PF_BackUpData")->SetAsBoolean(false);
    m.ConfigField("PF_AutoSaveTime")->SetAsInteger(40);
    TableFont->SetSize(14);
    PrintFont->SetStyle(fsItalic);
    m.ResetSettings();
    EXPECT_FALSE(m.ConfigField("PF_DataAutoSave")->GetAsBoolean());
    EXPECT_TRUE(m.ConfigField("PF_BackUpData")->GetAsBoolean());
    EXPECT_EQ(m.ConfigField("PF_AutoSaveTime")->GetAsInteger(), 15);
    for (const TFont* f : {TableFont, PrintFont}) {
        EXPECT_EQ(f->GetName(), "Courier New");
        EXPECT_EQ(f->GetSize(), 10);
        EXPECT_EQ(f->GetStyle(), fsBold);
    }
}

TEST_F(SystemModuleTest, FontStyleIdsFollowTheirOrderAndStrikeOutHasNone)
{
    struct { TFontStyles style; int32_t id; } cases[] = {
        {0, 0}, {fsItalic, 1}, {fsBold, 2}, {fsBold | fsItalic, 3}, {fsUnderline, 4},
        {fsBold | fsItalic | fsUnderline, 7}, {fsBold | fsItalic | fsStrikeOut, 0},
    };
    TDM_System m;
    TCustomJwField* style = m.FontField("PF_Style");
    ASSERT_NE(style, nullptr);
    TFont font;
    m.R_Fonts->SetLinkedObject(&font);
    for (const auto& k : cases) {
        font.SetStyle(k.style);
        EXPECT_EQ(style->GetAsInteger(), k.id) << int(k.style);
    }
    struct { int32_t id; TFontStyles style; } writes[] = {{3, fsBold | fsItalic}, {5, fsItalic | fsUnderline}, {9, 0}, {-1, 0}};
    for (const auto& w : writes) {
        font.SetStyle(fsStrikeOut | fsUnderline);
        style->SetAsInteger(w.id);
        EXPECT_EQ(font.GetStyle(), w.style) << w.id;
    }
    m.FontField("PF_Size")->SetAsInteger(12);
    EXPECT_EQ(font.GetSize(), 12);

    TBitmap notAFont;
    m.R_Fonts->SetLinkedObject(&notAFont);
    EXPECT_EQ(style->GetAsInteger(), EmptyInt) << "no font linked";
    m.R_Fonts->SetLinkedObject(nullptr);
}

TEST_F(SystemModuleTest, UnitFactorsComeFromTheShortTexts)
{
    TDM_System m;
    ASSERT_EQ(m.UnitFactors.size(), static_cast<size_t>(m.LUp_Units->Count()));
    EXPECT_EQ(m.LUp_Units->Count(), 18);
    struct { int32_t id; double factor; } cases[] = {{2, 1}, {4, 100}, {6, 1000}, {12, 10000}, {24, 1e6}, {35, 1}};
    for (const auto& k : cases) {
        const int index = m.LUp_Units->IndexOfId(k.id);
        ASSERT_GE(index, 0) << k.id;
        EXPECT_DOUBLE_EQ(m.UnitFactors[index], k.factor) << k.id;
    }
    EXPECT_EQ(m.LUp_Units->FindItemById(35)->Caption, "szt.");
    EXPECT_DOUBLE_EQ(m.UnitFactors.back(), 1.0);
}

// The shared list look-ups: a few items of each (caption, short text, shown), and the sub-look-ups
// taking their ids from the right base.
TEST_F(SystemModuleTest, ListLookUpsAndTheirSubsets)
{
    TDM_System m;
    struct {
        const char* name;
        TCustomLookUp* lookUp;
        int count;
        int32_t id;
        const char* caption;
        const char* idStr;
        bool visible;
    } rows[] = {
        {"check yes", m.LUp_Check.get(), 2, 1, "Да", "Д", true},
        {"check red no", m.LUp_CheckRed.get(), 2, 0, "Нет", "N", true},
        {"right or wrong", m.LUp_OKError.get(), 2, 1, "Да", "T", true},
        {"defaulted yes hidden", m.LUp_CheckExtGreen.get(), 5, 2, "Да", "Д", false},
        {"defaulted no shown in short", m.LUp_CheckExtGreenShort.get(), 5, -2, "Нет", "Н", true},
        {"room temperature", m.LUp_Ti.get(), 8, 24, "24 °C", "", true},
        {"edited item state", m.LUp_CatEditItemState.get(), 6, 5, "Usunięty z katalogu", "", true},
        {"too high", m.LUp_HiLo.get(), 4, 2, "Za wysoko", "High", true},
        {"nothing to say", m.LUp_HiLo2.get(), 4, 255, "", "Empty", true},
        {"february", m.LUp_Month.get(), 13, 2, "февраль", "28|29", true},
        {"default month", m.LUp_Month.get(), 13, EmptyInt, "По умолчанию", "", true},
        {"euro", m.LUp_Currency.get(), 38, 8, "euro", "EUR", true},
        {"special drawing rights", m.LUp_Currency.get(), 38, 37, "SDR (MFW)", "XDR", true},
        {"per room without thermostat", m.LUp_UseUnits.get(), 21, 18, "szt./pomieszczenie bez termostatu", "", true},
        {"region", m.LUp_Regions.get(), 16, 12, "śląskie", "śląskie", true},
        {"typed in", m.LUp_DataEnterSource.get(), 7, 0, "Wpisane przez użytkownika", "U", true},
        {"model file", m.LUp_DataEnterSource.get(), 7, 3, "Wczytane z GBXML", "GBXML", true},
        {"year", m.LUp_Year.get(), 121, 2000, "2000", "2000", true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.lookUp->Count(), r.count);
        const TCustomLookUpItem* item = r.lookUp->FindItemById(r.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Caption, r.caption);
        EXPECT_EQ(item->GetIdStr(), r.idStr);
        EXPECT_EQ(item->Visible, r.visible);
    }
    // Glyph numbers of the shared image list travel with the items.
    EXPECT_EQ(m.LUp_CheckRed->FindItemById(1)->GetImageIndex(), 3);
    EXPECT_EQ(m.LUp_HiLo->FindItemById(2)->GetImageIndex(), 26);
    EXPECT_EQ(m.LUp_HiLo2->FindItemById(2)->GetImageIndex(), 32);
    EXPECT_EQ(m.LUp_DataEnterSource->FindItemById(1)->GetImageIndex(), 34);
    EXPECT_EQ(m.LUp_Year->FindItemById(1900)->GetHint(), "Rok 1900");
    EXPECT_EQ(m.LUp_Year->FindItemById(2021), nullptr) << "the years end with 2020";
    // The additional materials' units keep their listing order, not their ids'.
    EXPECT_EQ(m.LUp_UseUnits->GetItem(10)->GetId(), 19);
    EXPECT_EQ(m.LUp_UseUnits->GetItem(11)->GetId(), 20);

    struct {
        const char* name;
        TSubLookUp* sub;
        TCustomLookUp* base;
        std::vector<int32_t> ids;
    } subs[] = {
        {"lengths", m.SLUp_L.get(), m.LUp_Units.get(), {2, 4, 6}},
        {"yes and no", m.SLUp_CheckExt.get(), m.LUp_CheckExtGreen.get(), {0, 1}},
        {"default search fields", m.SLUp_DefCatSearchFields.get(), m.LUp_CatSearchFields.get(), {0, 1, 2, 3, 4, 5, 6}},
        {"months", m.SLUp_Month.get(), m.LUp_Month.get(), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    };
    for (const auto& s : subs) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.sub->GetLookUp(), s.base);
        EXPECT_EQ(s.sub->Count(), static_cast<int>(s.ids.size()));
        for (int32_t id : s.ids) EXPECT_TRUE(s.sub->HasId(id)) << id;
        EXPECT_FALSE(s.sub->HasId(s.ids.back() + 1));
    }
    EXPECT_EQ(m.SLUp_L->GetItem(1)->Caption, "cm");

    // Three rows of 24 characters, each offered once: the Greek capitals, the small letters, the
    // signs.
    TCustomLookUp& chars = *m.LUp_NonStandardChar;
    ASSERT_EQ(chars.Count(), 72);
    EXPECT_EQ(chars.Columns, 24);
    std::set<std::string> seen;
    for (int i = 0; i < chars.Count(); ++i) {
        EXPECT_EQ(Utf8Decode(chars.GetItem(i)->Caption).size(), 1u) << i;
        EXPECT_TRUE(seen.insert(chars.GetItem(i)->Caption).second) << chars.GetItem(i)->Caption;
    }
    const std::pair<int, const char*> places[] = {{0, "Α"}, {23, "Ω"}, {24, "α"}, {47, "ω"}, {48, "€"}, {71, "¾"}};
    for (const auto& [index, text] : places) EXPECT_EQ(chars.GetItem(index)->Caption, text) << index;
}

TEST_F(SystemModuleTest, HintTimesAreKeptInTheProgramWideValues)
{
    TDM_System m;
    TCustomJwField* pause = m.ConfigField("PF_MinHintHidePause");
    HintMinHidePause = 5000;
    EXPECT_EQ(pause->GetAsInteger(), 5);
    HintMinHidePause = 7499;
    EXPECT_EQ(pause->GetAsInteger(), 7);
    pause->SetAsInteger(12);
    EXPECT_EQ(HintMinHidePause, 12000);
    pause->SetAsInteger(EmptyInt);
    EXPECT_EQ(HintMinHidePause, 5000) << "an empty value stores 5 s";

    TCustomJwField* speed = m.ConfigField("PF_ReadHintCharPS");
    speed->SetAsInteger(60);
    EXPECT_EQ(HintReadSpeed, 60);
    speed->SetAsInteger(EmptyInt);
    EXPECT_EQ(HintReadSpeed, 40);

    TCustomJwField* hints = m.ConfigField("PF_ShowHints");
    TCustomJwField* label = m.ConfigField("PL_Hints");
    hints->SetAsBoolean(false);
    EXPECT_FALSE(Application->ShowHint);
    EXPECT_FALSE(label->GetVisible());
    hints->SetAsBoolean(true);
    EXPECT_TRUE(Application->ShowHint);
    EXPECT_TRUE(label->GetVisible());
}

// The status-line switch shows and hides the progress display's panel once the shell has handed
// one over; without one it changes nothing else.
TEST_F(SystemModuleTest, StatusLineSwitchShowsTheProgressPanel)
{
    ASSERT_NE(ApplProgress, nullptr);
    TDM_System m;
    TCustomJwField* statusLine = m.ConfigField("PF_StatusLine");
    statusLine->SetAsBoolean(false);
    EXPECT_FALSE(statusLine->GetAsBoolean()) << "no panel yet";

    TForm host(nullptr);
    auto* panel = new TPanel(&host);
    panel->SetParent(&host);
    ApplProgress->SetControls(panel, nullptr, nullptr, nullptr, nullptr, nullptr);
    statusLine->SetAsBoolean(true);
    EXPECT_TRUE(panel->GetVisible());
    statusLine->SetAsBoolean(false);
    EXPECT_FALSE(panel->GetVisible());
    m.SetConfigDefaults();
    EXPECT_TRUE(panel->GetVisible()) << "the reset turns it back on";
    ApplProgress->SetControls(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(SystemModuleTest, StoredOptionsAreReadAndDamagedOnesResetSilently)
{
    SettingsWriteBool(true, "SearchReplace", "CaseSens", ssUserVersion);
    SettingsWriteBool(false, "SearchReplace", "FromCaret", ssUserVersion);
    SettingsWriteBool(true, "SearchReplace", "Replace", ssUserVersion);
    SettingsWriteInteger(30, "Config\\R_Config\\PF_AutoSaveTime", "V", ssUserVersion);
    SettingsWriteBool(true, "Config\\R_Config\\PF_DataAutoSave", "V", ssUserVersion);
    SettingsWriteInteger(3, "TabFont\\R_Fonts\\PF_Style", "V", ssUserVersion);
    SettingsWriteInteger(12, "TabFont\\R_Fonts\\PF_Size", "V", ssUserVersion);
    {
        TDM_System m;
        const TSearchReplaceEngin& e = SearchReplaceEngin();
        EXPECT_TRUE(e.CASESens);
        EXPECT_FALSE(e.FromCaret);
        EXPECT_TRUE(e.ReplaceMode);
        EXPECT_TRUE(e.Global) << "a key not stored keeps its default";
        EXPECT_TRUE(e.Question);
        EXPECT_EQ(m.ConfigField("PF_AutoSaveTime")->GetAsInteger(), 30);
        EXPECT_TRUE(m.ConfigField("PF_DataAutoSave")->GetAsBoolean());
        EXPECT_EQ(TableFont->GetStyle(), fsBold | fsItalic);
        EXPECT_EQ(TableFont->GetSize(), 12);
    }

    struct { const char* section; std::string text; } damaged[] = {
        {"Config\\R_Config\\PF_AutoSaveTime", "abc"},    // of a wrong type: the reset value
        {"Config\\R_Config\\PF_AutoSaveTime", "100000"}, // out of its range: everything reset
        {"TabFont\\R_Fonts\\PF_Size", "900"},
        {"Config\\R_Config\\PF_MinHintHidePause", "-4"},
    };
    for (const auto& d : damaged) {
        SettingsWriteInteger(30, "Config\\R_Config\\PF_AutoSaveTime", "V", ssUserVersion);
        SettingsWriteInteger(12, "TabFont\\R_Fonts\\PF_Size", "V", ssUserVersion);
        SettingsWriteString(d.text, d.section, "V", ssUserVersion);
        TableFont->SetSize(10);
        TDM_System m;
        EXPECT_EQ(m.ConfigField("PF_AutoSaveTime")->GetAsInteger(), 15) << d.section << " " << d.text;
        EXPECT_EQ(TableFont->GetSize(), 10) << d.section << " " << d.text;
        EXPECT_EQ(HintMinHidePause, 5000) << d.section << " " << d.text;
        for (const char* section : kSections) SettingsStore(ssUserVersion)->EraseSection(section);
        TableFont->Assign(savedFont);
    }
}

// The error-list switches read and write the data of the list the record is linked to, be it
// the list's window or its data; with nothing linked they are empty.
TEST_F(SystemModuleTest, ErrorListSwitchesFollowTheLinkedList)
{
    TDM_System m;
    TErrData data;
    TErrListData list(&data);
    TErrList window(nullptr);
    window.SetErrListData(&list);
    const struct {
        const char* Field;
        bool TErrData::*Member;
    } switches[] = {{"PF_ErrListShowCheckBox", &TErrData::ShowCheckBox},
                    {"PF_ErrListShowHelpBtn", &TErrData::ShowHelpBtn},
                    {"PF_ErrListShowUnderline", &TErrData::ShowUnderline}};
    for (TObject* linked : {static_cast<TObject*>(&list), static_cast<TObject*>(&window)}) {
        m.R_ErrListConfig->SetLinkedObject(linked);
        for (const auto& sw : switches) {
            SCOPED_TRACE(sw.Field);
            TCustomJwField* f = m.R_ErrListConfig->FindField(sw.Field);
            ASSERT_NE(f, nullptr);
            data.*sw.Member = true;
            EXPECT_TRUE(f->GetAsBoolean());
            f->SetAsBoolean(false);
            EXPECT_FALSE(data.*sw.Member);
            EXPECT_TRUE(data.ShowErrNumber) << "the other switches stay";
        }
    }
    m.R_ErrListConfig->SetLinkedObject(nullptr);
    data.ShowCheckBox = true;
    m.R_ErrListConfig->FindField("PF_ErrListShowCheckBox")->SetAsBoolean(false);
    EXPECT_TRUE(data.ShowCheckBox) << "nothing linked, nothing written";
    window.SetErrListData(nullptr);
}

// The export file name is the program's one: the field, its "..." button and help, and the
// export dialog all read and write it.
TEST_F(SystemModuleTest, ExportFileNameIsPickedThroughTheFieldsButton)
{
    TDM_System m;
    const std::string savedName = ExcelFileName;
    TCustomJwField* field = m.R_StandardFiles->FindField("PF_ExcellFileName");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetCaption(), "Имя файла");

    std::string answer = "/tmp/exports/rooms.xls";
    std::vector<std::string> seen;
    SetFileDialogRunner([&](TOpenDialog& d) {
        seen = {d.IsSaveDialog() ? "save" : "open", d.Title, d.DefaultExt, d.FileName};
        if (answer.empty()) return false;
        d.FileName = answer;
        return true;
    });
    TEditForm form;
    auto* edit = form.Add<TJwDBEdit>(8, 250);
    edit->SetJwField(field);
    form.Show();
    ExcelFileName = "first.xls";
    field->UpdateControls(false, false, false);
    EXPECT_EQ(edit->GetText(), "first.xls");
    // The "..." button sits in the edit's frame, right of its client area.
    const TPoint onButton{edit->ClientWidth() + 5, edit->ClientHeight() / 2};
    MouseInput(edit, WM_LBUTTONDOWN, onButton, ssLeft);
    MouseInput(edit, WM_LBUTTONUP, onButton, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"save", "Сохранить в файле XLS", "xls", "first.xls"}));
    EXPECT_EQ(ExcelFileName, "/tmp/exports/rooms.xls");
    EXPECT_EQ(edit->GetText(), "/tmp/exports/rooms.xls");

    // Help asks the same dialog; a cancelled one changes nothing.
    answer.clear();
    seen.clear();
    edit->SetFocus();
    SendKeyEvent(edit, VK_F1);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1], "Сохранить в файле XLS");
    EXPECT_EQ(ExcelFileName, "/tmp/exports/rooms.xls");
    SetFileDialogRunner(nullptr);

    // The export dialog starts from the name (nothing of its own stored) and edits it.
    SettingsStore(ssUserVersion)->EraseSection("ExcelExport");
    {
        TF_ExcelExport exportForm(nullptr, "");
        EXPECT_EQ(exportForm.ED_FileName->GetText(), "/tmp/exports/rooms.xls");
        exportForm.ED_FileName->SetText("other.xls");
        EXPECT_EQ(field->GetAsString(), "other.xls");
    }
    SettingsStore(ssUserVersion)->EraseSection("ExcelExport");
    ExcelFileName = savedName;
}

// The column records of the catalog lists and the hidden field group.
TEST_F(SystemModuleTest, ColumnRecordsAndTheHiddenGroup)
{
    TDM_System m;
    struct {
        TJwDBRecord* record;
        const char* field;
        const char* caption;
        const char* property;
        int maxLength, table, tree;
    } columns[] = {
        {m.R_CatTreeListColumns.get(), "PF_Symbol", "Символ", "DisplaySymbol", 20, 20, 15},
        {m.R_CatTreeListColumns.get(), "PF_Description", "Описание", "Description", 0, 50, 20},
        {m.R_CatLookTreeListColumns.get(), "PF_Caption", "Символ", "Caption", 20, 20, 15},
    };
    for (const auto& c : columns) {
        SCOPED_TRACE(c.field);
        auto* f = dynamic_cast<TPropertyStringField*>(c.record->FindField(c.field));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->GetCaption(), c.caption);
        EXPECT_EQ(f->ValueProperty, c.property);
        EXPECT_EQ(f->GetMaxLength(), c.maxLength);
        EXPECT_EQ(f->GetTabDisplayLength(), c.table);
        EXPECT_EQ(f->GetTreeDisplayLength(), c.tree);
    }
    EXPECT_EQ(m.R_CatLookTreeListColumns->GetFieldCount(), 1);
    EXPECT_FALSE(m.JwFieldsGroup1->GetColumnVisible());
}

// The three image lists hold glyphs of their own, each one drawn (no two alike, none empty); the
// look-ups' glyph numbers and the default catalog picture come from the first list.
TEST_F(SystemModuleTest, ImageListsHoldDrawnGlyphs)
{
    TDM_System m;
    auto image = [](const TImageList& list, int i) {
        TBitmap b(16, 16);
        b.GetCanvas()->Brush->SetColor(clFuchsia);
        b.GetCanvas()->FillRect(Rect(0, 0, 16, 16));
        list.Draw(*b.GetCanvas(), 0, 0, i);
        std::vector<TColor> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) pixels.push_back(b.GetPixel(x, y));
        return pixels;
    };
    const std::vector<TColor> blank(256, clFuchsia);
    struct {
        const char* name;
        TImageList* list;
        int count;
    } lists[] = {{"ImageList", m.ImageList.get(), 35}, {"ProdGlyphs", m.ProdGlyphs.get(), 5},
                 {"ImgCountries", m.ImgCountries.get(), 5}};
    TBitmap sheet(35 * 18, 3 * 18);
    sheet.GetCanvas()->Brush->SetColor(clWhite);
    sheet.GetCanvas()->FillRect(Rect(0, 0, 35 * 18, 3 * 18));
    int row = 0;
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        ASSERT_EQ(l.list->Count(), l.count);
        EXPECT_EQ(l.list->GetWidth(), 16);
        EXPECT_EQ(l.list->GetHeight(), 16);
        std::vector<std::vector<TColor>> seen;
        for (int i = 0; i < l.count; ++i) {
            const std::vector<TColor> pixels = image(*l.list, i);
            EXPECT_NE(pixels, blank) << "glyph " << i << " is drawn";
            for (size_t j = 0; j < seen.size(); ++j) EXPECT_NE(pixels, seen[j]) << "glyphs " << j << " and " << i;
            seen.push_back(pixels);
            l.list->Draw(*sheet.GetCanvas(), 1 + i * 18, 1 + row * 18, i);
        }
        ++row;
    }
    sheet.SaveToFile(ScreenshotPath("system-glyphs.png"));

    ASSERT_EQ(m.DefaultCatalogGlyph->GetWidth(), 16);
    ASSERT_EQ(m.DefaultCatalogGlyph->GetHeight(), 16);
    std::vector<TColor> catalog;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) catalog.push_back(m.DefaultCatalogGlyph->GetPixel(x, y));
    EXPECT_EQ(catalog, image(*m.ImageList, 4)) << "glyph 4 on fuchsia";

    // Items show the glyph of their number: the too-high arrows of the two hi/lo look-ups differ.
    auto arrowColour = [](TCustomLookUp& l) {
        const TBitmap* glyph = l.FindItemById(2)->GetGlyph();
        return glyph ? glyph->GetPixel(8, 6) : clNone;
    };
    EXPECT_EQ(arrowColour(*m.LUp_HiLo), clRed);
    EXPECT_EQ(arrowColour(*m.LUp_HiLo2), static_cast<TColor>(0x0080FF)) << "orange";
    EXPECT_EQ(m.LUp_StandartBtn->FindItemById(9)->GetImageIndex(), 20) << "help";
}

}  // namespace
