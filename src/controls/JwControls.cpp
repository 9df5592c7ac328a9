/*
 * Adapts standard controls by intercepting their messages, painting and keys, and passing on to
 * the base class what they do not handle. Each Dispatch first lets RefuseHint answer a hint
 * request while hints are switched off. Captions and list items go through the marked-text
 * routines, with font, brush and rectangle prepared beforehand. The label's DoDrawText both
 * measures and draws, and the two modes share TextOffset. The list box picks the selection colours
 * in Dispatch, before DrawItem or the user's handler runs.
 */
#include "controls/JwControls.h"

#include <cmath>

#include "controls/DMPopupMenus.h"
#include "controls/dxBarForm.h"
#include "foundation/FileRoutines.h"
#include "foundation/Formatting.h"
#include "foundation/MarkedText.h"
#include "foundation/MessageTexts.h"
#include "foundation/MsgBox.h"
#include "foundation/SharedUtils.h"
#include "foundation/Tools.h"
#include "platform/rtl/RtlMath.h"

namespace {

// Hints follow the program-wide setting: answering 1 refuses the hint.
bool RefuseHint(TMessage& m)
{
    // True means the message is answered and the caller must return at once; other messages, and
    // hints while they are allowed, give false.
    if (m.Msg != CM_HINTSHOW || GlobalShowHints) return false;
    m.Result = 1;
    return true;
}

uint32_t AlignFlags(TAlignment a)
{
    return a == taRightJustify ? DT_RIGHT : a == taCenter ? DT_CENTER : DT_LEFT;
}

} // namespace

TColor GetItemBackgroundColor(bool Selected, bool Light)
{
    if (Selected && Light) return NearestScreenColor(AdjustSysColor(COLOR_HIGHLIGHT, 150, 150, 150));
    if (Selected) return clHighlight;
    return Light ? clWindow : clBtnFace;
}

// Light selection keeps the normal text colour, since its background is a paler highlight.
TColor GetItemTextColor(bool Selected, bool Light) { return Selected && !Light ? clHighlightText : clWindowText; }

// ================================================================ panels and group boxes

void TJwPanel0::Dispatch(TMessage& m)
{
    if (RefuseHint(m)) return;
    TPanel::Dispatch(m);
}

void TJwPanel::Paint()
{
    TCanvas& c = *Canvas();
    // Frame3D shrinks r by the width it draws, so the steps work from the outside in: outer bevel,
    // border in the panel's own colour, inner bevel, then a fill of what is left.
    TRect r = GetClientRect();
    auto bevel = [&](TBevelCut cut) {
        const TColor top = cut == bvLowered ? clBtnShadow : clBtnHighlight;
        const TColor bottom = cut == bvLowered ? clBtnHighlight : clBtnShadow;
        Frame3D(c, r, top, bottom, GetBevelWidth());
    };
    if (GetBevelOuter() != bvNone) bevel(GetBevelOuter());
    Frame3D(c, r, GetColor(), GetColor(), GetBorderWidth());
    if (GetBevelInner() != bvNone) bevel(GetBevelInner());
    c.Brush->SetColor(GetColor());
    c.FillRect(r);
    c.Brush->SetStyle(bsClear);
    c.Font->Assign(*Font);
    const int h = c.TextHeight("W");
    // Narrows the rectangle to one text line in the middle: from 0 to 40 with a line height of 16
    // it becomes 12 to 28.
    r.Top = (r.Top + r.Bottom - h) / 2;
    r.Bottom = r.Top + h;
    DrawTextMarked(c, GetCaption(), -1, AlignFlags(GetAlignment()) | DT_EXPANDTABS | DT_VCENTER, r);
}

void TCustomJwGroupBox::Dispatch(TMessage& m)
{
    if (RefuseHint(m)) return;
    TCustomGroupBox::Dispatch(m);
}

