#include "calc/ErrList16.h"

#include <algorithm>

#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Scrolling.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {
constexpr uint16_t ErrListMsgNoFile = 50664;
constexpr uint16_t ErrListMsgNoErrors = 50665;
constexpr uint16_t ErrListMsgDamaged = 50811;
constexpr int ErrListMsgReading = 50574;
constexpr int64_t ErrListHeaderSize = 12;
// Message ids above this are errors proper: their numbers are drawn red.
constexpr uint16_t ErrListLastWarning = 59000;
constexpr int32_t ErrListMaxRowText = 32767;
constexpr int ErrListLeftMargin = 8;

TColor ErrListLabelColor(uint16_t messageId) { return messageId > ErrListLastWarning ? clRed : clWindowText; }
} // namespace

std::vector<std::string> ErrListPrintPieces(const std::string& text, int32_t charsPerLine)
{
    const std::u32string chars = Utf8Decode(text);
    const size_t width = static_cast<size_t>(std::max(charsPerLine, 1));
    std::vector<std::string> pieces;
    size_t pos = 0;
    while (pos < chars.size()) {
        while (pos < chars.size() && chars[pos] == U' ') ++pos;
        if (pos >= chars.size()) break;
        size_t end = std::min(pos + width, chars.size());
        if (end < chars.size() && chars[end] != U' ') {
            // Break at the last blank of the line; a word longer than the line is cut.
            const size_t blank = chars.rfind(U' ', end);
            if (blank != std::u32string::npos && blank > pos) end = blank;
        }
        size_t last = end;
        while (last > pos && chars[last - 1] == U' ') --last;
        pieces.push_back(Utf8Encode(chars.substr(pos, last - pos)));
        pos = end;
    }
    if (pieces.empty()) pieces.emplace_back();
    return pieces;
}

// ================================================================ TErrListData16

TErrListData16::TErrListData16(TComponent* AOwner) : TLinesDataSource16(AOwner) { LoadWindow(); }

TErrListData16::~TErrListData16()
{
    if (List) List->FData = nullptr;
}

void TErrListData16::SetFilename(const std::string& fileName)
{
    FFilename = fileName;
    WindowStart = 0;
    Selected = 0;
    PrintChars = 0;
    LastPainted = -1;
    LoadWindow();
    if (List) List->DataChanged();
}

namespace {

// An entry the list makes itself: no element to show.
std::unique_ptr<TErrorItem16> ErrListSynthetic(uint16_t messageId)
{
    return std::make_unique<TErrorItem16>(0, static_cast<int32_t>(0x80000001u), static_cast<int32_t>(0x80000001u),
                                          255, messageId);
}

}  // namespace

void TErrListData16::SetSynthetic(uint16_t messageId)
{
    FCache.clear();
    FCache.push_back(ErrListSynthetic(messageId));
    Count = 1;
    WindowStart = 0;
}

void TErrListData16::LoadWindow()
{
    FCache.clear();
    Count = 0;
    if (!Trim(FFilename).empty()) {
        try {
            THvFileStream s(ErrListMsgReading, fmOpenRead, ErrorsFileTable16, FFilename);
            const int64_t size = s.GetSize();
            const int32_t records =
                size <= ErrListHeaderSize ? 0 : static_cast<int32_t>((size - ErrListHeaderSize) / TErrorItem16::RecordSize);
            // A file that ends inside a record was cut short: its whole records are listed, and
            // after them the entry that says the file is damaged, so that the cut never passes for
            // the run's whole list.
            const bool cut = size > ErrListHeaderSize && (size - ErrListHeaderSize) % TErrorItem16::RecordSize != 0;
            s.SetPosition(ErrListHeaderSize + static_cast<int64_t>(WindowStart) * TErrorItem16::RecordSize);
            const int32_t n = std::clamp(records - WindowStart, 0, WindowSize);
            for (int32_t k = 0; k < n; ++k) {
                auto item = std::make_unique<TErrorItem16>();
                item->Load(s);
                FCache.push_back(std::move(item));
            }
            Count = records;
            if (cut) {
                ++Count;
                if (n < WindowSize && WindowStart + n == records) FCache.push_back(ErrListSynthetic(ErrListMsgDamaged));
            }
        } catch (const Exception&) {
            // A file that is there but cannot be read as an errors file is damaged, not missing.
            SetSynthetic(FileExists(FFilename) ? ErrListMsgDamaged : ErrListMsgNoFile);
        }
    }
    if (Count == 0) SetSynthetic(ErrListMsgNoErrors);
    Selected = std::clamp(Selected, 0, Count - 1);
    Dirty = true;
}

