#include "model/PullDownPickers.h"

#include <algorithm>
#include <memory>

#include "foundation/FGlyphs.h"
#include "tables/FPullList.h"
#include "drawing16/GrobjPicture.h"
#include "foundation/MsgBox16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr uint32_t PickMsgPipeType = 56001;
constexpr uint32_t PickMsgPipeTypeStart = 56003;
constexpr uint32_t PickMsgAlign = 51005;
constexpr uint32_t PickMsgBranch = 56088;
constexpr uint32_t PickMsgBend = 56086;

std::unique_ptr<v16::TWinPictureObject> PickPending;

}  // namespace

bool HasPendingPicture() { return PickPending != nullptr; }
void FreePendingPicture() { PickPending.reset(); }
v16::TWinPictureObject* PendingPicture() { return PickPending.get(); }

// ---------------------------------------------------------------- TFPullDownChoice

TFPullDownChoice::TFPullDownChoice(TComponent* AOwner, TControl* Anchor, const std::vector<TEntry>& entries,
                                   int columns)
    : TPullDownForm16(AOwner, Anchor)
{
    int w = PullDownTextWidth(*this, "WWW");
    for (const TEntry& e : entries) {
        TMouseDownSBtn16* b = MakePullDownButton(*this, e.Tag);
        b->SetCaption(e.Caption);
        b->Hint = e.Hint;
        b->OnClick = [this](TObject* s) { ButtonClick(s); };
        w = std::max(w, PullDownTextWidth(*this, e.Caption + "WW"));
        Buttons.push_back(b);
    }
    const int rows = static_cast<int>((Buttons.size() + columns - 1) / std::max(columns, 1));
    const int bottom = PlacePullDownButtons(*this, Buttons, std::max(rows, 1), 1, w, w);
    // One button wide (the pipe types: two) and a pixel of frame each side.
    SetClientWidth(w * columns + 2);
    SetClientHeight(bottom + 2);
}

TMouseDownSBtn16* TFPullDownChoice::ButtonOfTag(intptr_t tag) const
{
    for (TMouseDownSBtn16* b : Buttons)
        if (b->Tag == tag) return b;
    return nullptr;
}

void TFPullDownChoice::KeyDown(uint16_t& Key, TShiftState Shift)
{
    TPullDownForm16::KeyDown(Key, Shift);
    ClosePullDownPanel(*this);
}

void TFPullDownChoice::ButtonClick(TObject* Sender)
{
    auto* b = dynamic_cast<TMouseDownSBtn16*>(Sender);
    ClosePullDownPanel(*this);
    if (b) Choose(*b);
}

void TFPullDownChoice::Choose(TMouseDownSBtn16& button)
{
    const std::string text = LoadResStr16(ChoiceTextBase + static_cast<uint32_t>(button.Tag));
    SelectSymbolText(GetCallingButton(), TrimChoice ? Trim(text) : text);
}

// ---------------------------------------------------------------- the small pickers

TFPullDownAllign::TFPullDownAllign(TComponent* AOwner, TControl* Anchor)
    : TFPullDownChoice(AOwner, Anchor,
                       {{"Лево", 0, "|Выравнивание текста по левому краю"},
                        {"Центр", 1, "|Выравнивание текста по центру "},
                        {"Право", 2, "|Выравнивание текста по правому краю"}},
                       1)
{
    ChoiceTextBase = PickMsgAlign;
    TrimChoice = true;
}

TFPullDownOdgalezienia::TFPullDownOdgalezienia(TComponent* AOwner, TControl* Anchor)
    : TFPullDownChoice(
          AOwner, Anchor,
          {{"TRP   - Тройник проходной", 0, "|Тройник проходной на подающем или обратном трубопроводе."},
           {"TRO   - Тройник поворотный", 1, "|Тройник поворотный на подающем или обратном трубопроводе."},
           {"ROZG - Разветвление типа T", 4, "|Разветвление типа T на подающем или обратном трубопроводе."},
           {"CZWP - Крестовина проход.", 2, "|Крестовина проходная на подающем или обратном трубопроводе."},
           {"CZWO - Крестовина поворотн.", 3, "|Крестовина поворотная на подающем или обратном трубопроводе."}},
          1)
{
    ChoiceTextBase = PickMsgBranch;
}

TFPullDownKolanaLuki::TFPullDownKolanaLuki(TComponent* AOwner, TControl* Anchor)
    : TFPullDownChoice(AOwner, Anchor,
                       {{"Дуги", 0, "При изменении направления трубопроводов произвольно применяются дуги."},
                        {"Отводы", 1, "|При изменении направления трубопроводов произвольно применяются отводы."}},
                       1)
{
    ChoiceTextBase = PickMsgBend;
}

