// The forms of an underfloor construction as the catalog opens them: the item form with its
// construction page, the calculation page that opens only for a construction that can be
// calculated, the entry colours of the typed and the calculated values, the calculation form,
// and the rows of the printout.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalog/CatItemForm.h"
#include "datafw/CatCollection.h"
#include "datafw/CatLookUp.h"
#include "datafw/CustomCat.h"
#include "catalog/DMDatStandards.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/CatUFRadiators.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DMCatUFRadiators.h"
#include "catalogs/DatBCMatLayer.h"
#include "catalogs/FCatUFRadiatorItem.h"
#include "catalogs/FUFRadCalc.h"
#include "catalogs/UFRadCalcPage.h"
#include "catalogs/UFRadiatorRoom.h"
#include "UFFloorFixture.h"
#include "DrawnBlocks.h"
#include "common/TestUtil.h"
#include "datafw/JwTabsExt.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBCombo.h"
#include "datafw/JwDBEdit.h"
#include "datafw/LookUpList.h"
#include "datafw/Edit.h"
#include "foundation/FileVerInfo.h"
#include "graph/BlockTexts.h"
#include "graph/DMGraph.h"
#include "graph/Layer.h"
#include "graph/TextObjects.h"
#include "graph/VectPicture.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjCollection.h"
#include "foundation/Settings.h"
#include "platform/rtl/IniFiles.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/Types.h"
#include "platform/rtl/Utf8.h"
#include "tables/Tab.h"
#include "tables/TabData.h"
#include "tables/TabRecord.h"

namespace {

// The materials and the pipe of a floor, the module, and a catalog window's host.
struct UFForms : UFFloorCatalogs {
    TDM_CatUFRadiators Module{nullptr};
    TForm Host{nullptr};
    TCustomCatItemForm0* Form = nullptr;

    UFForms()
    {
        Host.SetBounds(0, 0, 717, 520);
        const std::pair<const char*, double> data[] = {{"PF_Ts", 45},       {"PF_dT", 10}, {"PF_TiTop", 20},
                                                       {"PF_Tibottom", 20}, {"PF_B", 0.15}, {"PF_F", 10}};
        for (const auto& [name, value] : data) Module.CalcField(name)->SetAsFloat(value);
        Module.CalcField("PF_Dn")->SetAsInteger(25);
        Module.EntryMode = uemF;
        // The form opens on the page it was closed on: each test starts from the first.
        SettingsWriteByte(0, "F_CatUFRadiatorItem", "TabIndex", 1);
    }
    ~UFForms()
    {
        delete Form;
        Module.UnlinkItemRecord();
    }

    // The floor of the heat-output example, in the module's catalog.
    TCatUFRadiatorItem* AddFloor(const char* Symbol, const char* Pipe)
    {
        auto* item = new TCatUFRadiatorItem;
        item->SetProdSymbol(Symbol);
        item->SetDescription("Podłoga na stropie");
        MakeUFFloor(*item, Pipe);
        Module.Cat->AddItem(item, false);
        return item;
    }

