// The drawing panes as the designer works in them: rulers that count from the picture's origin,
// zooming to the picture, the pane's right-click menu and its keys, and the error list's way to
// what an entry names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DataWindowFixture.h"
#include "app/DrawingsFrame.h"
#include "app/FDRozwin.h"
#include "app/FDogol.h"
#include "app/FRRozwin.h"
#include "app/Fgrzpodl.h"
#include "app/Fmainadd.h"
#include "app/FormSteps.h"
#include "app/Fpom.h"
#include "app/MainWindowFixture.h"
#include "calc/CalcCommand.h"
#include "calc/ErrList16.h"
#include "calc/FListaBledow.h"
#include "controls/Rulers.h"
#include "controls/oxSplits.h"
#include "datafw/JwTabsExt.h"
#include "drawing16/Config.h"
#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "drawing16/GrobjScrollBar.h"
#include "drawing16/Layer16.h"
#include "foundation/Boxes16.h"
#include "foundation/ErrorItem16.h"
#include "foundation/Errors16.h"
#include "foundation/MsgBox.h"
#include "model/Dane.h"
#include "model/Grzejnik.h"
#include "model/HvVectPicture.h"
#include "model/Pom.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Messages.h"
#include "platform/rtl/RtlMath.h"
#include "tables/Tab16.h"

namespace {

// A radiator on the picture's radiators layer.
TGrzejnik* PlaceRadiator(THvVectPicture& picture, int32_t x, int32_t y)
{
    auto* r = new TGrzejnik(x, y);
    EXPECT_TRUE(picture.TypedLayer(hvlayer::Radiators)->AddObject(r));
    return r;
}

// The ruler's reading at a pixel of it, in drawing units from the zero position.
int32_t RulerValueAt(const TRuler16& ruler, int pixel)
{
    return static_cast<int32_t>(Round(pixel / ruler.GetScale())) + ruler.GetPos() - ruler.GetZeroPos();
}

bool Contains(const TDrawRect16& outer, const TDrawRect16& inner)
{
    return outer.Left <= inner.Left && outer.Top <= inner.Top && outer.Right >= inner.Right &&
           outer.Bottom >= inner.Bottom;
}

// Right-clicks the window; the menu shown is answered with the item of the caption (none when
// empty). Gives the visible captions of the menu, empty when no menu came up.
std::vector<std::string> RightClickMenu(TWinControl* wnd, TPoint at, const std::string& choose)
{
    std::vector<std::string> captions;
    SetPopupMenuHandler([&](TPopupMenu* menu, TPoint) -> TMenuItem* {
        TMenuItem* chosen = nullptr;
        for (int i = 0; i < menu->Items->Count(); ++i) {
            TMenuItem* item = menu->Items->Items(i);
            if (!item->Visible) continue;
            captions.push_back(item->Caption);
            if (item->Caption == choose) chosen = item;
        }
        return chosen;
    });
    SendMouseEvent(wnd, WM_RBUTTONDOWN, at, ssRight);
    SendMouseEvent(wnd, WM_RBUTTONUP, at);
    Application->ProcessMessages();
    SetPopupMenuHandler(nullptr);
    return captions;
}

}  // namespace

