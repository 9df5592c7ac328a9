#include "app/Actions.h"

#include <vector>

#include "controls/PrintDialogs.h"
#include "catalog/CatListBoxes.h"
#include "datafw/Edit.h"
#include "foundation/WebLinks.h"
#include "graph/DMGraph.h"
#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Layer.h"
#include "datafw/PictureWnd.h"
#include "graph/VectPicture.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "printing/PicturePlotData.h"
#include "printing/VectPicturesPlotData.h"
#include "printing/PrintData.h"
#include "printing/PrintPrev.h"
#include "tables/Tab.h"
#include "tables/TabData.h"
#include "tables/TabEdit.h"

// ---------------------------------------------------------------------------------------------
// TJwAction

void TJwActionLink::Change() { FClient->ActionChanged(); }

TJwAction::TJwAction(TComponent* AOwner) : TCustomAction(AOwner) {}

TJwAction::~TJwAction() { SetAction(nullptr); }

TCustomAction* TJwAction::GetAction() const { return FLink ? FLink->GetAction() : nullptr; }

void TJwAction::SetAction(TCustomAction* Value)
{
    TCustomAction* old = GetAction();
    if (old == Value) return;
    if (old) old->RemoveFreeNotification(this);
    if (!Value) {
        FLink.reset();
        return;
    }
    if (!FLink) FLink = std::make_unique<TJwActionLink>(this);
    FLink->SetAction(Value);
    Value->FreeNotification(this);
    CopyState(false);
}

void TJwAction::ActionChanged() { CopyState(true); }

void TJwAction::Loaded()
{
    TCustomAction::Loaded();
    CopyState(true);
}

void TJwAction::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomAction::Notification(AComponent, Operation);
    if (Operation == opRemove && FLink && AComponent == FLink->GetAction()) FLink.reset();
}

void TJwAction::CopyState(bool OnlyEmpty)
{
    TCustomAction* a = GetAction();
    if (!a || HasState(csLoading)) return;
    if (!OnlyEmpty || Caption.empty()) Caption = a->Caption;
    if (!OnlyEmpty || !Checked) Checked = a->Checked;
    if (!OnlyEmpty || Enabled) Enabled = a->Enabled;
    if (!OnlyEmpty || HelpContext == 0) HelpContext = a->HelpContext;
    if (!OnlyEmpty || Hint.empty()) Hint = a->Hint;
    if (!OnlyEmpty || ImageIndex == -1) ImageIndex = a->ImageIndex;
    if (!OnlyEmpty || ShortCut == 0) ShortCut = a->ShortCut;
    if (!OnlyEmpty || !Visible) Visible = a->Visible;
    if ((!OnlyEmpty || !OnExecute) && a->OnExecute) OnExecute = a->OnExecute;
}

// ---------------------------------------------------------------------------------------------
// Targets of the edit actions

