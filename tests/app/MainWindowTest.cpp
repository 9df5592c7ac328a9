#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <vector>

#include "FormSteps.h"
#include "drawing16/Config.h"
#include "catalogs/Edition.h"
#include "controls/DMPopupMenus.h"
#include "app/DrawingsFrame.h"
#include "app/Fmain.h"
#include "app/MainWindowFixture.h"
#include "app/ParamCommands.h"
#include "catalog16/DaneKat.h"
#include "catalog16/FMaterialy.h"
#include "common/TestUtil.h"
#include "datafw/Edit.h"
#include "drawing16/DrawWnd.h"
#include "model/Wizards.h"
#include "foundation/Internet.h"
#include "foundation/MsgBox.h"
#include "graph/Magnifier.h"
#include "model/Dane.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/HelpViewer.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Shell.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "tables/Kat0.h"
#include "tables/Tab.h"

namespace {

const std::string kTitle = "Talden H.V.  - ";

// Runs the action that opens a menu and saves the menu as it shows on the screen; the menu is
// closed again. The captions of the menu's items, or none when no menu opened.
std::vector<std::string> ShootOpenMenu(const std::function<void()>& open, const std::string& png)
{
    std::vector<std::string> captions;
    TTimer timer(nullptr);
    timer.SetInterval(100);
    timer.OnTimer = [&](TObject*) {
        timer.SetEnabled(false);
        TBitmap shot;
        if (PaintOpenMenuTo(shot)) {
            shot.SaveToFile(ScreenshotPath(png));
            captions.push_back(png);
        }
        EndMenu();
    };
    timer.SetEnabled(true);
    open();
    timer.SetEnabled(false);
    return captions;
}


TEST(MainWindow, StartUpOpensTheProjectOnce)
{
    {
        const std::string project = WriteProject("named.grd");
        TMainWindow w({project});
        EXPECT_EQ(ProjectDocument->FileName(), project);
        EXPECT_EQ(w.form->GetCaption(), kTitle + "named.grd");
        EXPECT_FALSE(ProjectDocument->Untitled);
        EXPECT_FALSE(w.form->SkipCloseQuery);
        EXPECT_TRUE(w.form->Timer1->GetEnabled());
        // Later paints do not start again.
        w.form->Repaint();
        Pause(50);
        EXPECT_EQ(w.form->StartUpRuns, 1);
        TBitmap shot;
        w.form->PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("main-window.png"));
    }
    {
        // Without arguments the start-up project is the template of an untitled one.
        TMainWindow w({});
        EXPECT_TRUE(ProjectDocument->Untitled);
        EXPECT_EQ(w.form->GetCaption(), kTitle + "BEZNAZWY.grd");
    }
    {
        // The switches are not project names: the silent run's log alone gives the template,
        // and no file is read in vain.
        const std::string before = SilentLogText();
        TMainWindow w({"/S:" + TempPath("silent.log")});
        EXPECT_TRUE(ProjectDocument->Untitled);
        EXPECT_EQ(SilentLogText().substr(before.size()).find("Считывание данных"), std::string::npos);
    }
    {
        const std::string project = WriteProject("switched.grd");
        TMainWindow w({"/S:" + TempPath("silent.log"), project, "msgtest"});
        EXPECT_EQ(ProjectDocument->FileName(), project);
        EXPECT_FALSE(ProjectDocument->Untitled);
    }
    {
        // A project that cannot be read: an empty untitled one, and the reading error reported.
        const std::string before = SilentLogText();
        TMainWindow w({"/nonexistent/../../etc/passwd.grd"});
        EXPECT_TRUE(ProjectDocument->Untitled);
        EXPECT_EQ(ProjectDocument->PictureCount() > 0, true);
        EXPECT_NE(SilentLogText().substr(before.size()).find("Считывание данных"), std::string::npos);
    }
}

TEST(MainWindow, CloseQuery)
{
    // A named project never asks for a file name; a dialog would wait for a user forever.
    int dialogs = 0;
    SetFileDialogRunner([&](TOpenDialog&) { ++dialogs; return false; });
    const struct {
        bool modified;
        bool saveOnExit;
        int answer;  // 0: no question expected
        bool closes;
        bool saved;
    } cases[] = {
        {false, false, 0, true, false},
        {false, true, 0, true, true},
        {true, true, 0, true, true},
        {true, false, mbrYes, true, true},
        {true, false, mbrNo, true, false},
        {true, false, mbrClose, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modified << c.saveOnExit << c.answer);
        // Each case opens the project afresh: the case before may have left no file.
        const std::string project = WriteProject("closing.grd");
        TMainWindow w({project});
        ASSERT_FALSE(ProjectDocument->Untitled);
        Config().SaveDataOnExit = c.saveOnExit;
        DeleteFile(project);
        ProjectDocument->Modified = c.modified;
        bool closes = false;
        const auto boxes = AnswerMessageBoxes(c.answer ? c.answer : mbrClose, [&] { closes = w.form->CloseQuery(); });
        EXPECT_EQ(boxes.size(), c.answer ? 1u : 0u);
        if (!boxes.empty()) {
            EXPECT_NE(boxes[0].find("closing.grd"), std::string::npos) << boxes[0];
        }
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(FileExists(project), c.saved);
    }
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(dialogs, 0);
}

