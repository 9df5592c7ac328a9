#include "app/FPictureList.h"

#include <algorithm>

#include "foundation/MsgBox16.h"
#include "foundation/Utils16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Edits.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Utf8.h"

namespace {

constexpr int msgRemovePicture = 54003;

// The name without its kind letter, at most 254 characters.
std::string ShownName(const std::string& Stored)
{
    const std::u32string s = Utf8Decode(Stored);
    return s.empty() ? std::string() : Utf8Encode(s.substr(1, 254));
}

}  // namespace

TFPictureList::TFPictureList(TComponent* AOwner, TPictures& Pictures,
                             std::function<std::unique_ptr<THvVectPicture>()> NewPicture)
    : TdxBar_Form(AOwner), FPictures(Pictures), FNewPicture(std::move(NewPicture))
{
    SetName("FPictureList");
    SetCaption("Список рисунков в проекте");
    SetBorderStyle(bsDialog);
    SetBorderIcons(biSystemMenu);
    SetPosition(poScreenCenter);
    SetClientWidth(360);
    SetClientHeight(300);
    auto label = [this](const std::string& Name, const std::string& Caption, int Top) {
        auto* l = new TLabel(this);
        l->SetName(Name);
        l->SetParent(this);
        l->SetCaption(Caption);
        l->SetBounds(8, Top, 240, 16);
        return l;
    };
    L_Pictures = label("L_Pictures", "&Рисунки, входящие в проект", 8);
    LB_Pictures = new TListBox(this);
    LB_Pictures->SetName("LB_Pictures");
    LB_Pictures->SetParent(this);
    LB_Pictures->SetBounds(8, 26, 240, 200);
    LB_Pictures->OnClick = [this](TObject*) {
        SetButtons();
        ShowName();
    };
    L_Name = label("L_Name", "&Новое название рисунка", 234);
    ED_Name = new TEdit(this);
    ED_Name->SetName("ED_Name");
    ED_Name->SetParent(this);
    ED_Name->SetBounds(8, 252, 240, 24);
    ED_Name->OnChange = [this](TObject*) { ED_NameChange(); };
    auto button = [this](const std::string& Name, const std::string& Caption, int Top) {
        auto* b = new TButton(this);
        b->SetName(Name);
        b->SetParent(this);
        b->SetCaption(Caption);
        b->SetBounds(256, Top, 96, 25);
        return b;
    };
    BB_Add = button("BB_Add", "&Добавить", 26);
    BB_Add->OnClick = [this](TObject*) { BB_AddClick(); };
    BB_Remove = button("BB_Remove", "&Удалить", 58);
    BB_Remove->OnClick = [this](TObject*) { BB_RemoveClick(); };
    Btn_Up = button("Btn_Up", "В&верх", 100);
    Btn_Up->OnClick = [this](TObject*) { Move(-1); };
    Btn_Down = button("Btn_Down", "В&низ", 132);
    Btn_Down->OnClick = [this](TObject*) { Move(1); };
    BB_Ok = button("BB_Ok", "&Закрыть", 220);
    BB_Ok->ModalResult = mrOk;
    BB_Ok->Cancel = true;
    BB_Help = button("BB_Help", "Справка", 252);
    OnShow = [this](TObject*) {
        Fill();
        Select(0);
    };
    OnClose = [this](TObject*, TCloseAction&) { FormClose(); };
}

void TFPictureList::Fill()
{
    FFilling = true;
    LB_Pictures->Items->Clear();
    for (const auto& p : FPictures) LB_Pictures->Items->Add(ShownName(p->NameStr));
    FFilling = false;
}

void TFPictureList::SetButtons()
{
    const int i = LB_Pictures->GetItemIndex();
    BB_Remove->SetEnabled(i > 0);
    Btn_Up->SetEnabled(i > 1);
    Btn_Down->SetEnabled(i > 0 && i < LB_Pictures->Count() - 1);
}

void TFPictureList::ShowName()
{
    const int i = LB_Pictures->GetItemIndex();
    FFilling = true;
    ED_Name->SetText(i >= 0 ? LB_Pictures->Items->Get(i) : std::string());
    FFilling = false;
}

void TFPictureList::Select(int Index)
{
    if (LB_Pictures->Count() > 0) LB_Pictures->SetItemIndex(std::clamp(Index, 0, LB_Pictures->Count() - 1));
    SetButtons();
    ShowName();
}

void TFPictureList::ED_NameChange()
{
    if (FFilling) return;
    const int i = LB_Pictures->GetItemIndex();
    if (i < 0) return;
    LB_Pictures->Items->Put(i, ED_Name->GetText());
    LB_Pictures->SetItemIndex(i);
    NamesChanged = true;
}

void TFPictureList::BB_AddClick()
{
    if (!FNewPicture) return;
    int at = std::max(LB_Pictures->GetItemIndex(), 1);
    at = std::min<int>(at, static_cast<int>(FPictures.size()));
    std::unique_ptr<THvVectPicture> p = FNewPicture();
    p->NameStr = "K???";
    // The names typed so far are the list's; the new one joins them.
    LB_Pictures->Items->Insert(at, ShownName(p->NameStr));
    FPictures.insert(FPictures.begin() + at, std::move(p));
    NamesChanged = true;
    Select(at);
}

void TFPictureList::BB_RemoveClick()
{
    const int i = LB_Pictures->GetItemIndex();
    if (i <= 0 || i >= static_cast<int>(FPictures.size())) return;
    if (AskYesNoId(msgRemovePicture, {LB_Pictures->Items->Get(i)}) != mrYes) return;
    FPictures.erase(FPictures.begin() + i);
    LB_Pictures->Items->Delete(i);
    NamesChanged = true;
    Select(std::min(i, LB_Pictures->Count() - 1));
}

void TFPictureList::Move(int By)
{
    const int i = LB_Pictures->GetItemIndex(), j = i + By;
    // The first drawing stays first.
    if (i < 1 || j < 1 || j >= static_cast<int>(FPictures.size())) return;
    std::swap(FPictures[static_cast<size_t>(i)], FPictures[static_cast<size_t>(j)]);
    const std::string a = LB_Pictures->Items->Get(i), b = LB_Pictures->Items->Get(j);
    LB_Pictures->Items->Put(i, b);
    LB_Pictures->Items->Put(j, a);
    NamesChanged = true;
    Select(j);
}

void TFPictureList::FormClose()
{
    for (size_t n = 0; n < FPictures.size(); ++n) {
        const std::string text = n < static_cast<size_t>(LB_Pictures->Count()) ? LB_Pictures->Items->Get(static_cast<int>(n)) : std::string();
        FPictures[n]->NameStr = std::string(n == 0 ? "R" : "K") +
                                (IsBlankStr(text) ? "??? " + SmallIntToStrWidth(static_cast<int16_t>(n), 0) : text);
    }
}

bool EditProjectPictures(TComponent* AOwner, TFPictureList::TPictures& Pictures,
                         std::function<std::unique_ptr<THvVectPicture>()> NewPicture)
{
    TFPictureList form(AOwner, Pictures, std::move(NewPicture));
    form.ShowModal();
    return form.NamesChanged;
}