namespace {

enum class TTargetKind { None, Edit, Combo, CellEditor, Table, Drawing };

struct TTarget {
    TTargetKind Kind = TTargetKind::None;
    TWinControl* Control = nullptr;
    TCustomEdit* Edit = nullptr;
    TCustomComboBox* Combo = nullptr;
    TTabEdit* CellEditor = nullptr;
    TTab* Table = nullptr;
    TDrawWnd* Drawing = nullptr;
};

// The active drawing window of the drawing settings when it can take the focus.
TDrawWnd* ActiveDrawingWindow()
{
    TDrawWnd* w = GlobalDrawConfig ? GlobalDrawConfig->ActiveWindow : nullptr;
    return w && w->CanFocus() ? w : nullptr;
}

TTarget Classify(TObject* Target)
{
    TTarget t;
    try {
        t.Control = dynamic_cast<TWinControl*>(Target);
        if (!t.Control) return t;
        if ((t.CellEditor = dynamic_cast<TTabEdit*>(Target))) t.Kind = TTargetKind::CellEditor;
        else if ((t.Table = dynamic_cast<TTab*>(Target))) t.Kind = TTargetKind::Table;
        else if ((t.Edit = dynamic_cast<TCustomEdit*>(Target))) t.Kind = TTargetKind::Edit;
        else if ((t.Combo = dynamic_cast<TCustomComboBox*>(Target))) t.Kind = TTargetKind::Combo;
        else if ((t.Drawing = dynamic_cast<TDrawWnd*>(Target))) t.Kind = TTargetKind::Drawing;
    } catch (...) {
        t = TTarget{};
    }
    // A control no action knows: the actions work on the active drawing window instead.
    if (t.Kind == TTargetKind::None)
        if (TDrawWnd* w = ActiveDrawingWindow()) {
            t = TTarget{};
            t.Kind = TTargetKind::Drawing;
            t.Control = t.Drawing = w;
        }
    return t;
}

// The table a cell editor or a table window stands for.
TTab* TableOf(const TTarget& t) { return t.CellEditor ? t.CellEditor->GetTab() : t.Table; }

int ComboSelLength(TCustomComboBox* Combo)
{
    int start = 0, end = 0;
    Combo->Perform(EM_GETSEL, reinterpret_cast<intptr_t>(&start), reinterpret_cast<intptr_t>(&end));
    return end - start;
}

bool ComboEditable(const TCustomComboBox* Combo)
{
    return Combo->GetStyle() == csDropDown || Combo->GetStyle() == csSimple;
}

bool ClipboardHasText() { return Clipboard()->HasFormat(CF_UNICODETEXT); }

bool TableHasSelection(const TTab* Table) { return Table && Table->HasBlockSelection(); }

bool TableCanInsert(const TTab* Table)
{
    const TCustomTabData* data = Table ? Table->GetTabData() : nullptr;
    return data && !Table->GetReadOnly() && !data->DisableInsRow && data->OnInsRow;
}

bool TableCanDelete(const TTab* Table)
{
    const TCustomTabData* data = Table ? Table->GetTabData() : nullptr;
    return data && !Table->GetReadOnly() && data->OnDelRow && Table->FSel.Top == Table->FSel.Bottom &&
           Table->GetRowCount() > 0;
}

// Cut and delete share their enabling.
bool CanRemoveSelection(const TTarget& t)
{
    switch (t.Kind) {
    case TTargetKind::Edit: return !t.Edit->GetReadOnly() && t.Edit->GetSelLength() >= 1;
    case TTargetKind::Combo: return ComboEditable(t.Combo) && ComboSelLength(t.Combo) > 0;
    case TTargetKind::CellEditor: return !t.CellEditor->GetReadOnly() && t.CellEditor->GetSelLength() >= 1;
    case TTargetKind::Table: return !t.Table->GetReadOnly() && TableHasSelection(t.Table);
    case TTargetKind::Drawing: return t.Drawing->CanCut();
    default: return false;
    }
}

bool PictureHasObjects(TVectPicture* Picture)
{
    if (!Picture) return false;
    for (TLayer* layer : Picture->Layers())
        if (layer->Count() > 0) return true;
    return false;
}

void Send(const TTarget& t, uint32_t Msg)
{
    if (t.Control) t.Control->Perform(Msg, 0, 0);
}

}  // namespace

namespace {

// The edit actions that also work on a drawing window.
bool TakesDrawingWindow(const TEditExAction* Action)
{
    if (dynamic_cast<const TEditGoogleSearch*>(Action)) return false;
    return dynamic_cast<const TEditExCopy*>(Action) || dynamic_cast<const TEditExCut*>(Action) ||
           dynamic_cast<const TEditExDelete*>(Action) || dynamic_cast<const TEditExPaste*>(Action) ||
           dynamic_cast<const TEditExUndo*>(Action) || dynamic_cast<const TEditExRedo*>(Action) ||
           dynamic_cast<const TEditExSelectAll*>(Action);
}

}  // namespace

bool TEditExAction::HandlesTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    if (t.Kind == TTargetKind::Drawing) return TakesDrawingWindow(this);
    return t.Kind != TTargetKind::None && t.Control->Focused();
}

void TEditExCopy::UpdateTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    switch (t.Kind) {
    case TTargetKind::Edit: Enabled = t.Edit->GetSelLength() > 0; break;
    case TTargetKind::Combo: Enabled = ComboSelLength(t.Combo) > 0; break;
    case TTargetKind::CellEditor: Enabled = t.CellEditor->GetSelLength() > 0; break;
    case TTargetKind::Table: Enabled = TableHasSelection(t.Table); break;
    case TTargetKind::Drawing: Enabled = t.Drawing->CanCopy(); break;
    default: Enabled = false;
    }
}
void TEditExCopy::ExecuteTarget(TObject* Target) { Send(Classify(Target), WM_COPY); }

namespace {

// The selected text of an edit or a cell editor, else its whole text.
std::string SearchTextOf(const TTarget& t)
{
    if (t.Edit) return t.Edit->GetSelLength() > 0 ? t.Edit->GetSelText() : t.Edit->GetText();
    if (t.CellEditor) return t.CellEditor->GetSelLength() > 0 ? t.CellEditor->GetSelText() : t.CellEditor->GetControlText();
    return "";
}

}  // namespace

