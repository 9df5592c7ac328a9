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

} // namespace

void TCatDlgTreeList::ShowSimple(const std::string& Symbol, std::string& Result)
{
    TCustomCat* cat = GetCatalog();
    if (!cat) return;
    TModalResult answer = mrNone;
    {
        TCatTreeDlgRun run(cat, this);
        TCatDlgActiveFormKeeper active;
        if (Application) Application->ProcessMessages();
        std::unique_ptr<TF_CatTree> w(new TF_CatTree(this, cat, this));
        w->CB_SelTyp->SetTypesSet(ItemTypes);
        w->TL_Items->SetGraphPaintStyle(GraphPaintStyle);
        w->SetSelSymbol(Trim(Symbol));
        cat->InDialog = true;
        OpenWindow = w.get();
        answer = w->ShowModal();
        CatTreeDlgAnswer(answer, w->SelSymbol, Result);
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
        TCatTreeDlgRun run(cat, this);
        TCatDlgActiveFormKeeper active;
        if (Application) Application->ProcessMessages();
        std::unique_ptr<TF_CatTreeEx> w(new TF_CatTreeEx(nullptr, CatToShow ? CatToShow : cat, this));
        w->WithoutControl = Control == nullptr;
        w->TL_Items->SetGraphPaintStyle(GraphPaintStyle);
        w->SetSelSymbol(Trim(Symbol));
        w->SetErrorItem(ErrorItem);
        cat->InDialog = true;
        OpenWindow = w.get();
        answer = w->ShowModal();
        CatTreeDlgAnswer(answer, w->SelSymbol, Result);
    }
    if (answer != mrCatSwitchWindow || !GetCatalog()) return;
    if (cat->DisplayMode == cdmSelectItem)
        cat->SelectEx = false;
    else if (cat->DisplayMode == cdmViewItems)
        cat->ViewEx = false;
    const std::string symbol = Result;
    ShowSimple(symbol, Result);
}
