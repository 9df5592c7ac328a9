/*
 * Keeps four list controls, a plain and a look-up version of both combo box and list box, in step
 * with a record field. UpdateValue reads the field, selects the matching entry and ends in
 * UpdateState, which takes over the appearance; a selection change or leaving the control leads to
 * PostValue, which writes back. The helpers at the top translate between field value and entry in
 * one of three ways: by text, by entry index or by look-up item id. The binding's Posting flag is
 * raised during a write so that refreshes arriving meanwhile are dropped, and a field that is at
 * its default afterwards is read again. The combo boxes also keep IsDefault, which blocks writing
 * until a selection change or a refresh clears it.
 */
#include "datafw/JwDBCombo.h"

#include <type_traits>

#include "datafw/DMSystem.h"
#include "datafw/LookUp.h"
#include "foundation/Formatting.h"
#include "foundation/SharedUtils.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"
#include "foundation/ValueScope.h"

namespace {

// False for a null field, so callers may pass GetField() untested. False for a bound field means
// that values travel as text.
bool JwDBComboByIndex(TCustomJwField* f) { return f && f->GetValueMode() != vmDefault; }

// Selects the entry the value stands for: its index, or (by id) the look-up item with that id.
// A value outside the entries shows no selection and an empty text.
template <class TBox>
void JwDBComboSelectValue(TBox& Box, TCustomJwField* f, TCustomLookUp* LookUp)
{
    const int32_t v = f->GetAsVariant().AsInteger();
    int index = v;
    // With look-up ids 10, 20 and 30, the value 20 selects index 1. The plain boxes pass no
    // look-up, so there 20 is itself the index and in a box of three entries selects nothing.
    if (LookUp && f->GetValueMode() == vmItemId) index = LookUp->IndexOfId(v);
    // The test is against the box's own entries, so it also catches a look-up position that the
    // box does not hold.
    if (index < 0 || index >= Box.Items->Count()) {
        Box.SetItemIndex(-1);
        Box.SetText(std::string());
        return;
    }
    Box.SetItemIndex(index);
}

// Writes the selected entry by the value mode; no selection writes the empty text.
void JwDBComboWriteIndex(TCustomJwField* f, int Index, TCustomLookUp* LookUp)
{
    // The reverse of JwDBComboSelectValue: with ids 10, 20 and 30, index 1 writes 20 by id but 1
    // by index.
    if (Index < 0) {
        f->SetText(std::string());
    } else if (LookUp && f->GetValueMode() == vmItemId) {
        // The box may hold more entries than the look-up; an index beyond the look-up's end writes
        // the empty text instead of reading past it.
        if (Index < LookUp->Count()) f->SetAsVariant(Variant(LookUp->GetItem(Index)->GetId()));
        else f->SetText(std::string());
    } else {
        f->SetAsVariant(Variant(static_cast<int32_t>(Index)));
    }
}

// Called first in each UpdateState, so that a control can override what is set here, as the
// look-up combo box does with the enabled state.
template <class TBox>
void JwDBComboShowState(TBox& Box, TCustomJwField* f)
{
    Box.HelpContext = f->HelpContext;
    Box.SetVisible(TJwFieldBinding::VisibleByField(f));
    Box.SetEnabled(f->GetEnabled());
}

// The combo boxes' own part of the state: the edit part's limit and the default-value flag.
void JwDBComboShowLimit(TCustomComboBox& Box, TJwFieldBinding& Binding, TCustomJwField* f)
{
    Box.SetMaxLength(BoundMaxLength(f));
    // The flag is as old as the last refresh. While it is set PostValue returns at once, so merely
    // leaving a combo box that shows a default does not store that default.
    Binding.IsDefault = f->IsDefault();
}

template <class TBox>
void JwDBComboUnbound(TBox& Box)
{
    if (Box.HasState(csDesigning)) {
        Box.HelpContext = 0;
        // The template also serves the list boxes. With if constexpr the call is not compiled for
        // them, so they need no SetMaxLength.
        if constexpr (std::is_base_of_v<TCustomComboBox, TBox>) Box.SetMaxLength(0);
        Box.Invalidate();
    } else {
        Box.SetVisible(false);
    }
}

// Item must not be null. A null field, like any return kind not listed, gives the caption without
// its accelerator marks.
std::string JwDBComboEntryText(TCustomJwField* f, const TCustomLookUpItem* Item)
{
    switch (f ? f->LookUpReturnStr : rsCaption) {
    case rsHint: return Item->GetHint();
    // EmptyInt marks a missing id and becomes an empty text, not a number.
    case rsId: return Item->GetId() == EmptyInt ? std::string() : IntToText(Item->GetId(), 0);
    case rsIdStr: return Item->GetIdStr();
    default: return StripAccelerators(Item->Caption);
    }
}

// The control gets its own command notifications back as CN_COMMAND, with the notification code in
// the high word of WParam.
bool JwDBComboIsSelChange(const TMessage& m) { return m.Msg == CN_COMMAND && HiWord(m.WParam) == CBN_SELCHANGE; }

} // namespace