void TEditGoogleSearch::UpdateTarget(TObject* Target) { Enabled = !SearchTextOf(Classify(Target)).empty(); }
void TEditGoogleSearch::ExecuteTarget(TObject* Target)
{
    const std::string text = SearchTextOf(Classify(Target));
    if (!text.empty()) OpenWebSearch(text, false);
}
void TEditSkypePhone::ExecuteTarget(TObject* Target)
{
    const std::string text = SearchTextOf(Classify(Target));
    if (!text.empty()) CallBySkype(text);
}

void TEditExCut::UpdateTarget(TObject* Target) { Enabled = CanRemoveSelection(Classify(Target)); }
void TEditExCut::ExecuteTarget(TObject* Target) { Send(Classify(Target), WM_CUT); }

void TEditExDelete::UpdateTarget(TObject* Target) { Enabled = CanRemoveSelection(Classify(Target)); }
void TEditExDelete::ExecuteTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    // A drawing window deletes only while it has the focus.
    if (t.Kind == TTargetKind::Drawing && !t.Drawing->Focused()) return;
    Send(t, WM_CLEAR);
}

void TEditExPaste::UpdateTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    switch (t.Kind) {
    case TTargetKind::Edit: Enabled = ClipboardHasText() && !t.Edit->GetReadOnly(); break;
    case TTargetKind::Combo: Enabled = ClipboardHasText() && ComboEditable(t.Combo); break;
    case TTargetKind::CellEditor: Enabled = ClipboardHasText() && !t.CellEditor->GetReadOnly(); break;
    case TTargetKind::Table: Enabled = t.Table->CanPaste(); break;
    case TTargetKind::Drawing: Enabled = t.Drawing->CanPaste(); break;
    default: Enabled = false;
    }
}
void TEditExPaste::ExecuteTarget(TObject* Target) { Send(Classify(Target), WM_PASTE); }

void TEditExUndo::UpdateTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    switch (t.Kind) {
    case TTargetKind::Edit: Enabled = t.Edit->CanUndo(); break;
    case TTargetKind::Combo: Enabled = t.Combo->Perform(EM_CANUNDO, 0, 0) != 0; break;
    // A cell editor undoes its own typing first, then passes undo on to its table.
    case TTargetKind::CellEditor: Enabled = t.CellEditor->CanUndo() || (TableOf(t) && TableOf(t)->CanUndo()); break;
    case TTargetKind::Table: Enabled = t.Table->CanUndo(); break;
    case TTargetKind::Drawing: Enabled = t.Drawing->CanUndo(); break;
    default: Enabled = false;
    }
}
void TEditExUndo::ExecuteTarget(TObject* Target) { Send(Classify(Target), WM_UNDO); }

bool TEditExRedo::HandlesTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    if (t.Kind == TTargetKind::Drawing) return true;
    return (t.Kind == TTargetKind::CellEditor || t.Kind == TTargetKind::Table) && t.Control->Focused();
}
void TEditExRedo::UpdateTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    Enabled = (t.CellEditor && t.CellEditor->CanRedo()) || (TableOf(t) && TableOf(t)->CanRedo()) ||
              (t.Drawing && t.Drawing->CanRedo());
}
void TEditExRedo::ExecuteTarget(TObject* Target) { Send(Classify(Target), RedoCommand); }

void TEditExSelectAll::UpdateTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    if (t.Drawing) Enabled = t.Drawing->CanSelectAll() && PictureHasObjects(t.Drawing->GetPicture());
    else if (t.CellEditor) Enabled = !t.CellEditor->GetControlText().empty();
    else Enabled = t.Control && !t.Control->GetText().empty();
}
void TEditExSelectAll::ExecuteTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    if (t.Drawing) t.Drawing->SelectAll();
    else if (t.Control) t.Control->Perform(EM_SETSEL, 0, -1);
}

void TEditExSearch::UpdateTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    Enabled = t.CellEditor || (t.Table && t.Table->GetRowCount() > 0);
}
void TEditExSearch::ExecuteTarget(TObject* Target) { Send(Classify(Target), 4048); }

void TEditExSearchNext::UpdateTarget(TObject* Target) { TEditExSearch::UpdateTarget(Target); }
void TEditExSearchNext::ExecuteTarget(TObject* Target) { Send(Classify(Target), 4059); }

