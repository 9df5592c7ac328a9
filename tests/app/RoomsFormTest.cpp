// The rooms form, opened through the project document's rooms command and driven by keyboard
// input into its table.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/FDogol.h"
#include "app/Services.h"
#include "app/FormSteps.h"
#include "app/Fpom.h"
#include "app/PanelClicks.h"
#include "common/TestUtil.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "foundation/MsgBox.h"
#include "model/Dane.h"
#include "model/ShellServices.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Utf8.h"
#include "tables/FPullList.h"
#include "tables/Tab16.h"
#include "tables/TabEdit16.h"

namespace {

using TRoomsStep = TFormStep<TFDPom>;

// Runs the project's rooms command; a form still open after the last step is closed with OK.
void RoomsRun(TDane& project, TErrorItem16* error, const std::vector<TRoomsStep>& steps)
{
    RunFormSteps<TFDPom>(steps, [](TFDPom& f) { f.Btn_Ok->Click(); }, [&] { project.EditRooms(nullptr, error); });
}

// Types over what the open cell editor holds and leaves it with the key.
void RoomsTypeIntoEditor(TFDPom& form, const std::string& text, uint16_t leave)
{
    TTabEdit16* e = form.Tab->GetEditor();
    ASSERT_NE(e, nullptr);
    e->SetSelection(0, 64);
    KeyboardKeyDown(e, VK_DELETE, 0);
    for (char32_t c : Utf8Decode(text)) KeyboardChar(e, c);
    KeyboardKeyDown(e, leave, 0);
    Pause(5);
}

// Types into the cell and presses Return.
void RoomsTypeCell(TFDPom& form, int col, int row, const std::string& text)
{
    form.Tab->SetFocus();
    form.Tab->MoveCursor({col, row}, true);
    Pause(5);
    RoomsTypeIntoEditor(form, text, VK_RETURN);
}

TPom* AddRoom(THvVectPicture& picture, const std::string& symbol, int16_t temperature)
{
    auto* room = new TPom();
    room->Symbol = symbol;
    room->DesignTemperature = temperature;
    picture.RoomList->Insert(room);
    return room;
}

class RoomsFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallServices();
        FPicture = FProject.CurrentPicture;
        ASSERT_NE(FPicture, nullptr);
        FA1 = AddRoom(*FPicture, "A1", 20);
        FB3 = AddRoom(*FPicture, "B3", 16);
        FC7 = AddRoom(*FPicture, "C7", 24);
        FLogStart = SilentLogText().size();
    }
    std::string Log() const { return SilentLogText().substr(FLogStart); }

    TDane FProject;
    THvVectPicture* FPicture = nullptr;
    TPom* FA1 = nullptr;
    TPom* FB3 = nullptr;
    TPom* FC7 = nullptr;
    size_t FLogStart = 0;
};

TEST_F(RoomsFormTest, CellsAreCheckedAndStoredAsTheRoomHoldsThem)
{
    const struct {
        int col;
        const char* typed;
        bool taken;
        const char* message;  // a part of the message shown, or empty
    } cases[] = {
        {0, "p12", true, ""},
        {0, "b3", false, "символом b3."},
        {1, "55.5", false, "-60 .. 55"},
        {1, "-60", true, ""},
        {1, "", true, ""},
        {1, "abc", false, "'abc' не является числом"},
        {2, "12,5", true, ""},
        {3, "-1", false, "0 .. 999999 Вт"},
        {3, "13,5", true, ""},
        {4, "Кухня", true, ""},
    };
    std::vector<std::string> lines;
    bool modifiedBefore = true;
    RoomsRun(FProject, nullptr, {[&](TFDPom& f) {
        modifiedBefore = FProject.Modified;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.typed));
            const size_t logStart = SilentLogText().size();
            RoomsTypeCell(f, c.col, 0, c.typed);
            const std::string log = SilentLogText().substr(logStart);
            if (*c.message) EXPECT_NE(log.find(c.message), std::string::npos) << log;
            else EXPECT_TRUE(log.empty()) << log;
            // A refused cell keeps its editor open.
            if (!c.taken) {
                EXPECT_NE(f.Tab->GetEditor(), nullptr);
                f.Tab->HideEditor();
            }
        }
        // Seven digits do not fit the cell; pasted they are refused.
        const size_t logStart = SilentLogText().size();
        EXPECT_FALSE(f.Tab->PutCellText(1, 2, U"1000000"));
        EXPECT_NE(SilentLogText().find("0 .. 999999 Вт", logStart), std::string::npos);
        std::string line;
        f.TabDataGetLine(0, line);
        lines.push_back(line);
        f.TabDataGetLine(1, line);
        lines.push_back(line);
    }});
    EXPECT_FALSE(modifiedBefore);
    EXPECT_EQ(FA1->Symbol, "P12");
    EXPECT_EQ(FA1->DesignTemperature, EmptySmallInt) << "the empty cell after -60";
    EXPECT_EQ(FA1->HeatLoss, 12) << "12.5 goes to the even neighbour";
    EXPECT_EQ(FA1->HeatGains, 14);
    EXPECT_EQ(FA1->Description, "Кухня");
    EXPECT_EQ(FB3->Symbol, "B3");
    EXPECT_TRUE(FProject.Modified);
    ASSERT_EQ(lines.size(), 2u);
    // The empty temperature shows blanks.
    EXPECT_EQ(lines[0].substr(0, 17), "     P12¦     ¦");
    EXPECT_EQ(lines[1].substr(0, 17), "      B3¦   16¦");
}

