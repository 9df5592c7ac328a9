/*
 * Fills and paints combo and list boxes whose entries come from a TCustomLookUp. The base classes
 * do the filling and drawing through virtual getters; the classes ending in 0 answer those getters
 * from FLookUp, with a default for an index outside it. SetLookUp registers a box with the
 * look-up, the destructor takes it off again, and Notification drops the pointer when the look-up
 * is removed. ReloadItems copies the strings into the box, while glyphs, pictures and enabled
 * state are read again at each painting. In the combo box, FLastText carries the text across the
 * choice of the edit entry.
 */
#include "datafw/LookUpCombo.h"

#include "foundation/DMGlyphs.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpList.h"
#include "foundation/DrawRoutines.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/PictureDrawing.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ImgList.h"
#include "platform/gui/StdCtrls.h"

namespace {

// Selection changed, as the box reports it to itself.
constexpr intptr_t LookUpComboSelChange = 1 << 16;

// A width set on the box wins, and in the designer even 0 is returned as it stands. At run time an
// Own of 0 gives 30 for a picture style, 16 for a glyph style and 0 for plain text.
int LookUpComboPictureWidth(TDisplayStyle Style, int Own, bool Designing)
{
    if (Own > 0 || Designing) return Own;
    if (IsPictureDisplayStyle(Style)) return 30;
    if (IsGlyphDisplayStyle(Style)) return 16;
    return 0;
}

// Gives null while DM_Glyphs does not exist, so the edit entry then has no glyph.
TBitmap* LookUpComboEditGlyph() { return DM_Glyphs ? ImageListBitmap(DM_Glyphs->ImageList, 96) : nullptr; }

// Draws an entry in the display style: DrawGlyphAndCaption for text and glyph styles,
// DrawCatItemPicture for the picture styles.
void LookUpComboPaint(TCanvas& C, int Spacing, const TRect& R, TDisplayStyle Style, const std::string& Text,
                      TBitmap* Glyph, TObject* Picture, TAlignment Alignment, TOwnerDrawState State, int PictureWidth)
{
    // Disabled and greyed entries share drawing state 2. The picture styles get the full State
    // instead and don't use this value.
    const uint32_t state = (State & (odDisabled | odGrayed)) ? 2 : 0;
    switch (Style) {
    case dsGlyph: DrawGlyphAndCaption(C, Spacing, R, 0, PictureWidth, state, Alignment, {}, Glyph); break;
    case dsCaptionGlyph:
    case dsIdStrGlyph:
    case dsIdGlyph: DrawGlyphAndCaption(C, Spacing, R, 0, PictureWidth, state, Alignment, Text, Glyph); break;
    case dsPicture: DrawCatItemPicture(C, Spacing, R, Picture, {}, Alignment, State, PictureWidth, 0); break;
    case dsCaptionPicture:
    case dsIdStrPicture:
    case dsIdPicture: DrawCatItemPicture(C, Spacing, R, Picture, Text, Alignment, State, PictureWidth, 0); break;
    // Text-only styles pass no glyph and a picture width of -1, whatever PictureWidth says.
    default: DrawGlyphAndCaption(C, Spacing, R, 0, -1, state, Alignment, Text, nullptr); break;
    }
}

// EmptyInt marks an entry without an id and shows as blank rather than as a number.
std::string LookUpComboIdText(int32_t Id) { return Id == EmptyInt ? std::string() : IntToText(Id, 0); }

// Lets the look-up measure the entry (and run its handler); the entry keeps the box's item height.
void LookUpComboMeasure(TWinControl& Box, TCanvas& C, TCustomLookUp& LookUp, TDisplayStyle Style, int Index,
                        int PictureWidth, int ItemHeight, int& Height)
{
    // The canvas takes the box's font first, so that text is measured in the font it is drawn
    // with.
    C.Font->Assign(*Box.Font);
    // Without a picture width the picture is taken as square: an item height of 18 gives a width
    // of 18.
    int pictureWidth = PictureWidth < 1 ? ItemHeight : PictureWidth;
    int textWidth = Box.ClientWidth();
    LookUp.MeasureItem(&Box, C, Style, Index, textWidth, Height, pictureWidth);
    // Overwrites whatever MeasureItem put into Height, so all entries measured here end up equally
    // high.
    Height = ItemHeight;
}

} // namespace