    // As a catalog window does: the form for the item, then the selection.
    TF_CatUFRadiatorItem* Open(TCatUFRadiatorItem* Item)
    {
        Module.Cat->DisplayMode = cdmEditItems;
        Module.Cat->OnGetFormEx(&Host, cdmEditItems, Item, Form);
        auto* f = dynamic_cast<TF_CatUFRadiatorItem*>(Form);
        if (!f) return nullptr;
        f->SetParent(&Host);
        f->SetBounds(0, 0, 717, 520);
        Module.Cat->OnItemSelChange(Module.Cat, Item, false);
        Host.Show();
        f->Show();
        return f;
    }
};

// Clicks the tab as the user does; answers the tab shown then.
int UFFormClickTab(TF_CatUFRadiatorItem& Form, int Tab)
{
    TBitmap painted;
    Form.JwTabSet->PaintTo(painted);
    const int y = Form.JwTabSet->GetHeight() / 2;
    for (int x = 0; x < Form.JwTabSet->GetWidth(); ++x)
        if (Form.JwTabSet->TabAtPoint(x, y) == Tab) {
            MouseInput(Form.JwTabSet, WM_LBUTTONDOWN, {x + 4, y}, ssLeft);
            MouseInput(Form.JwTabSet, WM_LBUTTONUP, {x + 4, y}, 0);
            break;
        }
    return Form.JwTabSet->GetTabIndex();
}

// Enters the edit, types the text over what it holds and takes it by Return.
void UFFormType(TJwDBEdit* Edit, const std::string& Text)
{
    Edit->SetFocus();
    Edit->SelectAll();
    KeyboardKeyDown(Edit, VK_DELETE, 0);
    for (char32_t c : Utf8Decode(Text)) KeyboardChar(Edit, c);
    KeyboardKeyDown(Edit, VK_RETURN, 0);
}

void UFFormShot(TWinControl& Control, const char* Name)
{
    TBitmap shot;
    Control.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath(Name));
}

}  // namespace

TEST(UFRadiatorForms, TheCatalogOpensTheItemForm)
{
    UFForms f;
    TCatUFRadiatorItem* floor = f.AddFloor("UF-1", "PEX");
    TF_CatUFRadiatorItem* form = f.Open(floor);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->GetCaption(), "Konstrukcja grzejnika podlogowego");
    EXPECT_EQ(form->Tag, floor->RegistrationCode());
    EXPECT_EQ(form->JwTabSet->GetTabIndex(), TF_CatUFRadiatorItem::tabConstruction);
    EXPECT_TRUE(form->P_Construction->GetVisible());
    EXPECT_FALSE(form->P_Calculation->GetVisible());
    // The layer tables show the construction's layers and split the page between them.
    EXPECT_EQ(f.Module.TD_MatLayersTop->GetCount(), 2);
    EXPECT_EQ(f.Module.TD_MatLayersBottom->GetCount(), 2);
    EXPECT_EQ(form->T_Top->GetHeight(), form->T_Bottom->GetHeight());
    EXPECT_GT(form->T_Bottom->GetTop(), form->T_Top->GetTop() + form->T_Top->GetHeight() - 1);
    // The producer's information needs a producer.
    EXPECT_FALSE(form->SB_ProducerInfo->GetEnabled());
    UFFormShot(*form, "ufradiator_item_construction.png");

    // The same form serves the next construction; no item, no form.
    TCustomCatItemForm0* again = f.Form;
    f.Module.Cat->OnGetFormEx(&f.Host, cdmEditItems, floor, again);
    EXPECT_EQ(again, f.Form);
    TCustomCatItemForm0* none = nullptr;
    f.Module.Cat->OnGetFormEx(&f.Host, cdmEditItems, nullptr, none);
    EXPECT_EQ(none, nullptr);
}

