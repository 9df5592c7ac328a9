// Edits: typing and keys, the clipboard commands with one level of undo, and the frame that
// descendants narrow and click on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Spin.h"
#include "platform/gui/StdCtrls.h"

namespace {

// One input step: a character, or a key with its shift state.
struct TStep {
    char32_t Ch = 0;
    uint16_t Key = 0;
    TShiftState Shift = 0;
};
TStep Ch(char32_t c) { return {c, 0, 0}; }
TStep Key(uint16_t k, TShiftState s = 0) { return {0, k, s}; }

std::vector<TStep> Typed(const std::u32string& s)
{
    std::vector<TStep> v;
    for (char32_t c : s) v.push_back(Ch(c));
    return v;
}

struct TEditFixture : testing::Test {
    void SetUp() override
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(10, 10, 300, 120);
        Edit = new TEdit(Form.get());
        Edit->SetParent(Form.get());
        Edit->SetBounds(8, 8, 150, 21);
        Form->Show();
        Edit->SetFocus();
    }
    void Run(const std::vector<TStep>& steps)
    {
        for (const TStep& s : steps) {
            if (s.Ch) KeyboardChar(Edit, s.Ch);
            else KeyboardKeyDown(Edit, s.Key, s.Shift);
        }
    }
    std::unique_ptr<TForm> Form;
    TEdit* Edit = nullptr;
};

TEST_F(TEditFixture, TypingAndEditingKeys)
{
    struct TCase {
        const char* Name;
        std::string Start;
        std::vector<TStep> Steps;
        std::string Text;
        int SelStart;
    };
    std::vector<TCase> cases = {
        {"typed text", "", Typed(U"Łączniki 2,5"), "Łączniki 2,5", 12},
        {"backspace", "abc", {Key(VK_END), Ch(8)}, "ab", 2},
        {"backspace at the start", "abc", {Key(VK_HOME), Ch(8)}, "abc", 0},
        {"insert at home", "abc", {Key(VK_HOME), Ch(U'x')}, "xabc", 1},
        {"delete key", "abc", {Key(VK_HOME), Key(VK_DELETE)}, "bc", 0},
        {"typing replaces the selection", "abc", {Key(VK_HOME), Key(VK_RIGHT, ssShift), Key(VK_RIGHT, ssShift), Ch(U'Z')},
         "Zc", 1},
        {"return does not break a line", "ab", {Key(VK_END), Ch(13)}, "ab", 2},
        {"tab is kept as typed", "a", {Key(VK_END), Ch(9), Ch(U'b')}, "a\tb", 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Edit->SetText(c.Start);
        Edit->SetSelStart(static_cast<int>(c.Start.size()));
        Run(c.Steps);
        EXPECT_EQ(Edit->GetText(), c.Text);
        EXPECT_EQ(Edit->GetSelStart(), c.SelStart);
        EXPECT_EQ(Edit->GetSelLength(), 0);
    }
}

TEST_F(TEditFixture, MaxLengthAndReadOnlyLimitWhatTypingChanges)
{
    Edit->SetMaxLength(3);
    Run(Typed(U"abcd"));
    EXPECT_EQ(Edit->GetText(), "abc");
    Edit->SetMaxLength(0);
    Edit->SetReadOnly(true);
    Run({Ch(U'x'), Ch(8), Key(VK_DELETE)});
    Edit->Perform(WM_PASTE);
    EXPECT_EQ(Edit->Perform(WM_UNDO), 0);
    EXPECT_EQ(Edit->GetText(), "abc");
}

TEST_F(TEditFixture, ClipboardCommandsAndOneLevelOfUndo)
{
    Edit->SetText("hello world");
    EXPECT_FALSE(Edit->GetModified());
    EXPECT_FALSE(Edit->CanUndo());
    Edit->Perform(EM_SETSEL, 0, 5);
    EXPECT_EQ(Edit->GetSelText(), "hello");
    Edit->CopyToClipboard();
    Edit->SetSelStart(11);
    Edit->PasteFromClipboard();
    EXPECT_EQ(Edit->GetText(), "hello worldhello");
    EXPECT_TRUE(Edit->GetModified());
    EXPECT_EQ(Edit->Perform(EM_CANUNDO), 1);

    // Undo takes the paste back; undoing again puts it in again.
    Edit->Undo();
    EXPECT_EQ(Edit->GetText(), "hello world");
    Edit->Undo();
    EXPECT_EQ(Edit->GetText(), "hello worldhello");

    // A run of typing is one step.
    Edit->SetText("ab");
    Edit->SetSelStart(2);
    Run(Typed(U"cde"));
    Edit->Undo();
    EXPECT_EQ(Edit->GetText(), "ab");

    // Cut leaves the selection on the clipboard; Ctrl+V and Ctrl+Z as characters do the same.
    Edit->SetText("one two");
    Edit->Perform(EM_SETSEL, 3, 7);
    Edit->CutToClipboard();
    EXPECT_EQ(Edit->GetText(), "one");
    Run({Key(VK_HOME), Ch(22)});
    EXPECT_EQ(Edit->GetText(), " twoone");
    Run({Ch(26)});
    EXPECT_EQ(Edit->GetText(), "one");

    // Setting the text by the program forgets the undo and the modified state.
    Edit->SetText("x");
    EXPECT_FALSE(Edit->CanUndo());
    EXPECT_FALSE(Edit->GetModified());
}

TEST_F(TEditFixture, ChangeFiresOnceForEveryChangeOfText)
{
    int changes = 0;
    Edit->OnChange = [&](TObject*) { ++changes; };
    Edit->SetText("a");
    Edit->SetText("a");
    Run({Key(VK_END), Ch(U'b'), Ch(8)});
    Edit->SelectAll();
    Edit->ClearSelection();
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(Edit->GetText(), "");
}

// An edit that keeps a button of 17 pixels in its frame at the right, as the program's edits do.
class TButtonEdit : public TEdit {
public:
    using TEdit::TEdit;
    std::vector<std::string> Log;
    void Dispatch(TMessage& m) override
    {
        switch (m.Msg) {
        case WM_NCCALCSIZE:
            TEdit::Dispatch(m);
            reinterpret_cast<TRect*>(m.LParam)->Right -= 17;
            return;
        case WM_NCLBUTTONDOWN:
            Log.push_back("nc down " + std::to_string(m.WParam));
            return;
        case WM_NCPAINT: {
            TEdit::Dispatch(m);
            auto* c = reinterpret_cast<TCanvas*>(m.LParam);
            c->Brush->SetColor(clBlue);
            c->FillRect(Rect(GetWidth() - 19, 2, GetWidth() - 2, GetHeight() - 2));
            return;
        }
        case WM_LBUTTONDOWN:
            Log.push_back("client down " + std::to_string(MessagePos(m).X));
            break;
        default: break;
        }
        TEdit::Dispatch(m);
    }
};

TEST(EditFrame, NarrowedClientAreaRoutesClicksOnTheFrameAndPaintsIt)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 80);
    auto* e = new TButtonEdit(&form);
    e->SetParent(&form);
    e->SetBounds(10, 10, 120, 22);
    EXPECT_EQ(e->ClientWidth(), 120 - 4 - 17);
    EXPECT_EQ(e->ClientHeight(), 22 - 4);
    const TPoint o = e->ClientOrigin();
    const TPoint w = form.ClientOrigin();
    EXPECT_EQ(o.X, w.X + 12);
    EXPECT_EQ(o.Y, w.Y + 12);

    form.Show();
    MouseInput(e, WM_LBUTTONDOWN, {20, 5}, 0);
    MouseInput(e, WM_LBUTTONUP, {20, 5}, 0);
    MouseInput(e, WM_LBUTTONDOWN, {e->ClientWidth() + 5, 5}, 0);
    ASSERT_EQ(e->Log.size(), 2u);
    EXPECT_EQ(e->Log[0], "client down 20");
    EXPECT_EQ(e->Log[1], "nc down " + std::to_string(HTNOWHERE));

    e->SetColor(clYellow);
    // The whole window, frame included.
    TBitmap bmp(e->GetWidth(), e->GetHeight());
    e->PaintTo(*bmp.GetCanvas(), 0, 0);
    EXPECT_EQ(bmp.GetPixel(110, 11), clBlue);
    EXPECT_EQ(bmp.GetPixel(50, 11), clYellow);
    EXPECT_NE(bmp.GetPixel(0, 0), clYellow);
}