// ------------------------------------------------------------------------------ plain combo box

TJwDBComboBox::TJwDBComboBox(TComponent* AOwner) : TJwCustomComboBox(AOwner) {}

TJwDBComboBox::~TJwDBComboBox()
{
    // Marks the control as being destroyed before it is unbound, so a loss of focus from here on
    // ends at the first line of DoExit and writes nothing.
    Destroying();
    FBinding.Bind(this, nullptr);
}

void TJwDBComboBox::SetJwField(TJwField0* Value)
{
    if (FBinding.Bind(this, Value)) UpdateValue();
}

void TJwDBComboBox::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBComboBox::UpdateValue()
{
    if (FBinding.Posting) return;
    TCustomJwField* f = GetField();
    if (!f) {
        JwDBComboUnbound(*this);
        return;
    }
    // Selection and text are kept to compare below, so that a refresh which alters neither does
    // not call Change.
    const int oldIndex = GetItemIndex();
    const std::string oldText = GetText();
    if (JwDBComboByIndex(f)) JwDBComboSelectValue(*this, f, nullptr);
    else SetText(TrimRightText(f->GetDisplayText()));
    UpdateState();
    // Comes after UpdateState, so that change handlers meet a control that is fully up to date.
    if (GetItemIndex() != oldIndex || GetText() != oldText) Change();
}

void TJwDBComboBox::UpdateState()
{
    TCustomJwField* f = GetField();
    if (FBinding.Posting || !f) return;
    JwDBComboShowState(*this, f);
    JwDBComboShowLimit(*this, FBinding, f);
    if (f->GetBackGroundColor() != clNone) SetColor(NearestScreenColor(f->GetBackGroundColor()));
    Invalidate();
}

void TJwDBComboBox::PostValue()
{
    TCustomJwField* f = GetField();
    // IsDefault has to be cleared first when the user has chosen something, as Dispatch does.
    if (!f || FBinding.Posting || FBinding.IsDefault) return;
    {
        // TValueScope restores the flag at the end of the block. The refresh below has to stay
        // outside it, since UpdateValue returns at once while Posting is set.
        TValueScope<bool> posting(FBinding.Posting, true);
        if (JwDBComboByIndex(f)) JwDBComboWriteIndex(f, GetItemIndex(), nullptr);
        else f->SetText(GetText());
    }
    // When the write leaves the field at its default, the control is refreshed to show it.
    if (f->IsDefault()) UpdateValue();
}

void TJwDBComboBox::Dispatch(TMessage& Message)
{
    TJwCustomComboBox::Dispatch(Message);
    if (JwDBComboIsSelChange(Message) && SetFieldDataOnSelChange) {
        // The index is derived again from the text, as PostValue writes the index in this mode. Of
        // two equal entries the first one counts.
        if (JwDBComboByIndex(GetField())) SetItemIndex(Items->IndexOf(GetText()));
        FBinding.IsDefault = false;
        PostValue();
    }
}

void TJwDBComboBox::DoEnter()
{
    TCustomJwField* f = GetField();
    if (f) {
        SetColor(f->GetEditColor());
        Font->SetColor(f->GetEditFontColor());
    }
    TJwCustomComboBox::DoEnter();
    if (f) f->DoControlEnter(this);
}