// An untitled project is the start-up template until the user changes it: the data forms opened
// and closed leave it unchanged, and the exit then asks nothing. A changed one is offered for
// saving; a save dialog cancelled keeps the program open.
TEST(MainWindow, AnUntitledProjectAsksOnExitOnlyWithChangesAndACancelledSaveKeepsItOpen)
{
    const std::string named = TempPath("untitled-saved.grd");
    int dialogs = 0;
    std::string chosen;
    SetFileDialogRunner([&](TOpenDialog& d) {
        ++dialogs;
        // A dialog on the screen tells of the folder it shows.
        if (d.OnFolderChange) d.OnFolderChange(&d);
        d.FileName = chosen;
        return !chosen.empty();
    });
    const struct {
        bool modified;
        int answer;        // 0: no question expected
        const char* name;  // the name given in the save dialog; empty: cancelled
        bool closes;
        int dialogs;
    } cases[] = {
        {false, 0, "", true, 0},
        {true, mbrYes, "", false, 1},
        {true, mbrYes, "untitled-saved.grd", true, 1},
        {true, mbrNo, "", true, 0},
        {true, mbrClose, "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.modified << c.answer << c.name);
        DeleteFile(named);
        TMainWindow w({});
        ASSERT_TRUE(ProjectDocument->Untitled);
        Config().SaveDataOnExit = true;
        if (!c.modified) {
            // Every form of the data menu, opened and cancelled.
            int shown = 0;
            TTimer putAway(nullptr);
            putAway.SetInterval(50);
            putAway.OnTimer = [&](TObject*) {
                if (Screen->ActiveForm() && (Screen->ActiveForm()->FormState() & fsModal)) ++shown;
                PutAwayOpenForms();
            };
            putAway.SetEnabled(true);
            const char* items[] = {"DataGrzPodlKat", "DatOglne", "DatPom", "DataMaterialy", "DatWarstwy", "DatFormEtyk"};
            for (const char* item : items) {
                AnswerMessageBoxes(mbrClose, [&] { w.form->MenuItem(item)->Click(); });
                EXPECT_FALSE(ProjectDocument->IsModified()) << item;
            }
            putAway.SetEnabled(false);
            EXPECT_EQ(shown, static_cast<int>(std::size(items)));
        }
        ProjectDocument->Modified = c.modified;
        chosen = *c.name ? named : "";
        dialogs = 0;
        bool closes = false;
        const auto boxes = AnswerMessageBoxes(c.answer ? c.answer : mbrClose, [&] { closes = w.form->CloseQuery(); });
        EXPECT_EQ(boxes.size(), c.answer ? 1u : 0u);
        EXPECT_EQ(closes, c.closes);
        EXPECT_EQ(dialogs, c.dialogs);
        EXPECT_EQ(FileExists(named), *c.name != 0);
    }
    SetFileDialogRunner(nullptr);
    DeleteFile(named);
}

TEST(MainWindow, AutosaveOnTheFifteenthTickOfANamedProject)
{
    const std::string project = WriteProject("autosave.grd");
    {
        TMainWindow w({project});
        Config().AutoSave = true;
        Config().AutoSaveInterval = 15;
        DeleteFile(project);
        for (int tick = 1; tick <= 15; ++tick) {
            w.form->Timer1->Timer();
            EXPECT_EQ(FileExists(project), tick == 15) << tick;
        }
        EXPECT_EQ(AutosaveMinutes, 0);
    }
    {
        // An untitled project is never saved by the timer, and no dialog asks for a name.
        TMainWindow w({});
        int dialogs = 0;
        SetFileDialogRunner([&](TOpenDialog&) { ++dialogs; return false; });
        for (int tick = 0; tick < 40; ++tick) w.form->Timer1->Timer();
        SetFileDialogRunner(nullptr);
        EXPECT_EQ(dialogs, 0);
        EXPECT_EQ(AutosaveMinutes, 0);
    }
}

TEST(MainWindow, FileCommandsThroughMenuShortcuts)
{
    const std::string first = WriteProject("first.grd");
    const std::string second = WriteProject("second.grd");
    TMainWindow w({first});
    std::string shownTitle;
    std::string answer = second;
    SetFileDialogRunner([&](TOpenDialog& d) {
        shownTitle = d.Title;
        d.FileName = answer;
        return true;
    });
    SendKeyEvent(w.form.get(), 'O', ssCtrl);
    EXPECT_EQ(shownTitle, "Открыть данные");
    EXPECT_EQ(w.form->GetCaption(), kTitle + "second.grd");

    // Saving an untitled project asks for its name; the project then carries it.
    w.form->NewProject();
    EXPECT_TRUE(ProjectDocument->Untitled);
    answer = TempPath("renamed.grd");
    shownTitle.clear();
    SendKeyEvent(w.form.get(), 'S', ssCtrl);
    EXPECT_EQ(shownTitle, "Сохранить данные");
    EXPECT_TRUE(FileExists(answer));
    EXPECT_FALSE(ProjectDocument->Untitled);
    EXPECT_EQ(w.form->GetCaption(), kTitle + "renamed.grd");
    SetFileDialogRunner(nullptr);

    // The new command on a changed project asks, and asks again when the start-up project comes.
    ProjectDocument->Modified = true;
    const auto boxes = AnswerMessageBoxes(mbrNo, [&] { w.form->NewProject(); });
    EXPECT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(ProjectDocument->Untitled);
    // A silent answer (0) or a closed box cancels instead of asking forever.
    ProjectDocument->Modified = true;
    const auto cancelled = AnswerMessageBoxes(mbrClose, [&] { w.form->NewProject(); });
    EXPECT_EQ(cancelled.size(), 1u);
    EXPECT_TRUE(ProjectDocument->Modified);
}

// The data drawings window is a child of the main window: inside its client area, in front,
// normal, with room to draw in, after each command that a designer's first session runs.
TEST(MainWindow, TheDrawingWindowStaysInsideTheMainWindow)
{
    const std::string project = WriteProject("inside.grd");
    TMainWindow w({});
    const auto check = [&](const char* step) {
        auto* d = dynamic_cast<TDrawingsFrame*>(w.form->FindChild(1001));
        ASSERT_NE(d, nullptr) << step;
        EXPECT_EQ(d->MDIFrame(), w.form.get()) << step;
        EXPECT_EQ(w.form->ActiveMDIChild(), d) << step;
        EXPECT_TRUE(d->GetVisible()) << step;
        EXPECT_EQ(d->GetWindowState(), wsNormal) << step;
        const TRect client = w.form->MDIClientRect();
        EXPECT_GE(d->GetLeft(), 0) << step;
        EXPECT_GE(d->GetTop(), 0) << step;
        EXPECT_LE(d->GetLeft() + d->GetWidth(), client.Width()) << step;
        EXPECT_LE(d->GetTop() + d->GetHeight(), client.Height()) << step;
        EXPECT_GT(d->GetWidth(), client.Width() / 2) << step;
        EXPECT_GT(d->GetHeight(), client.Height() / 2) << step;
    };
    check("start-up");
    // Below the main window's bars.
    ASSERT_GT(w.form->MDIClientRect().Top, 0);

    w.form->NewProject();
    check("new");
    SetFileDialogRunner([&](TOpenDialog& d) {
        d.FileName = project;
        return true;
    });
    SendKeyEvent(w.form.get(), 'O', ssCtrl);
    SetFileDialogRunner(nullptr);
    check("open");

    // Ctrl+D in the drawing window itself brings it back from an icon.
    auto* d = dynamic_cast<TDrawingsFrame*>(w.form->FindChild(1001));
    d->SetWindowState(wsMinimized);
    SendKeyEvent(d->R.DrawWnd, 'D', ssCtrl);
    check("Ctrl+D");

    // Tiling gives the one child the whole client area.
    w.form->MenuItem("WindowTile")->Click();
    check("tile");
    EXPECT_EQ(d->BoundsRect(), Rect(0, 0, w.form->MDIClientRect().Width(), w.form->MDIClientRect().Height()));
}

// The data drawings window opens with the project; tests of the main window's own controls close
// it first.
void CloseDrawingWindows(TMainWindow& w)
{
    for (const int tag : {1001, 1002})
        if (TCustomForm* child = w.form->FindChild(tag)) child->Close();
    EXPECT_TRUE(WaitFor([&] { return !w.form->FindChild(1001) && !w.form->FindChild(1002); }, 2000));
}

// A control that notes the commands it receives.
class TCommandProbe : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    std::vector<uint32_t> Commands;
    void Dispatch(TMessage& Message) override
    {
        if (Message.Msg >= 4040 && Message.Msg <= 4092) Commands.push_back(Message.Msg);
        TCustomControl::Dispatch(Message);
    }
};