// The rulers read the distance from the picture's origin, follow the origin when a zero mark
// moves it and when the pane shows another picture, stand beside the drawing pixel for pixel,
// and their cursor lines follow the mouse.
TEST(DrawingPanes, RulersCountFromThePicturesOrigin)
{
    TDataWindow w;
    TDrawingPane& pane = w.form->R;
    TDrawWnd16& wnd = *pane.DrawWnd;
    THvVectPicture& riser = *w.project.Picture(0);
    ASSERT_EQ(wnd.GetPicture(), &riser);
    // The horizontal ruler starts where the drawing starts; the vertical one likewise.
    EXPECT_EQ(pane.RulerH->ClientToScreen({0, 0}).X, wnd.ClientToScreen({0, 0}).X);
    EXPECT_EQ(pane.RulerV->ClientToScreen({0, 0}).Y, wnd.ClientToScreen({0, 0}).Y);

    const auto expectReadings = [&](const char* step) {
        SCOPED_TRACE(step);
        const TVectPicture16& picture = *wnd.GetPicture();
        const TDrawRect16 view = wnd.GetVisibleRect();
        EXPECT_NEAR(RulerValueAt(*pane.RulerH, 0), view.Left - picture.OriginX, 2);
        EXPECT_NEAR(RulerValueAt(*pane.RulerH, 300), view.Left + 300 * wnd.XScale - picture.OriginX, 2);
        EXPECT_NEAR(RulerValueAt(*pane.RulerV, 0), view.Top - picture.OriginY, 2);
    };
    expectReadings("a new picture: its origin at the corner");
    EXPECT_NEAR(RulerValueAt(*pane.RulerH, 0), 0, 2) << "not the drawing offset (640 m)";

    riser.SetOrigin(500, -300);
    expectReadings("the origin moved by a zero mark");

    THvVectPicture& plan = *w.project.Picture(1);
    plan.SetOrigin(-2000, 1200);
    pane.TabSet_Pic->SetTabIndex(1);
    ASSERT_EQ(wnd.GetPicture(), &plan);
    expectReadings("another picture");

    // The cursor lines stand over the mouse.
    SendMouseEvent(&wnd, WM_MOUSEMOVE, {240, 170});
    const TRuler16& h = *pane.RulerH;
    const TRuler16& v = *pane.RulerV;
    EXPECT_NEAR(Round(h.GetScale() * (h.GetCursorPos() - h.GetPos())), 240, 1);
    EXPECT_NEAR(Round(v.GetScale() * (v.GetCursorPos() - v.GetPos())), 170, 1);
}

// Zooming to the whole picture shows every object, with little room to spare; an empty picture
// shows its origin at the closest zoom.
TEST(DrawingPanes, ZoomToThePictureFitsItsObjects)
{
    TDataWindow w;
    TDrawWnd16& wnd = *w.form->R.DrawWnd;
    THvVectPicture& riser = *w.project.Picture(0);

    wnd.SetFocus();
    SendKeyEvent(&wnd, 'Z', ssCtrl);
    EXPECT_EQ(wnd.GetVisibleRect().Left, 0);
    EXPECT_EQ(wnd.GetVisibleRect().Top, 0);
    EXPECT_DOUBLE_EQ(wnd.Scale, 0.5);

    PlaceRadiator(riser, 3000, 2000);
    PlaceRadiator(riser, 5200, 2900);
    // The objects' own extent: the picture's bounds keep a margin of 7 that the view's rounding
    // may take.
    TDrawRect16 bounds;
    riser.GetBounds(false, bounds);
    bounds = {bounds.Left + 7, bounds.Top + 7, bounds.Right - 7, bounds.Bottom - 7};
    SendKeyEvent(&wnd, 'Z', ssCtrl);
    const TDrawRect16 view = wnd.GetVisibleRect();
    EXPECT_TRUE(Contains(view, bounds)) << view.Left << " " << view.Top << " " << view.Right << " " << view.Bottom;
    const double spareX = double(view.Right - view.Left) / (bounds.Right - bounds.Left);
    const double spareY = double(view.Bottom - view.Top) / (bounds.Bottom - bounds.Top);
    EXPECT_LT(std::min(spareX, spareY), 1.05) << "the objects fill the view one way";
}

