#include "calc/DMErrors.h"

#include "calc/DiagLists.h"
#include "calc/FErrListExt.h"
#include "foundation/EmptyValues.h"
#include "foundation/ErrorsWriter.h"
#include "foundation/LinesItem.h"
#include "model/Dane.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"
#include "printing/PrintForms.h"

namespace {
constexpr const char* ErrorsPrintHeader = "Список ошибок";
}

uint8_t TErrData::CheckItem(TLinesItem* Item, bool ClearFirst, const std::function<void()>& Check)
{
    FItem = Item;
    const auto setLevel = [Item](int32_t level) {
        if (Item) Item->SetErrorLevel(level);
    };
    uint8_t maxKind = 0;
    try {
        maxKind = RunCheck(FWriter, ClearFirst, Check, setLevel);
    } catch (...) {
        // What the check found before it failed still shows.
        const uint8_t found = FWriter.GetMaxKind();
        setLevel(found == 0 ? EmptyInt : found - 1);
        Refresh();
        throw;
    }
    Refresh();
    return maxKind;
}

TErrorLevelField::TErrorLevelField() : Value(EmptyInt) {}

TDM_Errors::TDM_Errors()
    : ItemErrListData(std::make_unique<TErrListData>(&ItemErrData)),
      ErrFileData(std::make_unique<TErrFileData>()),
      ErrListData(std::make_unique<TErrListData>(ErrFileData.get())),
      LPD_ErrList(std::make_unique<TLinesPrintData>(nullptr))
{
    LPD_ErrList->SetName("LPD_ErrList");
    LPD_ErrList->SetHeader(ErrorsPrintHeader);
    LPD_ErrList->SetLinesData(ErrListData.get());
}

TDM_Errors::~TDM_Errors() { FreeDiagnosisWindow(); }

void TDM_Errors::OpenDiagnosticsFile(const std::string& DocumentFileName)
{
    ErrFileData->SetFilename(ErrorsFileNameOf(DocumentFileName));
}

void TDM_Errors::RefreshErrorLevel()
{
    const uint8_t kind = ItemErrData.GetWriter().GetMaxKind();
    PF_ErrorLevel.Value = kind == 0 ? EmptyInt : kind - 1;
    PF_ErrorLevel.Color = kind == 0 ? clWindow : ErrorLevelFieldColor(kind);
    PF_ErrorLevel.Visible = kind != 0;
}

void TDM_Errors::ShowDiagnosisWindow(TComponent* Owner, TSpeedButton* Button)
{
    // Without an owner the application holds the window, so it goes before the toolkit does.
    if (!FDiagnosisWindow) FDiagnosisWindow = new TF_ErrListExt(Owner ? Owner : Application, this);
    FDiagnosisWindow->BindButton(Button);
    FDiagnosisWindow->SelectTab(0);
    FDiagnosisWindow->Show();
}

void TDM_Errors::FreeDiagnosisWindow()
{
    // The window's destructor unbinds it from the module.
    delete FDiagnosisWindow;
}

TDM_Errors& DM_Errors()
{
    static TDM_Errors errors;
    return errors;
}