// ------------------------------------------------------------------------------------- combo box

TCustomLookUpComboBox::TCustomLookUpComboBox(TComponent* AOwner) : TJwCustomComboBox(AOwner)
{
    SetStyle(csOwnerDrawVariable);
}

void TCustomLookUpComboBox::SetDisplayStyle(TDisplayStyle Value)
{
    // The strings in the box don't depend on the style, so a repaint is enough and ReloadItems
    // isn't needed.
    if (Value == FDisplayStyle) return;
    FDisplayStyle = Value;
    Invalidate();
}

void TCustomLookUpComboBox::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

int TCustomLookUpComboBox::GetPictureWidth() const
{
    return LookUpComboPictureWidth(FDisplayStyle, PictureWidth, HasState(csDesigning));
}

// Describes the edit entry, whatever the index. TLookUpComboBox0 comes here for an index outside
// the look-up, which is where the edit entry lies.
std::string TCustomLookUpComboBox::GetItemCaption(int) const
{
    return GetAddEditItem() ? StripAccelerators(LookUpEditItemCaption) : std::string();
}

std::string TCustomLookUpComboBox::GetItemHint(int) const
{
    return GetAddEditItem() ? std::string(LookUpEditItemHint) : std::string();
}

TBitmap* TCustomLookUpComboBox::GetItemGlyph(int) const { return LookUpComboEditGlyph(); }

int32_t TCustomLookUpComboBox::GetItemId(int) const { return EmptyInt; }

// Chooses what is painted, not what is stored: the box's strings come from GetItemEntry, so a
// search by text doesn't go by an id shown in an id style.
std::string TCustomLookUpComboBox::GetItemText(int Index, bool) const
{
    switch (FDisplayStyle) {
    case dsIdStr: case dsIdStrGlyph: case dsIdStrPicture: return GetItemIdStr(Index);
    case dsId: case dsIdGlyph: case dsIdPicture: return LookUpComboIdText(GetItemId(Index));
    default: return GetItemCaption(Index);
    }
}

void TCustomLookUpComboBox::CreateWnd()
{
    TJwCustomComboBox::CreateWnd();
    // The strings are filled in anew whenever the window is created, after the base has made it.
    ReloadItems();
}

void TCustomLookUpComboBox::ReloadItems()
{
    // The text is saved before the list is cleared and put back last, after the index is set. A
    // text that matches no entry therefore survives a reload with nothing selected.
    const std::string text = GetText();
    Items->BeginUpdate();
    if (Items->Count() > 0) Items->Clear();
    for (int i = 0; i < GetItemCount(); ++i) Items->Add(GetItemEntry(i));
    // The edit entry must stay last, because Change recognises it by its position, Count() - 1.
    if (GetAddEditItem()) Items->Add(StripAccelerators(LookUpEditItemCaption));
    Items->EndUpdate();
    SetItemIndex(Items->IndexOf(text));
    SetText(text);
}

// The gap grows with the font and is at least 1 for a positive size: size 8 gives 2, size 10 gives
// 3.
int TCustomLookUpComboBox::Spacing() const { return static_cast<int>(Font->GetSize() / 5) + 1; }

void TCustomLookUpComboBox::DrawItem(int Index, TRect R, TOwnerDrawState State)
{
    TCanvas& c = *GetCanvas();
    // The edit part keeps its normal look even when the chosen entry is disabled; the test further
    // down leaves it out for the same reason.
    if (State & odComboBoxEdit) State &= ~(odGrayed | odDisabled);
    // The colours must be set before FillRect, which paints the background with the brush.
    if (State & odSelected) {
        c.Font->SetColor(clHighlightText);
        c.Brush->SetColor(clHighlight);
    }
    c.FillRect(R);
    // A handler replaces the whole painting of the entry. It gets State before the entry's own
    // enabled state has been worked in.
    if (OnDrawItem) {
        OnDrawItem(this, Index, R, State);
        return;
    }
    // A read-only box shows its entries undimmed: the flag is cleared and IsItemEnabled isn't
    // asked.
    if (GetReadOnly()) State &= ~odDisabled;
    else if (!IsItemEnabled(Index) && !(State & odComboBoxEdit)) State |= odDisabled;
    PaintEntry(Index, R, State);
}

