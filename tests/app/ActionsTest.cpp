// The edit actions on the focused control, the action that mirrors another one, and the layers
// and labels actions of a drawing window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Actions.h"
#include "app/FormSteps.h"
#include "common/TestUtil.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "datafw/ViewFormat.h"
#include "graph/DrawWnd.h"
#include "graph/VectPicture.h"
#include "printing/PrintForms.h"
#include "printing/VectPicturesPlotData.h"
#include "tables/TabEdit.h"
#include "tables/TabRecordTestUtil.h"
#include "tables/TabWndTestUtil.h"

namespace {

// One instance of each edit action, as the shared list holds them.
struct TEditActions {
    TComponent owner{nullptr};
    TEditExCopy* copy = new TEditExCopy(&owner);
    TEditExCut* cut = new TEditExCut(&owner);
    TEditExPaste* paste = new TEditExPaste(&owner);
    TEditExDelete* del = new TEditExDelete(&owner);
    TEditExUndo* undo = new TEditExUndo(&owner);
    TEditExRedo* redo = new TEditExRedo(&owner);
    TEditExReplace* replace = new TEditExReplace(&owner);
    TEditExSearch* search = new TEditExSearch(&owner);
    TEditExInsRow* insRow = new TEditExInsRow(&owner);
    TEditExSelectAll* selectAll = new TEditExSelectAll(&owner);

    // The state after an update for the focused control; a letter per action, "-" when off,
    // "?" when the action does not take the control.
    std::string States()
    {
        std::string s;
        for (TCustomAction* a : std::initializer_list<TCustomAction*>{copy, cut, paste, del, undo, redo, replace, search}) {
            a->Enabled = true;
            s += !a->Update() ? '?' : a->Enabled ? '+' : '-';
        }
        return s;
    }
};

// A shown form with the control focused.
struct TFocusForm {
    std::unique_ptr<TForm> form = std::make_unique<TForm>(nullptr);
    template <class T>
    T* Add()
    {
        auto* c = new T(form.get());
        c->SetParent(form.get());
        c->SetBounds(8, 8 + 30 * form->ControlCount(), 160, 22);
        return c;
    }
    void Focus(TWinControl* c)
    {
        form->Show();
        c->SetFocus();
        Pause(10);
        ASSERT_EQ(Screen->ActiveControl(), c);
    }
};

TEST(EditActions, StateFollowsTheFocusedControl)
{
    // Order of the states: copy, cut, paste, delete, undo, redo, replace, search.
    Clipboard()->SetAsText("clip");
    TEditActions actions;
    {
        TFocusForm f;
        auto* list = f.Add<TComboBox>();
        list->SetStyle(csDropDownList);
        list->Items->Add("one");
        list->SetItemIndex(0);
        f.Focus(list);
        EXPECT_EQ(actions.States(), "-----?--") << "a drop-down list takes no paste";
    }
    {
        TFocusForm f;
        auto* combo = f.Add<TComboBox>();
        combo->SetStyle(csDropDown);
        combo->SetText("editable");
        f.Focus(combo);
        EXPECT_EQ(actions.States(), "--+--?--") << "no selection: only paste";
        combo->Perform(EM_SETSEL, 0, 4);
        EXPECT_EQ(actions.States(), "++++-?--") << "a selection: copy, cut and delete";
        ASSERT_TRUE(actions.cut->Execute());
        EXPECT_EQ(Clipboard()->GetAsText(), "edit");
        EXPECT_EQ(combo->GetText(), "able");
        actions.undo->Update();
        EXPECT_TRUE(actions.undo->Enabled) << "the combo box's edit can undo the cut";
    }
    {
        TFocusForm f;
        auto* edit = f.Add<TEdit>();
        edit->SetText("text");
        edit->SetReadOnly(true);
        f.Focus(edit);
        edit->Perform(EM_SETSEL, 0, 2);
        EXPECT_EQ(actions.States(), "+----?--") << "a read-only edit: copy only";
        actions.selectAll->Update();
        ASSERT_TRUE(actions.selectAll->Enabled);
        actions.selectAll->Execute();
        EXPECT_EQ(edit->GetSelLength(), 4);
    }
    {
        TFocusForm f;
        auto* button = f.Add<TButton>();
        f.Focus(button);
        // Nothing takes a button: the actions keep the state they had.
        actions.copy->Enabled = false;
        EXPECT_FALSE(actions.copy->Update());
        EXPECT_FALSE(actions.copy->Enabled);
        EXPECT_FALSE(actions.copy->Execute());
    }
}

TEST(EditActions, ReadOnlyCellEditor)
{
    Clipboard()->SetAsText("clip");
    TEditActions actions;
    TabWndForm f(3, 3);
    f.Fixture.Body[0] = TabDataLine("%Rabc   |1     |m    ");
    f.Tab->HideEditor();
    f.Tab->ShowEditor();
    TTabEdit* editor = f.Tab->GetEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->GetReadOnly());
    ASSERT_EQ(Screen->ActiveControl(), editor);
    SendMessage(editor, EM_SETSEL, 0, 0);
    EXPECT_EQ(actions.States(), "-------+") << "cut, delete, paste and replace off; search on";
    SendMessage(editor, EM_SETSEL, 0, 3);
    EXPECT_EQ(actions.States().substr(0, 4), "+---") << "copy follows the selection";
    ASSERT_TRUE(actions.copy->Execute());
    EXPECT_EQ(Clipboard()->GetAsText(), "abc");
}

