#include "app/Services.h"

#include "app/DMAction.h"
#include "app/FDRozwin.h"
#include "app/FDogol.h"
#include "app/FRRozwin.h"
#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "calc/ErrList.h"
#include "calc/ErrorListPullDown.h"
#include "catalog/CatServices.h"
#include "catalog/ItemChecks.h"
#include "catalogs/DMCatPipes.h"
#include "datafw/CustomCat.h"
#include "datafw/DMSystem.h"
#include "datafw/Units.h"
#include "foundation/MsgBox.h"
#include "graph/DMGraph.h"
#include "graph/FCatBlockItem.h"
#include "graph/MsgBoxExt.h"
#include "model/ShellServices.h"
#include "model/Units.h"
#include "printing/DMPrinting.h"
#include "printing/PrintingServices.h"
#include "results/ResultsShellServices.h"
#include "results/ResultsUnit.h"
#include "tables/FSortFormat.h"

namespace {

// The shell's answers. Those that only a window can give go to the window while it is open: the
// data and results drawings windows register themselves as F_DaneRozw and F_WynikiRozw.
class TShell : public TShellDocumentForms,
               public TBlockFormServices,
               public TMessageServices,
               public TSystemModuleServices,
               public TResultsShellServices {
public:
    // --- the block item form
    std::vector<TComponent*> BlockFormActionSources() override
    {
        if (TComponent* actions = ShellActionModule()) return {actions};
        return {};
    }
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

// Never freed, as the answers of the other folders: the program's last objects may still ask.
template <class T>
T& Answers()
{
    static T& answers = *new T;
    return answers;
}

}  // namespace

TComponent*& ShellActionModule()
{
    static TComponent* actions = nullptr;
    return actions;
}

void InstallServices()
{
    // The shell's own: the message window first of all.
    TShell& shell = Answers<TShell>();
    SetMessageServices(&shell);
    SetSystemModuleServices(&shell);
    SetShellServices(&shell);
    SetResultsShellServices(&shell);
    SetBlockFormServices(&shell);
    // The data framework's.
    SetTextServices(&DatafwServices());
    // The tables' sort and column form for the record views.
    SetSortFormatServices(&SortFormatForms());
    // The catalog units' windows and producers module, and the errors module's item checks.
    SetCatalogServices(&CatalogUnitServices());
    SetItemChecks(&ErrorsItemChecks());
    // The drawing module's.
    TGraphServices& graph = GraphServices();
    SetBlockItemHost(&graph);
    SetItemReferenceServices(&graph);
    // The pipes catalog chooses the older catalogs' pipes.
    SetPipeChooserServices(&PipesCatalogServices());
    // The printing module's. A project file carries the parameters' layout section, whose page
    // and plot layouts are the print layouts' records.
    TPrintingServices& printing = Answers<TPrintingServices>();
    SetPaperSizeServices(&printing);
    SetTablePrintServices(&printing);
    SetLayoutRecordServices(&printing);
    SetPlotPreviewServices(&printing);
    // The model's.
    TModelServices& model = ModelServices();
    SetFloorConstructionServices(&model);
    SetCopyServices(&model);
    // The 16/32 server's.
    TResultsServices& results = ResultsServices();
    SetPictureObjectKeeper16(&results);
    SetTab16ExportServices(&results);
    SetFloorPreCalcServices(&results);
}
