// The rename window: OK only for a symbol with more than blanks, input kept in upper case, and
// the catalog renaming its item with what the window gives.
#include <gtest/gtest.h>

#include <string>

#include "CatTestItems.h"
#include "catalog/CustomCat.h"
#include "catalog/FRenameCatItem.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/Utf8.h"

namespace {

void RenameType(TWinControl* Edit, const std::string& Text)
{
    for (char32_t ch : Utf8Decode(Text)) KeyboardChar(Edit, ch);
}

}  // namespace

TEST(CatRenameWindow, OkNeedsASymbolWithMoreThanBlanks)
{
    TF_RenameCatItem form(nullptr);
    form.Show();
    EXPECT_FALSE(form.Btn_Ok->GetEnabled()) << "empty";
    form.ED_NewSymbol->SetFocus();
    RenameType(form.ED_NewSymbol, "   ");
    EXPECT_FALSE(form.Btn_Ok->GetEnabled()) << "blanks";
    RenameType(form.ED_NewSymbol, "ab1");
    EXPECT_TRUE(form.Btn_Ok->GetEnabled());
    EXPECT_EQ(form.ED_NewSymbol->GetText(), "   AB1");
}

TEST(CatRenameWindow, TheCatalogRenamesWithTheTypedSymbol)
{
    RegisterRenameCatItemDialog();
    TCat cat(nullptr);
    auto* item = new TCatTestItem;
    item->SetProdSymbol("OLD");
    cat.AddItem(item, false);
    for (const bool confirm : {false, true}) {
        TTimer timer(nullptr);
        timer.SetInterval(10);
        std::string shownOld;
        timer.OnTimer = [&](TObject*) {
            auto* w = dynamic_cast<TF_RenameCatItem*>(Screen->ActiveForm());
            if (!w || w->GetModalResult() != mrNone) return;
            shownOld = w->ED_OldSymbol->GetText();
            w->ED_NewSymbol->SetText("");
            w->ED_NewSymbol->SetFocus();
            RenameType(w->ED_NewSymbol, "new");
            (confirm ? w->Btn_Ok : w->Btn_Cancel)->Click();
        };
        EXPECT_EQ(cat.RenameItem(item, "PROPOSAL"), confirm);
        EXPECT_EQ(shownOld, "OLD");
        EXPECT_EQ(item->GetProdSymbol(), confirm ? "NEW" : "OLD");
    }
    SetRenameItemDialog(nullptr);
}