TEST(MainWindow, MenuKeysSendTheirCommandsToTheFocusedControl)
{
    TMainWindow w({});
    CloseDrawingWindows(w);
    auto* probe = new TCommandProbe(w.form.get());
    probe->SetParent(w.form.get());
    probe->SetBounds(10, 80, 100, 100);
    probe->SetTabStop(true);
    // The main window is the active one again once the drawings window went.
    w.form->SetFocus();
    ASSERT_TRUE(WaitFor([&] {
        probe->SetFocus();
        return Screen->ActiveControl() == probe;
    }, 2000));
    const struct {
        uint16_t key;
        TShiftState shift;
        uint32_t command;
    } cases[] = {
        {'Z', ssCtrl, 4085},       // zoom to the drawing, not undo
        {VK_BACK, ssAlt, 4045},    // undo
        {'A', ssCtrl, 4086},       // zoom to the whole area
        {'X', ssCtrl, 4041}, {'C', ssCtrl, 4040}, {'V', ssCtrl, 4042}, {VK_DELETE, 0, 4043},
        {'G', ssCtrl, 4061}, {'U', ssCtrl, 4062}, {VK_F7, 0, 4083}, {VK_F8, 0, 4084}, {'W', ssCtrl, 4087},
    };
    for (const auto& c : cases) {
        probe->Commands.clear();
        SendKeyEvent(probe, c.key, c.shift);
        EXPECT_EQ(probe->Commands, std::vector<uint32_t>{c.command}) << ShortCutToText(ShortCut(c.key, c.shift));
    }
    // The menu's help contexts as its items carry them.
    EXPECT_EQ(w.form->MenuHelpContext("Edit_Undo"), 201);
    EXPECT_EQ(w.form->MenuHelpContext("ViewZoomRange"), 305);
    EXPECT_EQ(w.form->MenuItem("Edit_Undo")->Caption, "&Отменить");
}

