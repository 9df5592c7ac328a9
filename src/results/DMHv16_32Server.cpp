#include "results/DMHv16_32Server.h"

#include "catalogs/DMCatFlatStations.h"

#include <algorithm>

#include "drawing16/Config.h"
#include "results/ResultsShellServices.h"
#include "calc/ErrList16.h"
#include "catalog/DMCatProducers.h"
#include "datafw/CustomCat.h"
#include "catalog16/DKGrzPodl.h"
#include "catalog16/KatMat.h"
#include "catalog16/Warstwa.h"
#include "catalogs/CatBCMat.h"
#include "catalogs/CatUFRadiators.h"
#include "catalogs/DMCatBCMat.h"
#include "catalogs/DMCatUFRadiators.h"
#include "catalogs/FUFRadCalc.h"
#include "catalogs/CatDzt.h"
#include "catalogs/DMCatHotWaterTanks.h"
#include "catalogs/DMCatLowLossHeaders.h"
#include "catalogs/DMCatPipes.h"
#include "catalogs/DMCatPumpModules.h"
#include "catalogs/DMCatPumps.h"
#include "catalogs/DMCatRadiators.h"
#include "controls/GroupBtn16.h"
#include "datafw/JwDB.h"
#include "datafw/ViewFormat.h"
#include "foundation/FileRoutines.h"
#include "graph/DxfReader.h"
#include "foundation/MsgBox.h"
#include "foundation/Collections16.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream16.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "printing/ConfigLayout.h"
#include "printing/PrintData.h"
#include "printing/PrintPrev.h"
#include "printing/VectPlotData16.h"
#include "results/FPlotPrevHv.h"
#include "results/FPrintFormatHv.h"
#include "results/FPrintPrevHv.h"
#include "model/DMResAddMatItems.h"
#include "model/DMResEquipment.h"
#include "foundation/Object16To32Stream.h"
#include "model/ResultWindows.h"
#include "model/Wyniki.h"
#include "tables/Tab16.h"
#include "tables/Tab16Interface.h"
#include "foundation/TestSeam.h"

namespace {

// A test's export in place of the spreadsheet export form.
auto& Hv16ServerExportHandler() { return TestSeam().ExportTab16; }

enum : uint32_t {
    MsgNoPrinter = 2944,
    MsgEquipmentHeader = 83029,
    MsgHotWaterTankHeader = 83030,
    MsgGroupJobTitle = 83031,
    MsgDataCaption = 83032,
    MsgDataHint = 83033,
    MsgDataJobTitle = 83034,
    MsgResCaption = 83035,
    MsgResHint = 83036,
    MsgResJobTitle = 83037,
    MsgCurrentCaption = 83038,
    MsgCurrentHint = 83039,
    MsgCurrentJobTitle = 83040,
    MsgDwgRefused = 83041,
};

TTabData16Interface* NewTableSource(TComponent* owner, const char* name)
{
    auto* td = new TTabData16Interface(owner);
    td->SetName(name);
    return td;
}

TLinesPrintData* NewLinesPrint(TComponent* owner, const char* name, const std::string& header,
                               TLinesDataSource* lines, TPageLayOut* layout)
{
    auto* lpd = new TLinesPrintData(owner);
    lpd->SetName(name);
    lpd->SetHeader(header);
    lpd->SetLinesData(lines);
    lpd->SetPageLayOut(layout);
    lpd->ParentPageLayOut = true;
    return lpd;
}

std::string TableCaption(TResultWindow kind) { return ResultWindowInfo(kind).Caption; }

const char* const AddEquipmentTableName = "TD_AddEquipment16";
const char* const ErrorsPrintHeader = "Список ошибок";

// The parameters' page layout of result prints.
void ApplyParameterLayout(TPageLayOut& l)
{
    const TConfigLayout& c = Config().Layout;
    const TConfigPageLayout& p = c.PageLayout;
    ConfigPageToLayout(p, l);
    l.PrinterIndex = InstalledPrinterIndex(p.PrinterName);
    if (!c.PrintFont.Name.empty()) l.Font->SetName(c.PrintFont.Name);
    if (c.PrintFont.Size > 0) l.Font->SetSize(c.PrintFont.Size);
    l.Font->SetStyle(c.PrintFont.Style);
}

// A layout as a format dialog left it, back into the parameters' page. The printer goes by name;
// the default printer keeps a name the parameters hold of a printer not installed here.
void StoreLayoutPage(const TPageLayOut& l, TConfigPageLayout& p)
{
    LayoutToConfigPage(l, p);
    const std::string printer = InstalledPrinterName(l.PrinterIndex);
    if (!printer.empty())
        p.PrinterName = printer;
    else if (InstalledPrinterIndex(p.PrinterName) >= 0)
        p.PrinterName = " ";
}

void StoreParameterLayout(const TPageLayOut& l) { StoreLayoutPage(l, Config().Layout.PageLayout); }

// The parameters' plot layout on a plot data's layout: what the plot-format dialog sets. The
// preview's page numbers and breaks stay the preview's: the parameters' defaults hide them.
void ApplyParameterPictureLayout(const TConfigPictureLayout& p, TPictureLayOut& l)
{
    ConfigPageToLayout(p.Page, l);
    l.PrinterIndex = InstalledPrinterIndex(p.Page.PrinterName);
    l.StandardScale = p.StandardScale;
    if (p.Scale > 0) l.Scale = p.Scale;
    l.PlotWindow = p.PlotWindow != 0;
    l.PlotAll = !l.PlotWindow;
    l.SetColorMode(p.ColorMode);
}

void StoreParameterPictureLayout(const TPictureLayOut& l)
{
    TConfigPictureLayout& p = Config().Layout.PictureLayout;
    StoreLayoutPage(l, p.Page);
    p.StandardScale = l.StandardScale;
    p.Scale = l.Scale;
    p.PlotWindow = l.PlotWindow ? 1 : 0;
    p.ShowPageNumbers = l.ShowPageNumbers ? 1 : 0;
    p.ShowPagenation = l.ShowPagenation ? 1 : 0;
    p.ColorMode = l.GetColorMode();
}

} // namespace

