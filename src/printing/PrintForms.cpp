#include "printing/PrintForms.h"

#include <algorithm>

#include "foundation/Tools.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Graphics.h"
#include "platform/gui/Edits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "printing/PrintPrev.h"
#include "tables/TabData.h"

TPrintForm::TPrintForm(TComponent*, const std::string& ASettingsName)
    : FPrintData(std::make_unique<TPrintData>(nullptr)), FSettingsName(ASettingsName.empty() ? "SysPrint" : ASettingsName)
{
}

TPrintForm::~TPrintForm() = default;

// ---------------------------------------------------------------- print preview form

namespace {

template <class T>
T* PreviewControl(TComponent* owner, TWinControl* parent, int x, int w, const std::string& caption)
{
    auto* c = new T(owner);
    c->SetBounds(x, 6, w, 24);
    if (!caption.empty()) c->SetCaption(caption);
    c->SetParent(parent);
    return c;
}

}  // namespace

TF_PrintPrev::TF_PrintPrev(TComponent* AOwner, const std::string& ASettingsName)
    : TForm(AOwner), FDefPageLayOut(std::make_unique<TPageLayOut>(nullptr)),
      FOwnData(std::make_unique<TLinesPrintData>(nullptr)), FShown(FOwnData.get()),
      FSettingsName(ASettingsName.empty() ? "SysPrint" : ASettingsName)
{
    // The print font, then the font and page set-up this preview kept last time.
    if (PrintFont) FDefPageLayOut->Font->Assign(*PrintFont);
    FDefPageLayOut->LoadFromSettings(FSettingsName);
    FOwnData->SetPageLayOut(FDefPageLayOut.get());
    FOwnData->JobTitle = "Печать таблицы";
    FOwnData->OnPrint = [](TObject*, bool& UseDefaultProc) { UseDefaultProc = true; };
    SetCaption("Просмотр печати");
    SetClientSize(760, 560);
    P_Tools = new TPanel(this);
    P_Tools->SetParent(this);
    P_Tools->SetAlign(alTop);
    P_Tools->SetHeight(36);
    P_Tools->SetBevelOuter(bvNone);
    Btn_Print = PreviewControl<TButton>(this, P_Tools, 4, 80, "&Печать ...");
    Btn_Format = PreviewControl<TButton>(this, P_Tools, 88, 120, "&Формат печати ...");
    Btn_First = PreviewControl<TButton>(this, P_Tools, 212, 30, "|<");
    Btn_Prior = PreviewControl<TButton>(this, P_Tools, 244, 30, "<");
    L_Page = PreviewControl<TLabel>(this, P_Tools, 280, 60, "Страница");
    ED_Page = PreviewControl<TEdit>(this, P_Tools, 342, 80, "");
    L_Count = PreviewControl<TLabel>(this, P_Tools, 426, 90, "");
    Btn_Next = PreviewControl<TButton>(this, P_Tools, 520, 30, ">");
    Btn_Last = PreviewControl<TButton>(this, P_Tools, 552, 30, ">|");
    Btn_Close = PreviewControl<TButton>(this, P_Tools, 600, 80, "Закрыть ");
    Btn_First->Hint = "Первая страница";
    Btn_Prior->Hint = "Предыдущая страница";
    Btn_Next->Hint = "Следующая страница";
    Btn_Last->Hint = "Последняя страница";
    PrintPrev = new TPrintPrev(this);
    PrintPrev->SetParent(this);
    PrintPrev->SetAlign(alClient);
    PrintPrev->OnPageChange = [this](TObject*) { RefreshPageControls(); };

    Btn_Print->OnClick = [this](TObject*) {
        FShown->ExecutePrint();
        PrintPrev->SetFocus();
    };
    Btn_Format->OnClick = [this](TObject*) { PrintPrev->PrintFormat(); };
    Btn_First->OnClick = [this](TObject*) { SendPageKey(VK_HOME); };
    Btn_Prior->OnClick = [this](TObject*) { SendPageKey(VK_PRIOR); };
    Btn_Next->OnClick = [this](TObject*) { SendPageKey(VK_NEXT); };
    Btn_Last->OnClick = [this](TObject*) { SendPageKey(VK_END); };
    Btn_Close->OnClick = [this](TObject*) { Close(); };
    ED_Page->OnEnter = [this](TObject*) {
        FEditing = true;
        ED_Page->SetText(IntToStr(PrintPrev->GetPage() + 1));
    };
    ED_Page->OnExit = [this](TObject*) {
        GoToTypedPage();
        FEditing = false;
        RefreshPageControls();
    };
    ED_Page->OnKeyPress = [](TObject*, char32_t& Key) {
        if ((Key >= U'0' && Key <= U'9') || Key < 32 || Key == 127) return;
        MessageBeep(0);
        Key = 0;
    };
    ED_Page->OnKeyDown = [this](TObject*, uint16_t& Key, TShiftState) {
        if (Key == VK_RETURN) {
            GoToTypedPage();
            ED_Page->SelectAll();
            Key = 0;
        } else if (Key == VK_UP || Key == VK_DOWN) {
            SendPageKey(Key == VK_UP ? VK_NEXT : VK_PRIOR);
            ED_Page->SetText(IntToStr(PrintPrev->GetPage() + 1));
            Key = 0;
        }
    };
}