void TJwDBComboBox::DoExit()
{
    if (HasState(csDestroying)) return;
    TCustomJwField* f = GetField();
    // Typed text is matched to an entry here. Text that is not in the list gives -1, for which
    // PostValue writes the empty text.
    if (JwDBComboByIndex(f)) SetItemIndex(Items->IndexOf(GetText()));
    // Writing comes before the inherited exit, so exit handlers see the new field value. The
    // colours and hint are taken afterwards and reflect the field after the write.
    if (SetFieldDataOnExit) PostValue();
    TJwCustomComboBox::DoExit();
    if (!f) return;
    SetColor(f->GetEditColor());
    Font->SetColor(f->GetEditFontColor());
    Hint = f->GetHint();
    f->DoControlExit(this);
}

// ----------------------------------------------------------------------------- look-up combo box

TJwDBLookUpComboBox::TJwDBLookUpComboBox(TComponent* AOwner) : TLookUpComboBox0(AOwner) { SetVisible(false); }

TJwDBLookUpComboBox::~TJwDBLookUpComboBox()
{
    Destroying();
    FBinding.Bind(this, nullptr);
}

void TJwDBLookUpComboBox::SetJwField(TJwField0* Value)
{
    if (FBinding.Bind(this, Value)) UpdateValue();
}

void TJwDBLookUpComboBox::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

std::string TJwDBLookUpComboBox::GetItemEntry(int Index) const
{
    // The texts the field takes back, so that a posted text is understood.
    TCustomJwField* f = GetField();
    // InLookUp guards the index. Rows outside the look-up, and an unbound box, use the inherited
    // text.
    if (f && InLookUp(Index)) return JwDBComboEntryText(f, FLookUp->GetItem(Index));
    return TLookUpComboBox0::GetItemEntry(Index);
}

void TJwDBLookUpComboBox::UpdateValue()
{
    if (FBinding.Posting) return;
    TCustomJwField* f = GetField();
    if (!f) {
        if (HasState(csDesigning)) SetItemIndex(-1);
        JwDBComboUnbound(*this);
        return;
    }
    const int oldIndex = GetItemIndex();
    // The look-up has to be set before anything is selected, because both the id search and the
    // entry texts depend on it. The old index is read earlier, as changing the entries may move
    // the selection.
    SetLookUp(f->GetLookUp());
    if (JwDBComboByIndex(f)) {
        // One particular look-up of DM_System, recognised by its address, is matched by item id
        // for extended Boolean fields even though the value mode is the default one.
        JwDBComboSelectValue(*this, f, FLookUp);
    } else if (DM_System && FLookUp && FLookUp == DM_System->LUp_CheckExtGreen.get() && f->GetKind() == fkBooleanExt) {
        SetItemIndex(FLookUp->IndexOfId(f->GetAsVariant().AsInteger()));
        SetText(GetItemIndex() >= 0 ? Items->Get(GetItemIndex()) : std::string());
    } else {
        const std::string text = f->GetDisplayText();
        SetItemIndex(Items->IndexOf(text));
        // Set after the index, so that a text without a matching entry still shows although
        // nothing is selected.
        SetText(text);
    }
    UpdateState();
    // Only a changed index in a visible box calls Change; unlike in the plain combo box, a change
    // of text alone does not.
    if (GetVisible() && GetItemIndex() != oldIndex) Change();
}

void TJwDBLookUpComboBox::UpdateState()
{
    TCustomJwField* f = GetField();
    if (FBinding.Posting || !f) return;
    JwDBComboShowState(*this, f);
    JwDBComboShowLimit(*this, FBinding, f);
    SetReadOnly(f->GetReadOnly());
    // Overrides the enabled state set by JwDBComboShowState: a read-only field disables the whole
    // box, so its list cannot be opened either.
    SetEnabled(f->GetEnabled() && !f->GetReadOnly());
    if (FFieldDisplayStyle) {
        SetDisplayStyle(f->GetDisplayStyle());
        ApplyColors(f);
    }
    if (FFieldAlignment) SetAlignment(FieldAlignmentToAlignment(f->GetAlignment()));
    Invalidate();
}