// The calculation page opens only for a construction that can be calculated; opening it fixes a
// size the pipe lacks, calculates, and marks the room below for a floor not between storeys.
TEST(UFRadiatorForms, TheCalculationPageNeedsACompleteConstruction)
{
    UFForms f;
    TCatUFRadiatorItem* noPipe = f.AddFloor("UF-0", "");
    TCatUFRadiatorItem* floor = f.AddFloor("UF-1", "PEX");
    floor->SetLocation(1);
    TF_CatUFRadiatorItem* form = f.Open(noPipe);
    ASSERT_NE(form, nullptr);
    const size_t before = SilentLogText().size();
    EXPECT_EQ(UFFormClickTab(*form, TF_CatUFRadiatorItem::tabCalculation), TF_CatUFRadiatorItem::tabConstruction);
    EXPECT_NE(SilentLogText().find("Неполные данные, касающиеся конструкции", before), std::string::npos);
    EXPECT_TRUE(form->P_Construction->GetVisible());

    f.Module.Cat->OnItemSelChange(f.Module.Cat, floor, false);
    EXPECT_EQ(UFFormClickTab(*form, TF_CatUFRadiatorItem::tabCalculation), TF_CatUFRadiatorItem::tabCalculation);
    EXPECT_TRUE(form->P_Calculation->GetVisible());
    EXPECT_EQ(f.Module.CalcField("PF_Dn")->GetAsInteger(), 17) << "the pipe's first size";
    EXPECT_NE(f.Module.ResField("PF_Qtop")->GetAsFloat(), EmptyReal);
    EXPECT_EQ(form->CalcPage->Edit("PF_Dn")->GetText(), "17");
    EXPECT_EQ(form->CalcPage->Edit("PF_Tibottom")->Font->GetColor(), clRed);
    // The border zone's sketch shows with the zone.
    EXPECT_FALSE(form->CalcPage->Img_BorderZone->GetVisible());
    form->CalcPage->CB_BorderZone->Click();
    EXPECT_TRUE(f.Module.CalcField("PF_BorderZone")->GetAsBoolean());
    EXPECT_TRUE(form->CalcPage->Img_BorderZone->GetVisible());
    UFFormShot(*form, "ufradiator_item_calculation.png");

    // Between storeys the room below is shown as any other value.
    floor->SetLocation(0);
    EXPECT_EQ(UFFormClickTab(*form, TF_CatUFRadiatorItem::tabConstruction), TF_CatUFRadiatorItem::tabConstruction);
    EXPECT_EQ(UFFormClickTab(*form, TF_CatUFRadiatorItem::tabCalculation), TF_CatUFRadiatorItem::tabCalculation);
    EXPECT_NE(form->CalcPage->Edit("PF_Tibottom")->Font->GetColor(), clRed);
    EXPECT_NEAR(f.Module.ResField("PF_Qtop")->GetAsFloat(), 102.278, 1e-3);
}

// The value the user enters is on the window colour, the two the calculation gives on their own
// colour; a typed value calculates the others from it.
TEST(UFRadiatorForms, EntryColoursFollowTheTypedValue)
{
    UFForms f;
    TF_CatUFRadiatorItem* form = f.Open(f.AddFloor("UF-1", "PEX"));
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(UFFormClickTab(*form, TF_CatUFRadiatorItem::tabCalculation), TF_CatUFRadiatorItem::tabCalculation);
    TP_UFRadCalc& page = *form->CalcPage;
    const struct {
        const char* Typed;
        const char* Text;
        uint8_t Mode;
        const char* Other1;
        double Value1;
        const char* Other2;
        double Value2;
    } cases[] = {
        {"PF_L", "30", uemL, "PF_F", 0.15 * 30, "PF_Qo", 0.15 * 30 * 102.278},
        {"PF_Qo", "511,39", uemQo, "PF_F", 5, "PF_L", 5 / 0.15},
        {"PF_F", "10", uemF, "PF_L", 10 / 0.15, "PF_Qo", 1022.78},
    };
    for (const auto& c : cases) {
        TJwDBEdit* typed = page.Edit(c.Typed);
        UFFormType(typed, c.Text);
        EXPECT_EQ(f.Module.EntryMode, c.Mode) << c.Typed;
        EXPECT_EQ(f.Module.CalcField(c.Typed)->GetBackGroundColor(), clWindow) << c.Typed;
        for (const char* other : {c.Other1, c.Other2})
            EXPECT_EQ(f.Module.CalcField(other)->GetBackGroundColor(), UFCalculatedColor) << c.Typed << " " << other;
        EXPECT_NEAR(f.Module.CalcField(c.Other1)->GetAsFloat(), c.Value1, 0.01 * c.Value1) << c.Typed;
        EXPECT_NEAR(f.Module.CalcField(c.Other2)->GetAsFloat(), c.Value2, 0.01 * c.Value2) << c.Typed;
    }
    // The connections count with the border zone's length.
    page.Edit("PF_Lcon")->SetFocus();
    EXPECT_EQ(f.Module.CalcField("PF_Lb")->GetBackGroundColor(), clWindow);
    EXPECT_EQ(f.Module.CalcField("PF_Qob")->GetBackGroundColor(), UFCalculatedColor);
    EXPECT_EQ(f.Module.CalcField("PF_Fb")->GetBackGroundColor(), UFCalculatedColor);
}