TEST(MainWindow, MetafileExportWithoutWindowsOrResultsWritesTheInstallationPicture)
{
    TMainWindow w({WriteProject("drawing.grd")});
    CloseDrawingWindows(w);
    ASSERT_EQ(ActiveDrawWnd16, nullptr);
    const std::string target = TempPath("drawing-export.wmf");
    const std::string before = SilentLogText();
    std::string title;
    SetFileDialogRunner([&](TOpenDialog& d) {
        title = d.Title;
        d.FileName = target;
        return true;
    });
    w.form->MenuItem("File_SaveWMF")->Click();
    SetFileDialogRunner(nullptr);
    EXPECT_FALSE(title.empty());
    EXPECT_GT(ReadAll(target).size(), 0u);
    EXPECT_EQ(EmfFileName, target) << "the name is kept for the next time";
    EXPECT_EQ(SilentLogText(), before) << "no reading error for the missing results";

    // A result command without results says so and does nothing more.
    const std::string beforeLayers = SilentLogText();
    w.form->MenuItem("ResWarstwy")->Click();
    EXPECT_NE(SilentLogText().substr(beforeLayers.size()).find("содержащего итоги расчетов"), std::string::npos);
}

TEST(MainWindow, RightClickMenusOfEditsAndTables)
{
    TMainWindow w({});
    ASSERT_NE(DM_dxBarPopUpMenus, nullptr);
    TForm form(nullptr);
    form.SetBounds(10, 10, 400, 300);
    auto* edit = new TJwEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(8, 8, 160, 22);
    edit->SetText("abc");
    auto* table = new TTab(&form);
    table->SetParent(&form);
    table->SetBounds(8, 40, 300, 200);
    form.Show();
    edit->SetFocus();
    Pause(10);
    Clipboard()->SetAsText("clip");
    std::vector<std::string> shown;
    SetPopupMenuHandler([&](TPopupMenu* menu, TPoint) {
        shown.clear();
        for (int i = 0; i < menu->Items->Count(); ++i) {
            const TMenuItem* item = menu->Items->Items(i);
            shown.push_back(item->Caption + (item->IsLine() || item->Enabled ? "" : " (off)"));
        }
        return static_cast<TMenuItem*>(nullptr);
    });
    const auto rightClick = [](TWinControl* c) {
        SendMouseEvent(c, WM_RBUTTONDOWN, {10, 10}, ssRight);
        SendMouseEvent(c, WM_RBUTTONUP, {10, 10}, 0);
        Pause(10);
    };
    edit->Perform(EM_SETSEL, 3, 3);
    rightClick(edit);
    EXPECT_EQ(shown, (std::vector<std::string>{"Отменить (off)", "-", "Вырезать (off)", "Копировать (off)", "Вставить",
                                               "Удалить (off)", "-", "Выделить все"}));
    edit->SetFocus();
    edit->Perform(EM_SETSEL, 0, 2);
    rightClick(edit);
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[2], "Вырезать") << "the items follow the focused edit's selection";
    shown.clear();
    table->SetFocus();
    Pause(10);
    rightClick(table);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "Отменить (off)");
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Вставить строку (off)"), shown.end());
    SetPopupMenuHandler(nullptr);
    // The two menus as they show on the screen.
    edit->SetFocus();
    EXPECT_FALSE(ShootOpenMenu([&] { rightClick(edit); }, "popup-edit.png").empty());
    table->SetFocus();
    EXPECT_FALSE(ShootOpenMenu([&] { rightClick(table); }, "popup-table.png").empty());
}

