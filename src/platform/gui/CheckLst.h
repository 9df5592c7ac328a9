#pragma once
// A list of entries with tick boxes: the user ticks an entry with the mouse or the space key;
// an entry may be disabled (shown, never ticked by the user).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"

class TCheckListBox : public TWinControl {
public:
    explicit TCheckListBox(TComponent* AOwner);
    ~TCheckListBox() override;

    int Count() const { return static_cast<int>(FEntries.size()); }
    void Clear();
    // The new entry's index.
    int Add(const std::string& Caption, bool Checked = false, bool Enabled = true);
    std::string GetCaption(int Index) const;
    bool GetChecked(int Index) const;
    void SetChecked(int Index, bool Value);
    bool GetItemEnabled(int Index) const;
    void SetItemEnabled(int Index, bool Value);
    // An entry's tick was changed by the user.
    std::function<void(TObject* Sender, int Index)> OnClickCheck;

    // Internal: the user changed an entry's tick.
    void CheckChangedByUser(int Index, bool Checked);

protected:
    std::unique_ptr<TWidgetBridge> CreateBridge() override;
    void CreateWnd() override;

private:
    struct TEntry {
        std::string Caption;
        bool Checked = false;
        bool Enabled = true;
    };
    const TEntry& Entry(int Index) const;
    void Rebuild();
    std::vector<TEntry> FEntries;
};
