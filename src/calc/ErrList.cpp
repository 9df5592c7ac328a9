#include "calc/ErrList.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "controls/DMPopupMenus.h"
#include "datafw/DMSystem.h"
#include "calc/DMErrors.h"
#include "calc/DiagLists.h"
#include "calc/ErrList16.h"
#include "controls/ApplProgress.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBBoolean.h"
#include "datafw/RecordField.h"
#include "foundation/MarkedText.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/StrTables.h"

namespace {
constexpr int ErrListMargin = 8;
constexpr int ErrListButtonWidth = 15;
constexpr int ErrListButtonGap = 3;
constexpr int ErrListBoxSize = 12;
constexpr int ErrListIndentWidth = 12;
constexpr uint32_t ErrListMsgAllHidden = 3066;
constexpr uint32_t ErrListHintHelp = 2919;
constexpr uint32_t ErrListHintCheck = 2920;

std::unique_ptr<TErrorItem>& ErrListOpenedEntry()
{
    static std::unique_ptr<TErrorItem> entry;
    return entry;
}

std::string ErrListLabel(const TErrorItemLink& row) { return std::to_string(row.Number) + ")"; }
} // namespace

TErrList::TErrList(TComponent* AOwner) : TFontWindow(AOwner)
{
    SetColor(clWindow);
    SetTabStop(true);
    ControlStyle |= csDoubleClicks;
    SetScrollBars(2);
    SetBounds(0, 0, 200, 100);
    // The scroller counts rows of varying height: every scroll repaints from the first visible one.
    Scroller = std::make_unique<TScroller>(this, WS_VSCROLL, CharWidth, 1, 0, 0);
    Scroller->AutoOrg = false;
    Scroller->RepaintMode = true;
    if (DM_dxBarPopUpMenus) SetPopupMenu(DM_dxBarPopUpMenus->PMC_ErrList);
}

TErrList::~TErrList() { SetErrListData(nullptr); }

TErrorItem* TErrList::LastOpenedEntry() { return ErrListOpenedEntry().get(); }

void TErrList::SetErrListData(TErrListData* Data)
{
    if (FData == Data) return;
    if (FData) std::erase(FData->FWindows, this);
    FData = Data;
    if (FData) FData->FWindows.push_back(this);
    DataChanged();
}

void TErrList::SetColorSelec(TColor Value)
{
    FColorSelec = Value;
    Invalidate();
}

void TErrList::DataChanged()
{
    FHotRow = -1;
    FHotPart = rpNone;
    const int rows = FData ? FData->RowCount() : 0;
    Scroller->SetRange(0, std::max(rows - 1, 0));
    Scroller->ScrollTo(0, std::min(Scroller->YPos, std::max(rows - 1, 0)));
    Invalidate();
}

void TErrList::Resize()
{
    if (FData)
        for (TErrorItemLink& row : FData->Rows) row.Height = 0;
    TFontWindow::Resize();
}

bool TErrList::ShowsCheckBox(int Row) const
{
    const TErrorItemLink& row = FData->Rows[static_cast<size_t>(Row)];
    return FData->GetErrData() && FData->GetErrData()->ShowCheckBox && (row.Item->Flags & ErrFlagCheckBox) != 0;
}

bool TErrList::ShowsHelpBtn(int Row) const
{
    const TErrorItemLink& row = FData->Rows[static_cast<size_t>(Row)];
    return FData->GetErrData() && FData->GetErrData()->ShowHelpBtn && row.Item->HelpContext != 0;
}

void TErrList::MeasureRows() const
{
    if (!FData) return;
    TCanvas measure;
    measure.Font->Assign(*Font);
    measure.Font->SetStyle(measure.Font->GetStyle() & ~fsBold);
    const bool numbers = FData->GetErrData() && FData->GetErrData()->ShowErrNumber;
    for (int i = 0; i < FData->RowCount(); ++i) {
        TErrorItemLink& row = FData->Rows[static_cast<size_t>(i)];
        if (row.Height != 0) continue;
        int left = ErrListMargin / 2;
        if (numbers && row.Number > 0) left += measure.TextWidth(ErrListLabel(row) + " ");
        const bool box = ShowsCheckBox(i), help = ShowsHelpBtn(i);
        if (box) left += ErrListButtonWidth;
        if (help) left += ErrListButtonWidth;
        if (box || help) left += ErrListButtonGap;
        left += ErrListIndentWidth * row.Item->Indent;
        std::string text;
        row.Item->GetText(text);
        TRect r{left, 0, std::max(ClientWidth() - ErrListMargin / 2, left + 1), 0};
        DrawMarkedText(measure, text, r, 0, DT_WORDBREAK | DT_CALCRECT, 1.0);
        row.TextLeft = left;
        row.Height = static_cast<int32_t>(std::nearbyint(std::max(r.Height(), static_cast<int>(CharHeight)) +
                                                         (LineHeight - CharHeight) / 2.0));
    }
}

