// The shared action list: its window actions over the main window's children and its keys.
#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/DMAction.h"
#include "common/TestUtil.h"
#include "datafw/Edit.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GraphObject.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "datafw/PictureWnd.h"
#include "graph/VectPicture.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Edits.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Metafile.h"
#include "platform/gui/Shell.h"
#include "platform/gui/StdCtrls.h"

namespace {

// A child window that frees itself when it closes; it may refuse or fail to close.
struct TChild {
    TForm* form = new TForm(nullptr);
    int asked = 0;
    explicit TChild(bool refuses, bool raises = false)
    {
        form->SetFormStyle(fsMDIChild);
        form->OnCloseQuery = [this, refuses, raises](TObject*, bool& canClose) {
            ++asked;
            if (raises) throw std::runtime_error("closing failed");
            canClose = !refuses;
        };
        form->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
        form->Show();
    }
};

int ChildCount() { return static_cast<int>(ChildWindows().size()); }

bool EnabledAfterUpdate(TCustomAction* a)
{
    a->Update();
    return a->Enabled;
}

TEST(SharedActionList, CloseAllAsksEachChildOnce)
{
    TDM_Actions& m = *DM_Actions();
    ASSERT_EQ(ChildCount(), 0);
    for (TCustomAction* a : {static_cast<TCustomAction*>(m.act_WindowTile), static_cast<TCustomAction*>(m.act_WindowCloseAll),
                             static_cast<TCustomAction*>(m.act_WindowMaximize), static_cast<TCustomAction*>(m.act_WindowMinimize),
                             static_cast<TCustomAction*>(m.act_Windowrestore)})
        EXPECT_FALSE(EnabledAfterUpdate(a)) << a->GetName() << " without children";

    TChild refusing(true);
    TChild second(false);
    TChild third(false);
    Pause(10);
    ASSERT_EQ(ChildCount(), 3);
    // The active child is the one the window actions work on.
    TCustomForm* active = Screen->ActiveForm();
    ASSERT_TRUE(active == refusing.form || active == second.form || active == third.form);
    active->SetWindowState(wsNormal);
    EXPECT_FALSE(EnabledAfterUpdate(m.act_Windowrestore)) << "the active child is already normal";
    EXPECT_TRUE(EnabledAfterUpdate(m.act_WindowMaximize));
    EXPECT_TRUE(EnabledAfterUpdate(m.act_WindowMinimize));
    ASSERT_TRUE(m.act_WindowMinimize->Execute());
    EXPECT_EQ(active->GetWindowState(), wsMinimized);
    EXPECT_TRUE(EnabledAfterUpdate(m.act_Windowrestore));
    m.act_Windowrestore->Execute();
    EXPECT_EQ(active->GetWindowState(), wsNormal);

    ASSERT_TRUE(EnabledAfterUpdate(m.act_WindowCloseAll));
    ASSERT_TRUE(m.act_WindowCloseAll->Execute());
    EXPECT_EQ(ChildCount(), 1);
    EXPECT_EQ(ChildWindows().front(), refusing.form);
    EXPECT_EQ(refusing.asked, 1);
    delete refusing.form;
}

TEST(SharedActionList, TilingSharesTheClientArea)
{
    TDM_Actions& m = *DM_Actions();
    TForm frame(nullptr);
    frame.SetFormStyle(fsMDIForm);
    frame.SetBounds(0, 0, 600, 400);
    frame.Show();
    TCustomForm* savedMain = Application->MainForm;
    Application->MainForm = &frame;
    TChild a(false), b(false);
    Pause(10);
    const TRect client = frame.GetClientRect();
    const struct {
        TCustomAction* action;
        int width, height;
    } cases[] = {
        {m.act_WindowTileVertical, client.Width() / 2, client.Height()},
        {m.act_WindowTileHorizontal, client.Width(), client.Height() / 2},
        {m.act_WindowTile, client.Width(), client.Height() / 2},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(EnabledAfterUpdate(c.action)) << c.action->GetName();
        c.action->Execute();
        for (TForm* f : {a.form, b.form}) {
            EXPECT_EQ(f->GetWidth(), c.width) << c.action->GetName();
            EXPECT_EQ(f->GetHeight(), c.height) << c.action->GetName();
        }
    }
    m.act_WindowMinimizeAll->Execute();
    EXPECT_EQ(a.form->GetWindowState(), wsMinimized);
    EXPECT_EQ(b.form->GetWindowState(), wsMinimized);
    Application->MainForm = savedMain;
    delete a.form;
    delete b.form;
}

TEST(SharedActionList, AFailingChildDoesNotStopCloseAll)
{
    TChild failing(false, true);
    TChild other(false);
    Pause(10);
    EXPECT_NO_THROW(CloseAllChildWindows());
    EXPECT_EQ(failing.asked, 1);
    ASSERT_EQ(ChildCount(), 1);
    EXPECT_EQ(ChildWindows().front(), failing.form);
    delete failing.form;
}

TEST(SharedActionList, TheFirstActionOfAKeyTakesIt)
{
    TDM_Actions& m = *DM_Actions();
    const TShortCut ctrlAltF = ShortCut('F', ssCtrl | ssAlt);
    // In the shared list the phrase search comes before the web search: the key does nothing.
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetText("boiler room");
    form.Show();
    edit->SetFocus();
    Pause(10);
    edit->Perform(EM_SETSEL, 11, 11);
    std::vector<std::string> opened;
    SetUrlOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    EXPECT_TRUE(m.ActionList->IsShortCut(ctrlAltF));
    EXPECT_TRUE(opened.empty());
    // The web search itself looks for the whole text while nothing is selected, else the selection.
    ASSERT_TRUE(EnabledAfterUpdate(m.act_EditGoogleSearch));
    m.act_EditGoogleSearch->Execute();
    edit->Perform(EM_SETSEL, 7, 11);
    m.act_EditGoogleSearch->Execute();
    SetUrlOpener(nullptr);
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_NE(opened[0].find("q=boiler+room"), std::string::npos) << opened[0];
    EXPECT_NE(opened[1].find("q=room"), std::string::npos) << opened[1];

    // Two actions of one list with one key: the first in list order runs, the second never.
    TComponent owner(nullptr);
    TActionList list(&owner);
    std::string ran;
    for (const char* name : {"first", "second"}) {
        auto* a = new TAction(&owner);
        a->ShortCut = ctrlAltF;
        a->OnExecute = [&ran, name](TObject*) { ran += name; };
        a->SetActionList(&list);
    }
    EXPECT_TRUE(list.IsShortCut(ctrlAltF));
    EXPECT_EQ(ran, "first");
    list.Actions(0)->Enabled = false;
    EXPECT_FALSE(list.IsShortCut(ctrlAltF)) << "a disabled first action keeps the key from the second";
    EXPECT_EQ(ran, "first");
}

TEST(SharedActionList, CtrlDownOpensThePullDownOfAnEditThatHasOne)
{
    TDM_Actions& m = *DM_Actions();
    TForm form(nullptr);
    auto* edit = new TJwEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(8, 8, 160, 22);
    int opened = 0;
    edit->OnPullDown = [&](TObject*, const TSetTextEvent&, const std::string&, int, int, int, int) { ++opened; };
    form.Show();
    edit->SetFocus();
    Pause(10);
    const TShortCut ctrlDown = ShortCut(VK_DOWN, ssCtrl);
    EXPECT_FALSE(m.ActionList->IsShortCut(ctrlDown)) << "no pull-down button";
    EXPECT_EQ(opened, 0);
    edit->SetBtnStyle(btnsArrowDown);
    EXPECT_TRUE(m.ActionList->IsShortCut(ctrlDown));
    EXPECT_EQ(opened, 1);
}

TEST(SharedActionList, EditActionsFindTheFocusedEdit)
{
    TDM_Actions& m = *DM_Actions();
    TForm form(nullptr);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    edit->SetText("abc");
    form.Show();
    edit->SetFocus();
    Pause(10);
    EXPECT_EQ(m.FindAction("act_EditExSelectAll"), m.act_EditExSelectAll);
    ASSERT_TRUE(EnabledAfterUpdate(m.act_EditExSelectAll));
    ASSERT_TRUE(m.ActionList->IsShortCut(ShortCut('A', ssCtrl)));
    EXPECT_EQ(edit->GetSelLength(), 3);
}

}  // namespace

