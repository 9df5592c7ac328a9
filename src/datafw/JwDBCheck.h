#pragma once
// Choice controls bound to a record field: check boxes and a radio button on a Boolean field,
// a check-box group whose boxes are the bits of an integer field and a radio group whose
// selected button is the value of a look-up field. A value refresh never writes the field;
// only the user's clicks and leaving the control do.
#include <functional>
#include <string>

#include "controls/GroupBtn.h"
#include "controls/JwCheckBox.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBEdit.h"
#include "platform/gui/RadioButton.h"

// What a choice control keeps of its binding: the field or container it holds and whether it
// is writing into the field (refreshes that arrive meanwhile are skipped).
class TJwDBChoiceBinding {
public:
    // The field the binding resolves to: the field itself, or the container's current field,
    // nullptr when that is not of the accepted family.
    TCustomJwField* GetField() const;
    TJwField0* GetJwField() const { return FBinding.GetJwField(); }

protected:
    using TAccepts = std::function<bool(const TCustomJwField*)>;
    TJwDBChoiceBinding(TControl* Self, TAccepts Accepts, std::string WrongTypeText);
    ~TJwDBChoiceBinding();
    // Binds to Value; a value of the wrong family is refused with an error box and the binding
    // stays. False when nothing changed.
    bool Rebind(TJwField0* Value);
    // Visible as the field says (shown while designing when unbound, hidden otherwise); the
    // enabled state follows the field's with AndEnabled.
    void ApplyVisibility(TCustomJwField* Field, bool AndEnabled = true);
    // Caption, help context and visibility from the bound field, then a repaint; nothing while
    // posting or unbound.
    void ShowFieldState();
    // Writes through Write with the posting flag raised (cleared also when writing fails).
    void Post(const std::function<void(TCustomJwField*)>& Write);
    bool FPosting = false;

private:
    TControl* FSelf;
    TAccepts FAccepts;
    std::string FWrongTypeText;
    TJwFieldBinding FBinding;
};

class TJwDBCheckBox : public TJwCustomExtCheckBox, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBCheckBox(TComponent* AOwner);
    ~TJwDBCheckBox() override;
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    void PostToField() override { PostState(); }
    virtual void UpdateValue();
    virtual void UpdateState();
    void PostState();
    bool FieldCaption = true;
    // A click writes the new state first; OnChange then fires once and sees it written.
    void Click() override;

protected:
    void DoEnter() override;
    void DoExit() override;
    // The extended box takes the field's colours unchanged and its font colour.
    bool FExtColors = false;
};

class TJwDBExtCheckBox : public TJwDBCheckBox {
public:
    explicit TJwDBExtCheckBox(TComponent* AOwner);
};

class TJwDBRadioButton : public TRadioButton, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBRadioButton(TComponent* AOwner);
    ~TJwDBRadioButton() override;
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    void PostToField() override { PostState(); }
    void UpdateValue();
    void UpdateState();
    void PostState();
    // The user's tick: OnClick, then the field is written. Siblings cleared by it write nothing.
    void Click() override;

protected:
    void DoEnter() override;
    void DoExit() override;
};

class TJwDBCheckBoxGroup : public TCustomJwCheckBoxGroup, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBCheckBoxGroup(TComponent* AOwner);
    ~TJwDBCheckBoxGroup() override;
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    void PostToField() override { PostValue(); }
    void UpdateValue();
    void UpdateState();
    void PostValue();
    bool SetFieldDataOnExit = true;
    bool SetFieldDataOnClick = true;
    bool GetItemsFormLookUp() const { return FItemsFormLookUp; }
    void SetItemsFormLookUp(bool Value);
    void Click() override;

protected:
    void DoEnter() override;
    void DoExit() override;

private:
    void ItemsFromLookUp();
    bool FItemsFormLookUp = false;
};

class TJwDBRadioGroup : public TCustomJwRadioGroup, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBRadioGroup(TComponent* AOwner);
    ~TJwDBRadioGroup() override;
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    void PostToField() override { PostValue(); }
    void UpdateValue();
    void UpdateState();
    void PostValue();
    bool SetFieldDataOnExit = true;
    bool SetFieldDataOnClick = true;
    bool GetItemsFormLookUp() const { return FItemsFormLookUp; }
    // Switching on takes the look-up's items once; later changes of the look-up are not followed.
    void SetItemsFormLookUp(bool Value);
    void Click() override;

protected:
    void DoEnter() override;
    void DoExit() override;

private:
    bool FItemsFormLookUp = false;
};

// The look-up items as group item texts "caption|hint".
void LookUpToGroupItems(TCustomLookUp* LookUp, TStrings& Items);
