#pragma once
// Actions and action lists. An action without a handler of its own acts on the control that has
// the keyboard focus when it says it handles it (HandlesTarget, UpdateTarget, ExecuteTarget).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Classes.h"

class TCustomImageList;
class TCustomAction;

// A list of actions sharing one image list. Freeing the list detaches its actions; freeing the
// image list clears Images.
class TCustomActionList : public TComponent {
public:
    explicit TCustomActionList(TComponent* AOwner);
    ~TCustomActionList() override;

    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    int ActionCount() const { return static_cast<int>(FActions.size()); }
    TCustomAction* Actions(int Index) const;
    // The first action in list order with this key runs when it is enabled after its update;
    // answers whether one ran.
    bool IsShortCut(uint16_t ShortCut);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    friend class TCustomAction;
    TCustomImageList* FImages = nullptr;
    std::vector<TCustomAction*> FActions;
};

class TActionList : public TCustomActionList {
public:
    using TCustomActionList::TCustomActionList;
};

// A client's link to an action: told when a property of the action changed.
class TActionLink {
public:
    TActionLink() = default;
    virtual ~TActionLink();
    TActionLink(const TActionLink&) = delete;
    TActionLink& operator=(const TActionLink&) = delete;
    TCustomAction* GetAction() const { return FAction; }
    void SetAction(TCustomAction* Value);
    virtual void Change() {}

private:
    friend class TCustomAction;
    TCustomAction* FAction = nullptr;
};

// An action of a list; its glyph is image ImageIndex of the list's images.
class TCustomAction : public TComponent {
public:
    explicit TCustomAction(TComponent* AOwner);
    ~TCustomAction() override;

    std::string Caption;
    std::string Hint;
    bool Enabled = true;
    bool Visible = true;
    bool Checked = false;
    // A key code with the scShift, scCtrl and scAlt bits; 0 for none.
    uint16_t ShortCut = 0;
    int32_t HelpContext = 0;
    std::string Category;
    std::function<void(TObject* Sender)> OnExecute;
    std::function<void(TObject* Sender)> OnUpdate;
    // Runs OnExecute of an enabled action, else acts on the focused control when it handles
    // it; answers whether it ran.
    virtual bool Execute();
    // Lets OnUpdate set the action's state, else the focused control when the action handles it;
    // answers whether either did. An action that handles nothing keeps its state.
    virtual bool Update();
    // The target protocol; the focused control is the target.
    virtual bool HandlesTarget(TObject* Target);
    virtual void UpdateTarget(TObject* Target);
    virtual void ExecuteTarget(TObject* Target);
    // Tells the linked clients that properties changed.
    void Changed();

    TCustomActionList* GetActionList() const { return FActionList; }
    // Moves the action into another list (nullptr: into none).
    void SetActionList(TCustomActionList* Value);
    int ImageIndex = -1;

private:
    friend class TActionLink;
    TCustomActionList* FActionList = nullptr;
    std::vector<TActionLink*> FLinks;
};

class TAction : public TCustomAction {
public:
    using TCustomAction::TCustomAction;
};