void TEditExReplace::UpdateTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    Enabled = (t.CellEditor && !t.CellEditor->GetReadOnly()) ||
              (t.Table && !t.Table->GetReadOnly() && t.Table->GetRowCount() > 0);
}
void TEditExReplace::ExecuteTarget(TObject* Target) { Send(Classify(Target), 4049); }

void TEditExDelRow::UpdateTarget(TObject* Target) { Enabled = TableCanDelete(TableOf(Classify(Target))); }
void TEditExDelRow::ExecuteTarget(TObject* Target) { Send(Classify(Target), 4047); }

void TEditExSort::UpdateTarget(TObject* Target)
{
    const TTab* table = TableOf(Classify(Target));
    Enabled = table && table->CanSort();
}
void TEditExSort::ExecuteTarget(TObject* Target) { Send(Classify(Target), 4082); }

void TEditExFormat::UpdateTarget(TObject* Target)
{
    const TTab* table = TableOf(Classify(Target));
    Enabled = table && table->CanFormat();
}
void TEditExFormat::ExecuteTarget(TObject* Target) { Send(Classify(Target), 4081); }

void TTabPrint::UpdateTarget(TObject* Target)
{
    const TTab* table = TableOf(Classify(Target));
    Enabled = table && table->GetTabData();
}
void TTabPrint::ExecuteTarget(TObject* Target)
{
    if (TTab* table = TableOf(Classify(Target))) table->PrintTable();
}

bool TExcelExportAction::HandlesTarget(TObject* Target)
{
    const TTarget t = Classify(Target);
    return t.Kind == TTargetKind::CellEditor || t.Kind == TTargetKind::Table;
}
void TExcelExportAction::UpdateTarget(TObject* Target)
{
    const TTab* table = TableOf(Classify(Target));
    Enabled = table && table->GetTabData();
}
void TExcelExportAction::ExecuteTarget(TObject* Target)
{
    if (TTab* table = TableOf(Classify(Target))) table->ExportToExcel();
}

bool TEditExInsRow::HandlesTarget(TObject* Target)
{
    if (dynamic_cast<TEditCatListBox*>(Target)) return true;
    const TTarget t = Classify(Target);
    return (t.Kind == TTargetKind::CellEditor || t.Kind == TTargetKind::Table) && t.Control->Focused();
}
void TEditExInsRow::UpdateTarget(TObject* Target)
{
    if (auto* list = dynamic_cast<TEditCatListBox*>(Target)) {
        Enabled = list->CanInsert();
        return;
    }
    Enabled = TableCanInsert(TableOf(Classify(Target)));
}
void TEditExInsRow::ExecuteTarget(TObject* Target)
{
    if (auto* list = dynamic_cast<TEditCatListBox*>(Target)) {
        list->InsertNewItem();
        return;
    }
    Send(Classify(Target), 4046);
}

bool TEditPullDown::HandlesTarget(TObject* Target)
{
    return dynamic_cast<TCustomJwEdit*>(Target) || dynamic_cast<TTabEdit*>(Target);
}
void TEditPullDown::UpdateTarget(TObject* Target)
{
    if (auto* editor = dynamic_cast<TTabEdit*>(Target)) Enabled = editor->HasPullDownButton();
    else Enabled = CanPullDown(dynamic_cast<TControl*>(Target));
}
void TEditPullDown::ExecuteTarget(TObject* Target)
{
    if (auto* editor = dynamic_cast<TTabEdit*>(Target)) editor->PullDown();
    else if (auto* edit = dynamic_cast<TCustomJwEdit*>(Target)) PullDownByKey(edit);
}

TWinControl* FocusedControl() { return Screen ? Screen->ActiveControl() : nullptr; }

// ---------------------------------------------------------------------------------------------
// Drawing actions

namespace {

// The commands a drawing window answers (both parameters 0).
enum : uint32_t {
    DrawCmdGroup = 4061,
    DrawCmdUnGroup = 4062,
    DrawCmdMirrorL = 4065,
    DrawCmdMirrorR = 4066,
    DrawCmdMirrorT = 4067,
    DrawCmdMirrorB = 4068,
    DrawCmdZoomIn = 4083,
    DrawCmdZoomOut = 4084,
    DrawCmdZoomExt = 4085,
    DrawCmdZoomAll = 4086,
    DrawCmdZoomWindow = 4087,
    DrawCmdZoomPrev = 4088,
    DrawCmdRepaint = 4089
};

void SendDrawCommand(TDrawWnd& Window, uint32_t Command) { Window.Perform(Command, 0, 0); }

}  // namespace

