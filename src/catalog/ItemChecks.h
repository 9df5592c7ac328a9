#pragma once
// The checks of the item an item form shows post into the errors module's item list, which sits
// above the catalogs: the shell installs the errors module's side at start-up. Until then a
// check collects its entries on its own and no window opens.
#include <functional>
#include <memory>

class TControl;
class TLinesItem;
class TSpeedButton;

class TItemChecks {
public:
    TItemChecks();
    virtual ~TItemChecks();
    TItemChecks(const TItemChecks&) = delete;
    TItemChecks& operator=(const TItemChecks&) = delete;

    // Runs Check on the item, its entries going to the item's list (emptied first when asked);
    // the item's error level follows the highest entry.
    virtual void CheckItem(TLinesItem* Item, bool ClearFirst, const std::function<void()>& Check);
    // The entries the item's list holds.
    virtual int ErrorCount() const;
    // Shows the highest level of the item's entries.
    virtual void RefreshErrorLevel() {}
    // The diagnosis window at the button while it is down, and its end when it is released.
    virtual void ShowDiagnosisWindow(TSpeedButton*) {}
    virtual void CloseDiagnosisWindow() {}
    // The pull-down list of the item's entries at the control; it frees itself when closed.
    virtual void ShowErrorListPullDown(TControl*) {}

private:
    struct TOwnEntries;
    std::unique_ptr<TOwnEntries> FOwn;
};

TItemChecks* SetItemChecks(TItemChecks* Checks);
TItemChecks& ItemChecks();