void TCustomLookUpComboBox::PaintEntry(int Index, TRect R, TOwnerDrawState State)
{
    const TDisplayStyle style = FDisplayStyle;
    // Glyph and picture are fetched only for a style that shows them and stay null otherwise.
    TBitmap* glyph = IsGlyphDisplayStyle(style) ? GetItemGlyph(Index) : nullptr;
    TObject* picture = IsPictureDisplayStyle(style) ? GetItemPicture(Index) : nullptr;
    R = Rect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
    LookUpComboPaint(*GetCanvas(), Spacing(), R, style, GetItemText(Index, (State & odComboBoxEdit) != 0), glyph,
                     picture, FAlignment, State, GetPictureWidth());
}

void TCustomLookUpComboBox::DropDown()
{
    // Keeps the text from before the user picks anything, since choosing the edit entry replaces
    // it with that entry's caption.
    if (GetAddEditItem()) FLastText = GetText();
    TJwCustomComboBox::DropDown();
}

void TCustomLookUpComboBox::Change()
{
    TJwCustomComboBox::Change();
    // Goes on only for the edit entry. With four items and the edit entry, Count() is 5 and only
    // index 4 passes; a negative index means no choice.
    if (!GetAddEditItem() || GetItemIndex() < 0 || GetItemIndex() != Items->Count() - 1) return;
    // The former text is restored before the editor opens, so EditLookUpItems reads the real text
    // and not the caption of the edit entry.
    SetItemIndex(Items->IndexOf(FLastText));
    SetText(FLastText);
    EditLookUpItems();
    // Keeps the selection off the edit entry: with five entries, index 4 moves to 3, the last real
    // item.
    if (GetItemIndex() == Items->Count() - 1) {
        SetItemIndex(Items->Count() - 2);
        if (GetItemIndex() >= 0) SetText(Items->Get(GetItemIndex()));
    }
    SetText(FLastText);
}

// NewText is the bare entry text, used for the search and for FLastText; TextPrefix is added only
// to the text shown.
void TCustomLookUpComboBox::SetTextFromList(TObject*, const std::string& NewText, const std::string& TextPrefix)
{
    FLastText = NewText;
    SetItemIndex(Items->IndexOf(NewText));
    SetText(TextPrefix + NewText);
    // Setting index and text from code is followed by a selection message to the box itself, so
    // that the choice is handled like one made by the user.
    Perform(CN_COMMAND, LookUpComboSelChange, 0);
    // Set again because handling the message can run Change and event handlers; NewText is what
    // remains for EditLookUpItems to read.
    FLastText = NewText;
}

// ---- answered from the look-up

TLookUpComboBox0::TLookUpComboBox0(TComponent* AOwner) : TCustomLookUpComboBox(AOwner) {}

TLookUpComboBox0::~TLookUpComboBox0()
{
    // Marks the box as being destroyed before the look-up is told, then the look-up is made to
    // forget it, so it keeps no pointer to a dead control.
    Destroying();
    if (FLookUp) FLookUp->RemoveControl(this);
}

void TLookUpComboBox0::SetLookUp(TCustomLookUp* Value)
{
    if (Value != FLookUp) {
        if (FLookUp) FLookUp->RemoveControl(this);
        FLookUp = Value;
        if (FLookUp) FLookUp->AddControl(this);
    }
    // Runs even when the look-up is unchanged, so setting the same one again refreshes the
    // strings.
    ReloadItems();
}

void TLookUpComboBox0::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomLookUpComboBox::Notification(AComponent, Operation);
    // Only the pointer is cleared. The strings stay in the box until the next ReloadItems, but the
    // getters already treat each index as outside the look-up.
    if (Operation == opRemove && AComponent == FLookUp) FLookUp = nullptr;
}

// With five items, 0 to 4 are inside; 5 is the place of the edit entry and gets the base class's
// answers.
bool TLookUpComboBox0::InLookUp(int Index) const { return FLookUp && Index >= 0 && Index < FLookUp->Count(); }

