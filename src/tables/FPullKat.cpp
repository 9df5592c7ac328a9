#include "tables/FPullKat.h"

#include <algorithm>
#include <vector>

#include "foundation/MsgBox16.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "tables/FPullList.h"
#include "tables/Flibres.h"
#include "tables/Katalog.h"
#include "tables/VarKat.h"

namespace {

constexpr int PullKatMaxButtons = 48;
constexpr int PullKatMaxVariables = 48;
constexpr int PullKatNoneHint = 51040;
constexpr int PullKatEditHint = 51041;
constexpr int PullKatEditCaption = 51042;
// Flag bits of a pull-down list: no "none" button; an edit button without a catalog.
constexpr int32_t PullKatNoNone = 1;
constexpr int32_t PullKatWithEdit = 2;

TFPullDownKat* PullKatCurrent = nullptr;

std::string PullKatVariableCaption(const TVarKat& cat, TVarItem& item)
{
    const std::string value = Format("%15.*F", {int32_t(cat.Decimals), item.Value});
    return item.GetSymbol() + " = " + Trim(value);
}

}  // namespace

TFPullDownKat* CurrentPullDownKat() { return PullKatCurrent; }

TFPullDownKat::TFPullDownKat(TComponent* AOwner, TControl* Anchor) : TPullDownForm16(AOwner, Anchor) {}

TFPullDownKat::~TFPullDownKat()
{
    if (PullKatCurrent == this) PullKatCurrent = nullptr;
}

void TFPullDownKat::BuildButtons()
{
    FBuilt = true;
    const int32_t flags = List->ShowAll;
    const bool withNone = !(flags & PullKatNoNone);
    const bool countsEdit = List->Catalog || (flags & (PullKatNoNone | PullKatWithEdit));
    const bool withEdit = List->Catalog || (flags & PullKatWithEdit);
    // The "none" slot counts even when the list has no "none" button.
    const int n = std::min(List->GetCount() + 1 + (countsEdit ? 1 : 0), PullKatMaxButtons);
    const int itemCount = std::min(List->GetCount(), n - 1 - (countsEdit ? 1 : 0));
    const TPullDownGrid grid = PullDownGridFor(n);
    auto* varKat = dynamic_cast<TVarKat*>(List->Catalog);
    auto* pullAnchor = dynamic_cast<TPullDownSBtn16*>(GetCallingButton());

    std::vector<TMouseDownSBtn16*> buttons;
    int w = PullDownTextWidth(*this, "WWWW");
    auto onClick = [this](TObject* s) { SpeedButtonClick(s); };
    if (withNone) {
        auto* b = MakePullDownButton(*this, -1);
        b->Hint = LoadResStr16(PullKatNoneHint);
        if (pullAnchor && pullAnchor->GetGlyph()) b->SetGlyph(*pullAnchor->GetGlyph());
        b->OnClick = onClick;
        buttons.push_back(b);
    }
    for (int k = 0; k < itemCount; ++k) {
        TKatItem* item = List->Item(k);
        auto* b = MakePullDownButton(*this, k);
        auto* var = varKat ? dynamic_cast<TVarItem*>(item) : nullptr;
        b->SetCaption(var ? PullKatVariableCaption(*varKat, *var) : item->GetSymbol());
        if (const TBitmap* glyph = item->GetBitmap()) b->SetGlyph(*glyph);
        b->Hint = item->GetTypeName() + " - " + item->GetSymbol() + "|" + item->GetDescription();
        b->OnClick = onClick;
        w = std::max(w, PullDownTextWidth(*this, b->GetCaption() + "W"));
        buttons.push_back(b);
    }
    if (withEdit) {
        auto* b = MakePullDownButton(*this, -1);
        b->SetCaption(LoadResStr16(PullKatEditCaption));
        b->Hint = LoadResStr16(PullKatEditHint);
        if (F_LibRes && F_LibRes->gl_ListEdit->GetGlyph()) {
            b->SetGlyph(*F_LibRes->gl_ListEdit->GetGlyph());
            b->SetNumGlyphs(1);
        }
        b->OnClick = [this](TObject* s) { EditButtonClick(s); };
        w = std::max(w, PullDownTextWidth(*this, b->GetCaption()) + 20);
        buttons.push_back(b);
    }

    const int bottom = PlacePullDownButtons(*this, buttons, grid.Rows, 1, w + 19, w + 20);
    SetClientWidth((w + 19) * grid.Columns + 3);
    SetClientHeight(bottom + 3);
}

