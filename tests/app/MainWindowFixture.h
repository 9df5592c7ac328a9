#pragma once
// The main window as the program makes it, for the tests of its commands.
#include <memory>
#include <string>
#include <vector>

#include "app/Fmain.h"
#include "common/TestUtil.h"
#include "drawing16/Config.h"
#include "foundation/Internet.h"
#include "model/Dane.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"

namespace {

// A project file written by the program itself.
std::string WriteProject(const std::string& name)
{
    TDane* before = ProjectDocument;
    std::string path;
    {
        // A new project names itself untitled: the file name is given after it is made.
        TDane project;
        project.SetFileName(TempPath(name));
        EXPECT_TRUE(project.SaveProject());
        path = project.FileName();
    }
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

    // With start false the window is made but not shown, so its first paint waits for Start.
    explicit TMainWindow(std::vector<std::string> args, bool start = true)
    {
        ProgramFolder = TempPath("program");
        ForceDirectories(ProgramFolder);
        if (!FileExists(StartUpProjectFile())) CopyFileTo(WriteProject("template.grd"), StartUpProjectFile());
        form = std::make_unique<TF_MainForm>(Application, std::move(args));
        Application->MainForm = form.get();
        if (start) Start();
    }
    void Start()
    {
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

}  // namespace
