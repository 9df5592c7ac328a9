#pragma once
// The program's own action classes. An action of the shared list is offered the focused control:
// it says whether it handles it, brings its state up to date for it and acts on it. Edits, combo
// boxes, table windows and their cell editors are the targets of the edit actions.
#include <cstdint>
#include <memory>

#include "platform/gui/ActnList.h"

class TWinControl;

// An action that mirrors another one: while a property of its own is empty it takes the linked
// action's value, again whenever the linked action changes.
class TJwAction;

class TJwActionLink : public TActionLink {
public:
    explicit TJwActionLink(TJwAction* Client) : FClient(Client) {}
    void Change() override;

private:
    TJwAction* FClient;
};

class TJwAction : public TCustomAction {
public:
    explicit TJwAction(TComponent* AOwner);
    ~TJwAction() override;
    TCustomAction* GetAction() const;
    // Links the action (nullptr unlinks), copying its whole state.
    void SetAction(TCustomAction* Value);
    // Copies the linked action's state into the properties that still hold their empty value.
    void ActionChanged();
    void Loaded() override;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void CopyState(bool OnlyEmpty);
    std::unique_ptr<TJwActionLink> FLink;
};

// ---- edit actions

// The base of the edit actions: an action on an edit, a combo box, a table window or its cell
// editor that has the focus.
class TEditExAction : public TCustomAction {
public:
    using TCustomAction::TCustomAction;
    bool HandlesTarget(TObject* Target) override;
};

#define HV_EDIT_ACTION(Name, Base)                                                                                     \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
        void UpdateTarget(TObject* Target) override;                                                                   \
        void ExecuteTarget(TObject* Target) override;                                                                  \
    };

// An action that also decides for itself which controls it takes.
#define HV_TARGET_ACTION(Name, Base)                                                                                   \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
        bool HandlesTarget(TObject* Target) override;                                                                  \
        void UpdateTarget(TObject* Target) override;                                                                   \
        void ExecuteTarget(TObject* Target) override;                                                                  \
    };

HV_EDIT_ACTION(TEditExCopy, TEditExAction)
HV_EDIT_ACTION(TEditExCut, TEditExAction)
HV_EDIT_ACTION(TEditExPaste, TEditExAction)
HV_EDIT_ACTION(TEditExDelete, TEditExAction)
HV_EDIT_ACTION(TEditExUndo, TEditExAction)
HV_EDIT_ACTION(TEditExSelectAll, TEditExAction)
HV_EDIT_ACTION(TEditExSearch, TEditExAction)
HV_EDIT_ACTION(TEditExSearchNext, TEditExSearch)
HV_EDIT_ACTION(TEditExReplace, TEditExAction)
HV_EDIT_ACTION(TEditExDelRow, TEditExAction)
HV_EDIT_ACTION(TEditExSort, TEditExAction)
HV_EDIT_ACTION(TEditExFormat, TEditExAction)

// A web search for the selected text of an edit or a cell editor, or for its whole text when
// nothing is selected; the Skype call dials that text.
HV_EDIT_ACTION(TEditGoogleSearch, TEditExCopy)
class TEditSkypePhone : public TEditGoogleSearch {
public:
    using TEditGoogleSearch::TEditGoogleSearch;
    void ExecuteTarget(TObject* Target) override;
};

// Only the table window and its cell editor know a redo step.
HV_TARGET_ACTION(TEditExRedo, TEditExAction)

// Adds a line to a table, or an item to a catalog edit list.
HV_TARGET_ACTION(TEditExInsRow, TEditExAction)

// Opens the pull-down of an own edit or of a cell editor that has one.
HV_TARGET_ACTION(TEditPullDown, TCustomAction)

// ---- drawing actions

class TDrawWnd;

// An action on a drawing window: the target when it is one, else the active drawing window of the
// drawing settings when it can take the focus. The update asks the window's enabling test.
class TDrawAction : public TCustomAction {
public:
    using TCustomAction::TCustomAction;
    bool HandlesTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
    void ExecuteTarget(TObject* Target) override;

protected:
    virtual bool Handles(TDrawWnd&) { return true; }
    virtual bool EnabledFor(TDrawWnd&) { return true; }
    virtual void Run(TDrawWnd& Window) = 0;
};

#define HV_DRAW_ACTION(Name)                                                                                           \
    class Name : public TDrawAction {                                                                                  \
    public:                                                                                                            \
        using TDrawAction::TDrawAction;                                                                                \
                                                                                                                       \
    protected:                                                                                                         \
        bool EnabledFor(TDrawWnd& Window) override;                                                                    \
        void Run(TDrawWnd& Window) override;                                                                           \
    };

HV_DRAW_ACTION(TDrawZoomIn)
HV_DRAW_ACTION(TDrawZoomOut)
HV_DRAW_ACTION(TDrawZoomExt)
HV_DRAW_ACTION(TDrawZoomAll)
HV_DRAW_ACTION(TDrawZoomWindow)
HV_DRAW_ACTION(TDrawZoomDynamic)
HV_DRAW_ACTION(TDrawPan)
HV_DRAW_ACTION(TDrawRepaint)
HV_DRAW_ACTION(TDrawEditProperties)
HV_DRAW_ACTION(TDrawChangeLayer)
HV_DRAW_ACTION(TDrawGroup)
HV_DRAW_ACTION(TDrawUnGroup)
HV_DRAW_ACTION(TDrawMirrorL)
HV_DRAW_ACTION(TDrawMirrorR)
HV_DRAW_ACTION(TDrawMirrorT)
HV_DRAW_ACTION(TDrawMirrorB)

// Back to the previous view; taken only by a window that has one.
class TDrawZoomPrev : public TDrawAction {
public:
    using TDrawAction::TDrawAction;

protected:
    bool Handles(TDrawWnd& Window) override;
    void Run(TDrawWnd& Window) override;
};

// Shows the drawing at ZoomValue per cent.
class TDrawZoomValue : public TDrawZoomIn {
public:
    using TDrawZoomIn::TDrawZoomIn;
    int32_t ZoomValue = 100;

protected:
    void Run(TDrawWnd& Window) override;
};

#undef HV_DRAW_ACTION
#undef HV_EDIT_ACTION
#undef HV_TARGET_ACTION

// Phrase and spelling commands: the program has no phrase catalog; they handle the edit
// controls so that their keys reach no other action, and do nothing.
class TEditAddPhrase : public TEditExAction {
public:
    using TEditExAction::TEditExAction;
};
class TEditAddPhraseToReplace : public TEditAddPhrase {
public:
    using TEditAddPhrase::TEditAddPhrase;
};
class TEditTranslatePhrase : public TEditAddPhrase {
public:
    using TEditAddPhrase::TEditAddPhrase;
};
class TEditDeletePhrase : public TEditTranslatePhrase {
public:
    using TEditTranslatePhrase::TEditTranslatePhrase;
};
class TEditSearchTextInPhrases : public TEditAddPhrase {
public:
    using TEditAddPhrase::TEditAddPhrase;
};
class TEditCatPhrase : public TEditExAction {
public:
    using TEditExAction::TEditExAction;
    void UpdateTarget(TObject*) override { Enabled = false; }
};

// The command the redo action sends to a table window or its cell editor.
constexpr uint32_t RedoCommand = 4045;

// The control that has the keyboard focus, nil when none.
TWinControl* FocusedControl();