// A refused cell left with Return as the keyboard gives it shows one box, with its message; the
// cell keeps its editor and the room its value.
TEST_F(RoomsFormTest, ARefusedCellShowsOneBoxWithItsMessage)
{
    const struct {
        int col;
        const char* typed;
        const char* message;
    } cases[] = {
        {0, "B3", "В данных уже введено помещение с символом B3."},
        {1, "99", "Температура помещения должна соответствовать диапазону -60 .. 55 ."},
        {2, "ABC", "Введенная величина 'ABC' не является числом"},
    };
    const bool silent = SilentMode;
    SilentMode = false;
    RoomsRun(FProject, nullptr, {[&](TFDPom& f) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.typed);
            f.Tab->SetFocus();
            f.Tab->MoveCursor({c.col, 0}, true);
            Pause(5);
            TTabEdit16* e = f.Tab->GetEditor();
            ASSERT_NE(e, nullptr);
            e->SetSelection(0, 64);
            KeyboardKeyDown(e, VK_DELETE, 0);
            for (char32_t ch : Utf8Decode(c.typed)) KeyboardChar(e, ch);
            // The box runs the message loop as a shown one does, then is answered OK.
            std::vector<std::string> boxes;
            SetSystemMessageBoxHandler([&](const std::string& text, const std::string&, uint32_t) {
                boxes.push_back(text);
                for (int i = 0; i < 3; ++i) Application->ProcessMessages();
                return IDOK;
            });
            SendKeyEvent(e, VK_RETURN);
            Pause(50);
            SetSystemMessageBoxHandler(nullptr);
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_NE(boxes[0].find(c.message), std::string::npos) << boxes[0];
            EXPECT_EQ(f.Tab->GetEditor(), e) << "the refused cell keeps its editor";
            f.Tab->HideEditor();
        }
    }});
    SilentMode = silent;
    EXPECT_EQ(FA1->Symbol, "A1");
    EXPECT_EQ(FA1->DesignTemperature, 20);
}

TEST_F(RoomsFormTest, AnErrorEntrySelectsItsRoom)
{
    TErrorItem16 error(35, -1, 0, 2, 0);
    error.Name1 = "B3";
    TTabPos16 cursor{-1, -1};
    RoomsRun(FProject, &error, {[&](TFDPom& f) {
        cursor = f.Tab->GetCursor();
        TBitmap shot(f.ClientWidth(), f.ClientHeight());
        f.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("app-rooms.png"));
    }});
    EXPECT_EQ(cursor.Row, 1);
    EXPECT_EQ(error.Row, 1);
}