TDM_Hv16_32Server::TDM_Hv16_32Server()
    : FComponents(std::make_unique<TComponent>(nullptr)),
      FTab16Excel(std::make_unique<TTabData16Interface>(nullptr)),
      FCurrentPicturePlotData(std::make_unique<TVectPicturesPlotData16>()),
      FAppliedPictureLayout(std::make_unique<TConfigPictureLayout>())
{
    TComponent* o = FComponents.get();
    TD_WOgol = NewTableSource(o, "TD_WOgol");
    TD_WPom = NewTableSource(o, "TD_WPom");
    TD_WPrz = NewTableSource(o, "TD_WPrz");
    TD_WGrz = NewTableSource(o, "TD_WGrz");
    TD_WDKGrzPodl = NewTableSource(o, "TD_WDKGrzPodl");
    TD_WGrzPodl = NewTableSource(o, "TD_WGrzPodl");
    TD_WInneOdb = NewTableSource(o, "TD_WInneOdb");
    TD_WPompy = NewTableSource(o, "TD_WPompy");
    TD_WObieg = NewTableSource(o, "TD_WObieg");
    TD_WNast = NewTableSource(o, "TD_WNast");
    TD_WMRur = NewTableSource(o, "TD_WMRur");
    TD_WMGrz = NewTableSource(o, "TD_WMGrz");
    TD_WMArm = NewTableSource(o, "TD_WMArm");

    PageLayOut = new TPageLayOut(o);
    PageLayOut->SetName("PageLayOut");
    using K = TResultWindow;
    LPD_WOgol = NewLinesPrint(o, "LPD_WOgol", TableCaption(K::General), TD_WOgol, PageLayOut);
    // The general results' own table header is not printed.
    LPD_WOgol->Showheader = false;
    LPD_WPom = NewLinesPrint(o, "LPD_WPom", TableCaption(K::Rooms), TD_WPom, PageLayOut);
    LPD_WPrz = NewLinesPrint(o, "LPD_WPrz", TableCaption(K::Pipes), TD_WPrz, PageLayOut);
    LPD_WGrz = NewLinesPrint(o, "LPD_WGrz", TableCaption(K::Radiators), TD_WGrz, PageLayOut);
    LPD_WDKGrzPodl =
        NewLinesPrint(o, "LPD_WDKGrzPodl", TableCaption(K::FloorConstructions), TD_WDKGrzPodl, PageLayOut);
    LPD_WGrzPodl = NewLinesPrint(o, "LPD_WGrzPodl", TableCaption(K::FloorHeating), TD_WGrzPodl, PageLayOut);
    LPD_WInneOdb = NewLinesPrint(o, "LPD_WInneOdb", TableCaption(K::OtherReceivers), TD_WInneOdb, PageLayOut);
    LPD_WPompy = NewLinesPrint(o, "LPD_WPompy", TableCaption(K::Pumps), TD_WPompy, PageLayOut);
    LPD_WObieg = NewLinesPrint(o, "LPD_WObieg", TableCaption(K::Circuits), TD_WObieg, PageLayOut);
    LPD_WNast = NewLinesPrint(o, "LPD_WNast", TableCaption(K::Presets), TD_WNast, PageLayOut);
    LPD_WMRur = NewLinesPrint(o, "LPD_WMRur", TableCaption(K::PipeMaterials), TD_WMRur, PageLayOut);
    LPD_WMGrz = NewLinesPrint(o, "LPD_WMGrz", TableCaption(K::RadiatorMaterials), TD_WMGrz, PageLayOut);
    LPD_WMArm = NewLinesPrint(o, "LPD_WMArm", TableCaption(K::FittingMaterials), TD_WMArm, PageLayOut);
    LPD_AddEquipment = NewLinesPrint(o, "LPD_AddEquipment", TableCaption(K::AddedMaterials),
                                     NewTableSource(o, "TD_AddEquipment"), PageLayOut);
    // The added equipment's table, filled by its module when the program has one.
    (new TTabData16(o))->SetName(AddEquipmentTableName);
    // The equipment tables are read through sources of their own, bound when a print is built.
    LPD_ResFlatStation = NewLinesPrint(o, "LPD_ResFlatStation", TableCaption(K::FlatStations),
                                       NewTableSource(o, "TD_ResFlatStation"), PageLayOut);
    LPD_ResHeatBuffer = NewLinesPrint(o, "LPD_ResHeatBuffer", TableCaption(K::HeatBuffers),
                                      NewTableSource(o, "TD_ResHeatBuffer"), PageLayOut);
    LPD_ResLowLossHeader = NewLinesPrint(o, "LPD_ResLowLossHeader", TableCaption(K::LowLossHeaders),
                                         NewTableSource(o, "TD_ResLowLossHeader"), PageLayOut);
    LPD_ResPumpModule = NewLinesPrint(o, "LPD_ResPumpModule", TableCaption(K::PumpModules),
                                      NewTableSource(o, "TD_ResPumpModule"), PageLayOut);
    LPD_ResEquipment = NewLinesPrint(o, "LPD_ResEquipment", LoadStr(MsgEquipmentHeader),
                                     NewTableSource(o, "TD_ResEquipment"), PageLayOut);
    LPD_HotWaterTank = NewLinesPrint(o, "LPD_HotWaterTank", LoadStr(MsgHotWaterTankHeader),
                                     NewTableSource(o, "TD_HotWaterTank"), PageLayOut);
    // The error list prints on the pages of the result print, its entries numbered and broken as
    // the error list window shows them.
    ErrListData16 = new TErrListData16(o);
    ErrListData16->SetName("ErrListData16");
    ELD_ErrList = new TErrListData16Interface(o);
    ELD_ErrList->SetName("ELD_ErrList");
    ELD_ErrList->ErrListData16 = ErrListData16;
    LPD_ErrList = NewLinesPrint(o, "LPD_ErrList", ErrorsPrintHeader, ELD_ErrList, PageLayOut);

    GroupPrintData = new TGroupPrintData(o);
    GroupPrintData->SetName("GroupPrintData");
    GroupPrintData->JobTitle = LoadStr(MsgGroupJobTitle);
    GroupPrintData->SetPageLayOut(new TPageLayOut(GroupPrintData));
    GroupPrintData->OnPrintFormat = [this](TPrintData*, TWinControl* Host, TWinControl*& Control) {
        Control = CreatePrintFormatPage(Host);
    };
    GroupPrintData->OnFormatChanged = [this](TObject*) {
        StoreParameterLayout(*GroupPrintData->GetPageLayOut());
        if (ProjectDocument) ProjectDocument->Modified = true;
        RefreshPrintPreview();
        if (FPrintPreview) FPrintPreview->BringToFront();
    };

    PicturesPlotData = new TVectPicturesPlotData16(o);
    PicturesPlotData->SetName("PicturesPlotData");
    PicturesPlotData->Caption = LoadStr(MsgDataCaption);
    PicturesPlotData->Hint = LoadStr(MsgDataHint);
    PicturesPlotData->JobTitle = LoadStr(MsgDataJobTitle);
    PicturesPlotRes = new TVectPicturesPlotData16(o);
    PicturesPlotRes->SetName("PicturesPlotRes");
    PicturesPlotRes->Caption = LoadStr(MsgResCaption);
    PicturesPlotRes->Hint = LoadStr(MsgResHint);
    PicturesPlotRes->JobTitle = LoadStr(MsgResJobTitle);
    PicturesPlotData->SetNextPicturePlotData(PicturesPlotRes);
    PicturesPlotData->OnFormatChanged = [this](TObject*) {
        KeepPlotLayout();
        if (ProjectDocument) ProjectDocument->Modified = true;
        RefreshPicturesPlot(false);
        if (FPlotPreview) FPlotPreview->BringToFront();
    };
    FCurrentPicturePlotData->Caption = LoadStr(MsgCurrentCaption);
    FCurrentPicturePlotData->Hint = LoadStr(MsgCurrentHint);
    FCurrentPicturePlotData->JobTitle = LoadStr(MsgCurrentJobTitle);
}

