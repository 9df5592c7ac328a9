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
// The table of the focused control prints itself.
HV_EDIT_ACTION(TTabPrint, TEditExAction)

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

// The table of the focused table or cell editor exports itself to a spreadsheet.
HV_TARGET_ACTION(TExcelExportAction, TCustomAction)

// Opens the pull-down of an own edit or of a cell editor that has one.
HV_TARGET_ACTION(TEditPullDown, TCustomAction)

// ---- drawing actions

class TDrawWnd;
class TPlotPrev;
class TPrintPrev;

// The plot preview an action acts on: the target or the control that holds it, else the one of
// the active form; nil when none.
TPlotPrev* PlotPreviewTarget(TObject* Target);
// The same for the print preview.
TPrintPrev* PrintPreviewTarget(TObject* Target);

// An action on a drawing window: the target when it is one; else a plot preview (the target's or
// the active form's) when the action knows previews; else the active drawing window of the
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
    // Whether the action works on a plot preview, when it is enabled there and what it does.
    virtual bool HandlesPreview() const { return false; }
    virtual bool EnabledForPreview(TPlotPrev&) { return true; }
    virtual void RunOnPreview(TPlotPrev&) {}
};

// A drawing action that also works on a plot preview.
#define HV_PREVIEW_DRAW_ACTION(Name)                                                                                   \
    class Name : public TDrawAction {                                                                                  \
    public:                                                                                                            \
        using TDrawAction::TDrawAction;                                                                                \
                                                                                                                       \
    protected:                                                                                                         \
        bool Handles(TDrawWnd& Window) override;                                                                       \
        bool EnabledFor(TDrawWnd& Window) override;                                                                    \
        void Run(TDrawWnd& Window) override;                                                                           \
        bool HandlesPreview() const override { return true; }                                                          \
        bool EnabledForPreview(TPlotPrev& Preview) override;                                                           \
        void RunOnPreview(TPlotPrev& Preview) override;                                                                \
    };

// An action of a family whose base asks EnabledFor and Run of a target of type Target.
#define HV_ENABLED_RUN_ACTION(Name, Base, Target)                                                                      \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
                                                                                                                       \
    protected:                                                                                                         \
        bool EnabledFor(Target& Object) override;                                                                      \
        void Run(Target& Object) override;                                                                             \
    };
#define HV_DRAW_ACTION(Name) HV_ENABLED_RUN_ACTION(Name, TDrawAction, TDrawWnd)

HV_PREVIEW_DRAW_ACTION(TDrawZoomIn)
HV_PREVIEW_DRAW_ACTION(TDrawZoomOut)
HV_DRAW_ACTION(TDrawZoomExt)
HV_PREVIEW_DRAW_ACTION(TDrawZoomAll)
HV_DRAW_ACTION(TDrawZoomWindow)
HV_DRAW_ACTION(TDrawZoomDynamic)
HV_DRAW_ACTION(TDrawPan)
HV_PREVIEW_DRAW_ACTION(TDrawRepaint)
// Plot, plot preview and plot format of the window's picture; on a plot preview, plot and plot
// format of its data.
HV_PREVIEW_DRAW_ACTION(TDrawPlot)
HV_DRAW_ACTION(TDrawPlotPrev)
HV_PREVIEW_DRAW_ACTION(TDrawPlotFormat)
// The layers and labels of the window's picture, or of the preview's current drawing, enabled
// where the picture or its plot data edits them.
HV_PREVIEW_DRAW_ACTION(TDrawEditLayers)
HV_PREVIEW_DRAW_ACTION(TDrawEditLabels)
HV_DRAW_ACTION(TDrawEditProperties)
HV_DRAW_ACTION(TDrawChangeLayer)
HV_DRAW_ACTION(TDrawGroup)
HV_DRAW_ACTION(TDrawUnGroup)
HV_DRAW_ACTION(TDrawMirrorL)
HV_DRAW_ACTION(TDrawMirrorR)
HV_DRAW_ACTION(TDrawMirrorT)
HV_DRAW_ACTION(TDrawMirrorB)