TF_PrintPrev::~TF_PrintPrev()
{
    // The preview lets go of the data before the data goes.
    PrintPrev->SetPrintData(nullptr);
}

void TF_PrintPrev::DoClose(TCloseAction& Action)
{
    TForm::DoClose(Action);
    FDefPageLayOut->SaveToSettings(FSettingsName);
}

void TF_PrintPrev::SetPrintData(TPrintData* Data)
{
    FShown = Data ? Data : FOwnData.get();
    if (FBound) {
        PrintPrev->SetPrintData(FShown);
        RefreshPageControls();
    }
}

void TF_PrintPrev::DoShow()
{
    TForm::DoShow();
    if (!FBound) {
        FBound = true;
        if (FShown == FOwnData.get() && FOwnData->TabSource && !FOwnData->GetLinesData())
            FOwnData->SetLinesData(FOwnData->TabSource);
        PrintPrev->SetPrintData(FShown);
    }
    RefreshPageControls();
}

int32_t TF_PrintPrev::StartPageNo() const
{
    const TPageLayOut* layout = FShown->GetPageLayOut();
    return layout ? layout->StartPageNo : 1;
}

void TF_PrintPrev::RefreshPageControls()
{
    const int32_t count = PrintPrev->PageCount();
    const int32_t page = PrintPrev->GetPage();
    const int32_t start = StartPageNo();
    const bool numbered = count > 0 && start > 1;
    if (!FEditing) {
        std::string text = count > 0 ? IntToStr(page + 1) : std::string();
        if (numbered) text += " (" + IntToStr(page + start) + ")";
        ED_Page->SetText(text);
    }
    std::string total = "/ " + IntToStr(count);
    if (numbered) total += " (" + IntToStr(count + start - 1) + ")";
    L_Count->SetCaption(total);
    Btn_Print->SetEnabled(count > 0);
    Btn_First->SetEnabled(page > 0);
    Btn_Prior->SetEnabled(page > 0);
    Btn_Next->SetEnabled(page < count - 1);
    Btn_Last->SetEnabled(page < count - 1);
}

void TF_PrintPrev::GoToTypedPage()
{
    // Only the leading digits count; a box without them keeps the page.
    const std::string text = ED_Page->GetText();
    size_t digits = 0;
    while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9') ++digits;
    if (digits == 0) return;
    const int32_t typed = static_cast<int32_t>(StrToIntDef(text.substr(0, digits), 1));
    PrintPrev->SetPage(std::clamp(typed, 1, std::max(PrintPrev->PageCount(), 1)) - 1);
}

void TF_PrintPrev::SendPageKey(uint16_t Key)
{
    PrintPrev->SetFocus();
    KeyboardKeyDown(PrintPrev, Key, 0);
}