namespace {

// The control of type T that is the target or holds it; else the first one on the active form.
template <class T> T* PreviewTarget(TObject* Target)
{
    try {
        for (auto* c = dynamic_cast<TControl*>(Target); c; c = c->GetParent())
            if (auto* p = dynamic_cast<T*>(c)) return p;
        TCustomForm* form = Screen ? Screen->ActiveForm() : nullptr;
        std::vector<TWinControl*> pending;
        if (form) pending.push_back(form);
        while (!pending.empty()) {
            TWinControl* w = pending.back();
            pending.pop_back();
            for (int i = 0; i < w->ControlCount(); ++i) {
                if (auto* p = dynamic_cast<T*>(w->Controls(i)); p && p->GetVisible()) return p;
                if (auto* child = dynamic_cast<TWinControl*>(w->Controls(i))) pending.push_back(child);
            }
        }
    } catch (...) {
    }
    return nullptr;
}

// A drawing action's object: a drawing window, else a plot preview.
struct TDrawTarget {
    TDrawWnd* Window = nullptr;
    TPlotPrev* Preview = nullptr;
};

}  // namespace

TPlotPrev* PlotPreviewTarget(TObject* Target) { return PreviewTarget<TPlotPrev>(Target); }
TPrintPrev* PrintPreviewTarget(TObject* Target) { return PreviewTarget<TPrintPrev>(Target); }

namespace {

TDrawTarget ResolveDrawTarget(TObject* Target, bool KnowsPreviews)
{
    try {
        if (auto* w = dynamic_cast<TDrawWnd*>(Target)) return {w, nullptr};
        // A preview in front hides the drawing windows from the actions it does not know.
        if (TPlotPrev* p = PlotPreviewTarget(Target)) return {nullptr, KnowsPreviews ? p : nullptr};
    } catch (...) {
        return {};
    }
    return {ActiveDrawingWindow(), nullptr};
}

}  // namespace

bool TDrawAction::HandlesTarget(TObject* Target)
{
    try {
        const TDrawTarget t = ResolveDrawTarget(Target, HandlesPreview());
        return t.Preview || (t.Window && Handles(*t.Window));
    } catch (...) {
        return false;
    }
}

void TDrawAction::UpdateTarget(TObject* Target)
{
    const TDrawTarget t = ResolveDrawTarget(Target, HandlesPreview());
    if (t.Preview) Enabled = EnabledForPreview(*t.Preview);
    else if (t.Window) Enabled = EnabledFor(*t.Window);
}

void TDrawAction::ExecuteTarget(TObject* Target)
{
    const TDrawTarget t = ResolveDrawTarget(Target, HandlesPreview());
    if (t.Preview) RunOnPreview(*t.Preview);
    else if (t.Window) Run(*t.Window);
}

bool TDrawZoomIn::Handles(TDrawWnd&) { return true; }
bool TDrawZoomIn::EnabledFor(TDrawWnd&) { return true; }
void TDrawZoomIn::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdZoomIn); }
bool TDrawZoomIn::EnabledForPreview(TPlotPrev&) { return true; }
void TDrawZoomIn::RunOnPreview(TPlotPrev& Preview) { Preview.ZoomIn(); }
bool TDrawZoomOut::Handles(TDrawWnd&) { return true; }
bool TDrawZoomOut::EnabledFor(TDrawWnd&) { return true; }
void TDrawZoomOut::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdZoomOut); }
bool TDrawZoomOut::EnabledForPreview(TPlotPrev&) { return true; }
void TDrawZoomOut::RunOnPreview(TPlotPrev& Preview) { Preview.ZoomOut(); }
bool TDrawZoomExt::EnabledFor(TDrawWnd&) { return true; }
void TDrawZoomExt::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdZoomExt); }
bool TDrawZoomAll::Handles(TDrawWnd&) { return true; }
bool TDrawZoomAll::EnabledFor(TDrawWnd&) { return true; }
void TDrawZoomAll::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdZoomAll); }
bool TDrawZoomAll::EnabledForPreview(TPlotPrev&) { return true; }
void TDrawZoomAll::RunOnPreview(TPlotPrev& Preview) { Preview.ZoomReset(); }
bool TDrawZoomWindow::EnabledFor(TDrawWnd&) { return true; }
void TDrawZoomWindow::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdZoomWindow); }
bool TDrawZoomDynamic::EnabledFor(TDrawWnd&) { return true; }
void TDrawZoomDynamic::Run(TDrawWnd& Window) { Window.ZoomDynamic(); }
bool TDrawPan::EnabledFor(TDrawWnd&) { return true; }
void TDrawPan::Run(TDrawWnd& Window) { Window.Pan(); }
bool TDrawRepaint::Handles(TDrawWnd&) { return true; }
bool TDrawRepaint::EnabledFor(TDrawWnd&) { return true; }
void TDrawRepaint::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdRepaint); }
bool TDrawRepaint::EnabledForPreview(TPlotPrev&) { return true; }
void TDrawRepaint::RunOnPreview(TPlotPrev& Preview) { Preview.PictureChanged(); }