bool TLookUpComboBox0::GetAddEditItem() const { return FLookUp && FLookUp->GetAddEditItem(); }

int TLookUpComboBox0::GetPictureWidth() const
{
    // The look-up's width applies when the box has none of its own, in the designer too.
    if (PictureWidth <= 0 && FLookUp) return FLookUp->GetPictureWidth();
    return TCustomLookUpComboBox::GetPictureWidth();
}

int TLookUpComboBox0::GetItemCount() const { return FLookUp ? FLookUp->Count() : 0; }

std::string TLookUpComboBox0::GetItemCaption(int Index) const
{
    return InLookUp(Index) ? StripAccelerators(FLookUp->GetItem(Index)->Caption)
                           : TCustomLookUpComboBox::GetItemCaption(Index);
}

std::string TLookUpComboBox0::GetItemHint(int Index) const
{
    return InLookUp(Index) ? FLookUp->GetItem(Index)->GetHint() : TCustomLookUpComboBox::GetItemHint(Index);
}

TBitmap* TLookUpComboBox0::GetItemGlyph(int Index) const
{
    return InLookUp(Index) ? FLookUp->GetItem(Index)->GetGlyph() : TCustomLookUpComboBox::GetItemGlyph(Index);
}

TObject* TLookUpComboBox0::GetItemPicture(int Index) const
{
    return InLookUp(Index) ? FLookUp->GetItem(Index)->GetPicture() : TCustomLookUpComboBox::GetItemPicture(Index);
}

std::string TLookUpComboBox0::GetItemIdStr(int Index) const
{
    return InLookUp(Index) ? FLookUp->GetItem(Index)->GetIdStr() : TCustomLookUpComboBox::GetItemIdStr(Index);
}

int32_t TLookUpComboBox0::GetItemId(int Index) const
{
    return InLookUp(Index) ? FLookUp->GetItem(Index)->GetId() : TCustomLookUpComboBox::GetItemId(Index);
}

bool TLookUpComboBox0::IsItemEnabled(int Index) const
{
    // The edit entry isn't an item and takes the base's answer, true, even in a disabled box. A
    // real item needs both the box and itself enabled.
    if (!InLookUp(Index)) return TCustomLookUpComboBox::IsItemEnabled(Index);
    return GetEnabled() && FLookUp->GetItem(Index)->GetEnabled();
}

void TLookUpComboBox0::EditLookUpItems()
{
    if (!FLookUp) return;
    const std::string kept = GetText();
    // An empty FLastText serves as the sign that nothing was chosen; the callback fills it through
    // SetTextFromList.
    FLastText.clear();
    FLookUp->EditItems(this, kept, Hint, [this](TObject* Sender, const std::string& NewText, const std::string& Prefix) {
        SetTextFromList(Sender, NewText, Prefix);
    });
    // No text came back before EditItems returned, or an empty one did, so the former text and
    // selection are put back.
    if (FLastText.empty()) {
        FLastText = kept;
        SetItemIndex(Items->IndexOf(kept));
        SetText(kept);
    }
    SetText(FLastText);
}

void TLookUpComboBox0::MeasureItem(int Index, int& Height)
{
    // A handler comes first. In the designer or without a look-up, Height stays as it was passed
    // in.
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
    else if (FLookUp && !HasState(csDesigning))
        LookUpComboMeasure(*this, *GetCanvas(), *FLookUp, GetDisplayStyle(), Index, GetPictureWidth(), GetItemHeight(),
                           Height);
}

void TLookUpComboBox0::PaintEntry(int Index, TRect R, TOwnerDrawState State)
{
    // Here the look-up paints the entry itself, with a fixed spacing of 2 rather than one derived
    // from the font.
    if (FLookUp && FLookUp->GetDrawStyle() == ldsLookUpDraw) {
        R = Rect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
        FLookUp->DrawItem(this, *GetCanvas(), GetDisplayStyle(), Index, 2, R, GetAlignment(), State, GetPictureWidth());
        return;
    }
    // A picture takes the whole entry but the last column.
    if (IsPictureDisplayStyle(GetDisplayStyle())) R = Rect(R.Left - 1, R.Top - 1, R.Right, R.Bottom + 1);
    // The base still takes 2 off each side. An entry of 0, 0, 100, 20 leaves a picture 1, 1, 98,
    // 19, where other styles get 2, 2, 98, 18.
    TCustomLookUpComboBox::PaintEntry(Index, R, State);
}