void TJwDBLookUpComboBox::ApplyColors(TCustomJwField* f)
{
    SetColor(NearestScreenColor(f->GetEditColor()));
    Font->SetColor(f->GetEditFontColor());
}

void TJwDBLookUpComboBox::PostValue()
{
    TCustomJwField* f = GetField();
    if (!f || FBinding.Posting || FBinding.IsDefault) return;
    {
        TValueScope<bool> posting(FBinding.Posting, true);
        // FLookUp lets an id-mode field receive the item's id; the plain combo box passes none and
        // writes the index.
        if (JwDBComboByIndex(f)) JwDBComboWriteIndex(f, GetItemIndex(), FLookUp);
        else f->SetText(GetText());
    }
    if (f->IsDefault()) UpdateValue();
}

void TJwDBLookUpComboBox::Dispatch(TMessage& Message)
{
    // Opening the list is caught before the base class sees the message, so that the field can
    // show a list of its own.
    if (Message.Msg == CN_COMMAND && HiWord(Message.WParam) == CBN_DROPDOWN && LookUpDropDown && GetField() &&
        GetField()->CanPullDown()) {
        if (PullDownField()) {
            // The field's own list is open: the native one closes again.
            PostMessage(this, WM_CANCELMODE, 0, 0);
            Message.Result = 1;
        } else {
            // Calls the base directly, because this class's DropDown would ask the field a second
            // time.
            TLookUpComboBox0::DropDown();
        }
        return;
    }
    // The field is written before the base handles the message, so code the base runs for it finds
    // the new value. Nothing is written while designing.
    if (JwDBComboIsSelChange(Message) && SetFieldDataOnSelChange && !HasState(csDesigning)) {
        if (JwDBComboByIndex(GetField())) SetItemIndex(Items->IndexOf(GetText()));
        FBinding.IsDefault = false;
        PostValue();
    }
    TLookUpComboBox0::Dispatch(Message);
}

bool TJwDBLookUpComboBox::PullDownField()
{
    TCustomJwField* f = GetField();
    // False when the feature is off, no field is bound or the field opens no list; callers then
    // use the native one. The callback captures this, so it must not be called once the control is
    // gone.
    return LookUpDropDown && f &&
           f->PullDownAt(this, GetText(),
                         [this](TObject* Sender, const std::string& NewText, const std::string& Prefix) {
                             SetTextFromList(Sender, NewText, Prefix);
                         },
                         GetLeft(), GetTop(), GetWidth(), GetHeight());
}

void TJwDBLookUpComboBox::DropDown()
{
    if (!PullDownField()) TLookUpComboBox0::DropDown();
}

void TJwDBLookUpComboBox::Change()
{
    TLookUpComboBox0::Change();
    TCustomJwField* f = GetField();
    if (!f) return;
    if (f->IsDefault()) FLastText.clear();
    if (FFieldDisplayStyle) ApplyColors(f);
    Invalidate();
}

std::string TJwDBLookUpComboBox::GetItemText(int Index, bool InEdit) const
{
    // The edit part shows the field's own display text, which can differ from the caption of the
    // selected entry.
    if (InEdit && GetField()) return GetField()->GetDisplayText();
    return TLookUpComboBox0::GetItemText(Index, InEdit);
}

TBitmap* TJwDBLookUpComboBox::GetItemGlyph(int Index) const
{
    TBitmap* own = TLookUpComboBox0::GetItemGlyph(Index);
    TCustomJwField* f = GetField();
    // The item's own glyph wins unless the field has an OnGetGlyph handler; without an own glyph
    // the field's is used. Rows outside the look-up keep the inherited result.
    if (f && InLookUp(Index) && (!own || f->OnGetGlyph)) return f->GetGlyph();
    return own;
}

void TJwDBLookUpComboBox::SetFieldAlignment(bool Value)
{
    if (Value == FFieldAlignment) return;
    FFieldAlignment = Value;
    // Switching on applies the field's alignment at once instead of waiting for the next
    // UpdateState; switching off keeps the last one.
    if (Value && GetField()) SetAlignment(FieldAlignmentToAlignment(GetField()->GetAlignment()));
}