TEST_F(RoomsFormTest, EscapeCancelsInTheTableAndClosesElsewhere)
{
    int closedWith = -1, closedElsewhereWith = -1, afterTyping = -1;
    bool tableFocused = false;
    int width = 0, height = 0;
    std::string cellAfterEscape;
    RoomsRun(FProject, nullptr, {[&](TFDPom& f) {
        f.SetBounds(f.GetLeft(), f.GetTop(), 300, 200);
        width = f.GetWidth();
        height = f.GetHeight();
        f.Tab->SetFocus();
        tableFocused = f.GetActiveControl() == f.Tab || f.GetActiveControl() == f.Tab->GetEditor();
        // What was typed into a cell goes first; the form stays.
        f.Tab->MoveCursor({1, 0}, true);
        Pause(5);
        TTabEdit16* e = f.Tab->GetEditor();
        ASSERT_NE(e, nullptr);
        KeyboardChar(e, U'9');
        SendKeyEvent(e, VK_ESCAPE);
        afterTyping = f.GetModalResult();
        cellAfterEscape = e->GetText();
        SendKeyEvent(f.Tab, VK_ESCAPE);
        closedWith = f.GetModalResult();
        f.SetModalResult(mrNone);
        f.EDTqvFile->SetFocus();
        SendKeyEvent(f.EDTqvFile, VK_ESCAPE);
        closedElsewhereWith = f.GetModalResult();
    }});
    EXPECT_EQ(closedElsewhereWith, mrOk);
    EXPECT_TRUE(tableFocused);
    EXPECT_EQ(afterTyping, mrNone);
    EXPECT_EQ(cellAfterEscape, "   20");
    EXPECT_EQ(FA1->DesignTemperature, 20);
    EXPECT_EQ(closedWith, mrCancel);
    EXPECT_GE(width, 587);
    EXPECT_GE(height, 381);
}

// A room is typed in from the keyboard: Tab goes from cell to cell with the editor open.
TEST_F(RoomsFormTest, TabMovesFromCellToCell)
{
    std::vector<TTabPos16> visited;
    std::string unitsHeader, temperatureHint;
    RoomsRun(FProject, nullptr, {[&](TFDPom& f) {
        unitsHeader = f.TabData_Pomieszczenia->GetHeaderLine(1);
        f.TabData_Pomieszczenia->GetCellHint(0, 1, temperatureHint, "");
        f.Tab->SetFocus();
        f.Tab->MoveCursor({0, 1}, true);
        Pause(5);
        for (const char* typed : {"D4", "18", "1500"}) {
            RoomsTypeIntoEditor(f, typed, VK_TAB);
            visited.push_back(f.Tab->GetCursor());
        }
        EXPECT_TRUE(f.Tab->Focused() || f.Tab->GetEditor()) << "the table keeps the focus";
    }});
    ASSERT_EQ(visited.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(visited[i].Col, i + 1) << i;
        EXPECT_EQ(visited[i].Row, 1) << i;
    }
    EXPECT_EQ(FB3->Symbol, "D4");
    EXPECT_EQ(FB3->DesignTemperature, 18);
    EXPECT_EQ(FB3->HeatLoss, 1500);
    EXPECT_NE(unitsHeader.find("[°C]"), std::string::npos) << unitsHeader;
    EXPECT_NE(temperatureHint.find("[°C]"), std::string::npos) << temperatureHint;
}

TEST_F(RoomsFormTest, TheFormOpensAgainAtItsLastSize)
{
    RoomsRun(FProject, nullptr, {[](TFDPom& f) { f.SetBounds(f.GetLeft(), f.GetTop(), 700, 480); }});
    int width = 0, height = 0;
    RoomsRun(FProject, nullptr, {[&](TFDPom& f) {
        width = f.GetWidth();
        height = f.GetHeight();
    }});
    EXPECT_EQ(width, 700);
    EXPECT_EQ(height, 480);
}

// The temperature and description cells pull down their lists with a real click on the editor's
// button; a chosen line goes through the cell's check into the room. A changed symbol marks the
// room as changed, an unchanged one does not.
TEST_F(RoomsFormTest, ListsFillTheCellsAndAChangedSymbolIsMarked)
{
    const auto pullDownAndChoose = [](TFDPom& f, int col, intptr_t line) {
        f.Tab->SetFocus();
        f.Tab->MoveCursor({col, 0}, true);
        Pause(5);
        TTabEdit16* e = f.Tab->GetEditor();
        ASSERT_NE(e, nullptr);
        ClickEditorButton(e);
        Pause(5);
        ASSERT_TRUE(ClickPanelTag(VisiblePanel<TFPullDownlist>(f.Tab), line));
        Pause(5);
    };
    RoomsRun(FProject, nullptr, {[&](TFDPom& f) {
        pullDownAndChoose(f, 1, 3);
        pullDownAndChoose(f, 4, 2);
        RoomsTypeCell(f, 0, 1, "b3");
        RoomsTypeCell(f, 0, 2, "C8");
    }});
    EXPECT_EQ(FA1->DesignTemperature, 16);
    EXPECT_EQ(FA1->Description, "Спальня");
    EXPECT_EQ(FA1->Imported, 0);
    EXPECT_EQ(FB3->Imported, 0) << "the same symbol typed again";
    EXPECT_EQ(FC7->Symbol, "C8");
    EXPECT_EQ(FC7->Imported, 1);
}

}  // namespace