// A right click in a pane shows its menu, and what is chosen there acts on that pane even when
// the other one had the focus; the menu's keys work while a pane has the focus.
TEST(DrawingPanes, RightClickOpensThePanesMenu)
{
    TDataWindow w;
    TDrawingPane& left = w.form->L;
    TDrawingPane& right = w.form->R;
    left.DrawWnd->SetFocus();
    const double leftScale = left.DrawWnd->Scale;
    const double rightScale = right.DrawWnd->Scale;

    const std::vector<std::string> rightMenu = RightClickMenu(right.DrawWnd, {200, 150}, "Zoom -");
    const std::vector<std::string> expected = {
        "F1 - Справка", "Отменить", "В&ырезать", "&Копировать", "&Вставить", "&Удалить", "Zoom +", "Zoom -",
        "Zoom - весь рисунок", "Zoom - вся область рисунка", "Zoom - фрагмент рисунка", "Печать рисунка",
        "Свойства рисунка"};
    EXPECT_EQ(rightMenu, expected);
    EXPECT_GT(right.DrawWnd->Scale, rightScale) << "zoomed out";
    EXPECT_EQ(left.DrawWnd->Scale, leftScale);
    EXPECT_TRUE(right.DrawWnd->Focused());

    const std::vector<std::string> leftMenu = RightClickMenu(left.DrawWnd, {100, 100}, "");
    ASSERT_EQ(leftMenu.size(), expected.size());
    EXPECT_EQ(leftMenu[9], "Zoom - вся область рисования");
    EXPECT_EQ(leftMenu[11], "Печать рисунка ...");

    // The keys of the menu, the hidden second clipboard keys among them.
    THvVectPicture& riser = *w.project.Picture(0);
    TGrzejnik* radiator = PlaceRadiator(riser, 100, 100);
    right.DrawWnd->SetFocus();
    const double before = right.DrawWnd->Scale;
    SendKeyEvent(right.DrawWnd, VK_F8);
    EXPECT_GT(right.DrawWnd->Scale, before);
    right.DrawWnd->SelectObject(radiator, false);
    SendKeyEvent(right.DrawWnd, VK_DELETE, ssShift);
    EXPECT_EQ(riser.TypedLayer(hvlayer::Radiators)->Count(), 0) << "cut";
    SendKeyEvent(right.DrawWnd, VK_INSERT, ssShift);
    EXPECT_EQ(SelMode, 17) << "pasting";
    ResetToSelectTool();
}

// A pane's scroll bar taking the focus (as a click gives it) makes it the pane worked in, and the
// focus goes on to its drawing, as a click on the drawing does.
TEST(DrawingPanes, EnteringAScrollBarEntersItsPane)
{
    TDataWindow w;
    TDrawingPane& left = w.form->L;
    TDrawingPane& right = w.form->R;
    left.DrawWnd->SetFocus();
    Application->ProcessMessages();
    ASSERT_EQ(LastEnteredDrawWnd, left.DrawWnd);
    for (TDrawingPane* pane : {&right, &left}) {
        (pane == &right ? pane->VScrollBar : pane->HScrollBar)->SetFocus();
        Application->ProcessMessages();
        EXPECT_EQ(LastEnteredDrawWnd, pane->DrawWnd);
        EXPECT_EQ(ActiveDataDrawWnd, pane->DrawWnd);
        EXPECT_TRUE(pane->DrawWnd->Focused());
    }
}

// The results drawings show the viewing part of the menu only.
TEST(DrawingPanes, ResultPanesMenuHoldsTheViewCommands)
{
    TConfig saved = Config();
    {
        TF_WynikiRozw form(nullptr);
        form.SetBounds(0, 0, 900, 600);
        form.Show();
        Pause(50);
        const std::vector<std::string> expected = {"F1 - Справка",        "Zoom +",
                                                   "Zoom -",              "Zoom - весь рисунок",
                                                   "Zoom - вся область рисования", "Zoom - фрагмент рисунка",
                                                   "Печать рисунка ...",  "Свойства рисунка"};
        for (TDrawingPane* pane : {&form.L, &form.R}) EXPECT_EQ(RightClickMenu(pane->DrawWnd, {80, 80}, ""), expected);
    }
    Config() = saved;
}