TDM_Hv16_32Server::~TDM_Hv16_32Server()
{
    // The group goes before its members; the plot data let their pictures go.
    GroupPrintData->ClearMembers();
    PicturesPlotData->Clear();
    PicturesPlotRes->Clear();
}

TDM_Hv16_32Server& DM_Hv16_32Server()
{
    static TDM_Hv16_32Server server;
    return server;
}


void TDM_Hv16_32Server::ExportTab16(bool Showheader, TTabData16* Data)
{
    if (!Data) return;
    FTab16Excel->SetTabData16(Data);
    FTab16Excel->SetShowheader(Showheader);
    try {
        if (Hv16ServerExportHandler()) Hv16ServerExportHandler()(Showheader, FTab16Excel.get());
        else FTab16Excel->ExportToExcel(Showheader ? 1 : 0, {});
    } catch (...) {
        FTab16Excel->SetTabData16(nullptr);
        throw;
    }
    FTab16Excel->SetTabData16(nullptr);
}

// ---------------------------------------------------------------- CAD images' drawings

TPictureObject3216::~TPictureObject3216() = default;

bool TDM_Hv16_32Server::HasPictureObject(const TPictureObject3216* object) const
{
    return object && std::any_of(FPictureObjects.begin(), FPictureObjects.end(),
                                 [object](const auto& p) { return p.get() == object; });
}