int TErrList::RowHeight(int Row) const
{
    MeasureRows();
    return FData->Rows[static_cast<size_t>(Row)].Height;
}

int TErrList::RowTop(int Row) const
{
    if (!FData) return 0;
    int y = 0;
    for (int i = FirstVisible(); i < Row && i < FData->RowCount(); ++i) y += RowHeight(i);
    for (int i = Row; i < FirstVisible(); ++i) y -= RowHeight(i);
    return y;
}

int TErrList::RowAt(int Y) const
{
    if (!FData || Y < 0) return -1;
    int y = 0;
    for (int i = FirstVisible(); i < FData->RowCount(); ++i) {
        y += RowHeight(i);
        if (Y < y) return i;
    }
    return -1;
}

TRect TErrList::CheckBoxRect(int Row) const
{
    if (!FData || Row < 0 || Row >= FData->RowCount() || !ShowsCheckBox(Row)) return {};
    MeasureRows();
    const TErrorItemLink& row = FData->Rows[static_cast<size_t>(Row)];
    const int left = row.TextLeft - ErrListIndentWidth * row.Item->Indent - ErrListButtonGap - ErrListButtonWidth -
                     (ShowsHelpBtn(Row) ? ErrListButtonWidth : 0);
    const int top = RowTop(Row) + 1;
    return {left, top, left + ErrListBoxSize, top + ErrListBoxSize};
}

TRect TErrList::HelpBtnRect(int Row) const
{
    if (!FData || Row < 0 || Row >= FData->RowCount() || !ShowsHelpBtn(Row)) return {};
    MeasureRows();
    const TErrorItemLink& row = FData->Rows[static_cast<size_t>(Row)];
    const int left = row.TextLeft - ErrListIndentWidth * row.Item->Indent - ErrListButtonGap - ErrListButtonWidth;
    const int top = RowTop(Row) + 1;
    return {left, top, left + ErrListBoxSize, top + ErrListBoxSize};
}

TErrList::TRowPart TErrList::PartAt(int Row, int X) const
{
    if (!FData || Row < 0 || Row >= FData->RowCount()) return rpNone;
    const TRect box = CheckBoxRect(Row), help = HelpBtnRect(Row);
    if (!IsRectEmpty(box) && X >= box.Left && X < box.Left + ErrListButtonWidth) return rpCheckBox;
    if (!IsRectEmpty(help) && X >= help.Left && X < help.Left + ErrListButtonWidth) return rpHelpBtn;
    return rpText;
}

