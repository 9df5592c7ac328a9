/*
 * Keeps the catalog of spline curves and lends them to the flat stations, which look a curve up by
 * symbol through the FindSimultaneityCurve callback. The catalog items own the curves; the
 * stations and the points module behind the table and chart borrow them. Loading, releasing and
 * destroying therefore detach the curves while the items still exist, and a load attaches the new
 * ones at its end. gCurvesAttachedFrom records which module serves the stations, so that one
 * module does not withdraw the curves of another.
 */
#include "catalogs/CatCubicSplines.h"

#include "catalog/CatItemPages.h"
#include "datafw/CatLookUp.h"
#include "datafw/CatManagerDlg.h"
#include "datafw/CustomCat.h"
#include "catalog/StartUpModule.h"
#include "catalogs/DMCatDnConnData.h"
#include "catalogs/DMDatXYPoints.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBCheck.h"
#include "datafw/JwDBEdit.h"
#include "datafw/JwDBLabels.h"
#include "datafw/LookUp.h"
#include "datafw/LookUpGroup.h"
#include "foundation/FileVerInfo.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "tables/Tab.h"
#include "tables/TabRecord.h"

namespace {

// Counts the Init calls: the first does the work and the last matching Done drops the signature,
// so two Init calls need two Done calls.
int gCatCubicSplinesInits = 0;
std::unique_ptr<TFileVerInfo> gCatCubicSplinesSignature;
// The module whose curves the flat stations hold.
TDM_CatCubicSplines* gCurvesAttachedFrom = nullptr;
TStartUpModule<TDM_CatCubicSplines> StartUpCatCubicSplines;

}  // namespace

TDM_CatCubicSplines* DM_CatCubicSplines = nullptr;

void CreateCubicSplinesDataModule()
{
    // Loading hands the curves to the flat stations at once.
    StartUpCatCubicSplines.Create(InitCatCubicSplinesUnit,
                                  [](TDM_CatCubicSplines& m) { m.LoadCatalogs(1, false, false, false); });
}

void FreeCubicSplinesDataModule() { StartUpCatCubicSplines.Free(DoneCatCubicSplinesUnit); }

TCatCubicSplineItem::TCatCubicSplineItem() : FCurve(std::make_unique<TCubicSplineInterpolationEngine>()) {}

TCatCubicSplineItem::TCatCubicSplineItem(TObjectStream& S)
    : TSDPPicBloCatItem(S), FCurve(std::make_unique<TCubicSplineInterpolationEngine>(S))
{
}

TCatCubicSplineItem::~TCatCubicSplineItem() = default;

void TCatCubicSplineItem::Store(TObjectStream& S)
{
    TSDPPicBloCatItem::Store(S);
    // The curve's record directly follows the base record because the stream constructor reads
    // them in that order.
    FCurve->Store(S);
}

void TCatCubicSplineItem::GetCopy(TStreamableObject*& Target) const
{
    // Made before the base call so that the target has a curve to fill; a target of another class
    // raises before anything is copied.
    if (!Target) Target = new TCatCubicSplineItem;
    auto* t = dynamic_cast<TCatCubicSplineItem*>(Target);
    if (!t) throw EObjectStream("Class mismatch.");
    TSDPPicBloCatItem::GetCopy(Target);
    // GetCopy takes a raw pointer by reference, which a unique_ptr cannot supply, so a local one
    // leads it to the engine the target already owns.
    TStreamableObject* curve = t->FCurve.get();
    FCurve->GetCopy(curve);
}

bool TCatCubicSplineItem::IsEmpty() const { return TSDPPicBloCatItem::IsEmpty() && FCurve->IsEmpty(); }