TEST(MainWindow, MainMenuDropDownsOnTheScreen)
{
    TMainWindow w({});
    TdxBar* bar = w.form->BarManager->BarByName("MainMenu");
    ASSERT_NE(bar, nullptr);
    TdxBarControl* control = bar->GetControl();
    ASSERT_NE(control, nullptr);
    // A click on each menu of the bar drops its menu down.
    for (const char* name : {"File_Menu", "Edit_Menu", "View", "Dat", "Res", "Param", "Window", "Help"}) {
        SCOPED_TRACE(name);
        const TdxBarButton* top = w.form->MenuItem(name);
        ASSERT_NE(top, nullptr);
        ASSERT_FALSE(top->Links().empty());
        const TRect r = top->Links().front()->ItemRect;
        ASSERT_GT(r.Width(), 0);
        const TPoint p{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
        const auto shot = ShootOpenMenu(
            [&] {
                SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
                SendMouseEvent(control, WM_LBUTTONUP, p, 0);
                Pause(10);
            },
            std::string("main-menu-") + name + ".png");
        EXPECT_FALSE(shot.empty());
    }
}

TEST(MainWindow, ParametersAreReadAtStartAndWrittenOnClose)
{
    // The program folder's file gives the defaults while the user has no parameters of their own.
    const std::string params = IncludeTrailingPathDelimiter(TempPath("program")) + "Hv.GRP";
    const std::string users = UserSettingsFile("Hv.GRP");
    DeleteFile(users);
    ForceDirectories(TempPath("program"));
    {
        TConfig stored;
        stored.ShowToolBar = false;
        stored.AutoSaveInterval = 7;
        ASSERT_TRUE(stored.WriteFile(params));
    }
    const std::string defaults = ReadAll(params);
    const std::string project = WriteProject("params.grd");
    {
        TMainWindow w({project});
        EXPECT_EQ(ParamsFileName, users) << "what is saved goes to the user's file";
        EXPECT_FALSE(Config().ShowToolBar);
        EXPECT_EQ(Config().AutoSaveInterval, 7);
        EXPECT_FALSE(w.form->P_ToolB_Program->GetVisible());
        // "Открыть параметры ...": another file's parameters take over and become the file in
        // use; one that cannot be read gives the defaults, says so, and stays on disk.
        const std::string other = TempPath("other.grp");
        TConfig stored;
        stored.AutoSaveInterval = 11;
        ASSERT_TRUE(stored.WriteFile(other));
        const std::string bad = TempPath("bad.grp");
        WriteFileAtomic(bad, "not parameters");
        std::string offered;
        std::string chosen = other;
        SetFileDialogRunner([&](TOpenDialog& d) {
            offered = d.FileName;
            d.FileName = chosen;
            return true;
        });
        w.form->MenuItem("ParamOpen")->Click();
        EXPECT_EQ(ExtractFileName(offered), "Hv.GRP");
        EXPECT_EQ(Config().AutoSaveInterval, 11);
        EXPECT_TRUE(w.form->P_ToolB_Program->GetVisible());
        chosen = bad;
        const size_t logStart = SilentLogText().size();
        w.form->MenuItem("ParamOpen")->Click();
        EXPECT_EQ(Config().AutoSaveInterval, 15);
        EXPECT_NE(SilentLogText().find("Считывание параметров работы программы", logStart), std::string::npos);
        EXPECT_EQ(ReadAll(bad), "not parameters");
        // "Сохранить параметры" writes the file in use.
        Config().AutoSaveInterval = 12;
        w.form->MenuItem("ParmSave")->Click();
        EXPECT_EQ(ReadAll(bad).size(), 466u);
        // "Сохранить параметры как ..." names the file in use; the close query writes it again.
        chosen = users;
        w.form->MenuItem("ParamSaveAs")->Click();
        SetFileDialogRunner(nullptr);
        EXPECT_EQ(ParamsFileName, users);
        Config().AutoSaveInterval = 9;
        EXPECT_TRUE(w.form->CloseQuery());
    }
    // The interval byte follows the name (32), size, style and six switches.
    const std::string bytes = ReadAll(users);
    ASSERT_EQ(bytes.size(), 466u);
    EXPECT_EQ(bytes[12 + 35 + 6], 9);
    EXPECT_EQ(ReadAll(params), defaults) << "the program folder's file is never written";
    // The next start takes the user's parameters over the defaults.
    {
        TMainWindow w({project});
        EXPECT_EQ(Config().AutoSaveInterval, 9);
    }
    DeleteFile(params);
    DeleteFile(users);
}

// An installed program's folder is not the user's to write: the parameters and the block
// catalogs that changed go to the user's folders, and the user's own start-up project comes
// before the program's.
TEST(MainWindow, WhatTheProgramWritesGoesToTheUsersFolders)
{
    const std::string program = TempPath("program");
    ForceDirectories(IncludeTrailingPathDelimiter(program) + "Dane katalogowe Hv");
    const std::string users = UserSettingsFile("Hv.GRP");
    const std::string userCatalogs = UserFolders().LocalCatalog;
    const auto blocks = [&](int i) { return userCatalogs + "BLOKI" + std::to_string(i) + ".BLO"; };
    DeleteFile(users);
    for (int i = 0; i <= 10; ++i) DeleteFile(blocks(i));
    const auto listing = [&] {
        std::vector<std::string> files;
        for (const auto& e : std::filesystem::recursive_directory_iterator(program))
            files.push_back(e.path().string() + (e.is_regular_file() ? ":" + std::to_string(e.file_size()) : ""));
        std::sort(files.begin(), files.end());
        return files;
    };
    const std::string own = UserFolders().LocalData + "hvini.grd";
    {
        TMainWindow w({});
        EXPECT_EQ(StartUpProjectFile(), IncludeTrailingPathDelimiter(program) + "hvini.grd");
        WriteFileAtomic(own, ReadAll(WriteProject("own-template.grd")));
        EXPECT_EQ(StartUpProjectFile(), own);
        DeleteFile(own);
        const auto before = listing();
        Config().SaveDataOnExit = false;
        Config().SaveParamsOnExit = true;
        ASSERT_NE(Vizards, nullptr);
        Vizards->Catalog(4)->Modified = true;
        EXPECT_TRUE(w.form->CloseQuery());
        w.form.reset();
        EXPECT_EQ(listing(), before);
    }
    EXPECT_TRUE(FileExists(users));
    EXPECT_TRUE(FileExists(blocks(4))) << "a block catalog changed in the run";
    for (int i = 0; i <= 10; ++i)
        if (i != 4) { EXPECT_FALSE(FileExists(blocks(i))) << "no empty catalog over nothing: " << i; }
    DeleteFile(users);
    DeleteFile(blocks(4));
}

// Справка > Содержание shows the help installed beside the program, or says that none is.
TEST(MainWindow, HelpContentsShowsTheInstalledHelpOrSaysThereIsNone)
{
    TMainWindow w({});
    const std::string saved = ProgramFolder;
    ProgramFolder = TempPath("without-help");
    ForceDirectories(ProgramFolder);
    const std::string help = ProgramFolder + "/" + ChangeFileExt(ExtractFileName(ExecutablePath()), ".chm");
    std::vector<std::string> opened;
    SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    const size_t logStart = SilentLogText().size();
    w.form->MenuItem("HelpIndex")->Click();
    EXPECT_NE(SilentLogText().find("Справка не установлена: не найден файл справки " + help + ".", logStart),
              std::string::npos)
        << SilentLogText().substr(logStart);
    EXPECT_TRUE(opened.empty());
    // A help file of its own is the desktop viewer's to show.
    WriteFileAtomic(help, "help");
    w.form->MenuItem("HelpIndex")->Click();
    EXPECT_EQ(opened, std::vector<std::string>{"file://" + help});
    SetUrlOpener(nullptr);
    DeleteFile(help);
    // The help the program ships, under the name the program looks for: its contents go to the
    // program's help window.
    std::filesystem::create_directory_symlink(ExecutableFolder() + "/hv.chm", help);
    std::vector<std::string> shown;
    SetHelpPageShower([&](const std::string& page) {
        shown.push_back(page);
        return true;
    });
    w.form->MenuItem("HelpIndex")->Click();
    SetHelpPageShower(nullptr);
    EXPECT_EQ(shown, std::vector<std::string>{help + "/index.html"});
    EXPECT_TRUE(FileExists(help + "/index.html"));
    std::filesystem::remove(help);
    ProgramFolder = saved;
}

// Every page and picture the shipped help links to is shipped with it.
TEST(MainWindow, TheShippedHelpHoldsWhatItsPagesLink)
{
    const std::string folder = ExecutableFolder() + "/hv.chm/";
    ASSERT_TRUE(FileExists(folder + "index.html"));
    const std::regex link(R"re((?:href|src)="([^"#:]+)(?:#[^"]*)?")re");
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".html") continue;
        const std::string page = ReadAll(entry.path().string());
        for (auto m = std::sregex_iterator(page.begin(), page.end(), link); m != std::sregex_iterator(); ++m) {
            const std::string target = (*m)[1];
            EXPECT_TRUE(FileExists(folder + target)) << entry.path().filename().string() << " links " << target;
            if (target.ends_with(".png")) ++pictures;
        }
    }
    EXPECT_GE(pictures, 3) << "pictures taken from the program";
}

