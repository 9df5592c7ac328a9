#pragma once
// The older group box of standard check boxes holding a 32-bit set.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/StdCtrls.h"

class TCheckBoxGroup16;

namespace v16 {

class TGroupCheckBox : public TCheckBox {
public:
    explicit TGroupCheckBox(TCheckBoxGroup16* Group);
    ~TGroupCheckBox() override;
    void Dispatch(TMessage& Message) override;

protected:
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char32_t& Key) override;

private:
    TCheckBoxGroup16* FGroup;
};

} // namespace v16

class TCheckBoxGroup16 : public TCustomGroupBox {
public:
    explicit TCheckBoxGroup16(TComponent* AOwner);
    ~TCheckBoxGroup16() override;
    void Dispatch(TMessage& Message) override;

    TStringList* GetItems() const { return FItems.get(); }
    void SetItems(const TStrings& Value);
    int GetColumns() const { return FColumns; }
    void SetColumns(int Value);
    uint32_t GetValue() const { return FValue; }
    void SetValue(uint32_t Value);
    int ItemIndex = -1;
    bool IsNoneChecked() const;
    int ItemCount() const { return static_cast<int>(FButtons.size()); }
    v16::TGroupCheckBox* Item(int Index) const { return FButtons.at(static_cast<size_t>(Index)); }

    virtual bool CanModify() { return true; }

protected:
    friend class v16::TGroupCheckBox;
    void Loaded() override;
    void Resize() override;
    void ItemClicked(v16::TGroupCheckBox* Item);
    void ItemKeyPress(char32_t& Key) { KeyPress(Key); }
    void ItemKeyDown(uint16_t& Key, TShiftState Shift) { KeyDown(Key, Shift); }
    void ItemGone(v16::TGroupCheckBox* Item);
    void UpdateButtons();
    void ArrangeButtons();

private:
    std::vector<v16::TGroupCheckBox*> FButtons;
    std::unique_ptr<TStringList> FItems;
    int FColumns = 1;
    uint32_t FValue = 0;
    bool FUpdating = false;
};
