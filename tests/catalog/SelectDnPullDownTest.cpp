// The connection pull-down: the types offered with and without a pipe series, the sizes of a
// type in one or two columns, and the connection text a click hands back.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "datafw/CustomCat.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/FSelectDnAl.h"
#include "common/TestUtil.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpCombo.h"
#include "datafw/LookUpGroup.h"
#include "datafw/LookUpList.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"

namespace {

// Opens the connection pull-down over a catalog with one copper series, "CU" in sizes 15 and 18,
// and checks what it offers and what a mouse action hands back. The fixture fills the catalog and
// sizes the host form; Open then shows the pull-down for a text and a pipe symbol and hooks its
// selection event, so that the texts handed back collect in Results. The tests read captions
// through the look-ups behind the two lists but send the mouse messages to the list boxes
// themselves.
struct SelectDn {
    TDM_CatPipes Module;
    TForm Host{nullptr};
    TCatPipeItem* Copper = new TCatPipeItem;
    std::vector<std::string> Results;
    SelectDn()
    {
        Copper->SetProdSymbol("CU");
        Copper->SetTyp(ptCopper);
        Copper->InsertDn(0, new TPipeDnItem(15, 0.015, 0.013));
        Copper->InsertDn(1, new TPipeDnItem(18, 0.018, 0.016));
        Module.Cat()->AddItem(Copper, false);
        Host.SetBounds(0, 0, 400, 300);
    }
    TF_SelectDnAl* Open(const std::string& Text, const std::string& Pipe)
    {
        TF_SelectDnAl* form = Module.ShowSelectDn(&Host, 10, 10, Text, Pipe);
        // The hook is set after ShowSelectDn has returned, so a selection reported during opening
        // would not be recorded. The lambda keeps the fixture's address, so the fixture must
        // outlive any event of the form.
        form->OnSelect = [this](TObject*, const std::string& T, intptr_t) { Results.push_back(T); };
        return form;
    }
};

std::vector<std::string> SelectDnCaptions(const TCustomLookUp& LookUp)
{
    std::vector<std::string> out;
    for (int i = 0; i < LookUp.Count(); ++i) out.push_back(LookUp.GetItem(i)->Caption);
    return out;
}

bool SelectDnHas(const std::vector<std::string>& Captions, const std::string& Caption)
{
    return std::find(Captions.begin(), Captions.end(), Caption) != Captions.end();
}

// Sends move, press and release to the centre of the rectangle, in the order a real click arrives.
void SelectDnClick(TWinControl* Control, const TRect& R)
{
    const TPoint at{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
    SendMouseEvent(Control, WM_MOUSEMOVE, at);
    SendMouseEvent(Control, WM_LBUTTONDOWN, at, ssLeft);
    SendMouseEvent(Control, WM_LBUTTONUP, at);
}

}  // namespace

TEST(SelectDnPullDown, WithoutPipeTheSeriesOwnJointsAreNotOffered)
{
    SelectDn s;
    TF_SelectDnAl* form = s.Open("", "");
    const std::vector<std::string> types = SelectDnCaptions(*form->SLUp_ConnTypes());
    for (const char* own : {"П", "С", "Флан.", "D - нар.", "CUВ", "CUН"}) EXPECT_FALSE(SelectDnHas(types, own)) << own;
    EXPECT_TRUE(SelectDnHas(types, "РВ"));
    EXPECT_TRUE(SelectDnHas(types, "F16"));
    EXPECT_EQ(types.front(), "") << "the empty row first";
    // The list box shows one row per look-up item, which lets the tests below use a list box row
    // as an index into the look-up.
    EXPECT_EQ(form->LB_ConnTypes->GetItemCount(), static_cast<int>(types.size()));
    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("select_dn_without_pipe.png"));

    // With a series its joints are offered, the copper soldered joints still not.
    TF_SelectDnAl* withPipe = s.Open("", "CU");
    const std::vector<std::string> pipeTypes = SelectDnCaptions(*withPipe->SLUp_ConnTypes());
    for (const char* own : {"П", "С", "Флан.", "D - нар."}) EXPECT_TRUE(SelectDnHas(pipeTypes, own)) << own;
    EXPECT_FALSE(SelectDnHas(pipeTypes, "CUВ"));
    withPipe->Release();
}

