// The plot previews' menus: the current drawing's preview with its menu bar and pop-up menu of
// shared actions, and the shared plot-preview pop-up of the results' preview.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/DMAction.h"
#include "controls/DMPopupMenus.h"
#include "common/TestUtil.h"
#include "datafw/ViewFormat.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Bars.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Printers.h"
#include "platform/rtl/StrTables.h"
#include "results/FPlotPrevcurrent16.h"
#include "printing/PicturePlotData.h"
#include "printing/PlotTestData.h"
#include "printing/PrintPrev.h"
#include "printing/VectPlotData16.h"
#include "results/DMHv16_32Server.h"
#include "results/FPlotPrevHv.h"

namespace {

std::unique_ptr<THvVectPicture> Picture(const std::string& name)
{
    auto p = std::make_unique<THvVectPicture>(nullptr);
    p->NameStr = name;
    p->Layers.front()->AddObject(new v16::TRectangleObject(0, 0, 4000, 3000));
    return p;
}

// The captions of the visible links, a line before each group; "(off)" marks a disabled item
// and "(on)" a checked button that is down.
std::vector<std::string> Captions(TdxBarItemLinks* links)
{
    std::vector<std::string> texts;
    for (int i = 0; i < links->Count(); ++i) {
        TdxBarItemLink* link = links->Items(i);
        if (link->GetBeginGroup() && i > 0) texts.push_back("-");
        TdxBarItem* item = link->GetItem();
        auto* b = dynamic_cast<TdxBarButton*>(item);
        texts.push_back(item->Caption + (item->Enabled ? "" : " (off)") + (b && b->GetDown() ? " (on)" : ""));
    }
    return texts;
}

TdxBarItem* BarItem(TF_PlotPrevcurrent16& form, TCustomAction* action)
{
    for (int i = 0; i < form.MenuBar->ItemLinks()->Count(); ++i)
        if (auto* b = dynamic_cast<TActionBarButton*>(form.MenuBar->ItemLinks()->Items(i)->GetItem()))
            if (b->GetAction() == action) return b;
    return nullptr;
}

// The page labels a paint of the preview's sheet draws.
std::vector<std::string> PaintedLabels(TPlotPrev* preview)
{
    TBitmap shot;
    preview->PageWindow()->PaintTo(shot);
    return preview->PageWindow()->Labels();
}

// Answers the pop-up menus shown: records their items and chooses the one named.
struct TMenuAnswer {
    TMenuAnswer()
    {
        SetPopupMenuHandler([this](TPopupMenu* menu, TPoint) {
            Shown.clear();
            TMenuItem* chosen = nullptr;
            for (int i = 0; i < menu->Items->Count(); ++i) {
                TMenuItem* item = menu->Items->Items(i);
                Shown.push_back(item->Caption + (item->IsLine() || item->Enabled ? "" : " (off)") +
                                (item->Checked ? " (on)" : ""));
                if (!Choose.empty() && (item->GetName() == Choose || item->Caption == Choose)) chosen = item;
            }
            return chosen;
        });
    }
    ~TMenuAnswer() { SetPopupMenuHandler(nullptr); }
    void RightClick(TWinControl* control, const std::string& item)
    {
        Choose = item;
        SendMouseEvent(control, WM_RBUTTONDOWN, {30, 30}, ssRight);
        SendMouseEvent(control, WM_RBUTTONUP, {30, 30}, 0);
        Pause(10);
    }
    std::vector<std::string> Shown;
    std::string Choose;
};

}  // namespace

