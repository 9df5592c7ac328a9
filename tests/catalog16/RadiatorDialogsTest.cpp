// The radiator placement, cover and size windows, driven by real input events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "catalog16/DKGrz.h"
#include "catalog16/FGrzDialogs.h"
#include "common/TestUtil.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/InputEvents.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab16.h"
#include "tables/TabGrid16.h"

namespace {

// Runs the call and acts on the window of type F once it is shown.
template <class F>
std::optional<std::string> GrzDlgAnswer(const std::function<std::optional<std::string>()>& call,
                                        const std::function<void(F&)>& act)
{
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
        if (auto* form = dynamic_cast<F*>(Screen->ActiveForm())) {
            timer.SetEnabled(false);
            act(*form);
        }
    };
    return call();
}

void GrzDlgClick(TWinControl* control, bool twice = false)
{
    const TPoint p{control->GetWidth() / 2, control->GetHeight() / 2};
    SendMouseEvent(control, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(control, WM_LBUTTONUP, p);
    if (twice) {
        SendMouseEvent(control, WM_LBUTTONDBLCLK, p, ssLeft);
        SendMouseEvent(control, WM_LBUTTONUP, p);
    }
}

// A click on a label goes to the panel under it.
void GrzDlgClickLabel(TControl* label, bool twice = false)
{
    const TPoint p{label->GetLeft() + 3, label->GetTop() + label->GetHeight() / 2};
    auto* parent = label->GetParent();
    SendMouseEvent(parent, WM_LBUTTONDOWN, p, ssLeft);
    SendMouseEvent(parent, WM_LBUTTONUP, p);
    if (twice) {
        SendMouseEvent(parent, WM_LBUTTONDBLCLK, p, ssLeft);
        SendMouseEvent(parent, WM_LBUTTONUP, p);
    }
}

void GrzDlgShot(TForm& form, const std::string& name)
{
    TBitmap shot(form.ClientWidth(), form.ClientHeight());
    form.PaintTo(shot);
    shot.SaveToFile(ScreenshotPath(name));
}

std::unique_ptr<TCDKGrz> GrzDlgRadiator(uint8_t sizeKind)
{
    auto r = std::make_unique<TCDKGrz>();
    r->Symbol = "R1";
    r->SizeKind = sizeKind;
    r->LengthPerElement = 0.06;
    for (int16_t n : {4, 10, 12}) r->Rows.push_back({n, 1, 0, -1e17});
    return r;
}

}  // namespace

TEST(RadiatorPlacementWindow, AnswersTheCheckedFactorOrNone)
{
    const struct {
        const char* name;
        std::function<void(TFGrzUsytuowanie&)> act;
        std::optional<std::string> answer;
    } cases[] = {
        {"untouched", [](TFGrzUsytuowanie& f) {
             GrzDlgShot(f, "catalog16-radiator-placement.png");
             GrzDlgClick(f.Btn_Wybor);
         }, "1.00"},
        {"label of the inner wall, then OK", [](TFGrzUsytuowanie& f) {
             GrzDlgClickLabel(f.Labels[2]);
             EXPECT_TRUE(f.RB_2->GetChecked());
             GrzDlgClick(f.Btn_Wybor);
         }, "1.10"},
        {"double click on the ceiling label", [](TFGrzUsytuowanie& f) { GrzDlgClickLabel(f.Labels[4], true); }, "1.10"},
        {"cancel", [](TFGrzUsytuowanie& f) { GrzDlgClick(f.Btn_Cancel); }, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrzDlgAnswer<TFGrzUsytuowanie>([&] { return RunPlacementDialog(nullptr); }, c.act), c.answer)
            << c.name;
}

TEST(RadiatorCoverWindow, AClickOnACellAnswersAtOnce)
{
    const struct {
        const char* name;
        std::function<void(TFGrzOsloniecie&)> act;
        std::optional<std::string> answer;
    } cases[] = {
        {"untouched", [](TFGrzOsloniecie& f) {
             GrzDlgShot(f, "catalog16-radiator-cover.png");
             GrzDlgClick(f.Btn_Wybor);
         }, "1.00"},
        {"gap 50 under the fourth picture", [](TFGrzOsloniecie& f) { GrzDlgClick(f.RB(2)); }, "1.40"},
        {"gap 70 under the first picture", [](TFGrzOsloniecie& f) { GrzDlgClick(f.RB(5)); }, "1.05"},
        {"cancel", [](TFGrzOsloniecie& f) { GrzDlgClick(f.Btn_Cancel); }, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GrzDlgAnswer<TFGrzOsloniecie>([&] { return RunCoverDialog(nullptr); }, c.act), c.answer)
            << c.name;
}

TEST(RadiatorSizeWindow, AnswersTheAutomaticRowTheCountOrTheLength)
{
    auto byCount = GrzDlgRadiator(0);
    auto byLength = GrzDlgRadiator(1);
    std::string line0, line1, hint;
    const auto down = [](int n) {
        return [n](TFGrzSelNL& f) {
            for (int i = 0; i < n; ++i) SendKeyEvent(f.Items, VK_DOWN);
            GrzDlgClick(f.Btn_Wybor);
        };
    };
    EXPECT_EQ(GrzDlgAnswer<TFGrzSelNL>([&] { return byCount->PickSize(nullptr, true); },
                                       [&](TFGrzSelNL& f) {
                                           f.TabData1GetLine(nullptr, 0, line0);
                                           f.TabData1GetLine(nullptr, 1, line1);
                                           f.TabData1GetHint(nullptr, 1, 1, hint);
                                           GrzDlgShot(f, "catalog16-radiator-size.png");
                                           GrzDlgClick(f.Btn_Wybor);
                                       }),
              std::optional<std::string>("0"));
    EXPECT_EQ(line0, "0¦Подбор величины");
    EXPECT_EQ(line1, "4¦ 0.24");
    EXPECT_EQ(hint, "Длина отопительного прибора");

    EXPECT_EQ(GrzDlgAnswer<TFGrzSelNL>([&] { return byCount->PickSize(nullptr, true); }, down(2)),
              std::optional<std::string>("10"));
    EXPECT_EQ(GrzDlgAnswer<TFGrzSelNL>([&] { return byCount->PickSize(nullptr, false); }, down(2)),
              std::optional<std::string>("12"));
    EXPECT_EQ(GrzDlgAnswer<TFGrzSelNL>([&] { return byLength->PickSize(nullptr, true); }, down(2)),
              std::optional<std::string>(" 0.60")) << "lengths keep a field of five";
    EXPECT_EQ(GrzDlgAnswer<TFGrzSelNL>([&] { return byCount->PickSize(nullptr, true); },
                                       [](TFGrzSelNL& f) { GrzDlgClick(f.Btn_Cancel); }),
              std::nullopt);
    // A double click on a row picks it.
    EXPECT_EQ(GrzDlgAnswer<TFGrzSelNL>([&] { return byCount->PickSize(nullptr, false); },
                                       [](TFGrzSelNL& f) {
                                           const TRect r = f.Items->CellRect(0, 2);
                                           const TPoint p{r.Left + 3, r.Top + 3};
                                           SendMouseEvent(f.Items, WM_LBUTTONDOWN, p, ssLeft);
                                           SendMouseEvent(f.Items, WM_LBUTTONUP, p);
                                           SendMouseEvent(f.Items, WM_LBUTTONDBLCLK, p, ssLeft);
                                           SendMouseEvent(f.Items, WM_LBUTTONUP, p);
                                       }),
              std::optional<std::string>("10"));
}