namespace {
TCustomPicturePlotData* PreviewData(TPlotPrev& Preview) { return Preview.GetPlotData(); }
}  // namespace

bool TDrawPlot::Handles(TDrawWnd&) { return true; }
bool TDrawPlot::EnabledFor(TDrawWnd& Window) { return Window.GetPicture() != nullptr; }
void TDrawPlot::Run(TDrawWnd& Window)
{
    if (TVectPicture* p = Window.GetPicture()) p->Plot();
}
bool TDrawPlot::EnabledForPreview(TPlotPrev& Preview)
{
    TCustomPicturePlotData* d = PreviewData(Preview);
    return d && d->GetPictureLayOut() && d->GetPictureCount() > 0;
}
void TDrawPlot::RunOnPreview(TPlotPrev& Preview)
{
    // The preview's current drawing stays the shown one, also when plotting fails.
    TCustomPicturePlotData* d = PreviewData(Preview);
    if (!d) return;
    const int32_t index = d->GetPictureIndex();
    struct TRestore {
        TCustomPicturePlotData* Data;
        int32_t Index;
        ~TRestore() { Data->SetPictureIndex(Index); }
    } restore{d, index};
    d->Plot();
}

bool TDrawPlotPrev::EnabledFor(TDrawWnd& Window) { return Window.GetPicture() && Window.GetPicture()->CanPlot(); }
void TDrawPlotPrev::Run(TDrawWnd& Window)
{
    if (TVectPicture* p = Window.GetPicture()) p->PlotPrev();
}

bool TDrawPlotFormat::Handles(TDrawWnd&) { return true; }
bool TDrawPlotFormat::EnabledFor(TDrawWnd& Window)
{
    TVectPicture* p = Window.GetPicture();
    TVectPicturesPlotData* d = p ? PicturePlotData(*p) : nullptr;
    return d && d->GetPictureLayOut();
}
void TDrawPlotFormat::Run(TDrawWnd& Window)
{
    if (EnabledFor(Window)) Window.GetPicture()->PlotFormat();
}
bool TDrawPlotFormat::EnabledForPreview(TPlotPrev& Preview)
{
    TCustomPicturePlotData* d = PreviewData(Preview);
    return d && (d->GetPictureLayOut() || d->OnPlotFormat);
}
void TDrawPlotFormat::RunOnPreview(TPlotPrev& Preview)
{
    if (TCustomPicturePlotData* d = PreviewData(Preview)) d->PlotFormat();
}

namespace {
// The plot data the window's picture is plotted with, when it has one.
TCustomPicturePlotData* WindowPlotData(TDrawWnd& Window)
{
    TVectPicture* p = Window.GetPicture();
    return p ? PicturePlotData(*p) : nullptr;
}
}  // namespace

bool TDrawEditLayers::Handles(TDrawWnd&) { return true; }
bool TDrawEditLayers::EnabledFor(TDrawWnd& Window)
{
    const TVectPicture* p = Window.GetPicture();
    const TCustomPicturePlotData* d = WindowPlotData(Window);
    return p && (p->OnEditLayers || (d && d->OnEditLayers));
}
void TDrawEditLayers::Run(TDrawWnd& Window)
{
    if (!EnabledFor(Window)) return;
    TVectPicture& p = *Window.GetPicture();
    const TLayer* current = p.GetCurLayer();
    p.EditLayers(current ? current->GetName() : std::string(), 2);
}
bool TDrawEditLayers::EnabledForPreview(TPlotPrev& Preview)
{
    TCustomPicturePlotData* d = PreviewData(Preview);
    return d && d->OnEditLayers;
}
void TDrawEditLayers::RunOnPreview(TPlotPrev& Preview)
{
    if (TCustomPicturePlotData* d = PreviewData(Preview)) d->EditLayers({}, 0);
}