void TErrList::PaintLines(TCanvas& Canvas)
{
    const int width = ClientWidth(), height = ClientHeight();
    Canvas.Brush->SetStyle(bsSolid);
    Canvas.Brush->SetColor(GetColor());
    Canvas.FillRect(TRect{0, 0, width, height});
    if (!FData) return;
    Canvas.Font->SetStyle(Canvas.Font->GetStyle() & ~fsBold);
    if (FData->AllHidden()) {
        TRect r{2, 2, width - 2, height - 2};
        Canvas.Brush->SetStyle(bsClear);
        Canvas.Font->SetColor(clWindowText);
        DrawMarkedText(Canvas, LoadStr(ErrListMsgAllHidden), r, 0, DT_WORDBREAK, 1.0);
        return;
    }
    MeasureRows();
    const TErrData* data = FData->GetErrData();
    const bool numbers = data && data->ShowErrNumber;
    const bool underline = data && data->ShowUnderline;
    const bool boxes = data && data->ShowCheckBox;
    int y = 0;
    for (int i = FirstVisible(); i < FData->RowCount() && y < height; ++i) {
        const TErrorItemLink& row = FData->Rows[static_cast<size_t>(i)];
        TErrorItem& item = *row.Item;
        const TColor kindColor = ErrorKindColor(item.GetKind());
        const TRect band{0, y, width, y + row.Height};
        if (!boxes && kindColor != GetColor()) {
            Canvas.Brush->SetStyle(bsSolid);
            Canvas.Brush->SetColor(kindColor);
            Canvas.FillRect(band);
        }
        const TRect box = CheckBoxRect(i);
        if (!IsRectEmpty(box)) {
            Canvas.Brush->SetStyle(bsSolid);
            Canvas.Brush->SetColor(kindColor);
            Canvas.FillRect(box);
            Canvas.Brush->SetColor(i == FHotRow && FHotPart == rpCheckBox ? clHighlight : clGray);
            Canvas.FrameRect(box);
            if (item.Flags & ErrFlagTicked) {
                Canvas.Pen->SetColor(clWindowText);
                Canvas.Polyline({{box.Left + 2, box.Top + 6}, {box.Left + 5, box.Top + 9}, {box.Left + 10, box.Top + 3}});
            }
        }
        const TRect help = HelpBtnRect(i);
        if (!IsRectEmpty(help)) {
            Canvas.Brush->SetStyle(bsSolid);
            Canvas.Brush->SetColor(clBtnFace);
            Canvas.FillRect(help);
            Canvas.Brush->SetColor(i == FHotRow && FHotPart == rpHelpBtn ? clHighlight : clGray);
            Canvas.FrameRect(help);
            Canvas.Brush->SetStyle(bsClear);
            Canvas.Font->SetColor(clNavy);
            Canvas.TextOut(help.Left + (help.Width() - Canvas.TextWidth("?")) / 2, help.Top - 2, "?");
        }
        Canvas.Brush->SetStyle(bsClear);
        const bool selected = i == FData->Selected;
        const bool ticked = (item.Flags & ErrFlagTicked) != 0;
        const TColor textColor = ticked ? clGrayText : selected && underline ? clHighlight : clWindowText;
        Canvas.Font->SetColor(ticked ? clGrayText : clWindowText);
        if (numbers && row.Number > 0) Canvas.TextOut(ErrListMargin / 2, y, ErrListLabel(row));
        Canvas.Font->SetColor(textColor);
        std::string text;
        item.GetText(text);
        const TFontStyles style = Canvas.Font->GetStyle();
        if (selected && underline) Canvas.Font->SetStyle(style | fsUnderline);
        TRect textRect{row.TextLeft, y, width - ErrListMargin / 2, y + row.Height};
        DrawMarkedText(Canvas, text, textRect, 0, DT_WORDBREAK, 1.0);
        Canvas.Font->SetStyle(style);
        if (selected && Focused()) Canvas.DrawFocusRect(band);
        y += row.Height;
    }
    ShowSelectedInPosLine();
}

void TErrList::ShowSelectedInPosLine() const
{
    if (ApplPosLine && FData) ApplPosLine->SetTextFmt("%d", {FData->Selected});
}

int TErrList::RowsFitting(int From, int Step) const
{
    return ErrListRowsFitting(From, Step, FData->RowCount(), ClientHeight(), [this](int32_t i) { return RowHeight(i); });
}

void TErrList::ScrollIntoView(int Row)
{
    const int32_t first =
        ErrListFirstVisibleFor(Row, FirstVisible(), ClientHeight(), [this](int32_t i) { return RowHeight(i); });
    if (first != FirstVisible()) Scroller->ScrollTo(0, first);
}

void TErrList::SetHot(int Row, TRowPart Part)
{
    if (Row == FHotRow && Part == FHotPart) return;
    FHotRow = Row;
    FHotPart = Part;
    if (!FOwnHintKept) {
        FOwnHint = Hint;
        FOwnHintKept = true;
    }
    Hint = Part == rpCheckBox ? LoadStr(ErrListHintCheck) : Part == rpHelpBtn ? LoadStr(ErrListHintHelp) : FOwnHint;
    Invalidate();
}

void TErrList::AfterMove()
{
    SetHot(-1, rpNone);
    ScrollIntoView(FData->Selected);
    Invalidate();
    ShowSelectedInPosLine();
    if (Focused() && FData->OnRowEnter) FData->OnRowEnter(this, *FData->Rows[static_cast<size_t>(FData->Selected)].Item);
}

void TErrList::SelectRow(int Row)
{
    if (!FData || Row < 0 || Row >= FData->RowCount()) return;
    FData->Selected = Row;
    AfterMove();
}

