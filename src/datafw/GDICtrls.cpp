#include "datafw/GDICtrls.h"

#include <algorithm>

#include "foundation/EmptyValues.h"
#include "foundation/FileRoutines.h"
#include "foundation/MsgBox.h"
#include "foundation/ScopeExit.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int MsgMinAboveMax = 2789;
constexpr int MsgMaxBelowMin = 2790;
constexpr int MsgSizeOutOfRange = 2791;
constexpr int MsgNoSize = 2792;
constexpr int FirstStyleCaption = 2781;

// Style bits of the items, in item order.
constexpr uint8_t StyleOrder[8] = {0, 2, 1, 3, 4, 6, 5, 7};
constexpr int OfferedSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};

// The sample's font takes the change and the default character set.
template <class F>
void ChangeSample(TCustomMemo* memo, F change)
{
    if (!memo) return;
    change(*memo->Font);
    memo->Font->SetCharset(DEFAULT_CHARSET);
}

template <class T>
void Relink(TComponent* self, T*& field, T* value)
{
    if (field == value) return;
    if (field) field->RemoveFreeNotification(self);
    field = value;
    if (value) value->FreeNotification(self);
}

} // namespace

// ================================================================ TFontStyleLB

TFontStyleLB::TFontStyleLB(TComponent* AOwner) : TJwCustomListBox(AOwner)
{
    for (int i = 0; i < 8; ++i) Items->Add(LoadStr(static_cast<uint32_t>(FirstStyleCaption + i)));
    SetFontStyle(0);
}

void TFontStyleLB::SetStyleEdit(TControl* Value) { Relink(this, FStyleEdit, Value); }
void TFontStyleLB::SetSampleMemo(TCustomMemo* Value) { Relink(this, FSampleMemo, Value); }

void TFontStyleLB::Notification(TComponent* AComponent, TOperation Operation)
{
    TJwCustomListBox::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FStyleEdit) FStyleEdit = nullptr;
    if (AComponent == FSampleMemo) FSampleMemo = nullptr;
}

void TFontStyleLB::SetFontStyle(uint8_t Value)
{
    FFontStyle = Value & 7;
    const int index = static_cast<int>(std::find(std::begin(StyleOrder), std::end(StyleOrder), FFontStyle) - std::begin(StyleOrder));
    SetItemIndex(index);
    if (FStyleEdit) FStyleEdit->SetText(Items->Get(index));
    ChangeSample(FSampleMemo, [&](TFont& f) { f.SetStyle(FFontStyle); });
}

void TFontStyleLB::Click()
{
    const int i = GetItemIndex();
    if (i >= 0 && i < 8) SetFontStyle(StyleOrder[i]);
    TJwCustomListBox::Click();
}

// ================================================================ TFontSizeEd

TFontSizeEd::TFontSizeEd(TComponent* AOwner) : TNumEdit(AOwner)
{
    SetMaxLength(3);
    SetNumFP(0);
    FormulaEnabled = false;
    SetValue(FFontSize);
}

void TFontSizeEd::SetSampleMemo(TCustomMemo* Value) { Relink(this, FSampleMemo, Value); }

void TFontSizeEd::Notification(TComponent* AComponent, TOperation Operation)
{
    TNumEdit::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FSampleMemo) FSampleMemo = nullptr;
    if (AComponent == FSizeList) FSizeList = nullptr;
}

void TFontSizeEd::SetFontSize(int Value)
{
    if (Value < FMinSize || Value > FMaxSize) {
        ShowErrorFmtById(MsgSizeOutOfRange, {Value, FMinSize, FMaxSize});
        return;
    }
    FFontSize = Value;
    if (FSetting) return;
    FSetting = true;
    const TScopeExit finally([&] { FSetting = false; });
    if (GetIntValue() != Value) SetValue(Value);
    if (FSizeList && FSizeList->GetFontSize() != Value) FSizeList->SetFontSize(Value);
    ChangeSample(FSampleMemo, [&](TFont& f) { f.SetSize(Value); });
}

void TFontSizeEd::SetMinSize(int Value)
{
    if (Value > FMaxSize) {
        ShowErrorFmtById(MsgMinAboveMax, {Value, FMaxSize});
        return;
    }
    FMinSize = Value;
    if (FSizeList && !FSetting) {
        FSizeList->FMinSize = FMinSize;
        FSizeList->FMaxSize = FMaxSize;
        FSizeList->FillItems();
    }
    if (FFontSize < FMinSize) SetFontSize(FMinSize);
}

