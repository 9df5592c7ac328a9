#pragma once
// A scroll pane that owns one component shown in it (a tab set's page, a tool window ...).
#include "controls/oxSplits.h"

class TTabPane : public ToxScrollPane {
public:
    explicit TTabPane(TComponent* AOwner);
    ~TTabPane() override;

    TComponent* GetComponent() const { return FComponent; }
    // Takes the component over; the pane frees it.
    void SetComponent(TComponent* Value);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TComponent* FComponent = nullptr;
};
