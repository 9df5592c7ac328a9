#pragma once
// Group boxes of check boxes (holding a 64-bit set) and of radio buttons, built from item
// texts "caption|hint"; a caption beginning with "%-" marks a disabled item.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "controls/JwCheckBox.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"

class TCustomJwCheckBoxGroup;
class TCustomJwRadioGroup;

// An item's caption, hint and whether it is enabled, from its text.
struct TGroupItemText {
    std::string Caption;
    std::string Hint;
    bool Enabled = true;
};
TGroupItemText SplitGroupItem(const std::string& Text);

// Places the items of a group box in columns, top to bottom, then left to right.
void ArrangeGroupItems(TWinControl* Group, const std::vector<TControl*>& Items, int Columns);

class TGroupCheckBox : public TJwCustomExtCheckBox {
public:
    explicit TGroupCheckBox(TCustomJwCheckBoxGroup* Group);
    ~TGroupCheckBox() override;
    void Click() override;

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;

private:
    TCustomJwCheckBoxGroup* FGroup;
};

class TCustomJwCheckBoxGroup : public TCustomGroupBox {
public:
    explicit TCustomJwCheckBoxGroup(TComponent* AOwner);
    ~TCustomJwCheckBoxGroup() override;
    void Dispatch(TMessage& Message) override;

    TStringList* GetItems() const { return FItems.get(); }
    void SetItems(const TStrings& Value);
    int GetColumns() const { return FColumns; }
    void SetColumns(int Value);
    uint64_t GetValue() const { return FValue; }
    void SetValue(uint64_t Value);
    int ItemIndex = -1;
    int ItemCount() const { return static_cast<int>(FButtons.size()); }
    TGroupCheckBox* Item(int Index) const { return FButtons.at(static_cast<size_t>(Index)); }

    virtual bool CanModify() { return true; }

protected:
    friend class TGroupCheckBox;
    void Loaded() override;
    void Resize() override;
    void ItemClicked(TGroupCheckBox* Item);
    void ItemKeyPress(char32_t& Key) { KeyPress(Key); }
    void ItemKeyDown(uint16_t& Key, TShiftState Shift) { KeyDown(Key, Shift); }
    void ItemGone(TGroupCheckBox* Item);
    // Matches the item controls to the texts and sets their captions, hints and states.
    void UpdateButtons();
    void ArrangeButtons();

private:
    std::vector<TGroupCheckBox*> FButtons;
    std::unique_ptr<TStringList> FItems;
    int FColumns = 1;
    uint64_t FValue = 0;
};

class TJwCheckBoxGroup : public TCustomJwCheckBoxGroup {
public:
    using TCustomJwCheckBoxGroup::TCustomJwCheckBoxGroup;
};

class TGroupButton : public TRadioButton {
public:
    explicit TGroupButton(TCustomJwRadioGroup* Group);
    ~TGroupButton() override;
    void Dispatch(TMessage& Message) override;

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;

private:
    TCustomJwRadioGroup* FGroup;
    bool FInClick = false;
};

class TCustomJwRadioGroup : public TCustomGroupBox {
public:
    explicit TCustomJwRadioGroup(TComponent* AOwner);
    ~TCustomJwRadioGroup() override;
    void Dispatch(TMessage& Message) override;

    TStringList* GetItems() const { return FItems.get(); }
    void SetItems(const TStrings& Value);
    int GetColumns() const { return FColumns; }
    void SetColumns(int Value);
    int GetItemIndex() const { return FItemIndex; }
    void SetItemIndex(int Value);
    int ItemCount() const { return static_cast<int>(FButtons.size()); }
    TGroupButton* Item(int Index) const { return FButtons.at(static_cast<size_t>(Index)); }
    // Item controls are not stored with the form.
    void FlipChildren(bool) {}

    virtual bool CanModify() { return true; }

protected:
    friend class TGroupButton;
    void Loaded() override;
    void Resize() override;
    void ItemClicked(TGroupButton* Item);
    void ItemKeyPress(char32_t& Key) { KeyPress(Key); }
    void ItemKeyDown(uint16_t& Key, TShiftState Shift) { KeyDown(Key, Shift); }
    void ItemGone(TGroupButton* Item);
    void UpdateButtons();
    void ArrangeButtons();

private:
    std::vector<TGroupButton*> FButtons;
    std::unique_ptr<TStringList> FItems;
    int FColumns = 1;
    int FItemIndex = -1;
    bool FUpdating = false;
};

class TJwRadioGroup : public TCustomJwRadioGroup {
public:
    using TCustomJwRadioGroup::TCustomJwRadioGroup;
};
