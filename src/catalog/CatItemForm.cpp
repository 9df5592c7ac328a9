/*
 * Keeps a list of the living item forms made for catalogs, runs the modal windows that show or
 * edit one item, lays out the head of an item form and calls change hooks kept by owner. A form
 * with a catalog enters the list in its constructor and leaves it when the form or the catalog
 * goes. Both windows build a container, switch the catalog's ViewEx on, let OnGetFormEx supply the
 * form and run it modally, while a guard undoes the changes on the way out.
 */
#include "catalog/CatItemForm.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "catalog/CatItemContainers.h"
#include "datafw/CatItems.h"
#include "catalog/ItemChangeHooks.h"

namespace {

// The forms made for catalogs, oldest first.
std::vector<TCustomCatItemForm0*>& CatItemFormsOfCatalogs()
{
    // Being local to the function, the list is built on first use, whatever the order in which
    // other statics are set up.
    static std::vector<TCustomCatItemForm0*> forms;
    return forms;
}

// Restores the catalog's ViewEx, frees the container and tells the catalog that no item is
// shown, however the window ended.
struct TCatItemWindowGuard {
    TCustomCat* Cat;
    bool SavedViewEx;
    // A reference to the caller's pointer, which is declared before the guard and so still exists
    // when the guard's destructor empties it.
    std::unique_ptr<TF_CustomCatItemContainer>& Container;
    bool TakeDataAtEnd;
    ~TCatItemWindowGuard()
    {
        Cat->ViewEx = SavedViewEx;
        Container.reset();
        Cat->DoItemSelChange(nullptr, TakeDataAtEnd);
    }
};

// Steps shared by both item windows; the container's modal result, 0 without a form.
int CatItemWindowRun(std::unique_ptr<TF_CustomCatItemContainer>& Container, TCustomCat* Cat, TCatItem* Item,
                     TCatDisplayMode Mode)
{
    TCustomCatItemForm0* form = nullptr;
    if (Cat->OnGetFormEx) Cat->OnGetFormEx(Container.get(), Mode, Item, form);
    // Reached when the catalog has no OnGetFormEx handler or when the handler leaves the form
    // null.
    if (!form) return 0;
    form->SetBorderStyle(bsNone);
    // The style must be set before SetItemForm, which reads it to decide whether the form fills
    // the window and sets its minimum size.
    Container->SetBorderStyle(bsSizeable);
    Container->SetItemForm(form);
    // The item is sent after embedding, when the container has already taken over the form's item
    // handler.
    Cat->DoItemSelChange(Item, false);
    return Container->ShowModal();
}

}  // namespace

TCustomCatItemForm0::TCustomCatItemForm0(TComponent* AOwner) : TOwnedForm(AOwner, 0, nullptr) {}

TCustomCatItemForm0::TCustomCatItemForm0(TComponent* AOwner, TCatDisplayMode Mode, TCustomCat* Catalog)
    : TOwnedForm(AOwner, 0, nullptr), FCatalog(Catalog), FDisplayMode(Mode)
{
    if (!Catalog) return;
    // A snapshot. The modal windows make their container before they switch ViewEx on, so the
    // container keeps the old value, while a form made for the catalog in OnGetFormEx reads true.
    CatViewEx = Catalog->ViewEx;
    Catalog->FreeNotification(this);
    CatItemFormsOfCatalogs().push_back(this);
}

TCustomCatItemForm0::~TCustomCatItemForm0()
{
    auto& forms = CatItemFormsOfCatalogs();
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

void TCustomCatItemForm0::DoClose(TCloseAction& Action)
{
    if (DocItemsForm) {
        // The documents form works on a copy, so its answer does not change how this form closes.
        TCloseAction docAction = Action;
        if (auto* doc = dynamic_cast<TCustomCatItemForm0*>(DocItemsForm)) doc->RunCloseHandling(docAction);
        else if (DocItemsForm->OnClose) DocItemsForm->OnClose(DocItemsForm, docAction);
    }
    TOwnedForm::DoClose(Action);
}

void TCustomCatItemForm0::Notification(TComponent* AComponent, TOperation Operation)
{
    TOwnedForm::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FCatalog) {
        FCatalog = nullptr;
        auto& forms = CatItemFormsOfCatalogs();
        // Leaving the list here too keeps GetFirstCatForm(nullptr) from finding a form whose
        // catalog is gone.
        forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    }
    if (AComponent == DocItemsForm) DocItemsForm = nullptr;
}

TCustomCatItemForm0* GetFirstCatForm(TCustomCat* Cat)
{
    // The list is in order of making, so a modal container is found before the form it embeds.
    for (TCustomCatItemForm0* f : CatItemFormsOfCatalogs())
        if (f->GetCatalog() == Cat) return f;
    return nullptr;
}

void ShowCatItemInfo(TComponent* Owner, TCatItem* Item, TCustomCat* Cat)
{
    if (!Cat && Item) Cat = Item->GetCat();
    if (!Cat) return;
    std::unique_ptr<TF_CustomCatItemContainer> container = std::make_unique<TF_CatItemInfoContainer>(Owner, Cat);
    // The guard must be built before the next line, since it saves the ViewEx value to be
    // restored.
    TCatItemWindowGuard guard{Cat, Cat->ViewEx, container, false};
    Cat->ViewEx = true;
    Cat->DoItemSelChange(nullptr, false);
    CatItemWindowRun(container, Cat, Item, cdmViewItems);
}

