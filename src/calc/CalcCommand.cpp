#include "calc/CalcCommand.h"

#include <cstdlib>

#include "calc/ShownResults.h"
#include "foundation/Errors16.h"
#include "foundation/FileRoutines.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "platform/rtl/Files.h"

namespace {

// A read-only file is reported and stops the command.
bool CalcCmdRefused(const std::string& fileName)
{
    if (!IsReadOnlyFile(fileName)) return false;
    ShowErrorFmtById(MsgCannotWrite, {fileName});
    return true;
}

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

bool CalculateProject(TDane& document, TComponent* owner)
{
    const std::string results = ResultsFileNameOf(ProjectFileName);
    const std::string errors = ErrorsFileNameOf(ProjectFileName);
    // Both are checked before the old results go, so that a refused command changes nothing.
    if (CalcCmdRefused(results) || CalcCmdRefused(errors)) return false;
    DeleteFile(results);
    // The results shown belong to the file just deleted.
    ShownResults().Free();
    TCalcCmdRunScope scope(document);
    Errors16().OpenFile(errors);
    document.RunCalculation(owner);
    return true;
}
