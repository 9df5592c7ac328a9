/*
 * Builds a column of fifteen zoom buttons and turns a click on one of them into a call on a
 * drawing window. ShowZoomPullDown frees the previous pull-down, creates a new one and only then
 * gives it the window, so code run by the constructor must not rely on DrawWnd. A button's Tag is
 * its index in ZoomButtonTexts, and the click handler chooses the scale or command from that
 * number alone. A click or a key press closes the form, which only hides it; the object lives on
 * until FreeZoomPullDown.
 */
#include "drawing16/FZoomPullDown.h"

#include "drawing16/DrawWnd.h"
#include "drawing16/GraphCon.h"
#include "platform/gui/Graphics.h"

TFZoomPullDown* ZoomPullDown = nullptr;

namespace {

// Per cent of the first eight buttons.
constexpr uint8_t ZoomPercents[8] = {200, 150, 100, 75, 50, 25, 10, 5};

struct TZoomButtonText {
    const char* Caption;
    const char* Hint;
};

// In the order shown (tags 0 to 14).
constexpr TZoomButtonText ZoomButtonTexts[15] = {
    {"200 %", "Масштаб 200 %"},
    {"150 %", "Масштаб 150 %"},
    {"100 %", "Масштаб 100 %"},
    {"75 %", "Масштаб 75 %"},
    {"50 %", "Масштаб 50 %"},
    {"25 %", "Масштаб 25 %"},
    {"10%", "Масштаб 10 %"},
    {"5 %", "Масштаб 5 %"},
    {"Zoom +", "|Увеличение масштаба текущего рисунка."},
    {"Zoom -", "|Уменьшение масштаба текущего рисунка."},
    {"Рисунок", "Устанавливается масштаб текущего рисунка так,  чтобы все его фрагменты были полностью видны в окне."},
    {"Область",
     "Устанавливается масштаб текущего рисунка так,  чтобы в окне была видна вся область, доступная для рисования."},
    {"Фрагм.", "|Выбор фрагмента рисунка для увеличения его изображения."},
    {"Плавно", "|Плавное изменение масштаба рисунка"},
    {"Предыд.", "|Вызов предыдущего масштаба рисунка "},
};

} // namespace

TFZoomPullDown::TFZoomPullDown(TComponent* AOwner, TControl* Button) : TPullDownForm16(AOwner, Button)
{
    SetBorderIcons(0);
    Font->SetName("Tahoma");
    Font->SetSize(8);
    // The buttons are 25 high at a pitch of 24, so neighbours share one pixel row: the last one
    // starts at 1 + 24 * 14 = 337 and ends at 362, the client height.
    SetClientSize(82, 362);
    for (int i = 0; i < 15; ++i) {
        auto* b = new TMouseDownSBtn16(this);
        b->SetParent(this);
        b->SetBounds(1, 1 + 24 * i, 80, 25);
        b->SetFlat(true);
        b->SetGroupIndex(1);
        b->SetAllowAllUp(true);
        b->SetNumGlyphs(2);
        b->SetCaption(ZoomButtonTexts[i].Caption);
        b->Hint = ZoomButtonTexts[i].Hint;
        b->SetParentShowHint(false);
        b->SetShowHint(false);
        b->Tag = i;
        b->OnClick = [this](TObject* sender) { MouseDownSBtn1Click(sender); };
        Buttons[static_cast<size_t>(i)] = b;
    }
    KeyPreview = true;
    OnKeyDown = [this](TObject* sender, uint16_t& key, TShiftState shift) { FormKeyDown(sender, key, shift); };
    // Must stay after the loop, because FormCreate reads the width of Buttons[3] and may disable
    // the first two buttons.
    FormCreate();
}

void TFZoomPullDown::FormCreate()
{
    SetClientSize(Buttons[3]->GetWidth() + 2, ClientHeight());
    // Past this limit the two largest zooms would leave the drawing range.
    if (DrawLimit > 131068) {
        Buttons[0]->SetEnabled(false);
        Buttons[1]->SetEnabled(false);
    }
}

void TFZoomPullDown::PaintWindow(TCanvas& Canvas)
{
    TPullDownForm16::PaintWindow(Canvas);
    TRect r = GetClientRect();
    Frame3D(Canvas, r, clBtnHighlight, clBtnShadow, 1);
}

void TFZoomPullDown::DoClose(TCloseAction& Action)
{
    TPullDownForm16::DoClose(Action);
    // Hidden, it must not keep the mouse that the press on its tool button gave it.
    SetMouseCapture(false);
    // Set after the base class has run, so hiding wins over its choice; ZoomPullDown still points
    // to a live object afterwards.
    Action = caHide;
}

void TFZoomPullDown::FormKeyDown(TObject*, uint16_t&, TShiftState) { Close(); }

void TFZoomPullDown::MouseDownSBtn1Click(TObject* Sender)
{
    const auto* b = dynamic_cast<const TControl*>(Sender);
    TDrawWnd16* w = DrawWnd;
    if (b && w) {
        const intptr_t tag = b->Tag;
        if (tag >= 0 && tag < 8) {
            // The window takes the inverse of the percentage: tag 0 (200 %) gives 0.5, tag 2 (100
            // %) gives 1 and tag 7 (5 %) gives 20.
            w->SetScale(100.0 / ZoomPercents[tag]);
        } else {
            switch (tag) {
            case 8: w->ZoomIn(); break;
            case 9: w->ZoomOut(); break;
            case 10: w->ZoomAll(); break;
            case 11: w->ZoomSheet(); break;
            // Tags 12 and 13 do not touch the window here; they only set the mode and the cursor
            // code.
            case 12:
                SelMode = 16;
                SelCursor = 10;
                break;
            case 13:
                SelMode = 18;
                SelCursor = 11;
                break;
            case 14: w->ZoomPrevious(); break;
            default: break;
            }
        }
    }
    Close();
}

void ShowZoomPullDown(TControl* Control, TDrawWnd16* Wnd)
{
    if (!Wnd) return;
    // The form shown before is only hidden by now and would leak if the pointer were overwritten.
    FreeZoomPullDown();
    ZoomPullDown = new TFZoomPullDown(nullptr, Control);
    if (Control) ZoomPullDown->SetShowHint(Control->GetShowHint());
    ZoomPullDown->DrawWnd = Wnd;
    ZoomPullDown->Show();
}

void FreeZoomPullDown()
{
    // Deleting nil does nothing, so a call before the first pull-down or a second call in a row is
    // harmless.
    delete ZoomPullDown;
    ZoomPullDown = nullptr;
}
