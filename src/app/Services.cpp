#include "app/Services.h"

#include "app/DMAction.h"
#include "app/FDRozwin.h"
#include "app/FDogol.h"
#include "app/FRRozwin.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "calc/ErrList.h"
#include "datafw/DMSystem.h"
#include "datafw/Units.h"
#include "foundation/MsgBox.h"
#include "graph/MsgBoxExt.h"
#include "model/ShellServices.h"
#include "printing/DMPrinting.h"
#include "printing/PrintingServices.h"
#include "results/ResultsShellServices.h"

namespace {

// The shell's answers. Those that only a window can give go to the window while it is open: the
// data and results drawings windows register themselves as F_DaneRozw and F_WynikiRozw.
class TShell : public TShellDocumentForms,
               public TMessageServices,
               public TSystemModuleServices,
               public TResultsShellServices {
public:
    // --- the message boxes
    int ShowMessageBox(const std::string& text, const std::string& caption, int flags) override
    {
        return ShowMessageBoxWindow(text, caption, flags);
    }
    // --- the system module: the error lists' part, then the printing part
    void MakeParts(TDM_System& Module) override
    {
        MakeErrListSystemPart(Module);
        MakePrintingSystemPart(Module);
    }
    void ResetPartFonts() override { TDM_Printing::ResetPrintFont(); }
    // --- the model
    void MarkCurrentObject(TGraphObject16* object) override
    {
        if (F_DaneRozw) TF_MainForm::MarkCurrentObject(object);
    }
    void ResultObjectSelected(int32_t tab, TGraphObject16& object) override
    {
        if (F_WynikiRozw) F_WynikiRozw->ResultObjectSelected(tab, object);
    }
    // --- the results
    bool LoadShownResults() override { return LoadResults(); }
    TPlotPrevSharedActions PlotPrevSharedActions() override { return ::PlotPrevSharedActions(); }
};

TShell& Shell()
{
    static TShell shell;
    return shell;
}

TPrintingServices& Printing()
{
    static TPrintingServices printing;
    return printing;
}

TDatafwServices& Datafw()
{
    static TDatafwServices datafw;
    return datafw;
}

}  // namespace

void InstallServices()
{
    TShell& shell = Shell();
    SetMessageServices(&shell);
    SetSystemModuleServices(&shell);
    SetShellServices(&shell);
    SetResultsShellServices(&shell);
    SetTextServices(&Datafw());
    // A project file carries the parameters' layout section, whose page and plot layouts are the
    // print layouts' records.
    TPrintingServices& printing = Printing();
    SetPaperSizeServices(&printing);
    SetTablePrintServices(&printing);
    SetLayoutRecordServices(&printing);
    SetPlotPreviewServices(&printing);
}

void RemoveServices()
{
    SetMessageServices(nullptr);
    SetSystemModuleServices(nullptr);
    SetShellServices(nullptr);
    SetResultsShellServices(nullptr);
    SetTextServices(nullptr);
    SetPaperSizeServices(nullptr);
    SetTablePrintServices(nullptr);
    SetLayoutRecordServices(nullptr);
    SetPlotPreviewServices(nullptr);
}
