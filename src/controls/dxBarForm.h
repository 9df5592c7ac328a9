#pragma once
// The program's base forms: hints follow one program-wide setting, size constraints grow with
// the screen's resolution, the system menu opens as a bar pop-up, F1 is dropped where no control
// has help, and Escape may close the form. Also the dockable form.
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/ObjCollection.h"
#include "platform/gui/Forms.h"

// Hints on or off for the whole program (true at start-up).
extern bool GlobalShowHints;
// Refuses a hint (CM_HINTSHOW answered 1) while hints are off; answers whether it did.
bool RefuseHintWhenOff(TMessage& m);

class TdxBar_Form : public TForm {
public:
    explicit TdxBar_Form(TComponent* AOwner);
    ~TdxBar_Form() override;

    bool CloseOnEscape = false;
    bool GetLocked() const { return FLocked; }

    virtual void LockChanged(bool Unlocking) {}
    virtual void Lock();
    virtual void Unlock();
    virtual void SetErrorItem(TObject* Item) {}
    virtual void NotifyOwnerForm(uint8_t Code);

    virtual void BeforeDataRefresh() {}
    virtual void AfterDataRefresh() {}
    virtual void StoreLayout(bool Store) {}
    virtual void UpdateConstraints();

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    // True when a parent of the form is an MDI child form.
    bool IsInsideMDIChild() const;

protected:
    void Loaded() override;
    void Resize() override;
    void RequestAlign() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void ShowSystemMenu(TPoint screenPos);
    bool FLocked = false;
};

// Focuses the form's active control when it can take the focus.
void FocusActiveControl(TCustomForm* Form);

// OnSelect of a dockable form: (Sender, Text of the chosen item, 0).
using TDockableSelectEvent = std::function<void(TObject* Sender, const std::string& Text, intptr_t Data)>;

// A form that another form embeds, with a selection callback.
class TDockableForm : public TdxBar_Form {
public:
    TDockableForm(TComponent* AOwner, TDockableSelectEvent OnSelect);
    TDockableSelectEvent OnSelect;

    virtual void DockStateChanged(uint8_t State) {}
    virtual void SetMultiSelect(bool Value) {}
    virtual bool GetMultiSelect() { return false; }
    virtual void SetLocateText(const std::string& Text) {}
    virtual bool GetHasLocateText() { return false; }
    virtual void SetHotTrack(bool Value) {}
    virtual bool GetHotTrack() { return false; }
    virtual void SetSelectOnClick(bool Value) {}
    virtual bool GetSelectOnClick() { return false; }
    virtual void SetCloseOnSelect(bool Value) {}
    virtual bool GetCloseOnSelect() { return false; }
};

class EFormOwnerError : public Exception {
public:
    using Exception::Exception;
};

class TOwnedForm;
class TOwnedFormsCollection;

// A non-visual component that keeps forms under integer keys and frees them with itself. A
// descendant that makes a collection frees its forms in its own destructor as well: by the
// time the base destructor runs, the descendant's collection is gone.
class TOwnedFormsComponent : public TComponent {
public:
    explicit TOwnedFormsComponent(TComponent* AOwner);
    ~TOwnedFormsComponent() override;
    // The component's collection of forms; none in the base (owners make theirs on first need).
    virtual TOwnedFormsCollection* GetOwnedFormsCollection() { return nullptr; }
    void FreeOwnedForms();
    TOwnedForm* FindOwnedForm(int32_t Key);
};

// A form that belongs to an owner component under a key.
class TOwnedForm : public TdxBar_Form {
public:
    // Raises EFormOwnerError when OwnerObject is given but no TOwnedFormsComponent.
    TOwnedForm(TComponent* AOwner, int32_t Key, TComponent* OwnerObject);
    ~TOwnedForm() override;

    int32_t Key;
    TOwnedFormsComponent* GetOwnerObject() const { return FOwnerObject; }
    void SetOwnerObject(TComponent* Value);

private:
    friend class TOwnedFormsCollection;
    TOwnedFormsComponent* FOwnerObject = nullptr;
};

// The forms of an owner component; removing a form does not free it, FreeForms frees them all.
class TOwnedFormsCollection : public TObjectCollection {
public:
    // Raises EFormOwnerError when OwnerObject is not a TOwnedFormsComponent.
    explicit TOwnedFormsCollection(TComponent* OwnerObject);
    ~TOwnedFormsCollection() override;

    TOwnedFormsComponent* GetOwnerObject() const { return FOwnerObject; }
    void AddForm(TOwnedForm* Form);
    void RemoveForm(TOwnedForm* Form);
    void RemoveFormByKey(int32_t Key);
    // The first form with the key, in collection order.
    TOwnedForm* FindByKey(int32_t Key) const;
    void FreeForms();

private:
    TOwnedFormsComponent* FOwnerObject;
};