void TJwDBLookUpComboBox::SetFieldDisplayStyle(bool Value)
{
    if (Value == FFieldDisplayStyle) return;
    FFieldDisplayStyle = Value;
    if (Value && GetField()) SetDisplayStyle(GetField()->GetDisplayStyle());
    Invalidate();
}

void TJwDBLookUpComboBox::DoEnter()
{
    // The edit colours are applied on entering whatever FFieldDisplayStyle says; that flag only
    // governs UpdateState and Change.
    if (TCustomJwField* f = GetField()) ApplyColors(f);
    TLookUpComboBox0::DoEnter();
    if (TCustomJwField* f = GetField()) f->DoControlEnter(this);
}

void TJwDBLookUpComboBox::DoExit()
{
    if (HasState(csDestroying)) return;
    TCustomJwField* f = GetField();
    // Matches the text to an entry before posting. In id mode the index found here is what
    // PostValue turns into the item's id.
    if (JwDBComboByIndex(f)) SetItemIndex(Items->IndexOf(GetText()));
    if (SetFieldDataOnExit) PostValue();
    TLookUpComboBox0::DoExit();
    if (!f) return;
    ApplyColors(f);
    Hint = f->GetHint();
    f->DoControlExit(this);
}

// ------------------------------------------------------------------------------- plain list box

TJwDBListBox::TJwDBListBox(TComponent* AOwner) : TJwCustomListBox(AOwner) {}

TJwDBListBox::~TJwDBListBox()
{
    Destroying();
    FBinding.Bind(this, nullptr);
}

void TJwDBListBox::SetJwField(TJwField0* Value)
{
    if (FBinding.Bind(this, Value)) UpdateValue();
}

void TJwDBListBox::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBListBox::UpdateValue()
{
    if (FBinding.Posting) return;
    TCustomJwField* f = GetField();
    if (!f) {
        JwDBComboUnbound(*this);
        return;
    }
    if (JwDBComboByIndex(f)) {
        JwDBComboSelectValue(*this, f, nullptr);
    } else {
        const std::string text = TrimRightText(f->GetDisplayText());
        // The search uses the trimmed text, so a value "Red" followed by blanks still finds the
        // entry "Red".
        SetItemIndex(Items->IndexOf(text));
        SetText(text);
    }
    UpdateState();
}

void TJwDBListBox::UpdateState()
{
    TCustomJwField* f = GetField();
    if (FBinding.Posting || !f) return;
    JwDBComboShowState(*this, f);
    if (f->GetBackGroundColor() != clNone) SetColor(NearestScreenColor(f->GetBackGroundColor()));
    Invalidate();
}

void TJwDBListBox::PostValue()
{
    TCustomJwField* f = GetField();
    // No test of IsDefault here: the list boxes do not maintain that flag, so an exit also writes
    // a value that was only a default.
    if (!f || FBinding.Posting) return;
    {
        TValueScope<bool> posting(FBinding.Posting, true);
        // No selection is handled first in every mode, since Items->Get below needs a valid index.
        if (GetItemIndex() < 0) f->SetText(std::string());
        else if (JwDBComboByIndex(f)) f->SetAsVariant(Variant(static_cast<int32_t>(GetItemIndex())));
        else f->SetText(Items->Get(GetItemIndex()));
    }
    if (f->IsDefault()) UpdateValue();
}

void TJwDBListBox::Dispatch(TMessage& Message)
{
    TJwCustomListBox::Dispatch(Message);
    // The inherited call comes first, so the list box has handled the new selection before it is
    // posted.
    if (Message.Msg == CN_COMMAND && HiWord(Message.WParam) == LBN_SELCHANGE && SetFieldDataOnSelChange) PostValue();
}

void TJwDBListBox::DoEnter()
{
    TJwCustomListBox::DoEnter();
    if (TCustomJwField* f = GetField()) f->DoControlEnter(this);
}

void TJwDBListBox::DoExit()
{
    if (HasState(csDestroying)) return;
    TCustomJwField* f = GetField();
    // In index and id mode the entry is looked up by its text once more; in text mode the
    // selection is posted as it stands.
    if (JwDBComboByIndex(f)) SetItemIndex(Items->IndexOf(GetText()));
    if (SetFieldDataOnExit) PostValue();
    TJwCustomListBox::DoExit();
    if (f) f->DoControlExit(this);
}