void TFontSizeEd::SetMaxSize(int Value)
{
    if (Value < FMinSize) {
        ShowErrorFmtById(MsgMaxBelowMin, {Value, FMinSize});
        return;
    }
    FMaxSize = Value;
    if (FSizeList && !FSetting) {
        FSizeList->FMinSize = FMinSize;
        FSizeList->FMaxSize = FMaxSize;
        FSizeList->FillItems();
    }
    if (FFontSize > FMaxSize) SetFontSize(FMaxSize);
}

void TFontSizeEd::Change()
{
    TNumEdit::Change();
    if (FSetting) return;
    int32_t v = 0;
    // A size typed within the bounds counts at once.
    if (TextToIntEx(GetText(), false, v) && v != EmptyInt && v >= FMinSize && v <= FMaxSize && v != FFontSize)
        SetFontSize(v);
}

bool TFontSizeEd::CheckFontSize()
{
    const std::string text = Trim(GetText());
    if (text.empty()) {
        ShowErrorById(MsgNoSize);
        ShowAndFocusControl(this);
        return false;
    }
    int32_t v = 0;
    if (!TextToIntEx(text, false, v) || v == EmptyInt || v < FMinSize || v > FMaxSize) {
        const int32_t shown = v == EmptyInt ? 0 : v;
        ShowErrorFmtById(MsgSizeOutOfRange, {shown, FMinSize, FMaxSize});
        ShowAndFocusControl(this);
        return false;
    }
    SetFontSize(v);
    return true;
}

// ================================================================ TFontSizeLB

TFontSizeLB::TFontSizeLB(TComponent* AOwner) : TJwCustomListBox(AOwner)
{
    FillItems();
    SetFontSize(FFontSize);
}

void TFontSizeLB::SetSampleMemo(TCustomMemo* Value) { Relink(this, FSampleMemo, Value); }

void TFontSizeLB::Notification(TComponent* AComponent, TOperation Operation)
{
    TJwCustomListBox::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FSampleMemo) FSampleMemo = nullptr;
    if (AComponent == FSizeEdit) FSizeEdit = nullptr;
}

void TFontSizeLB::FillItems()
{
    Items->BeginUpdate();
    Items->Clear();
    for (int s : OfferedSizes)
        if (s >= FMinSize && s <= FMaxSize) Items->Add(std::to_string(s));
    Items->EndUpdate();
    SetItemIndex(Items->IndexOf(std::to_string(FFontSize)));
}

void TFontSizeLB::SetFontSize(int Value)
{
    if (Value < FMinSize || Value > FMaxSize) {
        ShowErrorFmtById(MsgSizeOutOfRange, {Value, FMinSize, FMaxSize});
        return;
    }
    FFontSize = Value;
    SetItemIndex(Items->IndexOf(std::to_string(Value)));
    if (FSetting) return;
    FSetting = true;
    const TScopeExit finally([&] { FSetting = false; });
    if (FSizeEdit && FSizeEdit->GetFontSize() != Value) FSizeEdit->SetFontSize(Value);
    ChangeSample(FSampleMemo, [&](TFont& f) { f.SetSize(Value); });
}

void TFontSizeLB::SetMinSize(int Value)
{
    if (Value > FMaxSize) {
        ShowErrorFmtById(MsgMinAboveMax, {Value, FMaxSize});
        return;
    }
    FMinSize = Value;
    FillItems();
    if (FSizeEdit) FSizeEdit->FMinSize = Value;
    if (FFontSize < FMinSize) SetFontSize(FMinSize);
}

void TFontSizeLB::SetMaxSize(int Value)
{
    if (Value < FMinSize) {
        ShowErrorFmtById(MsgMaxBelowMin, {Value, FMinSize});
        return;
    }
    FMaxSize = Value;
    FillItems();
    if (FSizeEdit) FSizeEdit->FMaxSize = Value;
    if (FFontSize > FMaxSize) SetFontSize(FMaxSize);
}

void TFontSizeLB::SetSizeEdit(TFontSizeEd* Value)
{
    if (Value == FSizeEdit) return;
    if (FSizeEdit) {
        FSizeEdit->FSizeList = nullptr;
        FSizeEdit->RemoveFreeNotification(this);
    }
    FSizeEdit = Value;
    if (!Value) return;
    Value->FreeNotification(this);
    FreeNotification(Value);
    Value->FSizeList = this;
    Value->FMinSize = FMinSize;
    Value->FMaxSize = FMaxSize;
    if (Value->FFontSize < FMinSize || Value->FFontSize > FMaxSize) Value->FFontSize = FFontSize;
}

void TFontSizeLB::Click()
{
    const int i = GetItemIndex();
    if (i >= 0) SetFontSize(std::stoi(Items->Get(i)));
    TJwCustomListBox::Click();
}

// ================================================================ TFontLB

TFontLB::TFontLB(TComponent* AOwner) : TJwCustomListBox(AOwner)
{
    Items->SetSorted(true);
    FillItems();
}

