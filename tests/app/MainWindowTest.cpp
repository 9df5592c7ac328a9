#include <gtest/gtest.h>

#include <memory>

#include "app/Config.h"
#include "app/Fmain.h"
#include "app/ParamCommands.h"
#include "common/TestUtil.h"
#include "foundation/Internet.h"
#include "foundation/MsgBox.h"
#include "model/Dane.h"
#include "platform/gui/Bars.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Shell.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

namespace {

const std::string kTitle = "Talden H.V.  - ";

// A project file written by the program itself.
std::string WriteProject(const std::string& name)
{
    const std::string saved = ProjectFileName;
    TDane* before = ProjectDocument;
    std::string path;
    {
        // A new project names itself untitled: the file name is given after it is made.
        TDane project;
        ProjectFileName = TempPath(name);
        EXPECT_TRUE(project.SaveProject());
        path = ProjectFileName;
    }
    ProjectFileName = saved;
    ProjectDocument = before;
    return path;
}

// The main window as the program makes it, shown until its start-up ran; the program folder is a
// folder of the test's with "hvini.grd" in it.
struct TMainWindow {
    std::string savedFolder = ProgramFolder;
    TConfig savedConfig = Config();
    TCustomForm* savedMain = Application->MainForm;
    std::unique_ptr<TF_MainForm> form;

    explicit TMainWindow(std::vector<std::string> args)
    {
        ProgramFolder = TempPath("program");
        ForceDirectories(ProgramFolder);
        if (!FileExists(StartUpProjectFile())) CopyFileTo(WriteProject("template.grd"), StartUpProjectFile());
        form = std::make_unique<TF_MainForm>(Application, std::move(args));
        Application->MainForm = form.get();
        form->Show();
        EXPECT_TRUE(WaitFor([&] { return form->StartUpRuns == 1; }, 5000));
    }
    ~TMainWindow()
    {
        if (ProjectDocument) ProjectDocument->ClearModified();
        form.reset();
        Application->MainForm = savedMain;
        Config() = savedConfig;
        ProgramFolder = savedFolder;
    }
    static void CopyFileTo(const std::string& from, const std::string& to) { WriteFileAtomic(to, ReadAll(from)); }
};

TEST(MainWindow, StartUpOpensTheProjectOnce)
{
    {
        const std::string project = WriteProject("named.grd");
        TMainWindow w({project});
        EXPECT_EQ(ProjectFileName, project);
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
        // A project that cannot be read: an empty untitled one, and the reading error reported.
        const std::string before = SilentLogText();
        TMainWindow w({"/nonexistent/../../etc/passwd.grd"});
        EXPECT_TRUE(ProjectDocument->Untitled);
        EXPECT_EQ(ProjectDocument->PictureCount() > 0, true);
        EXPECT_NE(SilentLogText().substr(before.size()).find("Считывание данных"), std::string::npos);
    }
}

TEST(MainWindow, ParametersAreReadAtStartAndWrittenOnClose)
{
    const std::string params = IncludeTrailingPathDelimiter(TempPath("program")) + "Hv.GRP";
    ForceDirectories(TempPath("program"));
    {
        TConfig stored;
        stored.ShowToolBar = false;
        stored.AutoSaveInterval = 7;
        ASSERT_TRUE(stored.WriteFile(params));
    }
    const std::string project = WriteProject("params.grd");
    {
        TMainWindow w({project});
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
        chosen = params;
        w.form->MenuItem("ParamSaveAs")->Click();
        SetFileDialogRunner(nullptr);
        EXPECT_EQ(ParamsFileName, params);
        Config().AutoSaveInterval = 9;
        EXPECT_TRUE(w.form->CloseQuery());
    }
    // The interval byte follows the name (32), size, style and six switches.
    const std::string bytes = ReadAll(params);
    ASSERT_EQ(bytes.size(), 466u);
    EXPECT_EQ(bytes[12 + 35 + 6], 9);
    DeleteFile(params);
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
    EXPECT_FALSE(w.form->BringChildToFront(1001));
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
    SetUrlOpener([&](const std::string& url) { opened = url; return true; });
    w.form->SetFocus();
    Pause(20);
    bool callHelp = true;
    EXPECT_TRUE(w.form->ShowHelp(11, 0, callHelp));
    EXPECT_FALSE(callHelp);
    EXPECT_EQ(opened, "file://" + pages + "/2003.html");
    EXPECT_TRUE(w.form->ShowHelp(15, 4711, callHelp));
    EXPECT_EQ(opened, "file://" + pages + "/index.html");
    SetUrlOpener(nullptr);

    // The layers box: the picture's first layer, the others sorted, then the layers dialog.
    w.form->RefillLayersBox();
    const TStrings& items = *w.form->CBx_Layers->Items;
    ASSERT_GE(items.Count(), 2);
    EXPECT_EQ(items[items.Count() - 1], "Правка слоев");
    for (int i = 2; i + 1 < items.Count(); ++i) EXPECT_LE(AnsiCompareText(items[i - 1], items[i]), 0) << i;
}

}  // namespace