bool TDrawEditLabels::Handles(TDrawWnd&) { return true; }
bool TDrawEditLabels::EnabledFor(TDrawWnd& Window)
{
    const TVectPicture* p = Window.GetPicture();
    const TCustomPicturePlotData* d = WindowPlotData(Window);
    return p && (p->OnEditLabels || (d && d->OnEditLabels));
}
void TDrawEditLabels::Run(TDrawWnd& Window)
{
    // No label of its own: the picture's label format.
    if (EnabledFor(Window)) Window.GetPicture()->EditLabels(nullptr);
}
bool TDrawEditLabels::EnabledForPreview(TPlotPrev& Preview)
{
    TCustomPicturePlotData* d = PreviewData(Preview);
    return d && d->OnEditLabels;
}
void TDrawEditLabels::RunOnPreview(TPlotPrev& Preview)
{
    if (TCustomPicturePlotData* d = PreviewData(Preview)) d->EditLabels();
}
namespace {
// A picture window that shows a picture of the drawing engine.
TCustomPictureWnd* PictureWndTarget(TObject* Target)
{
    auto* w = dynamic_cast<TCustomPictureWnd*>(Target);
    return w && dynamic_cast<TVectPicture*>(w->GetPicture()) ? w : nullptr;
}
}  // namespace

bool TDrawPictureAction::HandlesTarget(TObject* Target)
{
    return PictureWndTarget(Target) || TDrawAction::HandlesTarget(Target);
}
void TDrawPictureAction::UpdateTarget(TObject* Target)
{
    if (PictureWndTarget(Target))
        Enabled = true;
    else
        TDrawAction::UpdateTarget(Target);
}
void TDrawPictureAction::ExecuteTarget(TObject* Target)
{
    if (TCustomPictureWnd* w = PictureWndTarget(Target))
        RunOn(*static_cast<TVectPicture*>(w->GetPicture()));
    else
        TDrawAction::ExecuteTarget(Target);
}
bool TDrawPictureAction::EnabledFor(TDrawWnd& Window) { return Window.GetPicture() != nullptr; }
void TDrawPictureAction::Run(TDrawWnd& Window)
{
    if (TVectPicture* p = Window.GetPicture()) RunOn(*p);
}
void TDrawCopyEMFToClipboard::RunOn(TVectPicture& Picture) { TDM_Graph::CopyPictureToClipboard(Picture); }
void TDrawDXFDWGSave::RunOn(TVectPicture& Picture)
{
    if (DM_Graph) DM_Graph->SavePictureAsDXFDWG(Picture);
}
void TDrawEMFWMFSave::RunOn(TVectPicture& Picture)
{
    if (DM_Graph) DM_Graph->SavePictureAsMetafile(Picture);
}

bool TDrawEditProperties::EnabledFor(TDrawWnd& Window) { return static_cast<bool>(Window.OnEditProperties); }
void TDrawEditProperties::Run(TDrawWnd& Window) { Window.EditProperties(); }
bool TDrawChangeLayer::EnabledFor(TDrawWnd& Window) { return Window.CanChangeLayer(); }
void TDrawChangeLayer::Run(TDrawWnd& Window) { Window.ChangeLayer(); }
bool TDrawGroup::EnabledFor(TDrawWnd& Window) { return Window.CanGroup(); }
void TDrawGroup::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdGroup); }
bool TDrawUnGroup::EnabledFor(TDrawWnd& Window) { return Window.CanUnGroup(); }
void TDrawUnGroup::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdUnGroup); }
bool TDrawMirrorL::EnabledFor(TDrawWnd& Window) { return Window.CanMirror(); }
void TDrawMirrorL::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdMirrorL); }
bool TDrawMirrorR::EnabledFor(TDrawWnd& Window) { return Window.CanMirror(); }
void TDrawMirrorR::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdMirrorR); }
bool TDrawMirrorT::EnabledFor(TDrawWnd& Window) { return Window.CanMirror(); }
void TDrawMirrorT::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdMirrorT); }
bool TDrawMirrorB::EnabledFor(TDrawWnd& Window) { return Window.CanMirror(); }
void TDrawMirrorB::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdMirrorB); }

bool TDrawZoomPrev::Handles(TDrawWnd& Window) { return Window.HasPrevView(); }
void TDrawZoomPrev::Run(TDrawWnd& Window) { SendDrawCommand(Window, DrawCmdZoomPrev); }

void TDrawZoomValue::Run(TDrawWnd& Window)
{
    if (ZoomValue > 0) Window.SetScale(100.0 / ZoomValue);
}

