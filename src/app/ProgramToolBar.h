#pragma once
// The main window's program tool bar: a button for each common command (files, printing and
// plotting, the clipboard, data, calculation, results, grouping and mirroring). A button shows
// the icon of its menu item, does what the item does and is enabled while the item is.
#include <string>
#include <vector>

class TF_MainForm;
class TPanel;
class TSpeedButton;

class TProgramToolBar {
public:
    TProgramToolBar(TF_MainForm& Form, TPanel* Bar);
    TProgramToolBar(const TProgramToolBar&) = delete;
    TProgramToolBar& operator=(const TProgramToolBar&) = delete;

    // Enables each button as its menu item is (and can be reached).
    void Refresh();
    TSpeedButton* Button(const std::string& Name) const;
    // The buttons with the menu item each runs, in bar order.
    struct TEntry {
        TSpeedButton* Button;
        std::string Command;
    };
    const std::vector<TEntry>& Entries() const { return FEntries; }

private:
    TF_MainForm& FForm;
    std::vector<TEntry> FEntries;
};