TErrorItem16& TErrListData16::Entry(int32_t i)
{
    i = std::clamp(i, 0, Count - 1);
    if (i < WindowStart || i >= WindowStart + WindowSize) {
        int32_t start = i - WindowSize / 2;
        if (start >= Count) start = Count - WindowSize;
        start = std::max(start, 0);
        if (start != WindowStart) {
            WindowStart = start;
            LoadWindow();
            i = std::clamp(i, 0, Count - 1);
        }
    }
    const int32_t k = std::clamp(i - WindowStart, 0, CachedCount() - 1);
    return *FCache[static_cast<size_t>(k)];
}

std::string TErrListData16::EntryText(int32_t i)
{
    if (i < 0 || i >= Count) return {};
    const TErrorItem16& item = Entry(i);
    // The damaged file is named whole: a record's names hold 32 characters, a path more.
    if (item.MessageId == ErrListMsgDamaged) return FormatMessage16(ErrListMsgDamaged, {FFilename});
    std::string text;
    item.GetText(text);
    return text;
}

uint16_t TErrListData16::EntryMessage(int32_t i) { return Entry(i).MessageId; }

int32_t TErrListData16::EntryHeight(int32_t i)
{
    TErrorItem16& item = Entry(i);
    if (Dirty && List) List->MeasureEntries();
    if (item.LineHeight > 0) return item.LineHeight;
    return List ? List->LineHeight : 1;
}

std::string TErrListData16::EntryLabel(int32_t i) { return IntToStr(i + 1) + ")"; }

int32_t TErrListData16::PrintLineChars(int32_t i, int32_t availableWidth, int32_t charWidth) const
{
    if (availableWidth <= 0 || charWidth <= 0) return 80;
    const int32_t label = static_cast<int32_t>(EntryLabel(i).size());
    return std::max(availableWidth / charWidth - label - 1, 1);
}

int32_t TErrListData16::GetRowPrnLines(int32_t index, int32_t cXChar, int32_t, int32_t, int32_t BodyWidth)
{
    PrintChars = PrintLineChars(index, BodyWidth, cXChar);
    return static_cast<int32_t>(ErrListPrintPieces(EntryText(index), PrintChars).size());
}

// ================================================================ TErrList16

TErrList16::TErrList16(TComponent* AOwner) : TFontWindow16(AOwner)
{
    SetColor(clWindow);
    SetTabStop(true);
    ControlStyle |= csDoubleClicks;
    SetScrollBars(2);
    SetBounds(0, 0, 200, 100);
    Scroller = std::make_unique<TScroller16>(this, WS_VSCROLL, CharWidth, 1, 0, 0);
    // The scroller counts entries of varying height: every scroll repaints from the first visible one.
    Scroller->AutoOrg = false;
    Scroller->RepaintMode = true;
    Scroller->AutoMode = false;
}

TErrList16::~TErrList16()
{
    if (FData) FData->List = nullptr;
}

void TErrList16::SetErrListData(TErrListData16* data)
{
    if (FData == data) return;
    if (FData) FData->List = nullptr;
    FData = data;
    if (FData) {
        if (FData->List) FData->List->FData = nullptr;
        FData->List = this;
    }
    DataChanged();
}

void TErrList16::DataChanged()
{
    if (FData) {
        FData->Dirty = true;
        FData->LastPainted = -1;
    }
    Scroller->SetRange(0, FData ? FData->Count - 1 : 0);
    Scroller->ScrollTo(0, FData ? std::min(Scroller->YPos, FData->Count - 1) : 0);
    Invalidate();
}

void TErrList16::Resize()
{
    if (FData) FData->Dirty = true;
    TFontWindow16::Resize();
}

void TErrList16::Dispatch(TMessage& m)
{
    if (m.Msg == ErrListEntryHeightMsg) {
        m.Result = FData ? FData->EntryHeight(static_cast<int32_t>(m.LParam)) : 0;
        return;
    }
    TFontWindow16::Dispatch(m);
}