void TCustomJwGroupBox::Paint()
{
    TCanvas& c = *Canvas();
    c.Brush->SetColor(GetColor());
    c.FillRect(Rect(0, 0, GetWidth(), GetHeight()));
    c.Font->Assign(*Font);
    const int h = c.TextHeight("0");
    // The frame's top edge runs through the middle of the caption line: a text height of 16 puts
    // it at 7.
    TRect r = Rect(0, h / 2 - 1, GetWidth(), GetHeight());
    if (Ctl3D) {
        // The etched look comes from two frames one pixel apart. At a width of 100 the highlight
        // spans 1 to 100, then the shadow is drawn over it from 0 to 99.
        ++r.Left;
        ++r.Top;
        c.Brush->SetColor(clBtnHighlight);
        c.FrameRect(r);
        OffsetRect(r, -1, -1);
        c.Brush->SetColor(clBtnShadow);
    } else {
        c.Brush->SetColor(clWindowFrame);
    }
    c.FrameRect(r);
    const std::string caption = GetCaption();
    if (caption.empty()) return;
    TRect t = Rect(8, 0, 0, h);
    // The caption's size is measured as plain text, mark-up characters included.
    DrawText(c, caption, -1, t, DT_SINGLELINE | DT_CALCRECT);
    // The brush still holds the frame's colour here and must be reset before the caption is drawn.
    c.Brush->SetColor(GetColor());
    DrawTextMarked(c, caption, -1, DT_SINGLELINE, t);
}

// ================================================================ label

TCustomJwLabel::TCustomJwLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}

void TCustomJwLabel::Dispatch(TMessage& m)
{
    if (RefuseHint(m)) return;
    TCustomLabel::Dispatch(m);
}

void TCustomJwLabel::SetLineSpaceing(double Value)
{
    // Written as a negated comparison so that NaN also ends up as 1.0.
    if (!(Value > 0)) Value = 1.0;
    else if (Value < 0.1) Value = 0.1;
    // Compared after the limits are applied, so setting 0.05 while 0.1 is in force does not
    // repaint.
    if (Value == FLineSpaceing) return;
    FLineSpaceing = Value;
    Invalidate();
}

void TCustomJwLabel::SetAddDotsStyle(TAddDotsStyle Value)
{
    if (Value == FAddDotsStyle) return;
    FAddDotsStyle = Value;
    Invalidate();
}

// With DT_CALCRECT it only measures and returns the size in Rect; otherwise it draws, measuring
// first if that has not happened yet.
void TCustomJwLabel::DoDrawText(TRect& Rect, uint32_t Flags)
{
    std::string text = GetLabelText();
    const bool measuring = Flags & DT_CALCRECT;
    if (TextOffset == NotMeasured && !measuring) {
        // Zero replaces the NotMeasured marker before measuring, because text that counts as empty
        // leaves TextOffset alone and the marker would otherwise be added to r.Top.
        TextOffset = 0;
        // Measuring overwrites its rectangle, so it gets a copy and the caller's area stays
        // intact.
        TRect copy = Rect;
        DoDrawText(copy, Flags | DT_CALCRECT);
    }
    TRect r = Rect;
    if (measuring && (text.empty() || (GetShowAccelChar() && text == "&"))) text += ' ';
    if (!GetShowAccelChar()) Flags |= DT_NOPREFIX;
    TCanvas& c = *Canvas();
    c.Font->Assign(*Font);
    if (measuring) {
        // Measuring starts at the origin; only with word wrap is the available width passed on, so
        // that lines break where they will when drawn.
        r = ::Rect(0, 0, 0, 0);
        if (GetWordWrap()) r.Right = Rect.Right - Rect.Left;
    } else {
        r.Top += TextOffset;
    }
    const int align = GetAlignment() == taRightJustify ? 1 : GetAlignment() == taCenter ? 2 : 0;
    if (!measuring && !GetEnabled()) {
        // Disabled text is drawn twice: a highlight copy one pixel right and down, then the
        // shadow-coloured text at the original place. The first pass uses its own rectangle so
        // that r is unchanged for the second.
        OffsetRect(r, 1, 1);
        c.Font->SetColor(clBtnHighlight);
        TRect first = r;
        DrawMarkedText(c, text, first, align, Flags, FLineSpaceing);
        OffsetRect(r, -1, -1);
        c.Font->SetColor(clBtnShadow);
    }
    DrawMarkedText(c, text, r, align, Flags, FLineSpaceing);
    // The dotted leader needs free space to the right of the text, hence left alignment and no
    // auto-size.
    if (!measuring && FAddDotsStyle == adsDots && !GetAutoSize() && GetAlignment() == taLeftJustify) {
        DoDrawText(r, Flags | DT_CALCRECT);
        const int y = RoundInt((r.Top + r.Bottom) / 2.0);
        // The gap is a third of the text's height: 12 pixels give 4. The line is left out when the
        // text and the gap already reach the right edge.
        const int gap = RoundInt((r.Bottom - r.Top) / 3.0);
        const int x1 = r.Right + gap, x2 = Rect.Right;
        if (x1 < x2) {
            c.Pen->SetColor(clSilver);
            c.Pen->SetStyle(psDot);
            c.MoveTo(x1, y);
            c.LineTo(x2, y);
            // Back to a solid pen, or later lines on this canvas would be dotted too.
            c.Pen->SetStyle(psSolid);
        }
    }
    if (measuring && !IsEmptyText(text)) {
        // Raised mark-up shows as a top above the origin. With r from -3 to 16 the offset is 3 and
        // the height becomes 19, so a Rect starting at 10 ends at 29.
        TextOffset = std::abs(r.Top);
        r.Bottom += TextOffset;
        Rect.Right = Rect.Left + r.Right;
        Rect.Bottom = Rect.Top + r.Bottom;
        // One more pixel each way for the shifted highlight copy of disabled text.
        if (!GetEnabled()) {
            ++Rect.Right;
            ++Rect.Bottom;
        }
    }
}

