#include "calc/CalcCommand.h"

#include <cstdlib>

#include "calc/CalcRun.h"
#include "foundation/Errors16.h"
#include "foundation/FileRoutines.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "platform/rtl/Files.h"

namespace {

// Leaves the errors file, the program mode and the temperature difference as an editing session
// expects them, also when the run ends in an exception.
class TCalcCmdRunScope {
public:
    explicit TCalcCmdRunScope(TDane& document) : FDocument(document)
    {
        MakeDifferencePositive();
        SetErrorsMode(ErrorsCalculationMode);
    }
    ~TCalcCmdRunScope()
    {
        Errors16().CloseFile();
        SetErrorsMode(0);
        MakeDifferencePositive();
    }
    TCalcCmdRunScope(const TCalcCmdRunScope&) = delete;
    TCalcCmdRunScope& operator=(const TCalcCmdRunScope&) = delete;

private:
    // A cooling run negates it.
    void MakeDifferencePositive()
    {
        if (FDocument.General)
            FDocument.General->TemperatureDifference =
                static_cast<int16_t>(std::abs(FDocument.General->TemperatureDifference));
    }
    TDane& FDocument;
};

}  // namespace

std::string ResultsFileNameOf(const std::string& projectFileName) { return ChangeFileExt(projectFileName, ".grr"); }

std::string ErrorsFileNameOf(const std::string& projectFileName) { return ChangeFileExt(projectFileName, ".gre"); }

bool CalculationFilesRefused(const std::string& projectFileName)
{
    for (const std::string& file : {ResultsFileNameOf(projectFileName), ErrorsFileNameOf(projectFileName)})
        if (ReportUnwritableFile(file, MsgCannotWrite)) return true;
    return false;
}

bool CalculateProject(TDane& document, TCalcReporter& reporter, bool saveFirst)
{
    // Both are checked before the old results go, so that a refused command changes nothing.
    if (CalculationFilesRefused(ProjectFileName)) return false;
    DeleteFile(ResultsFileNameOf(ProjectFileName));
    TCalcCmdRunScope scope(document);
    Errors16().OpenFile(ErrorsFileNameOf(ProjectFileName));
    TCalcObject calc(document, reporter);
    calc.SaveFirst = saveFirst;
    reporter.Run(calc);
    return true;
}
