#pragma once
// A tab set whose selected tab is the value of an integer or look-up field; its tabs can come
// from the field's look-up (caption, hint, glyph or image, greyed when the item is disabled).
#include "datafw/JwDBCheck.h"
#include "datafw/JwTabsExt.h"

class TJwDBTabSetExt : public TCustomJwTabSetExt, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBTabSetExt(TComponent* AOwner);
    ~TJwDBTabSetExt() override;
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    void UpdateValue();
    void UpdateState();
    bool GetTabsFromFieldLookUp() const { return FTabsFromFieldLookUp; }
    void SetTabsFromFieldLookUp(bool Value);

protected:
    // The user's choice goes into the field: no tab clears it.
    void TabsChanged(int OryginalIndex) override;

private:
    bool FTabsFromFieldLookUp = false;
};
