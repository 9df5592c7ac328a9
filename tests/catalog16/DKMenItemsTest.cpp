// The catalog items menu dialog: the chosen items edited by buttons, double clicks and dragging
// between the two lists, the limit of chosen items, and what OK hands back.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "catalog16/FDKMenItems.h"
#include "catalog16/KatLists16.h"
#include "catalog16/KatalogDlg16.h"
#include "common/TestUtil.h"
#include "platform/gui/BitBtn.h"
#include "platform/gui/DragDrop.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "tables/DKMenItemsDlg16.h"
#include "tables/Kat0.h"

namespace {

class MenItemsTestItem : public TSOPKatItem {
public:
    MenItemsTestItem(uint16_t kind, const std::string& symbol, const std::string& producer)
    {
        TypeCode = kind;
        FSymbol = symbol;
        FProducer = producer;
        FDescription = "about " + symbol;
    }
    uint16_t GetRegistrationCode() const override { return 0; }
    std::string GetTypeName() const override { return "kind " + std::to_string(TypeCode); }
};

std::vector<std::string> MenItemsLines(const TKatItemsLB16& list)
{
    std::vector<std::string> lines;
    for (int i = 0; i < list.Count(); ++i) lines.push_back((*list.Items)[i]);
    return lines;
}

std::vector<std::string> MenItemsSymbols(const std::vector<TKatItem*>& items)
{
    std::vector<std::string> symbols;
    for (TKatItem* item : items) symbols.push_back(item->GetSymbol());
    return symbols;
}

class DKMenItems : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* s : {"A", "B", "C", "D", "E"}) Catalog.Insert(new MenItemsTestItem(1, s, s[0] == 'E' ? "" : "P"));
        Dialog.OnGetKatalog = [this](TComponent*, TKat0*& k) { k = Given; };
        Given = &Catalog;
    }

    // The form as Execute makes it, shown and activated.
    std::unique_ptr<TFDKMenItems> Open(std::vector<const char*> Chosen)
    {
        Dialog.Items.clear();
        for (const char* s : Chosen) Dialog.Items.push_back(Catalog.FindBySymbol(s));
        bool fresh = false;
        EXPECT_EQ(Dialog.GetKatalog(nullptr, fresh), &Catalog);
        auto form = std::make_unique<TFDKMenItems>(nullptr, &Dialog);
        form->Show();
        form->SetFocus();
        return form;
    }

    static void SelectOnly(TKatItemsLB16* List, std::vector<int> Rows)
    {
        for (int i = 0; i < List->Count(); ++i) List->SetSelected(i, false);
        for (int r : Rows) List->SetSelected(r, true);
    }

    static void DoubleClick(TKatItemsLB16* List, TPoint At)
    {
        SendMouseEvent(List, WM_LBUTTONDOWN, At, ssLeft);
        SendMouseEvent(List, WM_LBUTTONUP, At);
        SendMouseEvent(List, WM_LBUTTONDBLCLK, At, ssLeft);
        SendMouseEvent(List, WM_LBUTTONUP, At);
    }

    static TPoint RowPoint(TKatItemsLB16* List, int Row)
    {
        const TRect r = List->ItemRect(Row);
        return {r.Left + 5, r.Top + 4};
    }

    TKat0 Catalog{10, 3, nullptr};
    TKat0* Given = nullptr;
    TDKMenItemsFormDlg16 Dialog{nullptr};
};