// ---------------------------------------------------------------- pipe types

namespace {

std::vector<TFPullDownChoice::TEntry> PipeTypeEntries()
{
    std::vector<TFPullDownChoice::TEntry> entries;
    for (int i = 0; i < 16; ++i) {
        const std::string letter(1, static_cast<char>('A' + i));
        entries.push_back({"Тип " + letter, i, "|Трубопровод подающий тип " + letter});
    }
    return entries;
}

}  // namespace

TFPullDownRury::TFPullDownRury(TComponent* AOwner, TControl* Anchor)
    : TFPullDownChoice(AOwner, Anchor, PipeTypeEntries(), 2)
{
}

size_t PipeTypeHintStart(const std::string& hint)
{
    // "Тип" as the buttons are made, or the picker's own "Tип" (a Latin T) of an earlier choice.
    return std::min(hint.find(LoadResStr16(PickMsgPipeTypeStart)), hint.find(LoadResStr16(PickMsgPipeType).substr(0, 3)));
}

void TFPullDownRury::DoShow()
{
    TControl* anchor = GetCallingButton();
    const std::string callerHint = anchor ? anchor->Hint : std::string();
    const std::string base = callerHint.substr(0, std::min(PipeTypeHintStart(callerHint), callerHint.size()));
    const TDOgol* general = ProjectDocument ? ProjectDocument->General.get() : nullptr;
    const TBitmap* glyph = Buttons.empty() ? nullptr : Buttons.front()->GetGlyph();
    int w = 0;
    for (TMouseDownSBtn16* b : Buttons) {
        const int i = static_cast<int>(b->Tag);
        const std::string name = general ? general->PipeTypes[static_cast<size_t>(i)].Symbol : std::string();
        b->SetCaption(LoadResStr16(PickMsgPipeType) + " " + std::string(1, static_cast<char>('A' + i)) + " - " + name);
        b->Hint = base + b->GetCaption();
        if (glyph && b != Buttons.front()) b->SetGlyph(*glyph);
        w = std::max(w, PullDownTextWidth(*this, b->GetCaption() + "WW") + 20);
    }
    const int rows = static_cast<int>((Buttons.size() + 1) / 2);
    const int bottom = PlacePullDownButtons(*this, Buttons, rows, 1, w, w);
    SetClientWidth(2 * w + 2);
    SetClientHeight(bottom + 2);
    TFPullDownChoice::DoShow();
}

void TFPullDownRury::Choose(TMouseDownSBtn16& button)
{
    TControl* anchor = GetCallingButton();
    if (anchor) {
        anchor->Tag = button.Tag;
        anchor->Hint = button.Hint;
    }
    SelectSymbolText(anchor, std::string(1, static_cast<char>('A' + button.Tag)));
    if (anchor && dynamic_cast<TPullDownSBtn16*>(anchor) && OnChosen) OnChosen();
}

// ---------------------------------------------------------------- picture source

TFPullDownSelPic::TFPullDownSelPic(TComponent* AOwner, TControl* Anchor)
    : TFPullDownChoice(AOwner, Anchor,
                       {{"Z katalogu", 0, ""}, {"Из файла", 1, ""}, {"Из буфера WMF", 2, ""}, {"Из буфера BMP", 3, ""}},
                       1)
{
    TMouseDownSBtn16* fromCatalog = ButtonOfTag(0);
    fromCatalog->SetVisible(false);
    fromCatalog->SetEnabled(false);
    // The buttons close up over the hidden one.
    for (size_t i = 1; i < Buttons.size(); ++i) Buttons[i]->SetTop(Buttons[i]->GetTop() - PullDownRowStep);
    SetClientHeight(ClientHeight() - PullDownRowStep);
    ButtonOfTag(2)->SetEnabled(ClipboardHasMetafile());
    ButtonOfTag(3)->SetEnabled(ClipboardHasBitmap());
}

void TFPullDownSelPic::Choose(TMouseDownSBtn16& button)
{
    FreePendingPicture();
    const intptr_t tag = button.Tag;
    if (tag >= 1 && tag <= 3) {
        auto picture = std::make_unique<v16::TWinPictureObject>(0, 0, 0, 0);
        const bool loaded = tag == 1 ? picture->LoadPictureInteractive()
                                     : picture->PasteFromClipboard(tag == 2 ? v16::pkMetafile16 : v16::pkBitmap16);
        if (loaded) PickPending = std::move(picture);
    }
    if (OnChosen) OnChosen();
}
