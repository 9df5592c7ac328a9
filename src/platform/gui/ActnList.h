#pragma once
// Actions and action lists: the least that glyph look-ups need (an action's images and index).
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
    std::function<void(TObject* Sender)> OnExecute;
    std::function<void(TObject* Sender)> OnUpdate;
    // Runs OnExecute of an enabled action; answers whether it ran.
    virtual bool Execute();
    // Lets OnUpdate set the action's state; answers whether there is a handler.
    virtual bool Update();

    TCustomActionList* GetActionList() const { return FActionList; }
    // Moves the action into another list (nullptr: into none).
    void SetActionList(TCustomActionList* Value);
    int ImageIndex = -1;

private:
    TCustomActionList* FActionList = nullptr;
};

class TAction : public TCustomAction {
public:
    using TCustomAction::TCustomAction;
};