TEST(CurrentPlotPreviewMenus, TheMenuBarZoomsAndSwitchesThePageMarksOfThePreview)
{
    TVectPicturesPlotData16& current = DM_Hv16_32Server().currentPicturePlotData();
    auto plan = Picture("KK 1");
    current.AddPicture(plan.get());
    TDM_Actions& a = *DM_Actions();
    {
        TF_PlotPrevcurrent16 form(nullptr);
        form.SetBounds(0, 0, 900, 600);
        form.SetVisible(true);
        Pause(20);
        EXPECT_EQ(Captions(form.MenuBar->ItemLinks()),
                  (std::vector<std::string>{"Справк&а", "-", "Zoom +", "Zoom -", "Zoom - вся область рисования",
                                            "Подчистить рисунок", "-", "Показать разбивку на страницы (on)",
                                            "Показать номер страницы (on)", "-", "Формат печати",
                                            "&Печать рисунка ...", "-", "Закрыть"}));
        TBitmap shot;
        form.PaintTo(shot);
        shot.SaveToFile(ScreenshotPath("current-plot-preview-menu-bar.png"));
        // Every button of the bar lies inside the window: the bar wraps into rows (narrower too).
        for (int width : {900, 420}) {
            form.SetBounds(0, 0, width, 600);
            Application->ProcessMessages();
            const int client = form.ClientWidth();
            for (int i = 0; i < form.MenuBar->ItemLinks()->Count(); ++i) {
                const TRect r = form.MenuBar->ItemLinks()->Items(i)->ItemRect;
                EXPECT_GT(r.Width(), 0) << i;
                EXPECT_LE(r.Right, client) << width << ": " << form.MenuBar->ItemLinks()->Items(i)->GetItem()->Caption;
                EXPECT_LE(r.Bottom, form.MenuBar->GetControl()->GetHeight()) << width << ": row " << r.Top;
            }
        }
        form.SetBounds(0, 0, 900, 600);

        // The zoom buttons act on the preview, whatever the click did to the focus.
        struct Zoom {
            TCustomAction* Action;
            int32_t Scale;
        };
        for (const Zoom& z : {Zoom{a.act_ViewZoomIn, 150}, Zoom{a.act_ViewZoomIn, 200}, Zoom{a.act_ViewZoomOut, 150},
                              Zoom{a.act_ViewZoomAll, 97}}) {
            ASSERT_TRUE(ClickBarItem(BarItem(form, z.Action))) << z.Action->GetName();
            EXPECT_EQ(form.PlotPrev->GetScale(), z.Scale) << z.Action->GetName();
        }

        // Page division off: no page numbers drawn and their button disabled; on again: both back.
        TPictureLayOut& layout = *current.GetPictureLayOut();
        ASSERT_TRUE(layout.ShowPagenation && layout.ShowPageNumbers);
        EXPECT_FALSE(PaintedLabels(form.PlotPrev).empty());
        ASSERT_TRUE(ClickBarItem(BarItem(form, a.act_PlotPrevShowPagination)));
        EXPECT_FALSE(layout.ShowPagenation);
        EXPECT_TRUE(PaintedLabels(form.PlotPrev).empty());
        const std::vector<std::string> off = Captions(form.MenuBar->ItemLinks());
        EXPECT_EQ(off[7], "Показать разбивку на страницы");
        EXPECT_EQ(off[8], "Показать номер страницы (off) (on)");
        ASSERT_TRUE(ClickBarItem(BarItem(form, a.act_PlotPrevShowPagination)));
        ASSERT_TRUE(ClickBarItem(BarItem(form, a.act_PlotPrevShowPageNumbers)));
        EXPECT_TRUE(layout.ShowPagenation);
        EXPECT_FALSE(layout.ShowPageNumbers);
        EXPECT_TRUE(PaintedLabels(form.PlotPrev).empty());
        EXPECT_EQ(Captions(form.MenuBar->ItemLinks())[8], "Показать номер страницы");
        ASSERT_TRUE(ClickBarItem(BarItem(form, a.act_PlotPrevShowPageNumbers)));
        EXPECT_TRUE(layout.ShowPageNumbers);
        EXPECT_FALSE(PaintedLabels(form.PlotPrev).empty());

        // A zoom value: the preview's scale in per cent, kept within its range.
        form.PlotPrev->SetFocus();
        for (const auto& [name, scale] : {std::pair{"act_ViewZoom200", 200}, std::pair{"act_ViewZoom50", 97}}) {
            ASSERT_TRUE(a.FindAction(name)->Execute()) << name;
            EXPECT_EQ(form.PlotPrev->GetScale(), scale) << name;
        }

        // Plotting without a printer driver says so and leaves the preview on its drawing.
        const bool saved = NoPrinter;
        SetPrinterSystem(std::make_unique<PlotPrinters>(std::vector<std::string>{}));
        const auto boxes = AnswerMessageBoxes(mrOk, [&] { EXPECT_TRUE(ClickBarItem(form.B_Plot)); });
        SetPrinterSystem(nullptr);
        NoPrinter = saved;
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find(LoadStr(2944).substr(0, 20)), std::string::npos);

        ASSERT_TRUE(ClickBarItem(form.B_Close));
        EXPECT_FALSE(form.GetVisible());
    }
    current.Clear();
}

TEST(CurrentPlotPreviewMenus, ThePopupMenuHoldsTheBarWithoutCloseAndTheScrolling)
{
    TVectPicturesPlotData16& current = DM_Hv16_32Server().currentPicturePlotData();
    auto plan = Picture("KK 1");
    current.AddPicture(plan.get());
    {
        TF_PlotPrevcurrent16 form(nullptr);
        form.SetBounds(0, 0, 900, 600);
        form.SetVisible(true);
        Pause(20);
        form.PlotPrev->SetFocus();
        TMenuAnswer answer;
        answer.RightClick(form.PlotPrev, "Zoom +");
        EXPECT_EQ(answer.Shown,
                  (std::vector<std::string>{"Справк&а", "-", "Zoom +", "Zoom -", "Zoom - вся область рисования",
                                            "Подчистить рисунок", "-", "Показать разбивку на страницы (on)",
                                            "Показать номер страницы (on)", "-", "Формат печати",
                                            "&Печать рисунка ...", "-", "Вверх", "Вниз", "Влево", "Вправо"}));
        EXPECT_EQ(form.PlotPrev->GetScale(), 150);
        answer.RightClick(form.PlotPrev, "Показать разбивку на страницы");
        EXPECT_FALSE(current.GetPictureLayOut()->ShowPagenation);
        answer.RightClick(form.PlotPrev, "Показать разбивку на страницы");
        EXPECT_TRUE(current.GetPictureLayOut()->ShowPagenation);
        form.Close();
    }
    current.Clear();
}

