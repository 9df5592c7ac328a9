#pragma once
// A track bar that edits a numeric field: the field gives the range, a float field's value is
// shown times its display scale. The user's moves and leaving the control write the field; a
// value refresh moves the thumb and fires OnChange but never writes (a value outside the range
// or finer than the scale stays as it is in the field).
#include "datafw/JwDBCheck.h"
#include "platform/gui/TrackBar.h"

class TJwDBTrackBar : public TTrackBar, public TJwDBChoiceBinding, public IJwFieldControl {
public:
    explicit TJwDBTrackBar(TComponent* AOwner);
    ~TJwDBTrackBar() override;
    // Binds (any field) and always ends with a value refresh.
    void SetJwField(TJwField0* Value) override;
    void UpdateFromField(bool State) override;
    void PostToField() override { PostValue(); }
    void UpdateValue();
    void UpdateState();
    void PostValue();
    bool SetFieldDataOnExit = true;
    bool SetFieldDataOnChange = true;

protected:
    void DoChange() override;
    void DoExit() override;
    void DoEnter() override;

private:
    bool FRefreshing = false;
};