TEST(MainWindow, ChildrenMessagesHintsAndHelp)
{
    TMainWindow w({});
    auto* child = new TForm(nullptr);
    child->SetFormStyle(fsMDIChild);
    child->Tag = 1009;
    child->Show();
    EXPECT_EQ(w.form->FindChild(1009), child);
    EXPECT_TRUE(w.form->BringChildToFront(1009));
    // No results drawings window is open (the data drawings window opens with the project).
    EXPECT_FALSE(w.form->BringChildToFront(1002));
    EXPECT_TRUE(w.form->BringChildToFront(1001));
    EXPECT_TRUE(TF_MainForm::IsResultWindow(child));
    // 1125 frees the object it carries.
    const int forms = Screen->FormCount();
    PostMessage(w.form.get(), FreeObjectMsg, reinterpret_cast<intptr_t>(static_cast<TObject*>(child)), 0);
    EXPECT_TRUE(WaitFor([&] { return Screen->FormCount() == forms - 1; }, 2000));
    EXPECT_EQ(w.form->FindChild(1009), nullptr);

    TForm probe(nullptr);
    for (const int tag : {1001, 1002, 1004, 1005, 1017, 1018, 1019, 1022, 1023, 1027}) {
        probe.Tag = tag;
        EXPECT_EQ(TF_MainForm::IsResultWindow(&probe), tag == 1002 || (tag >= 1005 && tag <= 1022 && tag != 1018))
            << tag;
    }

    Application->SetHint("Short|Long\r\ntext");
    EXPECT_EQ(w.form->P_StatusBarText->GetCaption(), "Long  text");
    Config().ShowStatusHints = false;
    Application->SetHint("Other|hint");
    EXPECT_EQ(w.form->P_StatusBarText->GetCaption(), "");
    Application->SetHint("");

    // Help: the help finder without a number asks for the active form's context; a page of that
    // context is shown, else the default topic.
    const std::string pages = ProgramFolder + "/" + ExtractFileName(ExecutablePath()) + ".CHM";
    ForceDirectories(pages);
    WriteFileAtomic(pages + "/2003.html", "<html></html>");
    std::string opened;
    SetHelpPageShower([&](const std::string& page) {
        opened = page;
        return true;
    });
    w.form->SetFocus();
    Pause(20);
    bool callHelp = true;
    EXPECT_TRUE(w.form->ShowHelp(11, 0, callHelp));
    EXPECT_FALSE(callHelp);
    EXPECT_EQ(opened, pages + "/2003.html");
    EXPECT_TRUE(w.form->ShowHelp(15, 4711, callHelp));
    EXPECT_EQ(opened, pages + "/index.html");
    SetHelpPageShower(nullptr);

    // The layers box: the picture's first layer, the others sorted, then the layers dialog.
    w.form->RefillLayersBox();
    const TStrings& items = *w.form->CBx_Layers->Items;
    ASSERT_GE(items.Count(), 2);
    EXPECT_EQ(items[items.Count() - 1], "Правка слоев");
    for (int i = 2; i + 1 < items.Count(); ++i) EXPECT_LE(AnsiCompareText(items[i - 1], items[i]), 0) << i;
}

}  // namespace