void TErrList::OpenEntry()
{
    if (!FData || FData->Selected < 0 || FData->Selected >= FData->RowCount() || !FData->OnShowError) return;
    ErrListOpenedEntry() = std::make_unique<TErrorItem>(*FData->Rows[static_cast<size_t>(FData->Selected)].Item);
    FData->OnShowError(this, *ErrListOpenedEntry());
}

void TErrList::Dispatch(TMessage& Message)
{
    if (Message.Msg == CM_MOUSELEAVE) SetHot(-1, rpNone);
    TFontWindow::Dispatch(Message);
}

void TErrList::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (!FData || FData->RowCount() == 0) {
        TFontWindow::KeyDown(Key, Shift);
        return;
    }
    const TErrListKeyMove move = ErrListKeyMove(Key, Shift, FData->Selected, FData->RowCount() - 1,
                                                [this](int step) { return RowsFitting(FirstVisible(), step); });
    switch (move.Kind) {
    case ekNone: return;
    case ekDefault: TFontWindow::KeyDown(Key, Shift); return;
    case ekOpen: OpenEntry(); return;
    case ekNextControl:
        if (TCustomForm* form = GetParentForm(this)) form->SelectNext(this, (Shift & ssShift) == 0, true);
        return;
    case ekSelectPage: Scroller->ScrollTo(0, move.Target); [[fallthrough]];
    case ekSelect:
        FData->Selected = move.Target;
        AfterMove();
        return;
    }
}

void TErrList::MouseMove(TShiftState Shift, int X, int Y)
{
    TFontWindow::MouseMove(Shift, X, Y);
    FLastMouse = {X, Y};
    const int row = RowAt(Y);
    SetHot(row, PartAt(row, X));
}

void TErrList::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TFontWindow::MouseDown(Button, Shift, X, Y);
    FLastMouse = {X, Y};
    if (Button != mbLeft || !FData || (Shift & ssDouble)) return;
    if (CanFocus()) SetFocus();
    const int row = RowAt(Y);
    if (row < 0) return;
    FData->Selected = row;
    TErrorItem& item = *FData->Rows[static_cast<size_t>(row)].Item;
    switch (PartAt(row, X)) {
    case rpHelpBtn:
        if (Application) Application->HelpContext(item.HelpContext);
        break;
    case rpCheckBox: FData->ToggleTick(row); break;
    default: break;
    }
    Invalidate();
    if (FData->OnRowEnter) FData->OnRowEnter(this, item);
}

void TErrList::DblClick()
{
    TFontWindow::DblClick();
    const int row = RowAt(FLastMouse.Y);
    if (row >= 0 && PartAt(row, FLastMouse.X) == rpText) OpenEntry();
}

namespace {

// The error data behind an error list window or an error list's data.
TErrData* LinkedErrData(TObject* Object)
{
    TErrListData* list = dynamic_cast<TErrListData*>(Object);
    if (auto* window = dynamic_cast<TErrList*>(Object)) list = window->GetErrListData();
    return list ? list->GetErrData() : nullptr;
}

}  // namespace

void MakeErrListSystemPart(TDM_System& System)
{
    System.R_ErrListConfig = std::make_unique<TJwDBRecord>(nullptr);
    TJwDBRecord* r = System.R_ErrListConfig.get();
    r->SetName("R_ErrListConfig");
    struct {
        const char* Name;
        const char* Caption;
        bool TErrData::*Member;
    } switches[] = {{"PF_ErrListShowCheckBox", "Показать обозначение ошибок", &TErrData::ShowCheckBox},
                    {"PF_ErrListShowHelpBtn", "Показать кнопки Справки", &TErrData::ShowHelpBtn},
                    {"PF_ErrListShowUnderline", "Подчеркнуть указанную ошибку", &TErrData::ShowUnderline}};
    for (const auto& sw : switches) {
        auto* f = NewRecordField<TEventBooleanField>(r, sw.Name, sw.Caption);
        bool TErrData::*member = sw.Member;
        f->OnGetValue = [r, member](TCustomJwField*, bool& v) {
            if (TErrData* data = LinkedErrData(r->GetLinkedObject())) v = data->*member;
        };
        f->OnSetValue = [r, member](TCustomJwField*, bool v) {
            if (TErrData* data = LinkedErrData(r->GetLinkedObject())) {
                data->*member = v;
                data->Refresh();
            }
        };
    }
}
