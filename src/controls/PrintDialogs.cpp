#include "controls/PrintDialogs.h"

#include <cmath>

#include "foundation/DialogControls.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Edits.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Printers.h"
#include "platform/gui/RadioButton.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr uint32_t kCopiesRange = 2635, kPageRange = 2637, kPagesOrder = 2638;
// Typed page numbers have at most four digits; a shown note needs more room.
constexpr int kPageLength = 4;

} // namespace

TEdit* MakeNumberEdit(TComponent* owner, TWinControl* parent, int x, int y, int w, int maxLength)
{
    auto* e = PutControl<TEdit>(owner, parent, x, y, w, 21);
    e->SetText("1");
    e->SetMaxLength(maxLength);
    return e;
}

bool EditNumber(const TEdit* edit, double& value)
{
    const std::string text = Trim(edit->GetText());
    return !text.empty() && StrToFloatPlain(text, value);
}


// ---- print dialog

TF_Print::TF_Print(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetName("F_Print");
    SetCaption("Печать");
    HelpContext = 62020;
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(400, 268);

    L_Printer = PutControl<TLabel>(this, this, 8, 12, 60, 15, "Принтер:");
    PrinterName = PutControl<TLabel>(this, this, 72, 12, 320, 15);

    GB_Range = PutControl<TGroupBox>(this, this, 8, 36, 190, 120, "Диапазон страниц");
    PrintAll = PutControl<TRadioButton>(this, GB_Range, 10, 20, 170, 19, "&Все");
    PrintPages = PutControl<TRadioButton>(this, GB_Range, 10, 44, 170, 19, "Страницы");
    L_From = PutControl<TLabel>(this, GB_Range, 26, 72, 30, 15, "&От:");
    FirstPage = MakeNumberEdit(this, GB_Range, 58, 68, 110, kPageLength);
    L_To = PutControl<TLabel>(this, GB_Range, 26, 98, 30, 15, "&До:");
    LastPage = MakeNumberEdit(this, GB_Range, 58, 94, 110, kPageLength);
    PrintAll->SetChecked(true);

    GB_Copies = PutControl<TGroupBox>(this, this, 206, 36, 186, 120, "Копии");
    L_Copies = PutControl<TLabel>(this, GB_Copies, 10, 26, 100, 15, "&Число копий:");
    Copies = MakeNumberEdit(this, GB_Copies, 112, 22, 60, 3);
    SortCopies = PutControl<TCheckBox>(this, GB_Copies, 10, 56, 170, 19, " Разобрать по &копиям");

    GB_Print = PutControl<TGroupBox>(this, this, 8, 162, 384, 60, "Печать");
    PrintToFile = PutControl<TCheckBox>(this, GB_Print, 10, 24, 100, 19, "В &файл");
    Print = PutControl<TComboBox>(this, GB_Print, 120, 22, 254, 21);
    Print->SetStyle(csDropDownList);
    for (const char* item : {"Все страницы диапазона", "Страницы четные", "Страницы нечетные"}) Print->Items->Add(item);

    Btn_OK = PutControl<TButton>(this, this, 8, 234, 88, 25, "OK");
    Btn_OK->ModalResult = mrOk;
    Btn_OK->SetDefault(true);
    Btn_Cancel = PutControl<TButton>(this, this, 104, 234, 88, 25, "&Отмена");
    Btn_Cancel->ModalResult = mrCancel;
    Btn_Cancel->Cancel = true;
    Btn_Help = PutControl<TButton>(this, this, 200, 234, 88, 25, "Справк&а");
    Btn_Setup = PutControl<TButton>(this, this, 304, 234, 88, 25, "&Настройки");
    Btn_Setup->OnClick = [this](TObject*) {
        TPageSetup page = PageSetup;
        if (ExecutePrinterSetupDialog(page)) PageSetup = page;
    };

    // A radio button tells its click before its partner is cleared: the clicked one decides.
    PrintAll->OnClick = [this](TObject*) { UpdateRangeLabels(!PrintAll->GetChecked()); };
    PrintPages->OnClick = [this](TObject*) { UpdateRangeLabels(PrintPages->GetChecked()); };
    for (TEdit* e : {FirstPage, LastPage}) {
        e->OnEnter = [this, e](TObject*) { StripNote(e); };
        e->OnExit = [this, e](TObject*) { Annotate(e); };
        e->OnClick = [this](TObject*) { SelectPages(); };
        e->OnMouseDown = [this](TObject*, TMouseButton, TShiftState, int, int) { SelectPages(); };
        e->OnKeyPress = [this](TObject*, char32_t&) { SelectPages(); };
    }
    UpdateRangeLabels(false);
    RestoreFormPosition(this, ssUserEdition);
}

TF_Print::~TF_Print() = default;

int TF_Print::PageOf(const TEdit* Edit)
{
    std::string text = Edit->GetText();
    if (const size_t note = text.find('('); note != std::string::npos) text.erase(note);
    double v = 0;
    return StrToFloatPlain(Trim(text), v) && v == std::floor(v) && std::fabs(v) < 1e9 ? static_cast<int>(v) : 0;
}

