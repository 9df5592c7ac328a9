#pragma once
// The tab control whose tab strings carry a caption and a hint ("caption|hint"), and the
// notebook that selects the matching tab of its tab set when one of its pages is shown.
#include <memory>
#include <string>

#include "platform/gui/Notebooks.h"

class TCustomJwTabSet0;

class TCustomJwTabControl0 : public TCustomTabControl {
public:
    explicit TCustomJwTabControl0(TComponent* AOwner);
    ~TCustomJwTabControl0() override;
    void Dispatch(TMessage& Message) override;

    // The caption and hint parts of the kept full tab string; empty outside the list.
    std::string GetTabCaption(int Index) const;
    std::string GetTabHint(int Index) const;
    int HintTab() const { return FHintTab; }
    // Puts the tab strings in place (what loading a form does at its end).
    virtual void ApplyTabTexts() {}

protected:
    void Loaded() override;

    int FHintTab = -1;
    std::unique_ptr<TStringList> FFullTabs;
    std::string FDesignHint;
};

class TCustomJwTabControl : public TCustomJwTabControl0 {
public:
    using TCustomJwTabControl0::TCustomJwTabControl0;
    bool GetShowCaption() const { return FShowCaption; }
    void SetShowCaption(bool v);
    void ApplyTabTexts() override;

private:
    void ShowTabTexts();
    bool FShowCaption = false;
};

class TJwTabControl : public TCustomJwTabControl {
public:
    using TCustomJwTabControl::TCustomJwTabControl;
};

class TJwNotebook : public TNotebook {
public:
    explicit TJwNotebook(TComponent* AOwner) : TNotebook(AOwner) {}
    TCustomJwTabSet0* GetJwTabSet() const { return FJwTabSet; }
    void SetJwTabSet(TCustomJwTabSet0* v);
    void ShowControl(TControl* AControl) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TCustomJwTabSet0* FJwTabSet = nullptr;
};
