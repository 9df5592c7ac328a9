#include "calc/DMErrors.h"

#include "calc/DiagLists.h"
#include "calc/ErrorsWriter.h"
#include "foundation/LinesItem.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"

namespace {

TDiagnosisWindowMaker DiagnosisWindowMaker;

TCustomForm* MakePlainDiagnosisWindow(TComponent* Owner, TControl*)
{
    auto* window = new TForm(Owner);
    window->SetCaption("Диагностика");
    return window;
}

}  // namespace

void SetDiagnosisWindowMaker(TDiagnosisWindowMaker Maker) { DiagnosisWindowMaker = std::move(Maker); }

// Forgets the diagnosis window when anything else frees it (its owner, its own close).
class TDiagnosisWindowWatch : public TComponent {
public:
    TDiagnosisWindowWatch() : TComponent(nullptr) {}
    ~TDiagnosisWindowWatch() override { Release(); }
    TCustomForm* Window = nullptr;
    void Watch(TCustomForm* Value)
    {
        Window = Value;
        if (Window) Window->FreeNotification(this);
    }
    void Release()
    {
        TCustomForm* window = Window;
        Window = nullptr;
        if (!window) return;
        window->RemoveFreeNotification(this);
        delete window;
    }

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove && AComponent == Window) Window = nullptr;
    }
};

void TErrData::CheckItem(TLinesItem* Item, bool ClearFirst, const std::function<void()>& Check)
{
    TCustomErrorsWriter* writer = GetErrorsWriter();
    if (ClearFirst) writer->Clear();
    FItem = Item;
    const auto finish = [&] {
        if (Item) Item->SetErrorLevel(writer->HighestLevel());
        if (OnRefresh) OnRefresh();
    };
    try {
        if (Check) Check();
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

TDM_Errors::TDM_Errors()
    : ErrFileData(std::make_unique<TErrFileData>()), ErrListData(std::make_unique<TErrListData>(ErrFileData.get())),
      FDiagnosis(std::make_unique<TDiagnosisWindowWatch>())
{
}

void TDM_Errors::ShowDiagnosisWindow(TComponent* Owner, TControl* Button)
{
    if (!FDiagnosis->Window)
        FDiagnosis->Watch(DiagnosisWindowMaker ? DiagnosisWindowMaker(Owner, Button)
                                               : MakePlainDiagnosisWindow(Owner, Button));
    if (FDiagnosis->Window) FDiagnosis->Window->Show();
}

void TDM_Errors::FreeDiagnosisWindow() { FDiagnosis->Release(); }

TCustomForm* TDM_Errors::GetDiagnosisWindow() const { return FDiagnosis->Window; }

TDM_Errors::~TDM_Errors() = default;

void TDM_Errors::OpenDiagnosticsFile(const std::string& DocumentFileName)
{
    ErrFileData->SetFilename(ChangeFileExt(DocumentFileName, ".gre"));
}

void TDM_Errors::RefreshErrorLevel()
{
    PF_ErrorLevel.Value = GetErrorsWriter()->HighestLevel();
    PF_ErrorLevel.Color = PF_ErrorLevel.Value > 0 ? clRed : clWindow;
}

TDM_Errors& DM_Errors()
{
    static TDM_Errors errors;
    return errors;
}