TEST(EditActions, TablesWithAndWithoutLinesAndRedo)
{
    TEditActions actions;
    {
        TabWndForm empty(0, 0);
        empty.Tab->SetFocus();
        Pause(10);
        TWinControl* focused = Screen->ActiveControl();
        ASSERT_TRUE(focused == empty.Tab || focused == empty.Tab->GetEditor());
        actions.search->Update();
        actions.replace->Update();
        EXPECT_FALSE(actions.search->Enabled) << "no line to search";
        EXPECT_FALSE(actions.replace->Enabled);
    }
    TabRecordFixture f(3);
    f.Data->SetRedoEnabled(true);
    f.ShowWindow();
    f.Window->SetFocus();
    Pause(10);
    actions.search->Update();
    actions.replace->Update();
    EXPECT_TRUE(actions.search->Enabled);
    EXPECT_TRUE(actions.replace->Enabled);
    actions.redo->Update();
    EXPECT_FALSE(actions.redo->Enabled) << "no redo step yet";

    // Insert a line, undo it: now there is a step to redo.
    f.Window->MoveCursor({0, 1}, false);
    actions.insRow->Update();
    ASSERT_TRUE(actions.insRow->Enabled);
    ASSERT_TRUE(actions.insRow->Execute());
    Pause(10);
    EXPECT_EQ(f.Rows.size(), 4u);
    actions.undo->Update();
    ASSERT_TRUE(actions.undo->Enabled);
    ASSERT_TRUE(actions.undo->Execute());
    Pause(10);
    EXPECT_EQ(f.Rows.size(), 3u);
    actions.redo->Update();
    ASSERT_TRUE(actions.redo->Enabled);
    ASSERT_TRUE(actions.redo->Execute());
    Pause(10);
    EXPECT_EQ(f.Rows.size(), 4u) << "redo is command 4045 to the table";
}

TEST(JwAction, MirrorsTheLinkedAction)
{
    TComponent owner(nullptr);
    auto* source = new TAction(&owner);
    source->Caption = "Linked";
    source->Hint = "Its hint";
    source->ShortCut = 0x4000 | 'K';
    source->HelpContext = 77;
    int runs = 0;
    source->OnExecute = [&](TObject*) { ++runs; };

    auto* own = new TJwAction(&owner);
    own->Caption = "Own";
    own->SetAction(source);
    // Linking copies the whole state.
    EXPECT_EQ(own->Caption, "Linked");
    EXPECT_EQ(own->ShortCut, source->ShortCut);
    EXPECT_EQ(own->HelpContext, 77);
    EXPECT_TRUE(own->Execute());
    EXPECT_EQ(runs, 1);

    // A change reaches only the properties that are still empty.
    own->Caption = "Mine";
    own->Hint.clear();
    source->Caption = "Changed";
    source->Hint = "New hint";
    source->Changed();
    EXPECT_EQ(own->Caption, "Mine");
    EXPECT_EQ(own->Hint, "New hint");
    own->Caption.clear();
    source->Changed();
    EXPECT_EQ(own->Caption, "Changed");

    // Freeing the linked action unlinks it.
    delete source;
    EXPECT_EQ(own->GetAction(), nullptr);
    own->Caption.clear();
    EXPECT_NO_THROW(own->ActionChanged());
    EXPECT_EQ(own->Caption, "");
}

}  // namespace