void TDM_Hv16_32Server::Remove(TPictureObject3216* object)
{
    auto it = std::find_if(FPictureObjects.begin(), FPictureObjects.end(),
                           [object](const auto& p) { return p.get() == object; });
    if (it != FPictureObjects.end()) FPictureObjects.erase(it);
}

bool TDM_Hv16_32Server::EditPicture16(v16::TVIPImage16& image)
{
    TPictureObject3216* object = image.PictureObject;
    if (!HasPictureObject(object)) return false;
    object->Properties = image;
    // A block that holds no drawing this program reads keeps its rendering as it is.
    if (object->Parsed && object->HasImage && !EditPictureObject3216(*object)) return false;
    if (!object->Metafile) return false;
    object->Metafile->SetEnhanced(false);
    image.SetMetafile(object->Metafile.get());
    static_cast<v16::TVIPImageProperties16&>(image) = object->Properties;
    return true;
}

bool TDM_Hv16_32Server::ReadBlock(TObjectStream16& s, int32_t length, v16::TVIPImage16& image)
{
    if (length < 0 || length > s.Remaining()) s.RaiseCorrupt();
    auto object = std::make_unique<TPictureObject3216>();
    object->Block.resize(static_cast<size_t>(length));
    if (length > 0) s.ReadBuffer(object->Block.data(), length);
    ParsePictureObject3216(*object);
    // The block's own properties need the newer engine's reader: the image's stand for them.
    object->Properties = image;
    if (image.Metafile) {
        object->Metafile = std::make_unique<TMetafile>();
        object->Metafile->Assign(*image.Metafile);
    }
    image.PictureObject = object.get();
    FPictureObjects.push_back(std::move(object));
    return true;
}

bool TDM_Hv16_32Server::WriteBlock(TObjectStream16& s, v16::TVIPImage16& image)
{
    TPictureObject3216* object = image.PictureObject;
    if (!HasPictureObject(object)) return false;
    object->Properties = image;
    if (!object->Block.empty()) s.WriteBuffer(object->Block.data(), static_cast<int32_t>(object->Block.size()));
    return true;
}

bool TDM_Hv16_32Server::Duplicate(const TPictureObject3216* object, TPictureObject3216*& copy)
{
    if (!object) return false;
    auto dup = std::make_unique<TPictureObject3216>();
    dup->Block = object->Block;
    ParsePictureObject3216(*dup);
    dup->Properties = object->Properties;
    if (object->Metafile) {
        dup->Metafile = std::make_unique<TMetafile>();
        dup->Metafile->Assign(*object->Metafile);
    }
    copy = dup.get();
    FPictureObjects.push_back(std::move(dup));
    return true;
}

