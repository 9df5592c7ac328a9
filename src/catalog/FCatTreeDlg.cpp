// The tree dialog's windows: the selection tree for the simple view, the editable tree for the
// extended one; the retry answer swaps them.
#include <memory>

#include "catalog/CatEditTreeList.h"
#include "catalog/FCatEditTree.h"
#include "catalog/FCatTree.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Restores the catalog's in-dialog flag and forgets the open window when a run ends.
class TCatTreeDlgRun {
public:
    TCatTreeDlgRun(TCustomCat* Cat, TCatDlgTreeList* Dlg) : FCat(Cat), FDlg(Dlg), FWasIn(Cat->InDialog) {}
    ~TCatTreeDlgRun()
    {
        FDlg->OpenWindow = nullptr;
        FCat->InDialog = FWasIn;
    }
    TCatTreeDlgRun(const TCatTreeDlgRun&) = delete;
    TCatTreeDlgRun& operator=(const TCatTreeDlgRun&) = delete;

private:
    TCustomCat* FCat;
    TCatDlgTreeList* FDlg;
    bool FWasIn;
};

// The window's answer: the chosen symbol for OK and retry, the cancel mark for Cancel.
void CatTreeDlgAnswer(TModalResult Answer, const std::string& Symbol, std::string& Result)
{
    if ((Answer == mrOk || Answer == mrCatSwitchWindow) && !Symbol.empty())
        Result = Symbol;
    else if (Answer == mrCancel)
        Result = "\n\n";
    else
        Result.clear();
}

// Shows the window modally for the dialog and answers its result; the catalog's in-dialog flag
// and the dialog's open window are restored whatever happens.
template <class W>
TModalResult CatTreeDlgRunModal(TCatDlgTreeList* Dlg, TCustomCat* Cat, std::unique_ptr<W> Window,
                                const std::string& Symbol, TObject* ErrorItem, std::string& Result)
{
    TCatTreeDlgRun run(Cat, Dlg);
    Window->TL_Items->SetGraphPaintStyle(Dlg->GraphPaintStyle);
    Window->SetSelSymbol(Trim(Symbol));
    if (ErrorItem) Window->SetErrorItem(ErrorItem);
    Cat->InDialog = true;
    Dlg->OpenWindow = Window.get();
    const TModalResult answer = Window->ShowModal();
    CatTreeDlgAnswer(answer, Window->SelSymbol, Result);
    // The window goes before the flag is restored.
    Window.reset();
    return answer;
}

} // namespace

void TCatDlgTreeList::ShowSimple(const std::string& Symbol, std::string& Result)
{
    TCustomCat* cat = GetCatalog();
    if (!cat) return;
    TModalResult answer = mrNone;
    {
        TCatDlgActiveFormKeeper active;
        if (Application) Application->ProcessMessages();
        auto w = std::make_unique<TF_CatTree>(this, cat, this);
        w->CB_SelTyp->SetTypesSet(ItemTypes);
        answer = CatTreeDlgRunModal(this, cat, std::move(w), Symbol, nullptr, Result);
    }
    if (answer != mrCatSwitchWindow || !GetCatalog()) return;
    if (cat->DisplayMode == cdmSelectItem)
        cat->SelectEx = true;
    else if (cat->DisplayMode == cdmViewItems)
        cat->ViewEx = true;
    const std::string symbol = Result;
    ShowExtended(symbol, true, Result, nullptr, nullptr, nullptr, 0);
}

void TCatDlgTreeList::ShowExtended(const std::string& Symbol, bool Modal, std::string& Result, TCustomCat* CatToShow,
                                   TObject* ErrorItem, TControl* Control, int32_t)
{
    TCustomCat* cat = GetCatalog();
    if (!cat) return;
    if (!Modal) {
        if (Application) Application->ProcessMessages();
        TComponent* owner = Control ? Control->Owner() : nullptr;
        auto* w = new TF_CatTreeEx(owner, CatToShow ? CatToShow : cat, this);
        w->WithoutControl = Control == nullptr;
        w->ShownModeless = true;
        w->TL_Items->SetGraphPaintStyle(GraphPaintStyle);
        w->SetSelSymbol(Trim(Symbol));
        w->SetErrorItem(ErrorItem);
        cat->InDialog = true;
        OpenWindow = w;
        if (auto* parent = dynamic_cast<TWinControl*>(Control)) {
            w->SetBorderStyle(bsNone);
            w->SetParent(parent);
        } else {
            w->SetFormStyle(fsStayOnTop);
        }
        w->Show();
        return;
    }
    TModalResult answer = mrNone;
    {
        TCatDlgActiveFormKeeper active;
        if (Application) Application->ProcessMessages();
        auto w = std::make_unique<TF_CatTreeEx>(nullptr, CatToShow ? CatToShow : cat, this);
        w->WithoutControl = Control == nullptr;
        answer = CatTreeDlgRunModal(this, cat, std::move(w), Symbol, ErrorItem, Result);
    }
    if (answer != mrCatSwitchWindow || !GetCatalog()) return;
    if (cat->DisplayMode == cdmSelectItem)
        cat->SelectEx = false;
    else if (cat->DisplayMode == cdmViewItems)
        cat->ViewEx = false;
    const std::string symbol = Result;
    ShowSimple(symbol, Result);
}

void TCatDlgTreeList::ExpandWindowTree()
{
    if (auto* w = dynamic_cast<TF_CustomCatTreeForm*>(OpenWindow); w && w->List) w->List->ExpandToLevel();
}

void TCatDlgTreeList::FocusWindowList()
{
    auto* w = dynamic_cast<TF_CustomCatTreeForm*>(OpenWindow);
    if (w && w->List && w->List->CanFocus()) w->List->SetFocus();
}

void TCatDlgTreeList::ShowWindowItem(const std::string& Symbol)
{
    if (!OpenWindow) return;
    // Cleared first, so the same symbol shows its item again.
    OpenWindow->SelSymbol.clear();
    OpenWindow->SetSelSymbol(Symbol);
}

void TCatDlgTreeList::ShowWindowItem(const std::string& Symbol, const std::function<bool(const TCatItem*)>& ItemClass)
{
    if (!OpenWindow) return;
    OpenWindow->SelItemClass = ItemClass;
    ShowWindowItem(Symbol);
    if (auto* w = dynamic_cast<TF_CustomCatTreeForm*>(OpenWindow)) w->DoDefaultAction();
}