TEST(MainWindow, TheViewMenusLoupeOpensAndClosesTheLoupe)
{
    TMainWindow w({});
    TdxBarButton* item = w.form->MenuItem("ViewMagnifier");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Caption, "Лупа");
    EXPECT_EQ(item->ShortCut, ShortCut('Q', ssCtrl));
    ASSERT_TRUE(item->Enabled);
    ASSERT_EQ(Magnifier, nullptr);
    item->Click();
    Application->ProcessMessages();
    ASSERT_NE(Magnifier, nullptr);
    EXPECT_TRUE(item->GetDown());
    // A second choice closes it; the key does the same as the item.
    item->Click();
    Application->ProcessMessages();
    EXPECT_EQ(Magnifier, nullptr);
    EXPECT_FALSE(item->GetDown());
    w.form->SetFocus();
    SendKeyEvent(w.form.get(), 'Q', ssCtrl);
    Application->ProcessMessages();
    EXPECT_NE(Magnifier, nullptr);
    SendKeyEvent(w.form.get(), 'Q', ssCtrl);
    Application->ProcessMessages();
    EXPECT_EQ(Magnifier, nullptr);
}

TEST(MainWindow, DataMenuWaitsForTheFirstPaint)
{
    TMainWindow w({}, false);
    TdxBarButton* data = w.form->MenuItem("Dat");
    TdxBarButton* catalogs = w.form->MenuItem("DataKat");
    const auto catalogsShown = [&] {
        return !catalogs->Links().empty() && catalogs->Links().front()->GetVisible();
    };
    EXPECT_FALSE(data->Enabled);
    EXPECT_FALSE(catalogsShown());
    // Not even a shortcut of the data menu reaches its command (Ctrl+M would open the materials).
    EXPECT_FALSE(w.form->IsShortCut('M', ssCtrl));
    // Other menus answer at once.
    EXPECT_TRUE(w.form->MenuItemReachable("File_Open"));
    w.Start();
    EXPECT_TRUE(data->Enabled);
    EXPECT_TRUE(catalogsShown());
    EXPECT_TRUE(w.form->MenuItemReachable("DataMaterialy"));
}