void TFPullDownKat::DoShow()
{
    if (!FBuilt && List) BuildButtons();
    TPullDownForm16::DoShow();
}

void TFPullDownKat::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TPullDownForm16::KeyDown(Key, Shift);
    ClosePanel();
}

void TFPullDownKat::ClosePanel()
{
    FClosing = true;
    ClosePullDownPanel(*this);
}

void TFPullDownKat::SpeedButtonClick(TObject* Sender)
{
    ClosePanel();
    TControl* anchor = GetCallingButton();
    auto* b = dynamic_cast<TSpeedButton*>(Sender);
    if (!anchor || !b || !List) return;
    if (!dynamic_cast<TVarKat*>(List->Catalog)) anchor->Hint = b->Hint;
    // The anchor shows the choice before the callback runs: the callback may open the next panel.
    if (auto* pull = dynamic_cast<TPullDownSBtn16*>(anchor)) {
        if (b->GetGlyph()) pull->SetGlyph(*b->GetGlyph());
        pull->Invalidate();
    }
    const intptr_t tag = b->Tag;
    if (tag < 0 || tag >= List->GetCount()) {
        List->Selected = nullptr;
        List->SelectedText.clear();
        SelectSymbol(anchor, nullptr);
        return;
    }
    TKatItem* item = List->Item(static_cast<int32_t>(tag));
    List->Selected = item;
    anchor->Tag = item->GetTypeCode();
    SelectSymbolText(anchor, item->GetSymbol());
}

void TFPullDownKat::EditButtonClick(TObject*)
{
    ClosePanel();
    if (!List) return;
    if (auto* vars = dynamic_cast<TVarKat*>(List->Catalog)) {
        TSetSymbolEvent onSelect = OnSetSymbol;
        TVarKat::Edit(vars, GetCallingButton(), 0, std::string(), [onSelect](TObject* s, const std::string& t) {
            if (onSelect) onSelect(s, t.c_str());
        });
    } else if (OnEditItems) {
        OnEditItems(GetCallingButton(), OnSetSymbol);
    } else {
        List->EditItems();
    }
}

void ShowPullDownKatalog(TControl* Owner, TPullDownKatalog* List, const TEditEvent& OnEdit,
                         const TSetSymbolEvent& OnSelect)
{
    FreePullDownKat();
    auto* form = new TFPullDownKat(Owner, Owner);
    PullKatCurrent = form;
    form->List = List;
    form->OnEditItems = OnEdit;
    form->OnSetSymbol = OnSelect;
    form->Show();
}

void ShowVariablesPullDown(TWinControl* Edit, TVarKat* Cat, const TSetSymbolEvent& OnSelect)
{
    if (!Cat) return;
    if (Cat->GetCount() >= PullKatMaxVariables) {
        TVarKat::Edit(Cat, Edit, 0, std::string(), [OnSelect](TObject* s, const std::string& t) {
            if (OnSelect) OnSelect(s, t.c_str());
        });
        return;
    }
    // The open panel may show the shared list: it goes first.
    FreePullDownKat();
    FreeSharedPullDownKatalog();
    SharedPullDownKatalog = std::make_unique<TPullDownKatalog>(Cat, nullptr, nullptr);
    SharedPullDownKatalog->ShowAll = PullKatNoNone;
    for (int i = 0; i < Cat->GetCount(); ++i)
        if (!Trim(Cat->Item(i)->GetSymbol()).empty()) SharedPullDownKatalog->Insert(Cat->Item(i));
    ShowPullDownKatalog(Edit, SharedPullDownKatalog.get(), nullptr, OnSelect);
}

void FreePullDownKat()
{
    TFPullDownKat* current = PullKatCurrent;
    PullKatCurrent = nullptr;
    // A panel put away frees itself once its click is handled.
    if (current && !current->Closing()) delete current;
}