void TFontLB::SetNameEdit(TControl* Value) { Relink(this, FNameEdit, Value); }
void TFontLB::SetSampleMemo(TCustomMemo* Value) { Relink(this, FSampleMemo, Value); }

void TFontLB::Notification(TComponent* AComponent, TOperation Operation)
{
    TJwCustomListBox::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    if (AComponent == FNameEdit) FNameEdit = nullptr;
    if (AComponent == FSampleMemo) FSampleMemo = nullptr;
}

void TFontLB::FillItems()
{
    // The families are the same for the screen and the printer here: both draw with the
    // fonts installed on the machine.
    Items->BeginUpdate();
    Items->Clear();
    for (const TFontFamilyInfo& f : InstalledFontFamilies()) {
        if ((FFontOptions & fdTrueTypeOnly) && !f.TrueType) continue;
        if ((FFontOptions & fdFixedPitchOnly) && !f.FixedPitch) continue;
        if ((FFontOptions & fdAnsiOnly) && f.Symbol) continue;
        if (Items->IndexOf(f.Name) < 0) Items->Add(f.Name);
    }
    Items->EndUpdate();
}

void TFontLB::Choose(const std::string& Name)
{
    int i = Items->IndexOf(Name);
    if (i < 0 && Items->Count() > 0) i = 0;
    SetItemIndex(i);
    FFontName = i >= 0 ? Items->Get(i) : std::string();
    if (FNameEdit) FNameEdit->SetText(FFontName);
    ChangeSample(FSampleMemo, [&](TFont& f) { f.SetName(FFontName); });
}

void TFontLB::SetFontName(const std::string& Value)
{
    if (Value == FFontName && GetItemIndex() >= 0) return;
    Choose(Value);
}

void TFontLB::SetFontDevice(TFontDialogDevice Value)
{
    FFontDevice = Value;
    FillItems();
    Choose(FFontName);
}

void TFontLB::SetFontOptions(TFontDialogOptions Value)
{
    FFontOptions = Value;
    FillItems();
    Choose(FFontName);
}

void TFontLB::Click()
{
    const int i = GetItemIndex();
    if (i >= 0) Choose(Items->Get(i));
    TJwCustomListBox::Click();
}

TFontPickers MakeFontPickers(TComponent* Owner, TWinControl* Parent, int NameWidth, int StyleWidth, int SizeWidth,
                             int SizeMaxLength, int SampleHeight, const std::string& SampleText)
{
    constexpr int gap = 8, echoTop = 8, listTop = 32, listHeight = 120;
    const auto echo = [&](int left, int width) {
        auto* e = new TEdit(Owner);
        e->SetParent(Parent);
        e->SetBounds(left, echoTop, width, 22);
        e->SetReadOnly(true);
        return e;
    };
    const int styleLeft = gap + NameWidth + gap, sizeLeft = styleLeft + StyleWidth + gap;
    TFontPickers p{};
    p.NameEcho = echo(gap, NameWidth);
    p.Names = new TFontLB(Owner);
    p.Names->SetParent(Parent);
    p.Names->SetBounds(gap, listTop, NameWidth, listHeight);
    p.Names->SetFontDevice(fdScreen);
    p.Names->SetNameEdit(p.NameEcho);
    p.StyleEcho = echo(styleLeft, StyleWidth);
    p.Styles = new TFontStyleLB(Owner);
    p.Styles->SetParent(Parent);
    p.Styles->SetBounds(styleLeft, listTop, StyleWidth, listHeight);
    p.Styles->SetStyleEdit(p.StyleEcho);
    p.SizeEdit = new TFontSizeEd(Owner);
    p.SizeEdit->SetParent(Parent);
    p.SizeEdit->SetBounds(sizeLeft, echoTop, SizeWidth, 22);
    p.SizeEdit->SetMaxLength(SizeMaxLength);
    p.Sizes = new TFontSizeLB(Owner);
    p.Sizes->SetParent(Parent);
    p.Sizes->SetBounds(sizeLeft, listTop, SizeWidth, listHeight);
    p.Sizes->SetMinSize(4);
    p.Sizes->SetMaxSize(72);
    p.Sizes->SetSizeEdit(p.SizeEdit);
    p.Sample = new TMemo(Owner);
    p.Sample->SetParent(Parent);
    p.Sample->SetBounds(gap, listTop + listHeight + gap, sizeLeft + SizeWidth - gap, SampleHeight);
    p.Sample->SetReadOnly(true);
    p.Sample->SetText(SampleText);
    p.Names->SetSampleMemo(p.Sample);
    p.Styles->SetSampleMemo(p.Sample);
    p.Sizes->SetSampleMemo(p.Sample);
    return p;
}