void TErrList16::MeasureEntries()
{
    if (!FData) return;
    TCanvas measure;
    measure.Font->Assign(*Font);
    const int width = std::max(ClientWidth(), 1);
    // Measuring must not reload the window: the records measured are the cached ones.
    FData->Dirty = false;
    for (int32_t k = 0; k < FData->CachedCount(); ++k) {
        TErrorItem16& item = *FData->FCache[static_cast<size_t>(k)];
        const int left = ErrListLeftMargin / 2 + measure.TextWidth(TErrListData16::EntryLabel(FData->WindowStart + k));
        const std::string text = FData->EntryText(FData->WindowStart + k);
        TRect r{left, 0, std::max(width - ErrListLeftMargin / 2, left + 1), 0};
        DrawText(measure, text, -1, r, DT_WORDBREAK | DT_CALCRECT | DT_NOPREFIX);
        item.TextLeft = left;
        item.LineHeight = std::max(r.Height(), static_cast<int>(CharHeight)) + Leading + LineHeight - CharHeight;
    }
}

void TErrList16::PaintLines(TCanvas& canvas)
{
    if (!FData) return;
    if (FData->Dirty) MeasureEntries();
    const int height = ClientHeight(), width = ClientWidth();
    int y = 0;
    for (int32_t i = FirstVisible(); i < FData->Count && y < height; ++i) {
        const int32_t h = FData->EntryHeight(i);
        TErrorItem16& item = FData->Entry(i);
        const TRect band{0, y, width, y + h};
        const bool selected = i == FData->Selected;
        canvas.Brush->SetStyle(bsSolid);
        canvas.Brush->SetColor(selected && HasFocus() ? ColorSelec : GetColor());
        canvas.FillRect(band);
        canvas.Brush->SetStyle(bsClear);
        canvas.Font->SetColor(ErrListLabelColor(item.MessageId));
        canvas.TextOut(ErrListLeftMargin / 2, y, TErrListData16::EntryLabel(i));
        canvas.Font->SetColor(clWindowText);
        const std::string text = FData->EntryText(i);
        TRect textRect{item.TextLeft, y, width - ErrListLeftMargin / 2, y + h};
        DrawText(canvas, text, -1, textRect, DT_WORDBREAK | DT_NOPREFIX);
        if (selected) {
            TRect frame = band;
            InflateRect(frame, -1, -1);
            canvas.Brush->SetStyle(bsSolid);
            if (HasFocus()) {
                TRect raised = frame;
                Frame3D(canvas, raised, clWhite, clBtnShadow, 1);
                canvas.Brush->SetColor(clBlack);
                canvas.FrameRect(band);
            } else {
                canvas.DrawFocusRect(band);
            }
        }
        y += h;
    }
    if (y < height) {
        canvas.Brush->SetStyle(bsSolid);
        canvas.Brush->SetColor(GetColor());
        canvas.FillRect(TRect{0, y, width, height});
    }
    FData->LastPainted = FData->Selected;
}

int32_t TErrList16::EntryAt(int Y)
{
    if (!FData) return -1;
    int y = 0;
    for (int32_t i = FirstVisible(); i < FData->Count; ++i) {
        y += FData->EntryHeight(i);
        if (Y < y) return i;
    }
    return -1;
}

int32_t ErrListRowsFitting(int32_t From, int Step, int32_t Count, int Height,
                           const std::function<int(int32_t)>& RowHeight)
{
    int used = 0;
    int32_t i = From;
    while (i + Step >= 0 && i + Step < Count) {
        used += RowHeight(i);
        if (used > Height) break;
        i += Step;
    }
    return i;
}

int32_t ErrListFirstVisibleFor(int32_t Row, int32_t FirstVisible, int Height,
                               const std::function<int(int32_t)>& RowHeight)
{
    if (Row < FirstVisible) return Row;
    // The first row of the page that ends with the row.
    int32_t first = Row;
    int used = RowHeight(Row);
    while (first > FirstVisible && used + RowHeight(first - 1) <= Height) used += RowHeight(--first);
    return first;
}

int32_t TErrList16::EntriesFitting(int32_t from, int step)
{
    return ErrListRowsFitting(from, step, FData->Count, ClientHeight(),
                              [this](int32_t i) { return FData->EntryHeight(i); });
}

void TErrList16::ScrollIntoView(int32_t i)
{
    const int32_t first =
        ErrListFirstVisibleFor(i, FirstVisible(), ClientHeight(), [this](int32_t k) { return FData->EntryHeight(k); });
    if (first != FirstVisible()) Scroller->ScrollTo(0, first);
}

void TErrList16::AfterMove()
{
    ScrollIntoView(FData->Selected);
    Invalidate();
    if (FData->OnRowEnter) FData->OnRowEnter(this, FData->Entry(FData->Selected));
}

void TErrList16::SelectEntry(int32_t i)
{
    if (!FData || i < 0 || i >= FData->Count) return;
    FData->Selected = i;
    AfterMove();
}

