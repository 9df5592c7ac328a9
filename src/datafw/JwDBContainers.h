#pragma once
// Controls whose presence on a form follows a record field: group boxes, panels, speed and
// bitmap buttons (visibility, enabled state, caption, a panel's colours), and bevels, shapes and
// notebooks (visibility only).
#include "controls/JwControls.h"
#include "controls/JwShape.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwTabsPages.h"
#include "platform/gui/BitBtn.h"

// A container or button that follows its field: one refresh for value and state.
template <class TBase> class TJwDBFieldFollower : public TBase, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBFieldFollower(TComponent* AOwner);
    ~TJwDBFieldFollower() override;
    void SetJwField(TJwField0* Value) override;
    // Bound: visibility (with VisibleAsField), enabled state, caption (with FieldCaption);
    // unbound: shown while designing, hidden at run time. Shown, it repaints.
    void UpdateFromField(bool State) override;
    bool GetFieldCaption() const { return FFieldCaption; }
    void SetFieldCaption(bool Value);
    bool GetVisibleAsField() const { return FVisibleAsField; }
    // Switched on with a bound field, the field's own visibility applies at once.
    void SetVisibleAsField(bool Value);

protected:
    bool FFieldCaption = false;
    bool FVisibleAsField = true;
};

class TCustomJwDBGroupBox : public TJwDBFieldFollower<TCustomJwGroupBox> {
public:
    using TJwDBFieldFollower::TJwDBFieldFollower;
};

class TJwDBGroupBox : public TCustomJwDBGroupBox {
public:
    using TCustomJwDBGroupBox::TCustomJwDBGroupBox;
};

class TCustomJwDBPanel : public TJwDBFieldFollower<TJwPanel> {
public:
    using TJwDBFieldFollower::TJwDBFieldFollower;
    // With FieldColor also the field's background and font colours, each only when set.
    void UpdateFromField(bool State) override;
    bool GetFieldColor() const { return FFieldColor; }
    void SetFieldColor(bool Value);

private:
    bool FFieldColor = false;
};

class TJwDBPanel : public TCustomJwDBPanel {
public:
    using TCustomJwDBPanel::TCustomJwDBPanel;
};

class TJwDBSpeedButton : public TJwDBFieldFollower<TJwSpeedButton> {
public:
    using TJwDBFieldFollower::TJwDBFieldFollower;
};

class TJwDBBitBtn : public TJwDBFieldFollower<TBitBtn> {
public:
    using TJwDBFieldFollower::TJwDBFieldFollower;
};

enum TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum TBevelStyle { bsLowered, bsRaised };

class TJwDBBevel : public TGraphicControl, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBBevel(TComponent* AOwner);
    ~TJwDBBevel() override;
    void Dispatch(TMessage& Message) override;
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    TBevelShape GetShape() const { return FShape; }
    void SetShape(TBevelShape Value);
    TBevelStyle GetStyle() const { return FStyle; }
    void SetStyle(TBevelStyle Value);

protected:
    void Paint() override;

private:
    TBevelShape FShape = bsBox;
    TBevelStyle FStyle = bsLowered;
};

class TJwDBShape : public TJwShape, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBShape(TComponent* AOwner);
    ~TJwDBShape() override;
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;

protected:
    // Painted only while bound or designed.
    void Paint() override;
};

class TJwDBNotebook : public TJwNotebook, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBNotebook(TComponent* AOwner);
    ~TJwDBNotebook() override;
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
};
