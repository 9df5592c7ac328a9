#pragma once
// An owner of an older table as the program's forms are: it keeps rows of cell texts, delivers
// each row as one padded line, stores checked cells, and accepts or refuses rows; and a shown
// form with the table window on it.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab16.h"
#include "tables/TabEdit16.h"

// An object bound to a cell.
class TTab16Tag : public TObject {
public:
    explicit TTab16Tag(std::string name) : Name(std::move(name)) {}
    std::string Name;
};

struct TTab16Model {
    std::vector<int> Widths{6, 8, 5};
    // Per column: "" or a cell code such as "%R".
    std::vector<std::string> Codes{"", "", ""};
    std::vector<std::vector<std::string>> Rows;
    // Rows it accepts to hold at most (-1: any number).
    int MaxRows = -1;
    bool AcceptDelete = true;
    // Cell texts that OnCheckCell refuses (compared as typed, trimmed).
    std::vector<std::string> Refused;
    // What OnCheckCell got: "row,col=ORG/UPPER".
    std::vector<std::string> Checks;
    std::vector<uint8_t> MultiLine;
    // Objects bound to cells, by "row,col".
    std::vector<std::pair<std::string, std::unique_ptr<TObject>>> Objects;

    static std::string Pad(const std::string& s, int w)
    {
        std::u32string t = Utf8Decode(s);
        if (static_cast<int>(t.size()) < w) t.append(static_cast<size_t>(w - static_cast<int>(t.size())), U' ');
        return Utf8Encode(t);
    }
    std::string Header() const
    {
        std::string h;
        const char* names[] = {"Name", "Value", "Unit", "Extra", "More"};
        for (size_t c = 0; c < Widths.size(); ++c) {
            if (c) h += "\u00A6";
            h += Pad(names[c % 5], Widths[c]);
        }
        return h;
    }
    std::string Line(int r) const
    {
        std::string l;
        for (size_t c = 0; c < Widths.size(); ++c) {
            if (c) l += "\u00A6";
            l += Codes[c] + Pad(Rows[static_cast<size_t>(r)][c], Widths[c]);
        }
        return l;
    }
    std::string Cell(int r, int c) const { return Rows.at(static_cast<size_t>(r)).at(static_cast<size_t>(c)); }
    void Fill(int n)
    {
        Rows.clear();
        for (int r = 0; r < n; ++r)
            Rows.push_back({"r" + std::to_string(r), std::to_string(r * 10), "m"});
    }
    std::vector<std::string> EmptyRow() const { return std::vector<std::string>(Widths.size()); }

    void Attach(TTabData16& d)
    {
        d.SetHeaderLines({Header()});
        d.LoadFromStrings();
        d.OnGetCount = [this](TObject*, int32_t& n) { n = static_cast<int32_t>(Rows.size()); };
        d.OnGetLine = [this](TObject*, int32_t r, std::string& line) {
            if (r >= 0 && r < static_cast<int32_t>(Rows.size())) line = Line(r);
        };
        d.OnCheckCell = [this](TObject*, int32_t r, int32_t c, const std::string& upper, const std::string& org,
                               bool& ok) {
            Checks.push_back(std::to_string(r) + "," + std::to_string(c) + "=" + org + "/" + upper);
            for (const std::string& x : Refused)
                if (x == org) ok = false;
            if (ok && r < static_cast<int32_t>(Rows.size()) && c < static_cast<int32_t>(Widths.size()))
                Rows[static_cast<size_t>(r)][static_cast<size_t>(c)] = org;
        };
        d.OnInsRow = [this](TObject*, int32_t r, bool& ok) {
            if (MaxRows >= 0 && static_cast<int>(Rows.size()) >= MaxRows) return;
            Rows.insert(Rows.begin() + r, EmptyRow());
            ok = true;
        };
        d.OnDelRow = [this](TObject*, int32_t r, bool& ok) {
            if (!AcceptDelete) return;
            Rows.erase(Rows.begin() + r);
            ok = true;
        };
        d.OnMultiLine = [this](TObject*, uint8_t t) { MultiLine.push_back(t); };
    }
    void BindObjects(TTabData16& d)
    {
        d.OnGetObject = [this](TObject*, int32_t r, int32_t c, std::unique_ptr<TObject>& o) {
            const std::string key = std::to_string(r) + "," + std::to_string(c);
            for (auto& p : Objects)
                if (p.first == key && p.second)
                    o = std::make_unique<TTab16Tag>(static_cast<TTab16Tag*>(p.second.get())->Name);
        };
        d.OnPutObject = [this](TObject*, int32_t r, int32_t c, std::unique_ptr<TObject>& o) {
            Objects.emplace_back(std::to_string(r) + "," + std::to_string(c), std::move(o));
        };
    }
    std::string ObjectAt(int r, int c) const
    {
        const std::string key = std::to_string(r) + "," + std::to_string(c);
        std::string name;
        for (const auto& p : Objects)
            if (p.first == key && p.second) name = static_cast<TTab16Tag*>(p.second.get())->Name;
        return name;
    }
};

// A shown form with a focused table over the model.
struct TTab16Form {
    explicit TTab16Form(int rows = 5, bool maxRowsIsRows = true)
    {
        Model.Fill(rows);
        if (maxRowsIsRows) Model.MaxRows = rows;
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(10, 10, 420, 320);
        Tab = new TTab16(Form.get());
        Tab->SetParent(Form.get());
        Tab->SetBounds(0, 0, 400, 300);
        Data = new TTabData16(Form.get());
        Model.Attach(*Data);
        Tab->SetTabData(Data);
        Form->Show();
        Tab->SetFocus();
        Pump();
    }
    static void Pump() { Pause(5); }
    // A key as the keyboard gives it to the focused control, then the posted messages.
    void Key(uint16_t key, TShiftState shift = 0)
    {
        TWinControl* target = Tab->GetEditor() && Tab->GetEditor()->Focused() ? static_cast<TWinControl*>(Tab->GetEditor())
                                                                              : static_cast<TWinControl*>(Tab);
        KeyboardKeyDown(target, key, shift);
        Pump();
    }
    void Type(const std::string& text)
    {
        for (char32_t c : Utf8Decode(text)) KeyboardChar(Tab->GetEditor(), c);
        Pump();
    }
    TPoint CellPoint(int col, int row)
    {
        Tab->LoadLine(row);
        const TTabCell16* c = Tab->Cell(col);
        const int x = (c->Display + 1 - Tab->Scroller->XPos) * Tab->CharWidth;
        const int y = (Tab->HeaderRows() + row - Tab->Scroller->YPos) * Tab->LineHeight + Tab->LineHeight / 2;
        Tab->LoadLine(Tab->GetCursor().Row);
        return {x, y};
    }
    void Click(int col, int row, TShiftState shift = 0)
    {
        const TPoint p = CellPoint(col, row);
        MouseInput(Tab, WM_LBUTTONDOWN, p, shift | ssLeft);
        MouseInput(Tab, WM_LBUTTONUP, p, shift);
        Pump();
    }
    std::string EditorText() const { return Tab->GetEditor() ? Tab->GetEditor()->GetText() : std::string("<none>"); }

    TTab16Model Model;
    std::unique_ptr<TForm> Form;
    TTab16* Tab = nullptr;
    TTabData16* Data = nullptr;
};
