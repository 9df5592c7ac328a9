#pragma once
// A data source of the tests: header lines and body lines given as texts, and a window that
// records what the data source asks it to repaint.
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "foundation/MsgBox.h"
#include "platform/rtl/StringList.h"
#include "tables/Tab.h"
#include "tables/TabData.h"

struct TabDataRepaint {
    int32_t Col1, Row1, Col2, Row2;
    bool Erase;
    friend bool operator==(const TabDataRepaint&, const TabDataRepaint&) = default;
};

class TTabDataTestTab : public TTab {
public:
    using TTab::TTab;
    std::vector<TabDataRepaint> Repaints;
    std::vector<int32_t> SelectedRows;
    void SelectRow(int32_t Row, bool, bool, bool) override { SelectedRows.push_back(Row); }
    // An editor that is open until hidden; its commits note whether messages were on.
    bool EditorOpen = false;
    std::vector<bool> CommitsWithMessages;
    bool HasEditor() const override { return EditorOpen; }
    bool EndEdit(bool) override;
    void HideEditor() override { EditorOpen = false; }
    void InvalidateCellRect(int32_t Col1, int32_t Row1, int32_t Col2, int32_t Row2, bool Erase) override
    {
        Repaints.push_back({Col1, Row1, Col2, Row2, Erase});
    }
};

inline bool TTabDataTestTab::EndEdit(bool)
{
    CommitsWithMessages.push_back(MessagesEnabled);
    return true;
}

// "¦" written as "|" in the tests' texts.
inline std::string TabDataLine(std::string text)
{
    std::string out;
    for (char c : text) {
        if (c == '|')
            out += TabSeparator;
        else
            out += c;
    }
    return out;
}

struct TabDataFixture {
    explicit TabDataFixture(const std::vector<std::string>& header, const std::vector<std::string>& body = {})
        : Data(std::make_unique<TTabData>(nullptr))
    {
        TStringList lines;
        for (const std::string& h : header) lines.Add(TabDataLine(h));
        Data->SetHeaderLines(lines);
        for (const std::string& b : body) Body.push_back(TabDataLine(b));
        Data->OnGetCount = [this](TObject*, int32_t& n) { n = static_cast<int32_t>(Body.size()); };
        Data->OnGetLine = [this](TObject*, int32_t row, std::string& line) {
            if (row >= 0 && row < static_cast<int32_t>(Body.size())) line = Body[static_cast<size_t>(row)];
        };
    }

    std::unique_ptr<TTabData> Data;
    std::vector<std::string> Body;
};
