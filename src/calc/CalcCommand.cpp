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
    explicit TCalcCmdRunScope(TDane& document) : FDocument(document) { MakeDifferencePositive(); }
    ~TCalcCmdRunScope()
    {
        Errors16().CloseFile();
        SetErrorsMode(0);
        MakeDifferencePositive();
    }
    TCalcCmdRunScope(const TCalcCmdRunScope&) = delete;
    TCalcCmdRunScope& operator=(const TCalcCmdRunScope&) = delete;

    // The run proper begins: the records go to a new errors file until the scope ends.
    void OpenErrorsFile(const std::string& fileName)
    {
        SetErrorsMode(ErrorsCalculationMode);
        Errors16().OpenFile(fileName);
    }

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

bool CalculationFilesRefused(const std::string& projectFileName)
{
    for (const std::string& file : {ResultsFileNameOf(projectFileName), ErrorsFileNameOf(projectFileName)})
        if (ReportUnwritableFile(file, MsgCannotWrite)) return true;
    return false;
}

TRunOutcome CalculateProject(TDane& document, TCalcReporter& reporter, bool saveFirst)
{
    // Both are checked before anything changed, so that a refused command changes nothing.
    if (CalculationFilesRefused(document.FileName())) return roNotStarted;
    const std::string results = ResultsFileNameOf(document.FileName());
    const std::string errors = ErrorsFileNameOf(document.FileName());
    TCalcCmdRunScope scope(document);
    TCalcObject calc(document, reporter);
    calc.SaveFirst = saveFirst;
    // The old results and errors stay until the project is saved: a run that ends before it
    // began leaves them to the project they belong to.
    calc.OnRunStart = [&] {
        DeleteFile(results);
        scope.OpenErrorsFile(errors);
    };
    reporter.Run(calc);
    return calc.Outcome;
}
