/*
 * Declares four box controls that tie a record field to a choice control: a combo and a list box
 * on plain custom bases, and a combo and a list box on look-up bases. Each holds a TJwFieldBinding
 * that knows the bound value and the field behind it, and each takes part in the field's
 * notifications through IJwFieldControl. Data comes in from the field through UpdateFromField and
 * goes back through PostToField, which hands over to PostValue. The look-up combo also overrides
 * how its base gets an entry's text and glyph.
 */
#pragma once
// Combo and list boxes bound to a record field: the plain boxes keep fixed strings, the look-up
// boxes take their entries from the field's look-up. The field's value mode decides whether an
// entry stands for its text, its index or its look-up item's id.
#include <string>

#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "datafw/LookUpCombo.h"

class TJwDBComboBox : public TJwCustomComboBox, public IJwFieldControl {
public:
    explicit TJwDBComboBox(TComponent* AOwner);
    ~TJwDBComboBox() override;
    void Dispatch(TMessage& Message) override;

    // The bound value may be a container that stands for a field. This getter gives the value as
    // it was bound, while GetField gives the field behind it, or null when there is none.
    TJwField0* GetJwField() const { return FBinding.GetJwField(); }
    TCustomJwField* GetField() const { return FBinding.GetField(); }
    void SetJwField(TJwField0* Value) override;
    // The binding also calls this with false after the bound value has been freed. GetField() is
    // null by then, so an implementation has to cope with having no field.
    void UpdateFromField(bool State) override;
    void PostToField() override { PostValue(); }
    void UpdateValue();
    void UpdateState();
    void PostValue();

    bool SetFieldDataOnExit = true;
    bool SetFieldDataOnSelChange = true;

protected:
    void DoEnter() override;
    void DoExit() override;

private:
    // Held by value, so it ends with the control. Its destructor takes the control off the field's
    // list if it is still on it, and the field keeps no pointer to a dead control.
    TJwFieldBinding FBinding;
};

class TJwDBLookUpComboBox : public TLookUpComboBox0, public IJwFieldControl {
public:
    explicit TJwDBLookUpComboBox(TComponent* AOwner);
    ~TJwDBLookUpComboBox() override;
    void Dispatch(TMessage& Message) override;

    TJwField0* GetJwField() const { return FBinding.GetJwField(); }
    TCustomJwField* GetField() const { return FBinding.GetField(); }
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    void PostToField() override { PostValue(); }
    void UpdateValue();
    void UpdateState();
    void PostValue();

    bool SetFieldDataOnExit = true;
    bool SetFieldDataOnSelChange = true;
    bool GetFieldAlignment() const { return FFieldAlignment; }
    void SetFieldAlignment(bool Value);
    bool GetFieldDisplayStyle() const { return FFieldDisplayStyle; }
    void SetFieldDisplayStyle(bool Value);

    std::string GetItemText(int Index, bool InEdit) const override;
    TBitmap* GetItemGlyph(int Index) const override;
    std::string GetItemEntry(int Index) const override;

protected:
    void DropDown() override;
    void Change() override;
    void DoEnter() override;
    void DoExit() override;

private:
    void ApplyColors(TCustomJwField* Field);
    // Opens the field's own list under the box; false when the field has none to show.
    bool PullDownField();
    TJwFieldBinding FBinding;
    bool FFieldAlignment = true;
    bool FFieldDisplayStyle = true;
};

class TJwDBListBox : public TJwCustomListBox, public IJwFieldControl {
public:
    explicit TJwDBListBox(TComponent* AOwner);
    ~TJwDBListBox() override;
    void Dispatch(TMessage& Message) override;

    TJwField0* GetJwField() const { return FBinding.GetJwField(); }
    TCustomJwField* GetField() const { return FBinding.GetField(); }
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    void PostToField() override { PostValue(); }
    void UpdateValue();
    void UpdateState();
    void PostValue();

    bool SetFieldDataOnExit = true;
    bool SetFieldDataOnSelChange = true;

protected:
    void DoEnter() override;
    void DoExit() override;

private:
    TJwFieldBinding FBinding;
};

class TJwDBLookUpListBox : public TLookUpListBox0, public IJwFieldControl {
public:
    explicit TJwDBLookUpListBox(TComponent* AOwner);
    ~TJwDBLookUpListBox() override;
    void Dispatch(TMessage& Message) override;

    TJwField0* GetJwField() const { return FBinding.GetJwField(); }
    TCustomJwField* GetField() const { return FBinding.GetField(); }
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    void PostToField() override { PostValue(); }
    void UpdateValue();
    void UpdateState();
    void PostValue();

    bool SetFieldDataOnExit = true;
    bool SetFieldDataOnSelChange = true;
    // Plain members here, where the look-up combo has setters: assigning them runs no code of its
    // own.
    bool FieldAlignment = true;
    bool FieldDisplayStyle = true;

protected:
    void DoEnter() override;
    void DoExit() override;

private:
    TJwFieldBinding FBinding;
};