void TErrList16::OpenEntry()
{
    if (FData && FData->OnShowError) FData->OnShowError(this, FData->Entry(FData->Selected));
}

TErrListKeyMove ErrListKeyMove(uint16_t Key, TShiftState Shift, int32_t Selected, int32_t Last,
                               const std::function<int32_t(int Step)>& Fitting)
{
    const bool ctrl = (Shift & ssCtrl) != 0;
    switch (Key) {
    case VK_UP: return {ekSelect, std::max(Selected - 1, 0)};
    case VK_DOWN: return {ekSelect, std::min(Selected + 1, Last)};
    case VK_NEXT: {
        if (ctrl) return {ekSelect, Last};
        int32_t target = Fitting(1);
        if (target <= Selected) target = std::min(Selected + 1, Last);
        return {ekSelectPage, target};
    }
    case VK_PRIOR: {
        if (Selected == 0) return {ekNone, Selected};
        if (ctrl) return {ekSelect, 0};
        int32_t target = Fitting(-1);
        if (target >= Selected) target = std::max(Selected - 1, 0);
        return {ekSelect, target};
    }
    // Home and End alone do nothing.
    case VK_HOME: return ctrl ? TErrListKeyMove{ekSelect, 0} : TErrListKeyMove{ekNone, Selected};
    case VK_END: return ctrl ? TErrListKeyMove{ekSelect, Last} : TErrListKeyMove{ekNone, Selected};
    case VK_RETURN: return {ekOpen, Selected};
    case VK_TAB: return {ekNextControl, Selected};
    default: return {ekDefault, Selected};
    }
}

void TErrList16::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (!FData) {
        TFontWindow16::KeyDown(Key, Shift);
        return;
    }
    const TErrListKeyMove move = ErrListKeyMove(Key, Shift, FData->Selected, FData->Count - 1,
                                                [this](int step) { return EntriesFitting(FirstVisible(), step); });
    switch (move.Kind) {
    case ekNone: return;
    case ekDefault: TFontWindow16::KeyDown(Key, Shift); return;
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

void TErrList16::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    TFontWindow16::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !FData) return;
    const int32_t i = EntryAt(Y);
    if (CanFocus()) SetFocus();
    if (i < 0) return;
    FData->Selected = i;
    Invalidate();
    if (FData->OnRowEnter) FData->OnRowEnter(this, FData->Entry(i));
}

void TErrList16::DblClick()
{
    TFontWindow16::DblClick();
    OpenEntry();
}

// ================================================================ TErrListData16Interface

int32_t TErrListData16Interface::GetCount() { return ErrListData16 ? ErrListData16->Count : 0; }

void TErrListData16Interface::GetLineText(int32_t line, std::string& text)
{
    text = ErrListData16 ? ErrListData16->EntryText(line) : std::string();
    const std::u32string chars = Utf8Decode(text);
    if (chars.size() > static_cast<size_t>(ErrListMaxRowText)) text = Utf8Encode(chars.substr(0, ErrListMaxRowText));
}

int32_t TErrListData16Interface::GetRowPrnLines(int32_t index, int32_t cXChar, int32_t LineHeight, int32_t FreeLines,
                                                int32_t BodyWidth)
{
    return ErrListData16 ? ErrListData16->GetRowPrnLines(index, cXChar, LineHeight, FreeLines, BodyWidth) : 1;
}

bool TErrListData16Interface::DrawCell(int32_t row, TCanvas& canvas, uint32_t, const TRect& rect)
{
    if (!ErrListData16 || row < 0 || row >= ErrListData16->Count) return true;
    const int charWidth = std::max(canvas.TextWidth("0"), 1);
    const int lineHeight = std::max(canvas.TextHeight("0"), 1);
    const std::string label = TErrListData16::EntryLabel(row);
    // The row breaks as its lines were counted for the page, when they were.
    const int32_t chars = ErrListData16->PrintChars > 0 ? ErrListData16->PrintChars
                                                        : ErrListData16->PrintLineChars(row, rect.Width(), charWidth);
    canvas.Brush->SetStyle(bsClear);
    canvas.Font->SetColor(ErrListLabelColor(ErrListData16->EntryMessage(row)));
    canvas.TextOut(rect.Left, rect.Top, label);
    canvas.Font->SetColor(clWindowText);
    const int left = rect.Left + canvas.TextWidth(label + " ");
    int y = rect.Top;
    for (const std::string& piece : ErrListPrintPieces(ErrListData16->EntryText(row), chars)) {
        canvas.TextOut(left, y, piece);
        y += lineHeight;
    }
    return true;
}