void TDrawZoomValue::RunOnPreview(TPlotPrev& Preview) { Preview.SetScale(ZoomValue); }

// ---------------------------------------------------------------------------------------------
// Preview actions

namespace {
TPlotPrev* PreviewWithLayOut(TObject* Target)
{
    TPlotPrev* p = PlotPreviewTarget(Target);
    return p && p->GetPlotData() && p->GetPlotData()->GetPictureLayOut() ? p : nullptr;
}
}  // namespace

bool TPlotPrevShowPagination::HandlesTarget(TObject* Target) { return PreviewWithLayOut(Target) != nullptr; }

bool& TPlotPrevShowPagination::Switch(TPlotPrev& Preview)
{
    return Preview.GetPlotData()->GetPictureLayOut()->ShowPagenation;
}

void TPlotPrevShowPagination::UpdateTarget(TObject* Target)
{
    if (TPlotPrev* p = PreviewWithLayOut(Target)) {
        Enabled = true;
        Checked = Switch(*p);
    }
}

void TPlotPrevShowPagination::ExecuteTarget(TObject* Target)
{
    if (TPlotPrev* p = PreviewWithLayOut(Target)) {
        bool& on = Switch(*p);
        on = !on;
        Checked = on;
        p->Repaint();
    }
}

bool& TPlotPrevShowPageNumbers::Switch(TPlotPrev& Preview)
{
    return Preview.GetPlotData()->GetPictureLayOut()->ShowPageNumbers;
}

void TPlotPrevShowPageNumbers::UpdateTarget(TObject* Target)
{
    TPlotPrevShowPagination::UpdateTarget(Target);
    if (TPlotPrev* p = PreviewWithLayOut(Target)) Enabled = p->GetPlotData()->GetPictureLayOut()->ShowPagenation;
}

bool TPrintPrevAction::HandlesTarget(TObject* Target) { return PrintPreviewTarget(Target) != nullptr; }

void TPrintPrevAction::UpdateTarget(TObject* Target)
{
    if (TPrintPrev* p = PrintPreviewTarget(Target)) Enabled = EnabledFor(*p);
}

void TPrintPrevAction::ExecuteTarget(TObject* Target)
{
    if (TPrintPrev* p = PrintPreviewTarget(Target)) Run(*p);
}

namespace {
bool NotFirstPage(TPrintPrev& Preview) { return Preview.HasData() && Preview.GetPage() > 0; }
bool NotLastPage(TPrintPrev& Preview) { return Preview.HasData() && Preview.GetPage() < Preview.PageCount() - 1; }
}  // namespace

// The page steps of the preview's Page Up, Page Down, Home and End keys. The keys themselves are
// the actions' shortcuts, so sending them would come back here.
bool TPrintPrevPageUp::EnabledFor(TPrintPrev& Preview) { return NotFirstPage(Preview); }
void TPrintPrevPageUp::Run(TPrintPrev& Preview) { Preview.SetPage(Preview.GetPage() - 1); }
bool TPrintPrevFirstPage::EnabledFor(TPrintPrev& Preview) { return NotFirstPage(Preview); }
void TPrintPrevFirstPage::Run(TPrintPrev& Preview) { Preview.SetPage(0); }
bool TPrintPrevPageDown::EnabledFor(TPrintPrev& Preview) { return NotLastPage(Preview); }
void TPrintPrevPageDown::Run(TPrintPrev& Preview) { Preview.SetPage(Preview.GetPage() + 1); }
bool TPrintPrevLastPage::EnabledFor(TPrintPrev& Preview) { return NotLastPage(Preview); }
void TPrintPrevLastPage::Run(TPrintPrev& Preview) { Preview.SetPage(Preview.PageCount() - 1); }

bool TPrintPrevGoToPage::EnabledFor(TPrintPrev&) { return true; }
void TPrintPrevGoToPage::Run(TPrintPrev& Preview) { Preview.GoToPageDialog(); }

bool TPrintPrevPrint::EnabledFor(TPrintPrev& Preview) { return Preview.CanPrint(); }
void TPrintPrevPrint::Run(TPrintPrev& Preview)
{
    if (TPrintData* d = Preview.GetPrintData()) d->ExecutePrint();
}

bool TPrintPrevFormat::EnabledFor(TPrintPrev& Preview) { return Preview.GetPrintData() != nullptr; }
void TPrintPrevFormat::Run(TPrintPrev& Preview) { Preview.PrintFormat(); }