int EditCatItemInForm(TComponent* Owner, TCatItem* Item, TCatItem* Source, TCustomCat* Cat)
{
    if (!Cat && Item) Cat = Item->GetCat();
    if (!Cat) return 0;
    auto edit = std::make_unique<TF_CatItemEditContainer>(Owner, Cat);
    edit->EditedItem = Item;
    edit->SourceItem = Source;
    // The items are set before this move, because edit is empty after it.
    std::unique_ptr<TF_CustomCatItemContainer> container = std::move(edit);
    TCatItemWindowGuard guard{Cat, Cat->ViewEx, container, true};
    Cat->ViewEx = true;
    Cat->DoItemSelChange(nullptr, false);
    // The result is computed before the guard frees the container, so it outlives the window.
    return CatItemWindowRun(container, Cat, Item, cdmEditItems);
}

void ArrangeItemFormHead(TWinControl* Container, TControl* SymbolEdit, TControl* ListArea, TControl* SecondEdit,
                         TControl* LeftBox, TControl* RightBox, TControl* RightEdit, TControl* RightLabel)
{
    if (!Container) return;
    const TRect client = Container->GetClientRect();
    const int clientWidth = client.Width();
    // Under the default rounding mode a half goes to the even number: a client width of 717 gives
    // 354, and 719 gives 356.
    const int boxWidth = static_cast<int>(std::nearbyint((clientWidth - 8) / 2.0));
    auto visible = [](TControl* c) { return c && c->GetVisible(); };
    if (LeftBox) {
        // A hidden or missing edit takes no room, and the box moves up to 4. A visible one at 4,
        // 21 high, puts the box at 29.
        const int top = visible(SymbolEdit) ? SymbolEdit->GetTop() + SymbolEdit->GetHeight() + 4 : 4;
        LeftBox->SetBounds(LeftBox->GetLeft(), top, boxWidth, LeftBox->GetHeight());
        if (SymbolEdit)
            SymbolEdit->SetWidth(LeftBox->GetLeft() + LeftBox->GetWidth() - SymbolEdit->GetLeft());
    }
    if (RightBox) {
        const int top = visible(RightEdit) ? RightEdit->GetTop() + RightEdit->GetHeight() + 4 : 4;
        const int left = boxWidth + 12;
        RightBox->SetBounds(left, top, boxWidth, RightBox->GetHeight());
        if (RightLabel) RightLabel->SetLeft(left);
        if (RightEdit) {
            // The right edit stands to its label as the symbol edit stands to the left box.
            const int offset = SymbolEdit && LeftBox ? SymbolEdit->GetLeft() - LeftBox->GetLeft() : 0;
            // With the symbol edit at 96 and the left box at 4, the right edit stands 92 pixels
            // into its column.
            RightEdit->SetLeft(left + offset);
            RightEdit->SetWidth(left + boxWidth - RightEdit->GetLeft());
        }
    }
    if (ListArea) {
        // The list goes below the left box, below the right one when the left is hidden or
        // missing, and at 4 without either.
        int top = 4;
        if (visible(LeftBox))
            top = LeftBox->GetTop() + LeftBox->GetHeight() + 4;
        else if (visible(RightBox))
            top = RightBox->GetTop() + RightBox->GetHeight() + 4;
        if (visible(SecondEdit)) top += SecondEdit->GetHeight() + 4;
        ListArea->SetBounds(ListArea->GetLeft(), top, clientWidth - 8, client.Bottom - 4 - top);
    }
}

// ------------------------------------------------------------------------ TItemChangeHooks

void TItemChangeHooks::Set(const void* Owner, std::function<void()> Routine)
{
    for (auto& hook : FHooks)
        if (hook.first == Owner) {
            // Replacing in place keeps the owner's position in the calling order, and one owner
            // holds at most one routine.
            hook.second = std::move(Routine);
            return;
        }
    FHooks.emplace_back(Owner, std::move(Routine));
}

void TItemChangeHooks::Clear(const void* Owner)
{
    std::erase_if(FHooks, [Owner](const auto& hook) { return hook.first == Owner; });
}

bool TItemChangeHooks::Holds(const void* Owner) const
{
    return std::any_of(FHooks.begin(), FHooks.end(), [Owner](const auto& hook) { return hook.first == Owner; });
}

void TItemChangeHooks::operator()() const
{
    // The owners are copied first because a routine may change FHooks while the loop runs. A hook
    // added meanwhile waits for the next call, and a removed one is skipped.
    std::vector<const void*> owners;
    owners.reserve(FHooks.size());
    for (const auto& hook : FHooks) owners.push_back(hook.first);
    for (const void* owner : owners) {
        // A routine may free a form (and so its registration) or register another.
        auto it = std::find_if(FHooks.begin(), FHooks.end(), [owner](const auto& hook) { return hook.first == owner; });
        if (it == FHooks.end() || !it->second) continue;
        // The copy keeps the routine alive even if it clears its own registration while running.
        const std::function<void()> routine = it->second;
        routine();
    }
}