// The EN type shows for the EN method, the heat-conducting elements for its type B only; the
// status boxes take their colours.
TEST(UFRadiatorForms, MethodAndStatusControls)
{
    UFForms f;
    TCatUFRadiatorItem* floor = f.AddFloor("UF-1", "PEX");
    floor->SetRemoved(true);
    floor->SetNeedOrder(true);
    floor->SetCatSymbol("K-12");
    TF_CatUFRadiatorItem* form = f.Open(floor);
    ASSERT_NE(form, nullptr);
    // The record reads the construction's catalog number and flags.
    EXPECT_EQ(f.Module.ItemField("PF_CatSymbol")->GetAsString(), "K-12");
    EXPECT_TRUE(form->CB_psRemoved->GetChecked());
    EXPECT_EQ(form->CB_psRemoved->GetCaption(), "Wycofana z produkcji");
    EXPECT_EQ(form->CB_psNeedOrder->GetCaption(), "Na zamówienie");
    EXPECT_EQ(form->CB_psRemoved->GetColor(), clRed);
    EXPECT_EQ(form->CB_psNeedOrder->GetColor(), clFuchsia);
    const struct {
        int32_t Method, Type;
        bool TypeShown, ElementsShown;
    } cases[] = {{0, 1, false, false}, {1, 0, true, false}, {1, 2, true, false}, {1, 1, true, true}};
    for (const auto& c : cases) {
        f.Module.ItemField("PF_ENRadiatorType")->SetAsInteger(c.Type);
        f.Module.ItemField("PF_CalcMethod")->SetAsInteger(c.Method);
        f.Module.ItemField("PF_CalcMethod")->Change();
        f.Module.R_CatItem->UpdateControls(-1, true);
        EXPECT_EQ(form->CB_ENRadiatorType->GetVisible(), c.TypeShown) << c.Method << c.Type;
        EXPECT_EQ(form->GB_HeatElements->GetVisible(), c.ElementsShown) << c.Method << c.Type;
    }
    UFFormShot(*form, "ufradiator_item_en_method.png");
    UFFormShot(*form->T_Top, "ufradiator_top_layers.png");
    // Unticking writes the flag back and takes the button face.
    form->CB_psRemoved->Click();
    EXPECT_FALSE(floor->GetRemoved());
    EXPECT_EQ(form->CB_psRemoved->GetColor(), clBtnFace);
}

// The calculation form takes the construction it is handed and calculates when it shows.
TEST(UFRadiatorForms, TheCalculationForm)
{
    UFForms f;
    TCatUFRadiatorItem* floor = f.AddFloor("UF-1", "PEX");
    floor->SetLocation(2);
    TF_UFRadCalc form(nullptr, &f.Module);
    form.SetItem(floor);
    EXPECT_EQ(f.Module.CurrentItem(), floor);
    EXPECT_EQ(f.Module.CalcField("PF_Tibottom")->GetAsFloat(), 8) << "the ground without common data";
    EXPECT_FALSE(f.Module.ResField("PF_Tbottom")->GetVisible());
    form.Show();
    EXPECT_TRUE(WaitFor([&] { return f.Module.ResField("PF_Qtop")->GetAsFloat() != EmptyReal; }, 2000));
    EXPECT_EQ(f.Module.CalcField("PF_Dn")->GetAsInteger(), 17);
    EXPECT_EQ(form.CalcPage->Btn_Print->GetCaption(), "Печать");
    UFFormShot(form, "ufradiator_calc_form.png");
    form.Hide();
    f.Module.R_CatItem->LinkObjectQuiet(nullptr);
    f.Module.R_CalcRes->LinkObjectQuiet(nullptr);
}