// ------------------------------------------------------------------------------ look-up list box

TJwDBLookUpListBox::TJwDBLookUpListBox(TComponent* AOwner) : TLookUpListBox0(AOwner) {}

TJwDBLookUpListBox::~TJwDBLookUpListBox()
{
    Destroying();
    FBinding.Bind(this, nullptr);
}

void TJwDBLookUpListBox::SetJwField(TJwField0* Value)
{
    if (FBinding.Bind(this, Value)) UpdateValue();
}

void TJwDBLookUpListBox::UpdateFromField(bool State)
{
    if (State) UpdateState();
    else UpdateValue();
}

void TJwDBLookUpListBox::UpdateValue()
{
    if (FBinding.Posting) return;
    TCustomJwField* f = GetField();
    if (!f) {
        JwDBComboUnbound(*this);
        return;
    }
    SetLookUp(f->GetLookUp());
    if (JwDBComboByIndex(f)) {
        JwDBComboSelectValue(*this, f, FLookUp);
    } else {
        // Uses the field's text, not its display text as the other three controls do, so the
        // entries have to match that form.
        const std::string text = f->GetText();
        SetItemIndex(Items->IndexOf(text));
        SetText(text);
    }
    UpdateState();
}

void TJwDBLookUpListBox::UpdateState()
{
    TCustomJwField* f = GetField();
    if (FBinding.Posting || !f) return;
    JwDBComboShowState(*this, f);
    // With FieldDisplayStyle off, a refresh leaves style, background and font colour alone.
    if (FieldDisplayStyle) {
        SetDisplayStyle(f->GetDisplayStyle());
        SetColor(NearestScreenColor(f->GetEditColor()));
        Font->SetColor(f->GetEditFontColor());
    }
    if (FieldAlignment) SetAlignment(FieldAlignmentToAlignment(f->GetAlignment()));
    Invalidate();
}

void TJwDBLookUpListBox::PostValue()
{
    TCustomJwField* f = GetField();
    if (!f || FBinding.Posting) return;
    {
        TValueScope<bool> posting(FBinding.Posting, true);
        // After this test JwDBComboWriteIndex only gets an index of zero or more. It writes the id
        // or the index, and in text mode the entry's text is written.
        if (GetItemIndex() < 0) f->SetText(std::string());
        else if (JwDBComboByIndex(f)) JwDBComboWriteIndex(f, GetItemIndex(), FLookUp);
        else f->SetText(Items->Get(GetItemIndex()));
    }
    if (f->IsDefault()) UpdateValue();
}

void TJwDBLookUpListBox::Dispatch(TMessage& Message)
{
    TLookUpListBox0::Dispatch(Message);
    if (Message.Msg == CN_COMMAND && HiWord(Message.WParam) == LBN_SELCHANGE && SetFieldDataOnSelChange &&
        !HasState(csDesigning))
        PostValue();
}

void TJwDBLookUpListBox::DoEnter()
{
    TCustomJwField* f = GetField();
    // The field is fetched once, so the one whose colours are applied is also the one told of the
    // entry.
    if (f) {
        SetColor(NearestScreenColor(f->GetEditColor()));
        Font->SetColor(f->GetEditFontColor());
    }
    TLookUpListBox0::DoEnter();
    if (f) f->DoControlEnter(this);
}

void TJwDBLookUpListBox::DoExit()
{
    if (HasState(csDestroying)) return;
    TCustomJwField* f = GetField();
    // The selection leads and the text follows, the reverse of TJwDBListBox::DoExit. Without a
    // selection the text stays, and PostValue writes the empty text.
    if (GetItemIndex() >= 0) SetText(Items->Get(GetItemIndex()));
    if (SetFieldDataOnExit) PostValue();
    TLookUpListBox0::DoExit();
    if (!f) return;
    SetColor(NearestScreenColor(f->GetEditColor()));
    Font->SetColor(f->GetEditFontColor());
    f->DoControlExit(this);
}