TEST(ResultPlotPreviewMenus, TheSharedPopupActsOnThePreviewAndItsData)
{
    TDM_dxBarPopUpMenus menus;
    // The shell fills the preview menus with its actions at start-up.
    FillPreviewPopUpMenus(menus);
    TGlobalOverride<TDM_dxBarPopUpMenus> shared(DM_dxBarPopUpMenus, &menus);
    auto plan = Picture("KK 1"), riser = Picture("RR 1");
    TPictureLayOut layout;
    TVectPicturesPlotData16 data;
    data.AddPicture(plan.get());
    data.AddPicture(riser.get());
    if (!data.GetPictureLayOut()) data.SetPictureLayOut(&layout);
    {
        TF_PlotPrevHv form(nullptr);
        form.SetBounds(0, 0, 900, 600);
        form.SetPlotData(&data);
        form.SetVisible(true);
        Pause(20);
        form.PlotPrev->SetFocus();
        data.SetPictureIndex(1);
        TMenuAnswer answer;
        answer.RightClick(form.PlotPrev, "ZoomIn");
        EXPECT_EQ(answer.Shown,
                  (std::vector<std::string>{"Zoom +", "Zoom -", "Zoom - вся область рисования", "Подчистить рисунок", "-",
                                            "Показать разбивку на страницы (on)", "Показать номер страницы (on)", "-",
                                            "Печать рисунка ...", "Формат печати", "-",
                                            "Формат слоев рисунка ... (off)", "Формат этикеток элементов .. (off)",
                                            "Влево", "Вправо", "Вверх", "Вниз"}));
        EXPECT_EQ(form.PlotPrev->GetScale(), 150);
        answer.RightClick(form.PlotPrev, "MPlotPrev_ShowPageNumbers");
        EXPECT_FALSE(data.GetPictureLayOut()->ShowPageNumbers);
        answer.RightClick(form.PlotPrev, {});
        EXPECT_EQ(answer.Shown[6], "Показать номер страницы");

        // Layers and labels follow the data's handlers.
        int layers = 0, labels = 0;
        data.OnEditLayers = [&](TObject*, const std::string&, int32_t, bool& useDefault, TLayer*&) {
            ++layers;
            useDefault = false;
        };
        data.OnEditLabels = [&](TObject*, TComponent*, bool& useDefault) {
            ++labels;
            useDefault = false;
        };
        answer.RightClick(form.PlotPrev, "MPlotPrev_LayersFormat");
        answer.RightClick(form.PlotPrev, "MPlotPrev_LabelsFormat");
        EXPECT_EQ(layers, 1);
        EXPECT_EQ(labels, 1);

        // Plotting that fails leaves the preview on the drawing it showed.
        struct TOnePrinter : TPrinterSystem {
            std::vector<std::string> PrinterNames() override { return {"Plotter"}; }
            std::vector<TPrinterPaper> Papers(int) override { return {{"A4", 9}}; }
            std::vector<TPrinterPaper> Bins(int) override { return {}; }
        };
        SetPrinterSystem(std::make_unique<TOnePrinter>());
        const bool saved = NoPrinter;
        data.OnPlot = [&](TObject*, bool&) {
            data.SetPictureIndex(0);
            throw std::runtime_error("no paper");
        };
        form.PlotPrev->SetFocus();
        EXPECT_THROW(DM_Actions()->act_FilePlot->Execute(), std::runtime_error);
        SetPrinterSystem(nullptr);
        NoPrinter = saved;
        EXPECT_EQ(data.GetPictureIndex(), 1);
        form.SetVisible(false);
        form.SetPlotData(nullptr);
    }
    data.Clear();
}

TEST(CurrentPlotPreviewMenus, WithoutTheShellsActionsTheBarsHoldTheWindowsOwnCommands)
{
    struct TWithoutShell {
        TResultsShellServices* Replaced = SetResultsShellServices(nullptr);
        ~TWithoutShell() { SetResultsShellServices(Replaced); }
    } withoutShell;
    TF_PlotPrevcurrent16 form(nullptr);
    form.SetBounds(0, 0, 900, 600);
    form.SetVisible(true);
    Pause(20);
    EXPECT_EQ(Captions(form.MenuBar->ItemLinks()),
              (std::vector<std::string>{"Формат печати", "&Печать рисунка ...", "-", "Закрыть"}));
    EXPECT_EQ(Captions(form.PopupMenu->ItemLinks()), (std::vector<std::string>{"Формат печати", "&Печать рисунка ..."}));
    EXPECT_EQ(form.B_ShowPagination, nullptr);
    form.RefreshMenuBar();
}