TEST(SelectDnPullDown, ThreadTextListsTheDnsInTwoColumnsAndAClickHandsBackTheConnection)
{
    SelectDn s;
    TF_SelectDnAl* form = s.Open("РВ 20", "");
    const int row = form->LB_ConnTypes->GetItemIndex();
    // The row is used as an index on the next line, so a list without a selection has to end the
    // test here.
    ASSERT_GE(row, 0);
    EXPECT_EQ(form->SLUp_ConnTypes()->GetItem(row)->Caption, "РВ");
    const std::vector<std::string> sizes = SelectDnCaptions(*form->LUp_Dn());
    // The size is asserted first because sizes[19] is read below. The empty line takes index 0, so
    // the 19 DNs fill 1 to 19.
    ASSERT_EQ(sizes.size(), 20u) << "an empty line and the 19 DNs";
    EXPECT_EQ(sizes[0], "");
    EXPECT_EQ(sizes[1], "10 - 3/8\"");
    EXPECT_EQ(sizes[2], "15 - 1/2");
    EXPECT_EQ(sizes[3], "20 - 3/4\"");
    EXPECT_EQ(sizes[19], "500 - 20\"");
    // The 19 inch names are numbered from 0 to 18, one less than their rows here; 19 is the first
    // number past the end and gives an empty name.
    EXPECT_EQ(StandardDnInchName(19), "");
    EXPECT_EQ(form->LUpL_Dn->GetColumns(), 2);
    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("select_dn_thread_sizes.png"));

    // Row 3 is "20 - 3/4\"". The text handed back carries the type and the DN without the inch
    // part, and it ends in a space that the exact comparison expects.
    SelectDnClick(form->LUpL_Dn, form->LUpL_Dn->ItemRect(3));
    ASSERT_EQ(s.Results.size(), 1u);
    EXPECT_EQ(s.Results[0], "РВ 20 ");
}

TEST(SelectDnPullDown, PipeSizesAndTypeClicks)
{
    SelectDn s;
    TF_SelectDnAl* form = s.Open("П 15", "CU");
    ASSERT_GE(form->LB_ConnTypes->GetItemIndex(), 0);
    EXPECT_EQ(form->SLUp_ConnTypes()->GetItem(form->LB_ConnTypes->GetItemIndex())->Caption, "П");
    // The wall in the caption is half the difference of the diameters: (0.015 - 0.013) / 2 = 0.001
    // m gives "15x1", and 0.018 with 0.016 gives "18x1".
    EXPECT_EQ(SelectDnCaptions(*form->LUp_Dn()), (std::vector<std::string>{"", "15x1", "18x1"}));
    EXPECT_EQ(form->LUpL_Dn->GetColumns(), 1);
    TBitmap shot;
    form->PaintTo(shot);
    shot.SaveToFile(ScreenshotPath("select_dn_pipe_sizes.png"));

    // A click on the metric thread type refills the sizes with the thread diameters.
    const int metric = form->SLUp_ConnTypes()->IndexOfId(205);
    ASSERT_GE(metric, 0);
    SelectDnClick(form->LB_ConnTypes, form->LB_ConnTypes->ItemRect(metric));
    EXPECT_EQ(form->LB_ConnTypes->GetItemIndex(), metric);
    const std::vector<std::string> threads = SelectDnCaptions(*form->LUp_Dn());
    ASSERT_EQ(threads.size(), 11u);
    EXPECT_EQ(threads[1], "14");
    // A single click on a type changes the sizes and reports nothing, unlike a single click on a
    // size.
    EXPECT_TRUE(s.Results.empty());

    // A double click hands back the type alone and is remembered for a text without a type.
    const TRect r = form->LB_ConnTypes->ItemRect(metric);
    // Windows reports a double click as press, release, double click, release. The click sent
    // above was the first pair, so just the second pair follows here.
    SendMouseEvent(form->LB_ConnTypes, WM_LBUTTONDBLCLK, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}, ssLeft);
    SendMouseEvent(form->LB_ConnTypes, WM_LBUTTONUP, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    ASSERT_EQ(s.Results.size(), 1u);
    EXPECT_EQ(s.Results[0], "MВ");
    TF_SelectDnAl* next = s.Open("", "CU");
    // Both forms are opened for "CU" and list the same types, so the row number can be compared
    // directly.
    EXPECT_EQ(next->LB_ConnTypes->GetItemIndex(), metric);
    next->Release();
}