void TF_Print::Annotate(TEdit* Edit)
{
    StripNote(Edit);
    if (FirstPageNo == 1 || FirstPageNo == EmptyInt) return;
    double page = 0;
    if (!EditNumber(Edit, page)) return;
    const long long n = std::llround(page);
    Edit->SetMaxLength(0);
    Edit->SetText(std::to_string(n) + "  (" + std::to_string(n + FirstPageNo - 1) + ")");
}

void TF_Print::StripNote(TEdit* Edit)
{
    std::string text = Edit->GetText();
    const size_t note = text.find('(');
    if (note == std::string::npos) return;
    text.erase(note);
    Edit->SetText(Trim(text));
    Edit->SetMaxLength(kPageLength);
}

void TF_Print::AnnotatePages()
{
    for (TEdit* e : {FirstPage, LastPage}) Annotate(e);
}

void TF_Print::SelectPages()
{
    if (!PrintPages->GetChecked()) PrintPages->SetChecked(true);
    UpdateRangeLabels(true);
}

void TF_Print::UpdateRangeLabels(bool pages)
{
    L_From->SetEnabled(pages);
    L_To->SetEnabled(pages);
}

void TF_Print::DoShow()
{
    Print->SetItemIndex(0);
    AnnotatePages();
    TdxBar_Form::DoShow();
}

void TF_Print::DoClose(TCloseAction& Action)
{
    SaveFormPosition(this, ssUserEdition);
    TdxBar_Form::DoClose(Action);
}

bool CheckEditNumber(TEdit* Edit, int Min, int Max, uint32_t MessageId, bool Real)
{
    double v = 0;
    const bool number = EditNumber(Edit, v);
    if (number && v >= Min && v <= Max && v == std::floor(v)) return true;
    if (Real)
        ShowErrorFmtById(MessageId, {number ? v : 0.0, double(Min), double(Max)});
    else
        ShowErrorFmtById(MessageId, {number ? static_cast<int64_t>(v) : 0, Min, Max});
    if (Edit->CanFocus()) Edit->SetFocus();
    return false;
}

bool TF_Print::CloseQuery()
{
    if (GetModalResult() != mrOk) return TdxBar_Form::CloseQuery();
    StripNote(FirstPage);
    StripNote(LastPage);
    bool ok = true;
    if (PrintPages->GetChecked()) {
        ok = CheckEditNumber(FirstPage, 1, 9999, kPageRange, true) && CheckEditNumber(LastPage, 1, 9999, kPageRange, true);
        if (ok && PageOf(LastPage) < PageOf(FirstPage)) {
            ShowErrorFmtById(kPagesOrder, {double(PageOf(LastPage)), double(PageOf(FirstPage))});
            if (LastPage->CanFocus()) LastPage->SetFocus();
            ok = false;
        }
    }
    ok = ok && CheckEditNumber(Copies, 1, 100, kCopiesRange, false);
    if (!ok) {
        AnnotatePages();
        return false;
    }
    return TdxBar_Form::CloseQuery();
}

// ---- abort window

TF_PrintAbort::TF_PrintAbort(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetCaption("Печатаем");
    HelpContext = 62030;
    SetBorderStyle(bsDialog);
    SetBorderIcons(0);
    SetPosition(poScreenCenter);
    KeyPreview = true;
    SetClientSize(300, 120);
    Page = PutControl<TLabel>(this, this, 8, 8, 284, 15, "Страница");
    L_Printer = PutControl<TLabel>(this, this, 8, 32, 60, 15, "Принтер:");
    PrinterName = PutControl<TLabel>(this, this, 72, 32, 220, 15);
    L_Port = PutControl<TLabel>(this, this, 8, 52, 60, 15, "Порт:");
    Port = PutControl<TLabel>(this, this, 72, 52, 220, 15, "LPT1");
    Btn_Abort = PutControl<TButton>(this, this, 80, 84, 140, 25, "Прерви печать");
    Btn_Abort->OnClick = [this](TObject*) {
        Aborted = true;
        Close();
    };
}

// ---- go to page

TF_GoToPage::TF_GoToPage(TComponent* AOwner) : TdxBar_Form(AOwner)
{
    SetCaption("Pokaż stronę");
    HelpContext = 62010;
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    SetClientSize(240, 80);
    L_PageNo = PutControl<TLabel>(this, this, 8, 14, 100, 15, "&Numer strony:");
    ED_pageNo = MakeNumberEdit(this, this, 112, 10, 120, 5);
    Btn_Cancel = PutControl<TButton>(this, this, 40, 46, 88, 25, "Anuluj");
    Btn_Cancel->ModalResult = mrCancel;
    Btn_Cancel->Cancel = true;
    Btn_OK = PutControl<TButton>(this, this, 144, 46, 88, 25, "&Ok");
    Btn_OK->ModalResult = mrOk;
    Btn_OK->SetDefault(true);
}

bool TF_GoToPage::CloseQuery()
{
    if (GetModalResult() == mrOk) {
        double v = 0;
        const bool number = EditNumber(ED_pageNo, v);
        if (!number || v < 1 || v > 10000 || v != std::floor(v)) {
            ShowErrorFmt("Podany numer strony %G nie mieści się w zakresie %G .. %G.", {number ? v : 0.0, 1.0, 10000.0});
            if (ED_pageNo->CanFocus()) ED_pageNo->SetFocus();
            return false;
        }
    }
    return TdxBar_Form::CloseQuery();
}
