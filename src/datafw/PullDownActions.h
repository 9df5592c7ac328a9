#pragma once
// Pull-down actions: tool actions whose button shows the item chosen last from a drop-down of a
// look-up's items. A choice is stored in the action, shown in its caption, hint and image, and
// executes the action, whose OnExecute then reads the choice.
#include <cstdint>
#include <functional>
#include <string>

#include "controls/EditTypes.h"
#include "foundation/EmptyValues.h"
#include "platform/gui/ActnList.h"

class TBitmap;
class TControl;
class TCustomLookUp;

using TChangeSelItemEvent =
    std::function<void(TObject* Sender, const std::string& NewSymbol, const std::string& NewCaption,
                       const std::string& NewHint, int32_t NewItemType, TBitmap* NewGlyph)>;

class TCustomPullDownAction : public TAction {
public:
    explicit TCustomPullDownAction(TComponent* AOwner);

    std::string SelectedSymbol;
    int32_t SelectedItemType = EmptyInt;
    int32_t DefaultItemType = EmptyInt;
    TChangeSelItemEvent OnOnChangeSelItem;
    bool StaticGlyph = false;
    bool StaticCaption = false;
    bool StaticHint = false;
    bool DefaultFirstNotEmptyItemSymbol = false;

    virtual std::string GetSelectedSymbol();
    // The default item type while nothing is chosen.
    virtual int32_t GetSelectedItemType();
    // The handler a drop-down hands its choice to: the base keeps the text as symbol and hint.
    virtual void SetSelectedText(TObject* Sender, const std::string& NewText, const std::string& TextPrefix);
    // Forgets the choice: the default item type, the hint and caption the action was loaded with.
    virtual void ResetSelection();
    virtual void PullDownAt(int X, int Y, int Width, int Height) {}
    virtual void PullDown(TControl* Control) {}

    // Stores the choice and shows it in the hint, the image and the caption (unless static).
    void ChangeSelItem(const std::string& Symbol, const std::string& Caption, const std::string& Hint,
                       int32_t ItemType, const TBitmap* Glyph);
    // The same as a fresh choice: Checked goes off and on around it, then the action runs.
    void ChangeSelItemAndExecute(const std::string& Symbol, const std::string& Caption, const std::string& Hint,
                                 int32_t ItemType, const TBitmap* Glyph);
    const std::string& GetSavedHint() const { return FSavedHint; }
    const std::string& GetSavedCaption() const { return FSavedCaption; }

protected:
    void Loaded() override;

private:
    std::string FSavedHint;
    std::string FSavedCaption;
};

class TLookUpAction : public TCustomPullDownAction {
public:
    explicit TLookUpAction(TComponent* AOwner);
    ~TLookUpAction() override;

    TReturnStr LookUpReturnStr = rsCaption;
    TCustomLookUp* GetLookUp() const { return FLookUp; }
    void SetLookUp(TCustomLookUp* Value);

    std::string GetSelectedSymbol() override;
    int32_t GetSelectedItemType() override;
    void SetSelectedText(TObject* Sender, const std::string& NewText, const std::string& TextPrefix) override;
    void ResetSelection() override;
    void PullDownAt(int X, int Y, int Width, int Height) override;
    void PullDown(TControl* Control) override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    int FindChosenIndex(const std::string& NewText) const;
    TSetTextEvent SetTextHandler();
    TCustomLookUp* FLookUp = nullptr;
};