TEST_F(DKMenItems, ButtonsCopyUpToTheLimitAndDeleteKeepsASelection)
{
    Dialog.SelNoLimit = 3;
    auto form = Open({"A", "B"});
    EXPECT_EQ(MenItemsLines(*form->LB_Dest), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(MenItemsLines(*form->LB_Source), (std::vector<std::string>{"A", "B", "C", "D", "E"}));
    EXPECT_EQ(form->L_AvEl->GetCaption(), "5");
    ASSERT_NE(form->GetCurrentItem(), nullptr);
    EXPECT_EQ(form->GetCurrentItem()->GetSymbol(), "A") << "the available list's current entry";

    // A chosen symbol adds nothing and says nothing; C is added, D is refused with the limit.
    SelectOnly(form->LB_Source, {0, 2, 3});
    const size_t said = SilentLogText().size();
    form->Btn_Copy->Click();
    EXPECT_EQ(MenItemsLines(*form->LB_Dest), (std::vector<std::string>{"A", "B", "C"}));
    const std::string message = SilentLogText().substr(said);
    EXPECT_NE(message.find("максимально 3 элементов"), std::string::npos) << message;
    EXPECT_EQ(form->L_SelEl->GetCaption(), "3 макс.");
    EXPECT_EQ(form->L_SelEl->Font->GetColor(), clRed);

    SelectOnly(form->LB_Dest, {2});
    form->Btn_Del->Click();
    EXPECT_EQ(MenItemsLines(*form->LB_Dest), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(form->LB_Dest->GetItemIndex(), 1) << "the new last entry";
    EXPECT_TRUE(form->LB_Dest->GetSelected(1));
    EXPECT_EQ(form->GetCurrentItem()->GetSymbol(), "B");
    EXPECT_EQ(form->L_SelEl->GetCaption(), "2");
    EXPECT_EQ(form->L_SelEl->Font->GetColor(), clBlack);
    SelectOnly(form->LB_Dest, {});
    form->UpdateControls();
    EXPECT_FALSE(form->Btn_Del->GetEnabled());

    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("dkmen_items.png"));
}

TEST_F(DKMenItems, DoubleClicksAndDraggingMoveSymbolsAcrossOnly)
{
    auto form = Open({"A"});
    // A double click on an available entry copies it, one on a chosen entry removes it.
    SelectOnly(form->LB_Source, {});
    DoubleClick(form->LB_Source, RowPoint(form->LB_Source, 3));
    EXPECT_EQ(MenItemsLines(*form->LB_Dest), (std::vector<std::string>{"A", "D"}));
    SelectOnly(form->LB_Dest, {});
    DoubleClick(form->LB_Dest, RowPoint(form->LB_Dest, 0));
    EXPECT_EQ(MenItemsLines(*form->LB_Dest), (std::vector<std::string>{"D"}));

    // Dragging the selected available entries onto the chosen list copies them.
    SelectOnly(form->LB_Source, {1, 2});
    const TPoint b = RowPoint(form->LB_Source, 1);
    SendMouseEvent(form->LB_Source, WM_LBUTTONDOWN, b, ssLeft);
    SendMouseEvent(form->LB_Source, WM_MOUSEMOVE, {b.X + 12, b.Y}, ssLeft);
    ASSERT_TRUE(form->SourceDrag->Dragging());
    EXPECT_FALSE(SendDragEvent(form->LB_Source, dekEnter, b)) << "not onto its own list";
    EXPECT_TRUE(SendDragEvent(form->LB_Dest, dekEnter, {10, 60}));
    EXPECT_TRUE(SendDragEvent(form->LB_Dest, dekDrop, {10, 60}));
    EXPECT_EQ(MenItemsLines(*form->LB_Dest), (std::vector<std::string>{"D", "B", "C"}));

    // Dragging chosen entries back onto the available list removes them.
    SelectOnly(form->LB_Dest, {0, 2});
    const TPoint c = RowPoint(form->LB_Dest, 2);
    SendMouseEvent(form->LB_Dest, WM_LBUTTONDOWN, c, ssLeft);
    SendMouseEvent(form->LB_Dest, WM_MOUSEMOVE, {c.X + 12, c.Y}, ssLeft);
    ASSERT_TRUE(form->DestDrag->Dragging());
    EXPECT_TRUE(SendDragEvent(form->LB_Source, dekEnter, {10, 10}));
    EXPECT_TRUE(SendDragEvent(form->LB_Source, dekDrop, {10, 10}));
    EXPECT_EQ(MenItemsLines(*form->LB_Dest), (std::vector<std::string>{"B"}));
}

TEST_F(DKMenItems, OkHandsBackTheChosenItemsTheCatalogStillHolds)
{
    auto form = Open({"C", "A"});
    SelectOnly(form->LB_Source, {4});
    form->Btn_Copy->Click();
    // A gone from the catalog since it was chosen.
    TKatItem* gone = Catalog.FindBySymbol("A");
    Catalog.Delete(gone);
    form->Btn_OK->Click();
    EXPECT_EQ(form->GetModalResult(), mrOk);
    EXPECT_EQ(MenItemsSymbols(Dialog.Items), (std::vector<std::string>{"C", "E"}));
    delete gone;
}

// Every button shows its whole caption ("Характеристика ..." was cut at both ends), and the
// description beside the information buttons does not run under them.
TEST_F(DKMenItems, ButtonsShowTheirWholeCaptions)
{
    auto form = Open({});
    TCanvas canvas;
    for (TButton* b : {form->Btn_Copy, form->Btn_Del, form->Btn_Info, form->Btn_ProdInfo, form->Btn_Open}) {
        std::string text = b->GetCaption();
        text.erase(std::remove(text.begin(), text.end(), '&'), text.end());
        canvas.Font->Assign(*b->Font);
        EXPECT_LE(canvas.TextWidth(text) + 12, b->GetWidth()) << text;
    }
    EXPECT_LE(form->Mem_Opis->GetLeft() + form->Mem_Opis->GetWidth(), form->Btn_Info->GetLeft());
    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("catalog16-menu-items-dialog.png"));
}

TEST_F(DKMenItems, ExecuteShowsTheFormOnlyWithACatalog)
{
    struct TCase {
        const char* Name;
        bool Event;
        TKat0* Gives;
        bool Shown;
    };
    // The second run without an event keeps the catalog the first run was given.
    const TCase cases[] = {
        {"no event", false, nullptr, false},
        {"the event gives none", true, nullptr, false},
        {"the event gives one", true, &Catalog, true},
        {"none given again: the last one", true, nullptr, true},
    };
    Dialog.Title = "Menu";
    Dialog.SourTitle = "&Available";
    Dialog.Options = KatAllOptions & ~KatOptionBit(koSelProd);
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Given = c.Gives;
        if (!c.Event) Dialog.OnGetKatalog = nullptr;
        else Dialog.OnGetKatalog = [this](TComponent*, TKat0*& k) { k = Given; };
        Dialog.Items = {};
        bool shown = false;
        TTimer timer(nullptr);
        timer.SetInterval(20);
        timer.OnTimer = [&](TObject*) {
            auto* form = dynamic_cast<TFDKMenItems*>(Screen->ActiveForm());
            if (!form) return;
            shown = true;
            EXPECT_EQ(form->GetCaption(), "Menu");
            EXPECT_EQ(form->L_Source->GetCaption(), "&Available");
            EXPECT_FALSE(form->CB_Producers->GetVisible());
            EXPECT_FALSE(form->L_Producers->GetVisible());
            EXPECT_TRUE(form->CB_Typ->GetVisible());
            SelectOnly(form->LB_Source, {1});
            form->Btn_Copy->Click();
            form->Btn_OK->Click();
        };
        EXPECT_EQ(Dialog.Execute(), c.Shown);
        EXPECT_EQ(shown, c.Shown);
        if (c.Shown) { EXPECT_EQ(MenItemsSymbols(Dialog.Items), (std::vector<std::string>{"B"})); }
    }
}

} // namespace