// The drawing actions and the drawing window's edit actions: on the focused drawing window, and on
// the active one while the focus is in a control no action knows.
TEST(SharedActionList, DrawingActionsWorkOnTheFocusedOrTheActiveDrawingWindow)
{
    TDM_Actions& m = *DM_Actions();
    TForm form(nullptr);
    form.SetBounds(0, 0, 520, 400);
    auto* wnd = new TDrawWnd(&form);
    wnd->SetParent(&form);
    wnd->SetBounds(0, 0, 400, 300);
    auto* button = new TButton(&form);
    button->SetParent(&form);
    button->SetBounds(420, 10, 80, 24);
    TDrawWndConfig config(nullptr);
    TVectPicture picture(nullptr);
    picture.EnsureDefaultLayer();
    picture.SetCurLayer(picture.GetDefaultLayer());
    TLayer* layer = picture.GetDefaultLayer();
    layer->Add(new TLineObject(-50, -20, 50, 20));
    layer->Add(new TLineObject(-50, 20, 50, -20));
    wnd->SetDrawConfig(&config);
    wnd->SetPicture(&picture);
    form.Show();
    Application->ProcessMessages();
    wnd->SetView(-200, -150, 200, 150);
    wnd->SetFocus();
    Application->ProcessMessages();
    TDrawWnd* savedActive = GlobalDrawConfig->ActiveWindow;

    const double scale = wnd->Scale;
    ASSERT_TRUE(EnabledAfterUpdate(m.act_ViewZoomIn));
    ASSERT_TRUE(m.act_ViewZoomIn->Execute());
    EXPECT_LT(wnd->Scale, scale);
    ASSERT_TRUE(m.act_ViewZoomOut->Execute());
    EXPECT_NEAR(wnd->Scale, scale, scale * 1e-6);
    ASSERT_TRUE(m.FindAction("act_ViewZoom200")->Execute());
    EXPECT_DOUBLE_EQ(wnd->Scale, 0.5);

    // Group waits for a selection; select all, group, undo and redo go through the window.
    EXPECT_FALSE(EnabledAfterUpdate(m.act_DrawGroup));
    EXPECT_FALSE(EnabledAfterUpdate(m.act_EditExUndo));
    ASSERT_TRUE(EnabledAfterUpdate(m.act_EditExSelectAll));
    m.act_EditExSelectAll->Execute();
    ASSERT_TRUE(EnabledAfterUpdate(m.act_DrawGroup));
    m.act_DrawGroup->Execute();
    TGraphObject* first = layer->Object(0);
    ASSERT_NE(first->GetGroup(), nullptr);
    EXPECT_EQ(first->GetGroup(), layer->Object(1)->GetGroup());
    ASSERT_TRUE(EnabledAfterUpdate(m.act_EditExUndo));
    m.act_EditExUndo->Execute();
    EXPECT_EQ(first->GetGroup(), nullptr);

    // The focus on a plain button: the active drawing window takes the actions.
    button->SetFocus();
    Application->ProcessMessages();
    GlobalDrawConfig->SetActiveWindow(wnd);
    ASSERT_TRUE(EnabledAfterUpdate(m.act_EditExRedo));
    m.act_EditExRedo->Execute();
    EXPECT_NE(first->GetGroup(), nullptr);
    // No active drawing window: nothing takes them.
    GlobalDrawConfig->SetActiveWindow(nullptr);
    EXPECT_FALSE(m.act_ViewZoomIn->Execute());
    EXPECT_FALSE(m.act_EditExUndo->Execute());
    EXPECT_NE(first->GetGroup(), nullptr);
    GlobalDrawConfig->SetActiveWindow(savedActive);
    wnd->SetPicture(nullptr);
}