// -------------------------------------------------------------------------------------- list box

TCustomLookUpListBox::TCustomLookUpListBox(TComponent* AOwner) : TJwCustomListBox(AOwner)
{
    SetStyle(lbOwnerDrawVariable);
}

void TCustomLookUpListBox::SetDisplayStyle(TDisplayStyle Value)
{
    if (Value == FDisplayStyle) return;
    FDisplayStyle = Value;
    Invalidate();
}

void TCustomLookUpListBox::SetAlignment(TAlignment Value)
{
    if (Value == FAlignment) return;
    FAlignment = Value;
    Invalidate();
}

int TCustomLookUpListBox::GetPictureWidth() const
{
    return LookUpComboPictureWidth(FDisplayStyle, PictureWidth, HasState(csDesigning));
}

int32_t TCustomLookUpListBox::GetItemId(int) const { return EmptyInt; }

void TCustomLookUpListBox::CreateWnd()
{
    // Windows doesn't combine several columns with variable item heights, so the style is switched
    // before the base creates the window with it.
    if (Columns > 0) SetStyle(lbOwnerDrawFixed);
    TJwCustomListBox::CreateWnd();
    ReloadItems();
}

void TCustomLookUpListBox::ReloadItems()
{
    // The selected entry's string identifies the selection across the reload, so it follows its
    // item to a new index. Without a selection the box's text is kept.
    const std::string text = GetItemIndex() >= 0 ? Items->Get(GetItemIndex()) : GetText();
    Items->BeginUpdate();
    Items->Clear();
    for (int i = 0; i < GetItemCount(); ++i) Items->Add(GetItemCaption(i));
    Items->EndUpdate();
    SetItemIndex(Items->IndexOf(text));
    SetText(text);
    // Item hints are used only if the box has no hint at the time of the reload; otherwise
    // MouseMove leaves Hint alone.
    FItemHints = Hint.empty();
}

int TCustomLookUpListBox::Spacing() const { return static_cast<int>(Font->GetSize() / 5) + 1; }

void TCustomLookUpListBox::DrawItem(int Index, TRect R, TOwnerDrawState State)
{
    TCanvas& c = *GetCanvas();
    c.FillRect(R);
    // As in the combo box, a handler takes over before the enabled state is worked in, but the
    // background is already filled.
    if (OnDrawItem) {
        OnDrawItem(this, Index, R, State);
        return;
    }
    if (!IsItemEnabled(Index)) State |= odDisabled;
    PaintEntry(Index, R, State);
}

void TCustomLookUpListBox::PaintEntry(int Index, TRect R, TOwnerDrawState State)
{
    const TDisplayStyle style = FDisplayStyle;
    TBitmap* glyph = IsGlyphDisplayStyle(style) ? GetItemGlyph(Index) : nullptr;
    TObject* picture = IsPictureDisplayStyle(style) ? GetItemPicture(Index) : nullptr;
    GetCanvas()->FillRect(R);
    R = Rect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
    LookUpComboPaint(*GetCanvas(), Spacing(), R, style, GetItemCaption(Index), glyph, picture, FAlignment, State,
                     GetPictureWidth());
}

void TCustomLookUpListBox::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FItemHints) {
        // An index outside the look-up gives an empty hint, so moving off the items clears the one
        // shown.
        const std::string hint = GetItemHint(ItemAtPos({X, Y}, false));
        // The hint is activated only when its text changes, not at each mouse move within the same
        // item. It appears at the box's right edge, level with the mouse.
        if (hint != Hint) {
            Hint = hint;
            if (Application) Application->ActivateHint(ClientToScreen({GetWidth(), Y}));
        }
    }
    TJwCustomListBox::MouseMove(Shift, X, Y);
}

// ---- answered from the look-up

TLookUpListBox0::TLookUpListBox0(TComponent* AOwner) : TCustomLookUpListBox(AOwner) {}