bool TDM_Hv16_32Server::SavePictureAs(const std::string& FileName, const v16::TVIPImage16& Image, int32_t,
                                      bool Flag)
{
    TPictureObject3216* object = Image.PictureObject;
    if (!HasPictureObject(object)) return false;
    object->Properties = Image;
    if (!object->Parsed || object->DrawingFile.empty()) return false;
    // The kept drawing is written as it is: its kind must be the one the name asks for.
    if (!SameText(ExtractFileExt(FileName), ExtractFileExt(object->DrawingName))) return false;
    try {
        WriteFileAtomic(FileName,
                        std::string_view(reinterpret_cast<const char*>(object->DrawingFile.data()),
                                         object->DrawingFile.size()),
                        Flag ? BackupOptions(FileName) : TReplaceOptions{});
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool TDM_Hv16_32Server::ResaveDxf(const std::string& FileName)
{
    if (SameText(ExtractFileExt(FileName), ".dwg")) {
        ShowError(LoadStr(MsgDwgRefused));
        return false;
    }
    std::string data;
    if (!ReadFileBytes(FileName, data)) return false;
    try {
        // The drawing keeps its release: the writer puts back what the reader took in. A written
        // drawing that ends early is no drawing to keep.
        if (ReadDxf(std::vector<uint8_t>(data.begin(), data.end())).CutShort) return false;
        WriteFileAtomic(FileName, data);
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- catalog services

std::string TDM_Hv16_32Server::SelectRadiator(const std::string& Symbol)
{
    return DM_CatRadiators ? DM_CatRadiators->SelectRadiator(Symbol) : std::string();
}

std::string TDM_Hv16_32Server::SelectFitting(const std::string& Symbol, const TIntSet* Filter)
{
    std::string chosen;
    if (DM_CatDzt) DM_CatDzt->SelectFitting(Symbol, Filter, chosen);
    return chosen;
}

std::string TDM_Hv16_32Server::SelectPipe(const std::string& Symbol)
{
    return DM_CatPipes ? DM_CatPipes->SelectPipe(Symbol) : std::string();
}

void TDM_Hv16_32Server::ViewRadiatorCatalog(const std::string& Symbol)
{
    if (DM_CatRadiators) DM_CatRadiators->ViewCatalog(Symbol);
}

void TDM_Hv16_32Server::ViewFittingCatalog(const std::string& Symbol)
{
    std::string shown;
    if (DM_CatDzt) DM_CatDzt->ViewFitting(Symbol, shown);
}

void TDM_Hv16_32Server::ViewPipeCatalog(const std::string& Symbol)
{
    if (DM_CatPipes) DM_CatPipes->ViewPipe(Symbol);
}

void TDM_Hv16_32Server::ViewProducerCatalog(const std::string& Symbol, const TIntSet* Data)
{
    std::string shown;
    if (DM_CatProducers) DM_CatProducers->ViewProducer(Symbol, Data, shown);
}

bool TDM_Hv16_32Server::ShowRadiatorCatalogItem(const std::string& Symbol)
{
    return DM_CatRadiators && DM_CatRadiators->ShowRadiatorCard(0, Symbol);
}

bool TDM_Hv16_32Server::ShowFittingCatalogItem(const std::string& Symbol)
{
    return DM_CatDzt && DM_CatDzt->ShowFittingCard(Application ? Application->MainForm : nullptr, Symbol);
}

bool TDM_Hv16_32Server::ShowPipeCatalogItem(const std::string& Symbol)
{
    return DM_CatPipes && DM_CatPipes->ShowPipeCard(Application ? Application->MainForm : nullptr, Symbol);
}

bool TDM_Hv16_32Server::ShowProducerCatalogItem(const std::string& Symbol)
{
    return DM_CatProducers && DM_CatProducers->ShowProducer(Application ? Application->MainForm : nullptr, Symbol);
}

namespace {
template <class TModule>
void ViewEquipment(TModule* module, const std::string& Symbol, const TIntSet* Data)
{
    std::string shown;
    if (module) module->ViewCatItem(Symbol, Data, shown);
}
}  // namespace

void TDM_Hv16_32Server::ViewPumps(const std::string& Symbol, const TIntSet* Data)
{
    ViewEquipment(DM_CatPumps, Symbol, Data);
}

void TDM_Hv16_32Server::ViewPumpModules(const std::string& Symbol, const TIntSet* Data)
{
    ViewEquipment(DM_CatPumpModules, Symbol, Data);
}

void TDM_Hv16_32Server::ViewHeatBuffers(const std::string& Symbol, const TIntSet* Data)
{
    ViewEquipment(DM_CatHeatBuffers, Symbol, Data);
}

void TDM_Hv16_32Server::ViewHotWaterTanks(const std::string& Symbol, const TIntSet* Data)
{
    ViewEquipment(DM_CatHotWaterTanks, Symbol, Data);
}

void TDM_Hv16_32Server::ViewLowLossHeaders(const std::string& Symbol, const TIntSet* Data)
{
    ViewEquipment(DM_CatLowLossHeaders, Symbol, Data);
}

void TDM_Hv16_32Server::ViewFlatStations(const std::string& Symbol, const TIntSet* Data)
{
    ViewEquipment(DM_CatFlatStations, Symbol, Data);
}

namespace {

// The materials of a construction's layers, each once, in the older collection form; the
// materials stay the older catalogs'.
class TLayerMaterials16 : public TCollection16 {
public:
    explicit TLayerMaterials16(const TDKGrzPodl& Data) : TCollection16(8)
    {
        for (const TLinesColl16* layers : {Data.LayersAbove.get(), Data.LayersBelow.get()})
            for (int32_t i = 0; i < layers->GetCount(); ++i) {
                auto* layer = static_cast<TWarstwa*>(layers->At(i));
                if (!layer->Material) layer->HasMaterial();
                if (layer->Material && IndexOf(layer->Material) < 0) Insert(layer->Material);
            }
    }
    ~TLayerMaterials16() override { DeleteAll(); }

protected:
    void FreeItem(TObject*) override {}
};

}  // namespace

void TDM_Hv16_32Server::RunUFRadiatorPreCalc(TDKGrzPodl& Data)
{
    if (!DM_CatUFRadiators || !DM_CatBCMat || !DM_CatBCMatLam) return;
    // The stream must know the material and layer classes by their older codes.
    InitCatBCMatUnit();
    TObjectStream16 older;
    Data.Store(older);
    TLayerMaterials16(Data).Store(older);
    older.SetPosition(0);
    TObject16To32Stream s(older);
    auto item = std::make_unique<TCatUFRadiatorItem>(s, TLoad16{});
    TObjectCollection materials(s, TLoad16{});

    DM_CatBCMat->EnsureLoaded();
    TCustomCat& cat = *DM_CatBCMatLam->Cat;
    std::vector<TCatItem*> added;
    for (int32_t i = materials.Count() - 1; i >= 0; --i) {
        auto* material = dynamic_cast<TCatBCMatItem0*>(materials.At(i));
        if (!material || DM_CatBCMat->FindBySymbol(material->GetProdSymbol())) continue;
        materials.AtDelete(i);
        cat.AddItem(material, true);
        added.push_back(material);
    }
    TJwDBRecord* records[] = {DM_CatUFRadiators->R_CatItem, DM_CatUFRadiators->R_CalcRes};
    for (TJwDBRecord* r : records) r->PushLinkedObjectQuiet();
    const auto release = [&] {
        // The module's records go back to what they showed, and the layers let go of the
        // materials before these leave the catalog.
        for (TJwDBRecord* r : records) r->PopLinkedObjectQuiet();
        item.reset();
        for (TCatItem* material : added) cat.FreeItem(material);
    };
    try {
        item->SetCat(nullptr);
        item->RefreshDerivedData();
        TF_UFRadCalc form(nullptr, DM_CatUFRadiators);
        form.SetCaption("Предварительные расчеты подпольного отопительного прибора");
        form.SetItem(item.get());
        form.ShowModal();
    } catch (...) {
        release();
        throw;
    }
    release();
}

// ---------------------------------------------------------------- result prints

TPrintData* TDM_Hv16_32Server::ResultPrintSource(int Bit) const
{
    const std::array<TPrintData*, 16> sources{
        LPD_WOgol,         LPD_WPom,          LPD_WPrz,           LPD_WGrz,
        LPD_WDKGrzPodl,    LPD_WGrzPodl,      LPD_WInneOdb,       LPD_ResFlatStation,
        LPD_ResHeatBuffer, LPD_ResLowLossHeader, LPD_ResPumpModule, LPD_ResEquipment,
        LPD_WPompy,        LPD_WObieg,        LPD_WNast,          LPD_ErrList};
    return Bit >= 0 && Bit < 16 ? sources[static_cast<size_t>(Bit)] : nullptr;
}

namespace {

// A job names the project it prints, as the main window's caption does: "flat.grd - Итоги".
std::string ProjectJobTitle(uint32_t Id)
{
    const std::string title = LoadStr(Id);
    const std::string name = ExtractFileName(OpenProjectFileName());
    if (name.empty()) return title;
    return name + (title.starts_with(" ") ? "" : " ") + title;
}

}  // namespace

TPrintData* TDM_Hv16_32Server::MaterialsPrintSource(int Bit) const
{
    const std::array<TPrintData*, 4> sources{LPD_WMRur, LPD_WMGrz, LPD_WMArm, LPD_AddEquipment};
    return Bit >= 0 && Bit < 4 ? sources[static_cast<size_t>(Bit)] : nullptr;
}

void TDM_Hv16_32Server::BuildGroupPrint()
{
    GroupPrintData->ClearMembers();
    GroupPrintData->JobTitle = ProjectJobTitle(MsgGroupJobTitle);
    if (ResultsShellServices().LoadShownResults()) {
        ApplyParameterLayout(*GroupPrintData->GetPageLayOut());
        // The equipment modules make their tables when first asked for.
        const std::pair<TLinesPrintData*, TResEquipmentTables*> equipment[] = {
            {LPD_ResFlatStation, &DM_ResFlatStation.Tables()},     {LPD_ResHeatBuffer, &DM_ResHeatBuffer.Tables()},
            {LPD_ResLowLossHeader, &DM_ResLowLossHeader.Tables()}, {LPD_ResPumpModule, &DM_ResPumpModule.Tables()},
            {LPD_ResEquipment, &DM_ResEquipment.Tables()},         {LPD_HotWaterTank, &DM_ResHotWaterTank.Tables()}};
        for (const auto& [print, tables] : equipment)
            if (auto* td = dynamic_cast<TTabData16Interface*>(print->LinesSource)) td->SetTabData16(tables->TD_ResItems16);
        auto* added = dynamic_cast<TTabData16*>(FComponents->FindComponent(AddEquipmentTableName));
        if (added && DM_ResAddMatItems) DM_ResAddMatItems->BindTable16(*added);
        if (auto* td = dynamic_cast<TTabData16Interface*>(LPD_AddEquipment->LinesSource)) td->SetTabData16(added);
        const uint32_t tables = Config().Layout.PrintTables, materials = Config().Layout.PrintFurtherTables;
        for (int bit = 0; bit < 16; ++bit) {
            if (!(tables & (1u << bit))) continue;
            // The error list is read from the errors file of the project first.
            if (bit == 15) ErrListData16->SetFilename(ErrorsFileNameOf(OpenProjectFileName()));
            TPrintData* source = ResultPrintSource(bit);
            // The older tables' header lines are taken anew for each print.
            if (auto* lines = dynamic_cast<TLinesPrintData*>(source))
                if (auto* td = dynamic_cast<TTabData16Interface*>(lines->LinesSource)) {
                    TTabData16* older = td->GetTabData16();
                    td->SetTabData16(nullptr);
                    td->SetTabData16(older);
                }
            GroupPrintData->AddPrintData(source);
        }
        for (int bit = 0; bit < 4; ++bit)
            if (materials & (1u << bit)) GroupPrintData->AddPrintData(MaterialsPrintSource(bit));
    }
    GroupPrintData->UpdateVisibleMembers();
    GroupPrintData->SetPageLayOut(GroupPrintData->GetPageLayOut());
    GroupPrintData->Recount();
}

void TDM_Hv16_32Server::ShowPrintPreview()
{
    if (NoPrinter) {
        ShowErrorById(MsgNoPrinter);
        return;
    }
    BuildGroupPrint();
    if (!FPrintPreview) FPrintPreview = new TF_PrintPrevHv(Application->MainForm);
    try {
        FPrintPreview->PrintPrev->SetPrintData(GroupPrintData);
        FPrintPreview->UpdateMsgPanel();
    } catch (...) {
        GroupPrintData->GetPageLayOut()->Reset();
        throw;
    }
    FPrintPreview->Show();
    FPrintPreview->BringToFront();
}

void TDM_Hv16_32Server::RefreshPrintPreview()
{
    // The preview's refresh rebuilds the group print.
    if (FPrintPreview)
        FPrintPreview->RefreshPreview();
    else
        BuildGroupPrint();
}

void TDM_Hv16_32Server::PrintResults()
{
    RefreshPrintPreview();
    GroupPrintData->Print();
}

void TDM_Hv16_32Server::PrintFormat() { GroupPrintData->PrintFormat(); }

void TDM_Hv16_32Server::PrintPreviewClosed(TF_PrintPrevHv* Window)
{
    if (FPrintPreview == Window) FPrintPreview = nullptr;
}

TCustomForm* TDM_Hv16_32Server::CreatePrintFormatPage(TWinControl* Host)
{
    auto* page = new TF_PrintFormatHv(Host);
    page->SetParent(Host);
    page->SetAlign(alClient);
    page->CBGr_Wyniki->SetValue(Config().Layout.PrintTables & 0xFFFF);
    page->CBGr_Materialy->SetValue(Config().Layout.PrintFurtherTables & 0xF);
    page->Show();
    return page;
}

// ---------------------------------------------------------------- plots

namespace {
bool HoldsObjects(const TVectPicture16& p) { return !p.IsEmpty(); }
}  // namespace

void TDM_Hv16_32Server::RebuildPlotData()
{
    // The parameters' plot layout, as read from the parameters or a project file, for both.
    if (Config().Layout.PictureLayout != *FAppliedPictureLayout) {
        *FAppliedPictureLayout = Config().Layout.PictureLayout;
        for (TVectPicturesPlotData16* data : {PicturesPlotData, PicturesPlotRes})
            ApplyParameterPictureLayout(*FAppliedPictureLayout, *data->GetPictureLayOut());
    }
    const int32_t current = PicturesPlotData->GetPictureIndex();
    PicturesPlotData->JobTitle = ProjectJobTitle(MsgDataJobTitle);
    PicturesPlotRes->JobTitle = ProjectJobTitle(MsgResJobTitle);
    PicturesPlotData->Clear();
    if (ProjectDocument) {
        for (int i = 0; i < ProjectDocument->PictureCount(); ++i)
            if (HoldsObjects(*ProjectDocument->Picture(i))) PicturesPlotData->AddPicture(ProjectDocument->Picture(i));
        if (PicturesPlotData->GetPictureCount() == 0 && ProjectDocument->CurrentPicture)
            PicturesPlotData->AddPicture(ProjectDocument->CurrentPicture);
    }
    const bool results = ResultsShellServices().LoadShownResults();
    PicturesPlotRes->Clear();
    if (results && Wyniki)
        for (auto& p : Wyniki->Pictures)
            if (HoldsObjects(*p)) PicturesPlotRes->AddPicture(p.get());
    if (current < PicturesPlotData->GetPictureCount()) PicturesPlotData->SetPictureIndex(current);
}

void TDM_Hv16_32Server::RefreshPicturesPlot(bool RefreshPreview)
{
    RebuildPlotData();
    if (RefreshPreview && FPlotPreview) FPlotPreview->RefreshPreview();
}

void TDM_Hv16_32Server::RepaintPlotPreview()
{
    if (FPlotPreview) FPlotPreview->PlotPrev->PictureChanged();
}

void TDM_Hv16_32Server::ReleaseResultPictures()
{
    PicturesPlotRes->Clear();
    if (FPlotPreview) FPlotPreview->RefreshPreview();
}

void TDM_Hv16_32Server::ShowPlotPreview()
{
    if (NoPrinter) {
        ShowErrorById(MsgNoPrinter);
        return;
    }
    ResultsShellServices().LoadShownResults();
    RebuildPlotData();
    if (!FPlotPreview) FPlotPreview = new TF_PlotPrevHv(Application->MainForm);
    try {
        FPlotPreview->SetPlotData(PicturesPlotData);
    } catch (...) {
        PicturesPlotData->ResetPictureLayOut();
        throw;
    }
    FPlotPreview->Show();
    FPlotPreview->BringToFront();
}

void TDM_Hv16_32Server::KeepPlotLayout()
{
    // The choice is the parameters' from now on, and the result drawings' too.
    const TPictureLayOut& chosen = *PicturesPlotData->GetPictureLayOut();
    StoreParameterPictureLayout(chosen);
    *FAppliedPictureLayout = Config().Layout.PictureLayout;
    PicturesPlotRes->GetPictureLayOut()->Assign(chosen);
}

void TDM_Hv16_32Server::PlotPictures()
{
    TCustomForm* window = FPlotPreview;
    const TWindowState state = window ? window->GetWindowState() : wsNormal;
    if (window) window->SetWindowState(wsMinimized);
    try {
        RebuildPlotData();
        PicturesPlotData->Plot();
    } catch (...) {
        if (window) window->SetWindowState(state);
        throw;
    }
    // A paper or its turn chosen with the plot dialog's printer set-up is kept as the format's.
    const TPictureLayOut& plotted = *PicturesPlotData->GetPictureLayOut();
    const TConfigPageLayout& kept = FAppliedPictureLayout->Page;
    if (plotted.Orientation != kept.Orientation || plotted.PaperSize != kept.PaperSize) KeepPlotLayout();
    if (window) window->SetWindowState(state);
}

void TDM_Hv16_32Server::PlotPreviewClosed(TF_PlotPrevHv* Window)
{
    if (FPlotPreview == Window) FPlotPreview = nullptr;
}
