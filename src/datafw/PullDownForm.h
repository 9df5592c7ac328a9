#pragma once
// Pull-down forms: small picker windows that open under the button that asked for them, shown
// without taking the activation and closed when they lose the focus. At most one is open.
#include <cstdint>
#include <string>

#include "controls/dxBarForm.h"

class TPullDownForm : public TdxBar_Form {
public:
    explicit TPullDownForm(TComponent* AOwner);
    // Keeps its size in the user's settings under SizeKey (the owner's name when empty).
    TPullDownForm(TComponent* AOwner, bool KeepSize, uint8_t Unused, const std::string& Text,
                  const std::string& SizeKey, TDockableSelectEvent OnSelect);
    ~TPullDownForm() override;

    void Dispatch(TMessage& Message) override;

    bool KeepSize = false;
    std::string SizeKey;
    TDockableSelectEvent OnSelect;
    const std::string& GetPullDownText() const { return FText; }

protected:
    void CreateWnd() override;
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void PaintWindow(TCanvas& Canvas) override;

private:
    std::string FText;
};

// The pull-down form that is open, or nullptr.
extern TPullDownForm* CurrentPullDownForm;

using TDockableFormFactory = std::function<TDockableForm*(TComponent* Owner, TDockableSelectEvent OnSelect)>;

// A pull-down that hosts a dockable form, passing it the option queries.
class TPullDownDockPlaceForm : public TdxBar_Form {
public:
    TPullDownDockPlaceForm(TComponent* AOwner, bool KeepSize, uint8_t Unused, const std::string& Text,
                           const std::string& SizeKey, const TDockableFormFactory& DockClass,
                           TDockableSelectEvent OnSelect);
    ~TPullDownDockPlaceForm() override;

    TDockableForm* DockedForm = nullptr;
    bool KeepSize = false;
    std::string SizeKey;
    TDockableSelectEvent OnSelect;

    virtual TWinControl* GetDockHost() { return this; }
    virtual void SetMultiSelect(bool Value);
    virtual bool GetMultiSelect();
    virtual void SetLocateText(const std::string& Text);
    virtual bool GetHasLocateText();
    virtual void SetHotTrack(bool Value);
    virtual bool GetHotTrack();
    virtual void SetSelectOnClick(bool Value);
    virtual bool GetSelectOnClick();
    virtual void SetCloseOnSelect(bool Value);
    virtual bool GetCloseOnSelect();

protected:
    void CreateWnd() override;
    void DoShow() override;
    void DoClose(TCloseAction& Action) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    std::string FText;
};