TEST(SpinButton, ClickOnAHalfStepsThatWayAndFocusesItsControl)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 200, 80);
    auto* edit = new TEdit(&form);
    edit->SetParent(&form);
    auto* other = new TEdit(&form);
    other->SetParent(&form);
    other->SetTop(40);
    auto* spin = new TSpinButton(&form);
    spin->SetParent(&form);
    spin->SetBounds(130, 0, 15, 20);
    spin->FocusControl = edit;
    form.Show();
    other->SetFocus();
    std::string log;
    spin->OnUpClick = [&](TObject*) { log += "u"; };
    spin->OnDownClick = [&](TObject*) { log += "d"; };
    for (int y : {3, 15}) {
        MouseInput(spin, WM_LBUTTONDOWN, {5, y}, 0);
        MouseInput(spin, WM_LBUTTONUP, {5, y}, 0);
    }
    // Released away from the half: no step.
    MouseInput(spin, WM_LBUTTONDOWN, {5, 3}, 0);
    MouseInput(spin, WM_LBUTTONUP, {5, 15}, 0);
    EXPECT_EQ(log, "ud");
    EXPECT_TRUE(edit->Focused());
}

TEST(Memo, ReturnBreaksTheLineEvenWithADefaultButton)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 300, 200);
    auto* memo = new TMemo(&form);
    memo->SetParent(&form);
    memo->SetBounds(8, 8, 200, 80);
    auto* ok = new TButton(&form);
    ok->SetParent(&form);
    ok->SetTop(100);
    ok->SetDefault(true);
    int clicks = 0;
    ok->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    memo->SetFocus();
    for (char32_t c : std::u32string(U"ab")) KeyboardChar(memo, c);
    KeyboardKeyDown(memo, VK_RETURN, 0);
    KeyboardChar(memo, U'\r');
    KeyboardChar(memo, U'c');
    EXPECT_EQ(memo->GetText(), "ab\nc");
    EXPECT_EQ(clicks, 0);
    // Tab moves on unless the memo wants it.
    KeyboardChar(memo, U'\t');
    EXPECT_EQ(memo->GetText(), "ab\nc");
    memo->WantTabs = true;
    KeyboardChar(memo, U'\t');
    EXPECT_EQ(memo->GetText(), "ab\nc\t");
}

} // namespace