TEST(TableActions, PrintAndSpreadsheetExportOpenTheirFormsOnTheFocusedTable)
{
    TTabPrint print(nullptr);
    TExcelExportAction excel(nullptr);
    TFocusForm other;
    TEdit* edit = other.Add<TEdit>();
    other.Focus(edit);
    EXPECT_TRUE(print.Update()) << "print takes an edit as the other edit actions do";
    EXPECT_FALSE(print.Enabled) << "an edit has no table";
    EXPECT_FALSE(excel.Update()) << "the export takes tables only";
    other.form->Hide();

    TabRecordFixture f(3);
    f.Data->TabTitle = "!BТрубы";
    f.ShowWindow();
    f.Window->SetFocus();
    Pause(10);
    for (TCustomAction* a : {static_cast<TCustomAction*>(&print), static_cast<TCustomAction*>(&excel)}) {
        ASSERT_TRUE(a->Update());
        EXPECT_TRUE(a->Enabled);
    }
    // Without a printer driver the print says so; the export needs none.
    const bool saved = NoPrinter;
    NoPrinter = true;
    const auto boxes = AnswerMessageBoxes(mrOk, [&] { EXPECT_TRUE(print.Execute()); });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(LoadStr(2944).substr(0, 20)), std::string::npos);
    NoPrinter = false;
    TCustomTabData* printed = nullptr;
    std::string header;
    RunFormSteps<TF_PrintPrev>({[&](TF_PrintPrev& p) {
                                   printed = p.GetPrintData().TabSource;
                                   header = p.GetPrintData().GetHeader();
                                   p.Close();
                               }},
                               [](TF_PrintPrev& p) { p.Close(); }, [&] { print.Execute(); });
    EXPECT_EQ(printed, f.Data);
    EXPECT_EQ(header, "Трубы");
    NoPrinter = true;
    TCustomTabData* exported = nullptr;
    RunFormSteps<TF_ExcelExport>({[&](TF_ExcelExport& x) {
                                     exported = x.GetPrintData().TabSource;
                                     x.Close();
                                 }},
                                 [](TF_ExcelExport& x) { x.Close(); }, [&] { excel.Execute(); });
    NoPrinter = saved;
    EXPECT_EQ(exported, f.Data);
}

// The layers and labels actions on a drawing window: enabled where the window's picture or the
// plot data it is plotted with edits them, and running that editing.
TEST(DrawActions, LayersAndLabelsOfTheWindowsPictureOrItsPlotData)
{
    TVectPicture picture;
    TVectPicturesPlotData data;
    TForm form(nullptr);
    auto* wnd = new TDrawWnd(&form);
    wnd->SetParent(&form);
    wnd->SetPicture(&picture);
    TComponent owner(nullptr);
    auto* layers = new TDrawEditLayers(&owner);
    auto* labels = new TDrawEditLabels(&owner);
    std::vector<std::string> calls;
    struct {
        const char* Label;
        bool PictureEdits, DataEdits;
        std::vector<std::string> Calls;
    } cases[] = {
        {"nothing edits them", false, false, {}},
        {"the picture's own editing", true, false, {"picture's layers", "picture's labels"}},
        {"its plot data's", false, true, {"data's layers", "data's labels"}},
        {"the picture first", true, true, {"picture's layers", "picture's labels"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Label);
        // Each handler notes itself and takes the editing over.
        picture.OnEditLayers = nullptr;
        picture.OnEditLabels = nullptr;
        if (c.PictureEdits) {
            picture.OnEditLayers = [&](TVectPicture*, const std::string&, int32_t, bool& UseDefaultProc, TLayer*&) {
                calls.push_back("picture's layers");
                UseDefaultProc = false;
            };
            picture.OnEditLabels = [&](TVectPicture*, TCustomLabelObject*, bool& UseDefaultProc) {
                calls.push_back("picture's labels");
                UseDefaultProc = false;
            };
        }
        data.OnEditLayers = [&](TObject*, const std::string&, int32_t, bool& UseDefaultProc, TLayer*&) {
            calls.push_back("data's layers");
            UseDefaultProc = false;
        };
        data.OnEditLabels = [&](TObject*, TComponent*, bool& UseDefaultProc) {
            calls.push_back("data's labels");
            UseDefaultProc = false;
        };
        picture.SetPlotData(c.DataEdits ? &data : nullptr);
        const bool enabled = c.PictureEdits || c.DataEdits;
        for (TDrawAction* a : {static_cast<TDrawAction*>(layers), static_cast<TDrawAction*>(labels)}) {
            EXPECT_TRUE(a->HandlesTarget(wnd));
            a->Enabled = !enabled;
            a->UpdateTarget(wnd);
            EXPECT_EQ(a->Enabled, enabled);
        }
        calls.clear();
        layers->ExecuteTarget(wnd);
        labels->ExecuteTarget(wnd);
        EXPECT_EQ(calls, c.Calls);
    }
    picture.SetPlotData(nullptr);
    wnd->SetPicture(nullptr);
}