TDM_CatCubicSplines::TDM_CatCubicSplines(TComponent* AOwner) : TDM_CustomDatCat(AOwner)
{
    // A module may be built before the start-up initialisation has run; without this call the item
    // class would be unregistered and GetFileVerInfo would return null.
    if (!CubicSplinesFileVerInfo()) InitCatCubicSplinesUnit();
    SetName("DM_CatCubicSplines");
    FileName = "Katalog_Krzywych_Sklejanych.spl";
    Cat->Caption = "Katalog krzywych sklejanych";
    Cat->DefaultExt = "spl";
    Cat->Filter = "Wszystkie pliki (*.*)|*.*|Krzywe sklejane (*.spl)|*.spl";
    Cat->NewItemClass = [] { return static_cast<TCatItem*>(new TCatCubicSplineItem); };
    CatManDlg->SetCaption("Elementy XXX");
    // Must exist before items are selected or released, since CurveItemSelChange and ReleaseItems
    // call SetEngine on it without a null check.
    DM_DatXYSplinePoints = new TDM_DatXYSplinePoints(this);
    LUp_Types = new TLookUp(this);
    LUp_Types->SetName("LUp_Types");
    Cat->ItemsTypeLookUp = IndCat->ItemsTypeLookUp = LUp_Types;
    SLUp_Standard = new TSubLookUp(this);
    SLUp_Standard->SetName("SLUp_Standard");
    SLUp_Standard->SetLookUp(LUp_Types);
    CatLUp_Standard = NewCatLookUp("CatLUp_Standard", SLUp_Standard);
    // Both catalogs share the handler, so a selection in either one moves the points table and
    // chart to its curve.
    for (TCustomCat* c : {static_cast<TCustomCat*>(Cat), static_cast<TCustomCat*>(IndCat)})
        c->OnItemSelChange = [this](TObject* Sender, TCatItem* Item, bool Take) { CurveItemSelChange(Sender, Item, Take); };
    DataModuleCreate();
    DM_CatCubicSplines = this;
}

TDM_CatCubicSplines::~TDM_CatCubicSplines()
{
    // Read before DetachCurves resets gCurvesAttachedFrom. If a later module never loaded its
    // catalog, the start-up module is still the attached one, this is false and the stations keep
    // their curves.
    const bool attached = gCurvesAttachedFrom == this;
    DetachCurves();
    // The curves on show belong to the items.
    DM_DatXYSplinePoints->SetEngine(nullptr);
    if (DM_CatCubicSplines == this) DM_CatCubicSplines = StartUpCatCubicSplines.After(this);
    // The start-up catalog's curves serve the flat stations again.
    if (attached && DM_CatCubicSplines) DM_CatCubicSplines->AttachCurves();
}

TFileVerInfo* TDM_CatCubicSplines::GetFileVerInfo() { return CubicSplinesFileVerInfo(); }

void TDM_CatCubicSplines::CheckItemData(TCatItem* Item) { CheckCatItemFields(*this, Item, 221); }

void TDM_CatCubicSplines::ReleaseItems(bool RefreshLookUps)
{
    // Both borrowers let go before the base call releases the items. The stations are not attached
    // again here; the next load does that.
    DetachCurves();
    DM_DatXYSplinePoints->SetEngine(nullptr);
    TDM_CustomDatCat::ReleaseItems(RefreshLookUps);
}

void TDM_CatCubicSplines::LoadCatalogs(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures)
{
    // When another module serves the stations this does nothing, and AttachCurves below takes over
    // from it. If the base load raises, this module's curves stay detached.
    DetachCurves();
    TDM_CustomDatCat::LoadCatalogs(SortMode, WithDocuments, WithBlocks, WithPictures);
    AttachCurves();
}

void TDM_CatCubicSplines::LoadFullCatalog(uint8_t SortMode, bool WithDocuments, bool WithBlocks, bool WithPictures)
{
    DetachCurves();
    TDM_CustomDatCat::LoadFullCatalog(SortMode, WithDocuments, WithBlocks, WithPictures);
    AttachCurves();
}

TCatCubicSplineItem* TDM_CatCubicSplines::FindCurve(const std::string& Symbol)
{
    TCatItem* item = nullptr;
    if (!FindCatItem(Symbol, item)) return nullptr;
    // An unknown symbol, an item of another class and a curve without a computed spline all come
    // back as null, so one test covers them.
    auto* curve = dynamic_cast<TCatCubicSplineItem*>(item);
    return curve && curve->Curve().Computed ? curve : nullptr;
}