// A double click on an entry of the error list opens what the entry names: the general data on
// its field, the rooms form on its room, the floor-heating constructions (saying when the named
// one is gone), and an element of a drawing selected and in view.
TEST(ErrorListEntries, ADoubleClickOpensWhatTheEntryNames)
{
    const std::string project = WriteProject("error-entries.grd");
    TMainWindow w({project});
    ASSERT_TRUE(WaitFor([] { return F_DaneRozw != nullptr; }, 5000));
    THvVectPicture& riser = *ProjectDocument->Picture(0);
    auto* room = new TPom();
    room->Symbol = "B3";
    riser.RoomList->Insert(room);
    TGrzejnik* radiator = PlaceRadiator(riser, 4000, 3000);
    radiator->ObjectNumber = 4711;

    SetErrorsMode(ErrorsCalculationMode);
    Errors16().OpenFile(ErrorsFileNameOf(ProjectDocument->FileName()));
    Errors16().AddError(10, 0, 0, 21, 55027);
    Errors16().AddErrorObjectName(35, -1, 0, 2, 55027, "B3", {});
    Errors16().AddError(46, 98765, 0, 0, 55027);
    Errors16().AddError(40, 4711, 0, 0, 59083);
    Errors16().CloseFile();
    SetErrorsMode(0);

    F_DaneRozw->SetBounds(0, 0, 1000, 700);
    Pause(200);
    OpenErrorList();
    auto* listForm = dynamic_cast<TFListaBledow*>(w.form->FindChild(ErrListFormTag));
    ASSERT_NE(listForm, nullptr);
    TErrList16* list = listForm->EL_ListaBledow;
    listForm->SetBounds(0, 0, 700, 400);
    Application->ProcessMessages();
    TErrListData16& data = *list->GetErrListData();
    ASSERT_EQ(data.Count, 4);
    TBitmap measured(1, 1);
    list->PaintTo(measured);
    const auto doubleClick = [&](int entry) {
        int y = 0;
        for (int i = 0; i < entry; ++i) y += data.Entry(i).LineHeight;
        const TPoint at{40, y + data.Entry(entry).LineHeight / 2};
        SendMouseEvent(list, WM_LBUTTONDOWN, at, ssLeft);
        SendMouseEvent(list, WM_LBUTTONUP, at);
        SendMouseEvent(list, WM_LBUTTONDBLCLK, at, ssLeft);
        SendMouseEvent(list, WM_LBUTTONUP, at);
    };

    bool zoneFocused = false;
    RunFormSteps<TFDatOgolne>({[&](TFDatOgolne& f) { zoneFocused = f.GetActiveControl() == f.LB_StrKlim; }},
                              [](TFDatOgolne& f) { f.Btn_Cancel->Click(); }, [&] { doubleClick(0); });
    EXPECT_TRUE(zoneFocused) << "the climate zone of the general data";

    int roomRow = -1;
    RunFormSteps<TFDPom>({[&](TFDPom& f) { roomRow = f.Tab->GetCursor().Row; }},
                         [](TFDPom& f) { f.Btn_Ok->Click(); }, [&] { doubleClick(1); });
    EXPECT_EQ(roomRow, riser.RoomList->IndexOf(room));

    bool constructionsShown = false;
    {
        TBoxRecorder16 boxes;
        RunFormSteps<TF_GrzPodl>({[&](TF_GrzPodl&) { constructionsShown = true; }},
                                 [](TF_GrzPodl& f) { f.SetModalResult(mrCancel); }, [&] { doubleClick(2); });
        ASSERT_EQ(TBoxRecorder16::Shown().size(), 1u);
        EXPECT_NE(TBoxRecorder16::Shown()[0].Text.find("Не найдена конструкция"), std::string::npos);
    }
    EXPECT_TRUE(constructionsShown);

    doubleClick(3);
    Application->ProcessMessages();
    EXPECT_TRUE(radiator->IsSelected());
    TDrawingPane* shownIn = nullptr;
    const TDrawRect16 body{radiator->X, radiator->Y + radiator->DY, radiator->X + radiator->DX, radiator->Y};
    for (TDrawingPane* p : {&F_DaneRozw->L, &F_DaneRozw->R})
        if (p->DrawWnd->GetPicture() == &riser && Contains(p->DrawWnd->GetVisibleRect(), body)) shownIn = p;
    EXPECT_NE(shownIn, nullptr) << "the radiator is in view";
    riser.ClearSelection();
}
