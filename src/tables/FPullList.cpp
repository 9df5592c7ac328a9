#include "tables/FPullList.h"

#include <algorithm>

#include "platform/gui/Graphics.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {
constexpr int PullListMaxLines = 238;
constexpr int PullListMaxRows = 12;
constexpr size_t PullListMaxHint = 255;
}  // namespace

TPullDownGrid PullDownGridFor(int n)
{
    TPullDownGrid g;
    while (n > PullListMaxRows * g.Columns) ++g.Columns;
    g.Rows = n / g.Columns;
    if (g.Columns * g.Rows < n) ++g.Rows;
    return g;
}

TMouseDownSBtn16* MakePullDownButton(TPullDownForm16& panel, intptr_t tag)
{
    auto* b = new TMouseDownSBtn16(&panel);
    b->SetFlat(true);
    b->SetMargin(2);
    b->SetGroupIndex(1);
    b->SetAllowAllUp(true);
    b->Tag = tag;
    return b;
}

int PlacePullDownButtons(TPullDownForm16& panel, const std::vector<TMouseDownSBtn16*>& buttons, int rows, int left,
                         int columnStep, int width)
{
    int bottom = 0;
    for (size_t i = 0; i < buttons.size(); ++i) {
        const int column = static_cast<int>(i) / rows, row = static_cast<int>(i) % rows;
        buttons[i]->SetBounds(left + column * columnStep, row * PullDownRowStep + 1, width, PullDownButtonHeight);
        buttons[i]->SetParent(&panel);
        bottom = std::max(bottom, row * PullDownRowStep + 1 + PullDownButtonHeight);
    }
    return bottom;
}

void ClosePullDownPanel(TPullDownForm16& panel)
{
    panel.SetMouseCapture(false);
    panel.SetVisible(false);
    // The rest of the close (release, the edit's focus back) runs after the click.
    PostMessage(&panel, WM_KILLFOCUS, 0, 0);
}

int PullDownTextWidth(const TPullDownForm16& panel, const std::string& text)
{
    TCanvas canvas;
    canvas.Font->Assign(*panel.Font);
    return canvas.TextWidth(text);
}

TFPullDownlist::TFPullDownlist(TComponent* AOwner, TControl* Anchor)
    : TPullDownForm16(AOwner, Anchor), FLines(std::make_unique<TStringList>())
{
}

TFPullDownlist::~TFPullDownlist() = default;

void TFPullDownlist::BuildButtons()
{
    FBuilt = true;
    const int n = std::min(FLines->Count(), PullListMaxLines);
    const TPullDownGrid grid = PullDownGridFor(n);
    std::vector<TMouseDownSBtn16*> buttons;
    int w = 0;
    for (int i = 0; i < n; ++i) {
        const std::string line = FLines->Get(i);
        auto* b = MakePullDownButton(*this, i);
        const size_t bar = line.find('|');
        if (bar != std::string::npos) {
            b->SetCaption(line.substr(0, bar));
            b->Hint = Utf8Left(line.substr(bar), PullListMaxHint);
        } else {
            b->SetCaption(line);
        }
        b->OnClick = [this](TObject* s) { SpeedButtonClick(s); };
        w = std::max(w, PullDownTextWidth(*this, b->GetCaption() + "W"));
        buttons.push_back(b);
    }
    const int bottom = PlacePullDownButtons(*this, buttons, grid.Rows, 2, w - 1, w);
    SetClientWidth((w - 1) * grid.Columns + 4);
    SetClientHeight(bottom + 3);
}

void TFPullDownlist::DoShow()
{
    if (!FBuilt) BuildButtons();
    TPullDownForm16::DoShow();
}

void TFPullDownlist::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TPullDownForm16::KeyDown(Key, Shift);
    ClosePanel();
}

void TFPullDownlist::ClosePanel() { ClosePullDownPanel(*this); }

void TFPullDownlist::SpeedButtonClick(TObject* Sender)
{
    ClosePanel();
    TControl* anchor = GetCallingButton();
    auto* b = dynamic_cast<TSpeedButton*>(Sender);
    if (!anchor || !b) return;
    anchor->Hint = b->Hint;
    // The anchor shows the choice before the callback runs: the callback may open the next panel.
    if (auto* pull = dynamic_cast<TPullDownSBtn16*>(anchor)) {
        if (b->GetGlyph()) pull->SetGlyph(*b->GetGlyph());
        pull->Invalidate();
    }
    const intptr_t tag = b->Tag;
    if (tag < 0 || tag >= FLines->Count()) {
        SelectSymbol(anchor, nullptr);
        return;
    }
    anchor->Tag = tag;
    SelectSymbolText(anchor, Trim(FLines->Get(static_cast<int>(tag))));
}