class TCustomPictureWnd;
class TVectPicture;

// A command on a picture: a picture window's when that is the target, else the drawing window's;
// enabled while there is a picture.
class TDrawPictureAction : public TDrawAction {
public:
    using TDrawAction::TDrawAction;
    bool HandlesTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
    void ExecuteTarget(TObject* Target) override;

protected:
    bool EnabledFor(TDrawWnd& Window) override;
    void Run(TDrawWnd& Window) override;
    virtual void RunOn(TVectPicture& Picture) = 0;
};
#define HV_PICTURE_ACTION(Name)                                                                                        \
    class Name : public TDrawPictureAction {                                                                           \
    public:                                                                                                            \
        using TDrawPictureAction::TDrawPictureAction;                                                                  \
                                                                                                                       \
    protected:                                                                                                         \
        void RunOn(TVectPicture& Picture) override;                                                                    \
    };
// The picture on the clipboard as a metafile; saved as DXF/DWG or as EMF/WMF under a name asked.
HV_PICTURE_ACTION(TDrawCopyEMFToClipboard)
HV_PICTURE_ACTION(TDrawDXFDWGSave)
HV_PICTURE_ACTION(TDrawEMFWMFSave)
#undef HV_PICTURE_ACTION

// Back to the previous view; taken only by a window that has one.
class TDrawZoomPrev : public TDrawAction {
public:
    using TDrawAction::TDrawAction;

protected:
    bool Handles(TDrawWnd& Window) override;
    void Run(TDrawWnd& Window) override;
};

// Shows the drawing at ZoomValue per cent (a plot preview within its own range).
class TDrawZoomValue : public TDrawZoomIn {
public:
    using TDrawZoomIn::TDrawZoomIn;
    int32_t ZoomValue = 100;

protected:
    void Run(TDrawWnd& Window) override;
    void RunOnPreview(TPlotPrev& Preview) override;
};

// ---- preview actions

// Page division and page numbers of a plot preview whose data have a layout: the execution
// toggles the layout's switch and the action's Checked and repaints.
class TPlotPrevShowPagination : public TCustomAction {
public:
    using TCustomAction::TCustomAction;
    bool HandlesTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
    void ExecuteTarget(TObject* Target) override;

protected:
    virtual bool& Switch(TPlotPrev& Preview);
};
class TPlotPrevShowPageNumbers : public TPlotPrevShowPagination {
public:
    using TPlotPrevShowPagination::TPlotPrevShowPagination;
    void UpdateTarget(TObject* Target) override;

protected:
    bool& Switch(TPlotPrev& Preview) override;
};

// The page commands of a print preview.
class TPrintPrevAction : public TCustomAction {
public:
    using TCustomAction::TCustomAction;
    bool HandlesTarget(TObject* Target) override;
    void UpdateTarget(TObject* Target) override;
    void ExecuteTarget(TObject* Target) override;

protected:
    virtual bool EnabledFor(TPrintPrev& Preview) = 0;
    virtual void Run(TPrintPrev& Preview) = 0;
};

#define HV_PRINT_PREV_ACTION(Name) HV_ENABLED_RUN_ACTION(Name, TPrintPrevAction, TPrintPrev)

// The previous, next, first and last page of the preview.
HV_PRINT_PREV_ACTION(TPrintPrevPageUp)
HV_PRINT_PREV_ACTION(TPrintPrevPageDown)
HV_PRINT_PREV_ACTION(TPrintPrevFirstPage)
HV_PRINT_PREV_ACTION(TPrintPrevLastPage)
// Asks for a page number and shows that page.
HV_PRINT_PREV_ACTION(TPrintPrevGoToPage)
HV_PRINT_PREV_ACTION(TPrintPrevPrint)
HV_PRINT_PREV_ACTION(TPrintPrevFormat)

#undef HV_PRINT_PREV_ACTION
#undef HV_ENABLED_RUN_ACTION
#undef HV_PREVIEW_DRAW_ACTION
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