// ================================================================ list box

TJwCustomListBox::TJwCustomListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}

void TJwCustomListBox::SetStyleEx(TJwItemStyle Value)
{
    if (Value == FStyleEx) return;
    FStyleEx = Value;
    Invalidate();
}

bool TJwCustomListBox::HasLightSelection() const
{
    switch (FStyleEx) {
    case isStand: return false;
    case isFlat: return true;
    // isDefault leaves the choice to LightSelectionStyle; the other two styles override it.
    default: return LightSelectionStyle;
    }
}

bool TJwCustomListBox::IsMultiSelecting() const { return Count() > 1 && GetMultiSelect(); }

bool TJwCustomListBox::CheckItemSelected(bool Report)
{
    if (GetItemIndex() >= 0) return true;
    if (Report) {
        ShowErrorById(static_cast<uint32_t>(MessageCode(3, 2616)));
        if (GetVisible()) ShowAndFocusControl(this);
    }
    return false;
}

void TJwCustomListBox::Dispatch(TMessage& m)
{
    if (RefuseHint(m)) return;
    // Owner drawing is handled completely here and does not reach the base class. Font and brush
    // are set before DrawItem, so an OnDrawItem handler starts with the right colours as well.
    if (m.Msg == CN_DRAWITEM) {
        auto* d = reinterpret_cast<TDrawItemStruct*>(m.LParam);
        const TOwnerDrawState state = static_cast<TOwnerDrawState>(d->itemState & 0xFFFF);
        TCanvas& c = *GetCanvas();
        c.Font->Assign(*Font);
        c.Brush->SetColor(GetColor());
        if (d->itemID >= 0 && (state & odSelected)) {
            if (HasLightSelection()) {
                c.Brush->SetColor(GetItemBackgroundColor(true, true));
                c.Font->SetColor(clWindowText);
            } else {
                c.Brush->SetColor(clHighlight);
                c.Font->SetColor(clHighlightText);
            }
        }
        // A negative item number comes with an empty list: there is only background to fill and
        // perhaps a focus frame to show.
        if (d->itemID < 0) {
            c.FillRect(d->rcItem);
        } else {
            // A failing item is left as it is; the next one is drawn as usual.
            try {
                DrawItem(d->itemID, d->rcItem, state);
            } catch (...) {
            }
        }
        // Drawn after the item, whose background fill would cover it.
        if (state & odFocused) c.DrawFocusRect(d->rcItem);
        return;
    }
    TCustomListBox::Dispatch(m);
}

void TJwCustomListBox::DrawItem(int Index, TRect r, TOwnerDrawState State)
{
    // A handler replaces the default drawing entirely, including the background fill.
    if (OnDrawItem) {
        OnDrawItem(this, Index, r, State);
        return;
    }
    TCanvas& c = *GetCanvas();
    c.FillRect(r);
    if (Index < Count()) {
        r.Left += 2;
        DrawTextMarked(c, Items->Get(Index), -1, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, r);
    }
}

void TJwCustomListBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    if (Key == VK_F1) {
        ShowHintAsHelp(this, Key);
        // A zeroed key counts as used up, so F1 is not processed further.
        Key = 0;
        return;
    }
    TCustomListBox::KeyDown(Key, Shift);
}

// ================================================================ combo box

TJwCustomComboBox::TJwCustomComboBox(TComponent* AOwner) : TCustomComboBox(AOwner)
{
    // The shared menus may not exist yet, in which case the box starts without one.
    if (DM_dxBarPopUpMenus) SetPopupMenu(DM_dxBarPopUpMenus->PMC_ComboBox);
}

void TJwCustomComboBox::SetReadOnly(bool Value)
{
    if (Value == FReadOnly) return;
    FReadOnly = Value;
    if (Value) SetEnabled(false);
    RecreateWnd();
}

void TJwCustomComboBox::SetStyleEx(TJwItemStyle Value)
{
    if (Value == FStyleEx) return;
    FStyleEx = Value;
    Invalidate();
}

void TJwCustomComboBox::SetBorderStyle(TBorderStyle Value)
{
    if (Value == FBorderStyle) return;
    FBorderStyle = Value;
    RecreateWnd();
}

bool TJwCustomComboBox::CheckItemSelected(bool Report)
{
    if (GetItemIndex() >= 0) return true;
    if (Report) {
        ShowErrorById(static_cast<uint32_t>(MessageCode(3, 2616)));
        if (GetVisible()) ShowAndFocusControl(this);
    }
    return false;
}

void TJwCustomComboBox::Loaded()
{
    TCustomComboBox::Loaded();
    // Only a box with an edit field that still has no menu after loading gets the edit menu.
    if (!GetPopupMenu() && (GetStyle() == csDropDown || GetStyle() == csSimple) && DM_dxBarPopUpMenus)
        SetPopupMenu(DM_dxBarPopUpMenus->PMC_Edit);
    if (DropDownCount <= 0) DropDownCount = 8;
}

void TJwCustomComboBox::Dispatch(TMessage& m)
{
    if (RefuseHint(m)) return;
    TCustomComboBox::Dispatch(m);
}

void TJwCustomComboBox::DrawItem(int Index, TRect r, TOwnerDrawState State)
{
    if (OnDrawItem) {
        OnDrawItem(this, Index, r, State);
        return;
    }
    TCanvas& c = *GetCanvas();
    c.FillRect(r);
    // With nothing selected the index can be -1; then only the background is drawn.
    if (Index >= 0 && Index < Items->Count()) TextOutMarked(c, r.Left + 2, r.Top, Items->Get(Index));
}

void TJwCustomComboBox::KeyDown(uint16_t& Key, TShiftState Shift)
{
    // With HintHelpOnF1 off, F1 goes to the base class like other keys.
    if (Key == VK_F1 && HintHelpOnF1) {
        ShowHintAsHelp(this, Key);
        Key = 0;
        return;
    }
    TCustomComboBox::KeyDown(Key, Shift);
}

// ================================================================ speed button

TJwSpeedButton::TJwSpeedButton(TComponent* AOwner) : TSpeedButton(AOwner) {}

TJwSpeedButton::~TJwSpeedButton()
{
    // Sent while the button's own fields still exist. A handler that keeps the pointer must drop
    // it now.
    if (OnControlEvent) OnControlEvent(this, cet_Free);
}

void TJwSpeedButton::Click()
{
    TSpeedButton::Click();
    // Comes after the base class has run the click, so the button must still exist when that
    // returns.
    if (OnControlEvent) OnControlEvent(this, cet_Click);
}

void TJwSpeedButton::Dispatch(TMessage& m)
{
    if (RefuseHint(m)) return;
    TSpeedButton::Dispatch(m);
    // Sent after the base class has handled the change.
    if (m.Msg == CM_VISIBLECHANGED && OnControlEvent) OnControlEvent(this, GetVisible() ? cet_Show : cet_Hide);
}

void TJwSpeedButton::SetPaintMode(TSpeedButtonPaintMode Value)
{
    if (Value == FPaintMode) return;
    FPaintMode = Value;
    Repaint();
}