TEST(MainWindow, DataMenuOpensTheMaterialsAndHoldsTheCatalogs)
{
    TMainWindow w({});
    // The catalogs hang under "Каталоги" of the data menu, the materials tables under "Материалы ...".
    const struct {
        const char* parent;
        std::vector<const char*> items;
    } subs[] = {{"DataKat",
                 {"DataKatRur", "DataKatArm", "DataKatGrz", "DataKatProd", "M_CatPump", "M_CatPumpModule",
                  "M_CatFlatStation", "M_CatHeatBuffer", "M_CatLowLossHeader"}},
                {"ResMat", {"ResMarRury", "ResnMatGrz", "ResMatArm", "M_AddEquipment"}}};
    for (const auto& sub : subs) {
        TdxBarButton* parent = w.form->MenuItem(sub.parent);
        ASSERT_NE(parent, nullptr) << sub.parent;
        ASSERT_NE(parent->DropDownMenu, nullptr) << sub.parent;
        TdxBarItemLinks* links = parent->DropDownMenu->ItemLinks();
        ASSERT_EQ(links->Count(), static_cast<int>(sub.items.size())) << sub.parent;
        for (size_t i = 0; i < sub.items.size(); ++i)
            EXPECT_EQ(links->Items(static_cast<int>(i))->GetItem()->GetName(), sub.items[i]);
    }
    for (const char* name : {"DataKatRur", "DataKatProd", "M_CatPump", "M_CatFlatStation", "M_CatLowLossHeader"})
        EXPECT_TRUE(w.form->MenuItem(name)->Enabled) << name;

    TDaneKat holder("");
    TGlobalOverride<TDaneKat> older(DaneKat, &holder);
    TdxBarButton* materials = w.form->MenuItem("DataMaterialy");
    ASSERT_TRUE(materials->Enabled);
    EXPECT_EQ(materials->ShortCut, ShortCut('M', ssCtrl));
    uint8_t mode = 0xFF;
    int steps = 0;
    RunFormSteps<TFMaterialy>({[&](TFMaterialy& f) {
                                   mode = f.Mode;
                                   f.SetModalResult(mrCancel);
                               }},
                              [](TFMaterialy& f) { f.SetModalResult(mrCancel); }, [&] { materials->Click(); }, &steps);
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(mode, 1) << "opened to maintain the catalogs";
}

// Save as writes the project first and only then drops the results left under the new name, and
// only when they are another project's; a Save as that writes nothing keeps the old name.
TEST(MainWindow, SaveAsTakesTheNameOnlyOnceTheProjectIsThere)
{
    std::string answer;
    SetFileDialogRunner([&](TOpenDialog& d) {
        d.FileName = answer;
        return true;
    });
    const std::string project = WriteProject("save-as.grd");
    TMainWindow w({project});
    const auto putResults = [](const std::string& grd) {
        WriteFileAtomic(ChangeFileExt(grd, ".grr"), "results of " + grd);
        WriteFileAtomic(ChangeFileExt(grd, ".gre"), "errors of " + grd);
    };
    const auto hasResults = [](const std::string& grd) {
        return ReadAll(ChangeFileExt(grd, ".grr")) == "results of " + grd &&
               ReadAll(ChangeFileExt(grd, ".gre")) == "errors of " + grd;
    };

    // Onto another project that may not be written: nothing changes, the name included.
    const std::string other = WriteProject("save-as-other.grd");
    const std::string otherBytes = ReadAll(other);
    putResults(other);
    FileSetReadOnly(other, true);
    ProjectDocument->Modified = true;
    answer = other;
    const size_t mark = SilentLogText().size();
    w.form->SaveProjectAs();
    FileSetReadOnly(other, false);
    EXPECT_NE(SilentLogText().substr(mark).find(other), std::string::npos);
    EXPECT_EQ(ProjectDocument->FileName(), project);
    EXPECT_EQ(ReadAll(other), otherBytes);
    EXPECT_TRUE(hasResults(other)) << "the other project keeps its results";
    EXPECT_TRUE(ProjectDocument->IsModified());

    // Onto its own name: its results stay.
    putResults(project);
    answer = project;
    w.form->SaveProjectAs();
    EXPECT_EQ(ProjectDocument->FileName(), project);
    EXPECT_TRUE(hasResults(project));
    EXPECT_FALSE(ProjectDocument->IsModified());

    // Onto another project: written, and that project's results go.
    answer = other;
    w.form->SaveProjectAs();
    EXPECT_EQ(ProjectDocument->FileName(), other);
    EXPECT_NE(ReadAll(other), otherBytes);
    EXPECT_FALSE(FileExists(ChangeFileExt(other, ".grr")));
    EXPECT_FALSE(FileExists(ChangeFileExt(other, ".gre")));
    EXPECT_TRUE(hasResults(project)) << "the project it came from keeps its own";
    SetFileDialogRunner(nullptr);
}
