#pragma once
// A table window on a shown form over a three-column data source, driven by real keyboard and
// mouse input.
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Messages.h"
#include "tables/Tab.h"
#include "tables/TabData.h"
#include "tables/TabDataTestUtil.h"

// Three columns; rows of "rN", N * 10 and "m"; rows are appended on request up to MaxRows.
struct TabWndForm {
    explicit TabWndForm(int rows = 30, int maxRows = 30, bool units = false)
        : Fixture(units ? std::vector<std::string>{"Name  |Value |Unit ", " -    | m    |     "}
                        : std::vector<std::string>{"Name  |Value |Unit "})
    {
        for (int r = 0; r < rows; ++r) Fixture.Body.push_back(Line(r));
        MaxRows = maxRows;
        Data = Fixture.Data.get();
        Data->OnInsRow = [this](TObject*, int32_t row, bool& ok) {
            ok = static_cast<int>(Fixture.Body.size()) < MaxRows;
            if (ok) Fixture.Body.insert(Fixture.Body.begin() + row, TabDataLine("      |      |     "));
        };
        Data->OnCheckCell = [this](TObject*, int32_t row, int32_t col, const std::string&, const std::string& cell,
                                   bool& ok) {
            Checks.push_back(std::to_string(row) + "," + std::to_string(col) + "=" + cell);
            ok = cell != "bad";
        };
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(10, 10, 420, 320);
        Tab = new TTab(Form.get());
        Tab->SetParent(Form.get());
        Tab->SetBounds(0, 0, 400, 300);
        Tab->SetColor(clWhite);
        Tab->SetTabData(Data);
        Form->Show();
        Tab->SetFocus();
        Pump();
    }
    static std::string Line(int r)
    {
        return TabDataLine(TTabDataLinePad("r" + std::to_string(r), 6) + "|" + TTabDataLinePad(std::to_string(r * 10), 6) +
                           "|m    ");
    }
    static std::string TTabDataLinePad(std::string s, size_t n)
    {
        s.resize(std::max(s.size(), n), ' ');
        return s;
    }
    static void Pump() { Pause(5); }
    void Key(uint16_t key, TShiftState shift = 0)
    {
        KeyboardKeyDown(Tab, key, shift);
        Pump();
    }
    // The middle of a cell in client pixels.
    TPoint CellPoint(int col, int row)
    {
        const int x = (col * 7 + 2 - Tab->XPos()) * Tab->CharWidth;
        return {x, Tab->GetRowTop(row) + Tab->LineHeight / 2};
    }
    void Click(TPoint p, TShiftState shift = 0)
    {
        MouseInput(Tab, WM_LBUTTONDOWN, p, shift | ssLeft);
        MouseInput(Tab, WM_LBUTTONUP, p, shift);
        Pump();
    }
    std::unique_ptr<TBitmap> Picture()
    {
        Tab->Repaint();
        auto b = std::make_unique<TBitmap>(Tab->GetWidth(), Tab->GetHeight());
        Tab->PaintTo(*b->GetCanvas(), 0, 0);
        return b;
    }
    TPoint Cursor() const { return Tab->FCursor; }

    TabDataFixture Fixture;
    int MaxRows = 30;
    TTabData* Data = nullptr;
    std::vector<std::string> Checks;
    std::unique_ptr<TForm> Form;
    TTab* Tab = nullptr;
};