void TDM_CatCubicSplines::AttachCurves()
{
    // Made first, so that its creation does not look the curves up a second time.
    TFlatStationTables& stations = FlatStationTables();
    // The callback captures this module, so it has to be replaced or cleared before the module
    // goes; the destructor sees to that through DetachCurves.
    FindSimultaneityCurve = [this](const std::string& Symbol) -> const TSimultaneityCurve* { return FindCurve(Symbol); };
    gCurvesAttachedFrom = this;
    stations.DataModuleCreate(FindSimultaneityCurve);
}

void TDM_CatCubicSplines::DetachCurves()
{
    if (gCurvesAttachedFrom != this) return;
    gCurvesAttachedFrom = nullptr;
    FindSimultaneityCurve = nullptr;
    // Run again with the empty callback so that the stations let go of the curves while their
    // items still exist.
    FlatStationTables().DataModuleCreate(FindSimultaneityCurve);
}

void TDM_CatCubicSplines::CurveItemSelChange(TObject* Sender, TCatItem* NewItem, bool GetDataFromItem)
{
    // No selection or an item of another class gives null here, which takes the previous curve off
    // the table and chart.
    auto* curve = dynamic_cast<TCatCubicSplineItem*>(NewItem);
    DM_DatXYSplinePoints->SetEngine(curve ? &curve->Curve() : nullptr);
    CatItemSelChange(Sender, NewItem, GetDataFromItem);
}

TCustomCatItemForm0* TDM_CatCubicSplines::CreateItemForm(TCatItem* Item, TComponent* Owner, TCustomCatItemForm0*,
                                                         TCatDisplayMode)
{
    return dynamic_cast<TCatCubicSplineItem*>(Item) ? new TF_CatCubicSplineItem(Owner, this) : nullptr;
}

// --- the item form

TF_CatCubicSplineItem::TF_CatCubicSplineItem(TComponent* AOwner, TDM_CatCubicSplines* Module)
    : TF_CustomSDPCatItem(AOwner, Module->Cat)
{
    SetName("F_CatCubicSplineItem");
    Tag = TCatCubicSplineItem::GetRegistrationCode();
    SetClientSize(717, 420);
    BindCatalogFields(*Module, "Widoczny", "Predefiniowany", "Na zamówienie", "Wycofany z produkcji");
    L_Points = NewItemFormControl<TLabel>(this, "L_Points", 4, 130, 100, 16);
    L_Points->SetCaption("Punkty");
    Tab1 = NewItemFormControl<TTab>(this, "Tab1", 4, 148, 220, 268);
    // The table and the chart below work on the same points module, so both follow the curve
    // chosen in CurveItemSelChange.
    Tab1->SetTabData(Module->DM_DatXYSplinePoints->TD_R_XYPoints);
    P_DatXYSplinePoints = NewItemFormControl<TPanel>(this, "P_DatXYSplinePoints", 230, 130, 483, 286);
    ChartForm = new TF_DatXYSplinePoints(this, Module->DM_DatXYSplinePoints);
    // The chart is a form of its own; it gets the panel as parent before Show so that it appears
    // inside the item form.
    ChartForm->SetParent(P_DatXYSplinePoints);
    ChartForm->SetAlign(alClient);
    ChartForm->Show();
    FormCreate();
}

void InitCatCubicSplinesUnit()
{
    if (gCatCubicSplinesInits++ > 0) return;
    RegisterStreamClass<TCatCubicSplineItem>();
    gCatCubicSplinesSignature = std::make_unique<TFileVerInfo>(true, "VORCDSPL1.61", "VORCDSPL1.60");
}

void DoneCatCubicSplinesUnit()
{
    // An extra call at zero returns before the decrement, so the count cannot go negative.
    if (gCatCubicSplinesInits == 0 || --gCatCubicSplinesInits > 0) return;
    gCatCubicSplinesSignature.reset();
}

TFileVerInfo* CubicSplinesFileVerInfo() { return gCatCubicSplinesSignature.get(); }
