#include "calc/DMErrors.h"

#include "calc/DiagLists.h"
#include "calc/ErrorsWriter.h"
#include "foundation/LinesItem.h"
#include "platform/rtl/Files.h"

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
    : ErrFileData(std::make_unique<TErrFileData>()), ErrListData(std::make_unique<TErrListData>(ErrFileData.get()))
{
}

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