TLookUpListBox0::~TLookUpListBox0()
{
    Destroying();
    if (FLookUp) FLookUp->RemoveControl(this);
}

void TLookUpListBox0::SetLookUp(TCustomLookUp* Value)
{
    // Unlike the combo box, setting the same look-up again does nothing; ReloadItems must be
    // called to refresh the strings.
    if (Value == FLookUp) return;
    if (FLookUp) FLookUp->RemoveControl(this);
    FLookUp = Value;
    if (FLookUp) FLookUp->AddControl(this);
    ReloadItems();
}

void TLookUpListBox0::Notification(TComponent* AComponent, TOperation Operation)
{
    TCustomLookUpListBox::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FLookUp) FLookUp = nullptr;
}

bool TLookUpListBox0::InLookUp(int Index) const { return FLookUp && Index >= 0 && Index < FLookUp->Count(); }

int TLookUpListBox0::GetPictureWidth() const
{
    if (PictureWidth <= 0 && FLookUp) return FLookUp->GetPictureWidth();
    return TCustomLookUpListBox::GetPictureWidth();
}

int TLookUpListBox0::GetItemCount() const { return FLookUp ? FLookUp->Count() : 0; }

std::string TLookUpListBox0::GetItemCaption(int Index) const
{
    // The list box has no edit entry, so an index outside the look-up is simply blank.
    return InLookUp(Index) ? StripAccelerators(FLookUp->GetItem(Index)->Caption) : std::string();
}

std::string TLookUpListBox0::GetItemHint(int Index) const
{
    return InLookUp(Index) ? FLookUp->GetItem(Index)->GetHint() : std::string();
}

TBitmap* TLookUpListBox0::GetItemGlyph(int Index) const
{
    return InLookUp(Index) ? FLookUp->GetItem(Index)->GetGlyph() : nullptr;
}

TObject* TLookUpListBox0::GetItemPicture(int Index) const
{
    return InLookUp(Index) ? FLookUp->GetItem(Index)->GetPicture() : nullptr;
}

std::string TLookUpListBox0::GetItemIdStr(int Index) const
{
    return InLookUp(Index) ? FLookUp->GetItem(Index)->GetIdStr() : std::string();
}

int32_t TLookUpListBox0::GetItemId(int Index) const
{
    return InLookUp(Index) ? FLookUp->GetItem(Index)->GetId() : EmptyInt;
}

bool TLookUpListBox0::IsItemEnabled(int Index) const
{
    if (!InLookUp(Index)) return true;
    return GetEnabled() && FLookUp->GetItem(Index)->GetEnabled();
}

void TLookUpListBox0::MeasureItem(int Index, int& Height)
{
    if (OnMeasureItem) OnMeasureItem(this, Index, Height);
    else if (FLookUp && !HasState(csDesigning))
        LookUpComboMeasure(*this, *GetCanvas(), *FLookUp, GetDisplayStyle(), Index, GetPictureWidth(), GetItemHeight(),
                           Height);
}

void TLookUpListBox0::PaintEntry(int Index, TRect R, TOwnerDrawState State)
{
    if (FLookUp && FLookUp->GetDrawStyle() == ldsLookUpDraw) {
        // The background is filled before the rectangle shrinks by 2 on each side, so the border
        // is covered as well.
        GetCanvas()->FillRect(R);
        R = Rect(R.Left + 2, R.Top + 2, R.Right - 2, R.Bottom - 2);
        FLookUp->DrawItem(this, *GetCanvas(), GetDisplayStyle(), Index, Spacing(), R, GetAlignment(), State,
                          GetPictureWidth());
        return;
    }
    TCustomLookUpListBox::PaintEntry(Index, R, State);
}

// Appends without clearing. Ids[i] belongs to entry i of the box only if both were empty before,
// or equally long. Captions go in with their accelerator marks, which the look-up boxes strip.
void FillComboFromLookUp(TComboBox* Box, const TCustomLookUp* LookUp, std::vector<int32_t>& Ids)
{
    if (!LookUp) return;
    for (int i = 0; i < LookUp->Count(); ++i) {
        const TCustomLookUpItem* item = LookUp->GetItem(i);
        Box->Items->Add(item->Caption);
        Ids.push_back(item->GetId());
    }
}