TEST(UFRadiatorPrint, RowsDrawTheirBlocksAcrossTheBody)
{
    // Body width 75 characters of 8: a block 300 wide is drawn twice its size.
    const struct {
        TSize Block;
        int32_t LineHeight;
        int32_t Lines;
    } cases[] = {{{300, 100}, 20, 10}, {{300, 105}, 20, 11}, {{300, 109}, 20, 11}, {{600, 40}, 20, 2}, {{1200, 100}, 20, 3},
                 {{0, 0}, 20, 1},      {{300, 100}, 0, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(UFPrintRowLines(c.Block, 8, c.LineHeight, UFPrintLineLength), c.Lines)
            << c.Block.cx << "x" << c.Block.cy << " " << c.LineHeight;

    UFForms f;
    EXPECT_EQ(f.Module.TD_Print->GetCount(), 3);
    std::string line;
    f.Module.TD_Print->OnGetLine(nullptr, 1, line);
    EXPECT_EQ(line, "%N75");
    // No block yet: a row takes one line.
    EXPECT_EQ(f.Module.TD_Print->GetRowPrnLines(1, 8, 16, 50, 600), 1);
    const struct {
        bool Border;
        const char* Names[3];
    } names[] = {{false, {"GP_RES_ROOM", "GP_RES", "GP_RES_RZUT"}}, {true, {"GP_RES_ROOM", "GP_RES_B", "GP_RES_RZUT_B"}}};
    for (const auto& n : names) {
        f.Module.CalcField("PF_BorderZone")->SetAsBoolean(n.Border);
        for (int row = 0; row < 3; ++row) EXPECT_EQ(f.Module.PrintBlockName(row), n.Names[row]) << n.Border << row;
    }
}

// A size is taken only when the construction's pipe has it; an empty text stays allowed.
TEST(UFRadiatorForms, SizesMustBeThePipes)
{
    UFForms f;
    TCatUFRadiatorItem* floor = f.AddFloor("UF-1", "PEX");
    const struct {
        const char* Text;
        bool Accepted;
    } cases[] = {{"", true}, {"17", true}, {" 17 ", true}, {"25", false}, {"DN", false}};
    // Without a construction no size is known.
    EXPECT_NE(f.Module.CalcField("PF_Dn")->CheckText("17", false, false), 0);
    f.Module.LinkObject(floor);
    for (const char* field : {"PF_Dnmin", "PF_Dnmax"})
        for (const auto& c : cases)
            EXPECT_EQ(f.Module.ItemField(field)->CheckText(c.Text, false, false) == 0, c.Accepted) << field << c.Text;
    for (const auto& c : cases)
        EXPECT_EQ(f.Module.CalcField("PF_Dn")->CheckText(c.Text, false, false) == 0, c.Accepted) << c.Text;
}

// A construction joining its catalog puts its layers' materials among the materials in use.
TEST(UFRadiatorModule, LayerMaterialsAreInUse)
{
    UFForms f;
    TCatLookUp& used = *f.Shared.LUp_UsedMat;
    used.Clear();
    f.AddFloor("UF-1", "PEX");
    std::vector<std::string> chosen;
    for (int i = 0; i < used.ChosenCount(); ++i) chosen.push_back(used.ChosenItem(i)->GetProdSymbol());
    EXPECT_EQ(chosen, (std::vector<std::string>{"JASTRYCH", "STROP", "STYROPIAN", "TERRAKOTA"}));
}

// The room's calculation data are kept for the next session.
TEST(UFRadiatorModule, CalculationDataOutliveTheModule)
{
    UFForms f;
    f.Module.CalcField("PF_Ts")->SetAsFloat(52.5);
    f.Module.CalcField("PF_RoomSymbol")->SetAsString("1.07");
    f.Module.SaveSettings();
    {
        TDM_CatUFRadiators next(nullptr);
        EXPECT_EQ(next.CalcField("PF_Ts")->GetAsFloat(), 52.5);
        EXPECT_EQ(next.CalcField("PF_RoomSymbol")->GetAsString(), "1.07");
        EXPECT_EQ(next.CalcField("PF_F")->GetAsFloat(), 10);
    }
    // Later modules of this run start without stored data again.
    for (int i = 0; i < f.Module.R_CalcData->GetFieldCount(); ++i)
        SettingsStore(1)->EraseSection("CatCalcData\\DM_CatUFRadiators\\R_CalcData\\" +
                                       f.Module.R_CalcData->GetField(i)->GetName());
    TDM_CatUFRadiators clean(nullptr);
    EXPECT_NE(clean.CalcField("PF_Ts")->GetAsFloat(), 52.5);
    EXPECT_EQ(clean.CalcField("PF_RoomSymbol")->GetAsString(), "");
}

namespace {

// The pop-up list open now, with its entries' texts.
std::vector<std::string> UFOpenListTexts()
{
    std::vector<std::string> texts;
    if (TCustomLookUpList* open = CurrentLookUpList())
        for (int i = 0; i < open->GetItemCount(); ++i) texts.push_back(open->GetItemCaption(i, false));
    return texts;
}

void UFClickListItem(int Index)
{
    TCustomLookUpList* open = CurrentLookUpList();
    ASSERT_NE(open, nullptr);
    const TRect r = open->ItemRect(Index);
    const TPoint at{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    SendMouseEvent(open, WM_MOUSEMOVE, at);
    SendMouseEvent(open, WM_LBUTTONDOWN, at, ssLeft);
    SendMouseEvent(open, WM_LBUTTONUP, at);
}

void UFCloseList()
{
    if (TCustomLookUpList* open = CurrentLookUpList()) open->CloseList();
    Application->ProcessMessages();
}

}  // namespace

// The sizes of the construction and of the room pull down the sizes of the construction's
// pipe; the chosen one is taken. Without a pipe nothing opens and the box says why.
TEST(UFRadiatorForms, SizeFieldsPullDownThePipesSizes)
{
    UFForms f;
    TCatPipeItem* pex = nullptr;
    ASSERT_TRUE(f.Pipes.FindPipe("PEX", pex));
    pex->InsertDn(1, new TPipeDnItem(20, 0.020, 0.016));
    TCatUFRadiatorItem* floor = f.AddFloor("UF-1", "PEX");
    TF_CatUFRadiatorItem* form = f.Open(floor);
    ASSERT_NE(form, nullptr);

    const struct {
        const char* Edit;
        int Pick;
        int32_t TCatUFRadiatorItem::*Member;
    } cases[] = {{"ED_Dnmin", 0, &TCatUFRadiatorItem::DnMin}, {"ED_Dnmax", 1, &TCatUFRadiatorItem::DnMax}};
    for (const auto& c : cases) {
        auto* edit = dynamic_cast<TJwDBEdit*>(form->P_Construction->FindComponent(c.Edit));
        ASSERT_NE(edit, nullptr) << c.Edit;
        edit->SetFocus();
        PullDownByKey(edit);
        EXPECT_EQ(UFOpenListTexts(), (std::vector<std::string>{"17", "20"})) << c.Edit;
        UFClickListItem(c.Pick);
        UFCloseList();
        edit->PostToField();
        EXPECT_EQ(floor->*c.Member, c.Pick == 0 ? 17 : 20) << c.Edit;
    }

    ASSERT_EQ(UFFormClickTab(*form, TF_CatUFRadiatorItem::tabCalculation), TF_CatUFRadiatorItem::tabCalculation);
    TJwDBEdit* dn = form->CalcPage->Edit("PF_Dn");
    dn->SetFocus();
    PullDownByKey(dn);
    EXPECT_EQ(UFOpenListTexts().size(), 2u);
    UFClickListItem(1);
    UFCloseList();
    dn->PostToField();
    EXPECT_EQ(f.Module.CalcField("PF_Dn")->GetAsInteger(), 20);

    // A construction without a pipe: a message, no list.
    TCatUFRadiatorItem* noPipe = f.AddFloor("UF-0", "");
    EXPECT_EQ(UFFormClickTab(*form, TF_CatUFRadiatorItem::tabConstruction), TF_CatUFRadiatorItem::tabConstruction);
    f.Module.Cat->OnItemSelChange(f.Module.Cat, noPipe, false);
    auto* dnMax = dynamic_cast<TJwDBEdit*>(form->P_Construction->FindComponent("ED_Dnmax"));
    ASSERT_NE(dnMax, nullptr);
    const size_t before = SilentLogText().size();
    dnMax->SetFocus();
    PullDownByKey(dnMax);
    EXPECT_EQ(CurrentLookUpList(), nullptr);
    EXPECT_GT(SilentLogText().size(), before) << "the pipe module's message";
    UFCloseList();
}

// The humidity condition is chosen from the materials' humidity conditions; the room's name
// from the list of room names, or typed freely.
TEST(UFRadiatorForms, HumidityAndRoomNamesComeFromTheirLists)
{
    UFForms f;
    TCatUFRadiatorItem* floor = f.AddFloor("UF-1", "PEX");
    TF_CatUFRadiatorItem* form = f.Open(floor);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(f.Module.ItemField("PF_HumCond")->GetLookUp(), f.Shared.HumCond);
    ASSERT_EQ(form->CB_HumCond->Items->Count(), 2);
    form->CB_HumCond->SetFocus();
    form->CB_HumCond->SetDroppedDown(true);
    EXPECT_EQ(UFOpenListTexts().size(), 2u);
    UFClickListItem(1);
    UFCloseList();
    EXPECT_EQ(floor->GetHumCond(), 1);

    ASSERT_EQ(UFFormClickTab(*form, TF_CatUFRadiatorItem::tabCalculation), TF_CatUFRadiatorItem::tabCalculation);
    TJwDBEdit* room = form->CalcPage->Edit("PF_RoomDescription");
    ASSERT_NE(room, nullptr);
    room->SetFocus();
    PullDownByKey(room);
    const std::vector<std::string> names = UFOpenListTexts();
    ASSERT_EQ(names.size(), 16u);
    EXPECT_EQ(names[3], "Кухня");
    UFClickListItem(3);
    UFCloseList();
    room->PostToField();
    EXPECT_EQ(f.Module.CalcField("PF_RoomDescription")->GetAsString(), "Кухня");
    UFFormType(room, "Мастерская");
    EXPECT_EQ(f.Module.CalcField("PF_RoomDescription")->GetAsString(), "Мастерская");
}

// A search of the index catalog reads the construction in full once and keeps it: the next
// search answers the same item without reading the file; an unknown symbol finds nothing.
TEST(UFRadiatorModule, IndexSearchesKeepTheConstructionsTheyRead)
{
    UFForms f;
    const std::string file = TempPath("ufradiators-index.ufr");
    TFileVerInfo signatures{true, "HVUFRTEST1.0"};
    {
        TCat full(nullptr);
        for (const char* symbol : {"UF-1", "UF-2"}) {
            auto* item = new TCatUFRadiatorItem;
            item->SetProdSymbol(symbol);
            MakeUFFloor(*item, "PEX");
            full.AddItem(item, false);
        }
        ASSERT_TRUE(full.SaveToFile(file, &signatures));
    }
    ASSERT_TRUE(f.Module.IndCat->LoadFromFile(file, &signatures, 1, true));
    ASSERT_EQ(f.Module.IndCat->GetCount(), 2);

    TCatItem* found = f.Module.IndCat->FindBySymbolAndPipeSymbol("uf-2", "");
    auto* floor = dynamic_cast<TCatUFRadiatorItem*>(found);
    ASSERT_NE(floor, nullptr) << "the full construction, not its index entry";
    EXPECT_EQ(floor->GetProdSymbol(), "UF-2");
    EXPECT_EQ(floor->TopLayers().Count(), 2);
    EXPECT_EQ(floor->GetCat(), f.Module.IndCat);
    EXPECT_EQ(f.Module.TempCat()->GetCount(), 1);

    std::filesystem::remove(file);
    EXPECT_EQ(f.Module.IndCat->FindBySymbolAndPipeSymbol("UF-2", ""), found);
    EXPECT_EQ(f.Module.TempCat()->GetCount(), 1);
    EXPECT_EQ(f.Module.IndCat->FindBySymbolAndPipeSymbol("UF-9", ""), nullptr);
    EXPECT_EQ(f.Module.TempCat()->GetCount(), 1);
}

namespace {

// A text of the printout's block with the id given.
TTextObject* UFBlockText(TLayer& Layer, int Y, const char* Id, const char* Text)
{
    auto* t = new TTextObject(10, Y);
    t->SetIdStr(Id);
    t->AssignText(Text);
    Layer.Add(t);
    return t;
}

}  // namespace

// A text of a block whose id names a field shows the field's text; others keep theirs.
TEST(UFRadiatorPrint, BlockTextsTakeTheRecordsValues)
{
    UFForms f;
    f.Module.CalcField("PF_RoomSymbol")->SetAsString("  1.07 ");
    TVectPicture picture(nullptr);
    TLayer& layer = *picture.GetDefaultLayer();
    TTextObject* room = UFBlockText(layer, 10, "pf_roomsymbol", "?");
    TTextObject* ts = UFBlockText(layer, 30, "PF_Ts", "?");
    TTextObject* other = UFBlockText(layer, 50, "PF_NONE", "kept");
    TTextObject* plain = UFBlockText(layer, 70, "", "plain");
    TReplacedBlockTexts replaced;
    FillBlockTextsFromRecord(*f.Module.R_CalcData, picture, &replaced);
    EXPECT_EQ(room->GetText(), "1.07");
    EXPECT_EQ(ts->GetText(), f.Module.CalcField("PF_Ts")->GetDisplayText());
    EXPECT_EQ(other->GetText(), "kept");
    EXPECT_EQ(plain->GetText(), "plain");
    EXPECT_EQ(replaced.size(), 2u);
    RestoreBlockTexts(replaced);
    EXPECT_EQ(room->GetText(), "?");
    EXPECT_EQ(ts->GetText(), "?");
    EXPECT_TRUE(replaced.empty());
}

// The printout's row draws its block with the room's values and leaves the block's own texts.
TEST(UFRadiatorPrint, TheRowDrawsItsBlockWithTheRoomsValues)
{
    ASSERT_NE(DM_Graph, nullptr);
    ASSERT_NE(DM_Graph->Cat_SystemBlocks, nullptr);
    UFForms f;
    TCatBlockItem* block = AddDrawnBlock(*DM_Graph->Cat_SystemBlocks, "GP_RES_ROOM", 0);
    TTextObject* room = UFBlockText(*block->GetPicture()->GetDefaultLayer(), 100, "PF_RoomSymbol", "");
    block->ComputeExtents();
    const auto draw = [&f](const char* Symbol) {
        f.Module.CalcField("PF_RoomSymbol")->SetAsString(Symbol);
        TBitmap cell;
        cell.SetSize(600, 300);
        cell.GetCanvas()->FillRect({0, 0, 600, 300});
        bool ownerDraws = true, defaultDraw = true;
        f.Module.TD_Print->OnOwnerDrawCell(nullptr, *cell.GetCanvas(), 0, 0, 0, {0, 0, 600, 300}, 0, ownerDraws,
                                           defaultDraw);
        EXPECT_FALSE(defaultDraw);
        std::vector<TColor> pixels;
        for (int y = 0; y < 300; y += 2)
            for (int x = 0; x < 600; x += 2) pixels.push_back(cell.GetPixel(x, y));
        return pixels;
    };
    const auto blank = draw("");
    const auto first = draw("1.07");
    const auto second = draw("22.15");
    EXPECT_NE(first, blank) << "the room's symbol drawn";
    EXPECT_NE(first, second);
    EXPECT_EQ(room->GetText(), "") << "the block keeps its own text";
    DM_Graph->Cat_SystemBlocks->AtFree(DM_Graph->Cat_SystemBlocks->GetCollection()->IndexOf(block));
}