TEST(SharedActionList, PictureCommandsWorkOnADrawingWindowOrAPictureWindow)
{
    TDM_Actions& m = *DM_Actions();
    TForm form(nullptr);
    form.SetBounds(0, 0, 520, 400);
    auto* wnd = new TDrawWnd(&form);
    wnd->SetParent(&form);
    wnd->SetBounds(0, 0, 300, 300);
    auto* shown = new TPictureWnd(&form);
    shown->SetParent(&form);
    shown->SetBounds(320, 0, 150, 150);
    TDrawWndConfig config(nullptr);
    TVectPicture drawing(nullptr);
    drawing.EnsureDefaultLayer();
    drawing.GetDefaultLayer()->Add(new TLineObject(0, 0, 250, 0));
    TVectPicture other(nullptr);
    other.EnsureDefaultLayer();
    other.GetDefaultLayer()->Add(new TLineObject(0, 0, 0, 80));
    wnd->SetDrawConfig(&config);
    form.Show();
    Application->ProcessMessages();
    wnd->SetFocus();
    Application->ProcessMessages();
    TDrawWnd* savedActive = GlobalDrawConfig->ActiveWindow;
    GlobalDrawConfig->SetActiveWindow(wnd);

    // Without a picture there is nothing to copy or save.
    for (TCustomAction* a : {m.act_FileCopyEMFToClipboard, m.act_FileSaveDXF, m.act_FileSaveEMF})
        EXPECT_FALSE(EnabledAfterUpdate(a)) << a->GetName();
    wnd->SetPicture(&drawing);
    for (TCustomAction* a : {m.act_FileCopyEMFToClipboard, m.act_FileSaveDXF, m.act_FileSaveEMF})
        EXPECT_TRUE(EnabledAfterUpdate(a)) << a->GetName();

    // The clipboard gets the window's picture, or that of the picture window the command is for.
    const auto copiedSize = [](TCustomAction* Action, TObject* Target) {
        Clipboard()->Clear();
        if (Target)
            Action->ExecuteTarget(Target);
        else
            Action->Execute();
        TMetafile copied;
        EXPECT_TRUE(TakeMetafileFromClipboard(copied));
        return TPoint{copied.GetWidth(), copied.GetHeight()};
    };
    const TPoint fromWindow = copiedSize(m.act_FileCopyEMFToClipboard, nullptr);
    EXPECT_GT(fromWindow.X, fromWindow.Y);
    // A picture window without a picture leaves the command to the active drawing window.
    const TPoint fromEmptyPictureWindow = copiedSize(m.act_FileCopyEMFToClipboard, shown);
    EXPECT_EQ(fromEmptyPictureWindow.X, fromWindow.X);
    EXPECT_EQ(fromEmptyPictureWindow.Y, fromWindow.Y);
    shown->SetPicture(&other);
    ASSERT_TRUE(m.act_FileCopyEMFToClipboard->HandlesTarget(shown));
    const TPoint fromPictureWindow = copiedSize(m.act_FileCopyEMFToClipboard, shown);
    EXPECT_LT(fromPictureWindow.X, fromPictureWindow.Y);

    // With objects selected only they are copied.
    auto* upright = new TLineObject(0, 0, 0, 120);
    drawing.GetDefaultLayer()->Add(upright);
    drawing.SelectObject(upright, false);
    const TPoint fromSelection = copiedSize(m.act_FileCopyEMFToClipboard, nullptr);
    EXPECT_LT(fromSelection.X, fromSelection.Y);
    drawing.ClearSelection(nullptr, true);
    const TPoint fromWhole = copiedSize(m.act_FileCopyEMFToClipboard, nullptr);
    EXPECT_GT(fromWhole.X, fromWhole.Y);

    // The exports write the file chosen.
    const std::string target = TempPath("picture_action.dxf");
    std::remove(target.c_str());
    SetFileDialogRunner([&](TOpenDialog& d) {
        d.FileName = target;
        return true;
    });
    m.act_FileSaveDXF->Execute();
    SetFileDialogRunner(nullptr);
    EXPECT_NE(ReadAll(target).find("LINE"), std::string::npos);
    Clipboard()->Clear();
    GlobalDrawConfig->SetActiveWindow(savedActive);
    wnd->SetPicture(nullptr);
    shown->SetPicture(nullptr);
}
