/*
 * Keeps a table of X/Y points, turns it into a cubic spline and draws both on a chart. The plain
 * module owns the points and shows them through one record whose fields read and write the linked
 * point. The spline module makes X and Y editable and, on a change or a deleted row, passes the
 * complete points to its engine, computes the curve and redraws. The pump module adds the captions
 * and units of flow and head. The chart form lends its two series to a module while it lives, and
 * the module does the drawing.
 */
#include "catalogs/DMDatXYPoints.h"

#include <algorithm>
#include <cmath>

#include "catalog/StartUpModule.h"
#include "catalogs/NRSplineInterpolation.h"
#include "controls/JwChart.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBNumeric.h"
#include "datafw/JwDBString.h"
#include "tables/TabRecord.h"

TDM_DatXYPumpSplinePoints* DM_DatXYPumpSplinePoints = nullptr;

namespace {
TStartUpModule<TDM_DatXYPumpSplinePoints> StartUpXYPumpSplinePoints;
// The body is empty; Create and Free above and below both pass this same function to the start-up
// object.
void XYPointsUnit() {}
}  // namespace

void CreateXYPumpSplinePointsDataModule()
{
    StartUpXYPumpSplinePoints.Create(XYPointsUnit, [](TDM_DatXYPumpSplinePoints&) {});
}

void FreeXYPumpSplinePointsDataModule() { StartUpXYPumpSplinePoints.Free(XYPointsUnit); }

namespace {

// Gives nil for no field, no record, no linked object or an object of another class, so the field
// handlers need just one test.
TXYPoint* XYPointOf(TCustomJwField* Field)
{
    TObject* o = Field && Field->GetRecord() ? Field->GetRecord()->GetLinkedObject() : nullptr;
    return dynamic_cast<TXYPoint*>(o);
}

// Builds the X and the Y field alike; the member pointer, such as &TXYPoint::X, selects the
// number. The handlers find the point through the sender, so the field follows the record's link.
// Without a linked point the value reads as EmptyReal and a typed value is dropped.
TEventFloatField* XYPointReal(TJwDBRecord* Record, const char* Name, const char* Caption, const char* Hint,
                              double TXYPoint::*Member)
{
    auto* f = new TEventFloatField(Record);
    f->SetName(Name);
    f->SetCaption(Caption);
    f->SetHint(Hint);
    f->SetRecord(Record);
    f->SetNumFp(4);
    f->OnGetValue = [Member](TCustomJwField* Sender, double& Value) {
        const TXYPoint* p = XYPointOf(Sender);
        Value = p ? p->*Member : EmptyReal;
    };
    f->OnSetValue = [Member](TCustomJwField* Sender, double Value) {
        if (TXYPoint* p = XYPointOf(Sender)) p->*Member = Value;
    };
    return f;
}

// A half-filled row stays in the table but is kept out of the spline.
bool XYPointComplete(const TXYPoint& P) { return P.X != EmptyReal && P.Y != EmptyReal; }

}  // namespace

bool TXYPoint::IsEmpty() const
{
    // A label of spaces alone counts as empty, but a single coordinate is enough to make the point
    // not empty.
    return TLinesItem::IsEmpty() && X == EmptyReal && Y == EmptyReal && XYLabel.find_first_not_of(' ') == std::string::npos;
}

// --- plain point tables

TDM_DatXYPoints::TDM_DatXYPoints(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("DM_DatXYPoints");
    R_XYPoint = new TJwDBRecord(this);
    R_XYPoint->SetName("R_XYPoint");
    PF_X = XYPointReal(R_XYPoint, "PF_X", "X", "Wartość X", &TXYPoint::X);
    PF_Y = XYPointReal(R_XYPoint, "PF_Y", "Y", "Wartość Y", &TXYPoint::Y);
    // The read-only state of PF_X also locks the table, since InsertRow tests it. The spline
    // module lifts it.
    PF_X->SetReadOnly(true);
    PF_Y->SetReadOnly(true);
    auto* label = new TEventStringField(R_XYPoint);
    label->SetName("PF_XYLabel");
    label->SetCaption("Etykieta");
    label->SetRecord(R_XYPoint);
    label->OnGetText = [](TCustomJwField* Sender, std::string& Text, bool, bool& UseDefault) {
        const TXYPoint* p = XYPointOf(Sender);
        Text = p ? p->XYLabel : std::string();
        UseDefault = false;
    };
    label->OnSetText = [](TCustomJwField* Sender, const std::string& Text, bool& UseDefault) {
        if (TXYPoint* p = XYPointOf(Sender)) p->XYLabel = Text;
        UseDefault = false;
    };
    PF_XYLabel = label;
    for (TCustomJwField* f : {PF_X, PF_Y, PF_XYLabel}) {
        const int32_t width = f == PF_XYLabel ? 16 : 10;
        f->SetDisplayLength(width);
        f->SetTabDisplayLength(width);
    }

    TD_R_XYPoints = new TDBTabData(this);
    TD_R_XYPoints->SetName("TD_R_XYPoints");
    TD_R_XYPoints->SetJwDBRecord(R_XYPoint);
    TD_R_XYPoints->OnGetCount = [this](TObject*, int32_t& Count) { Count = PointCount(); };
    TD_R_XYPoints->OnGetRecordLinkedObject = [this](TObject*, int32_t Row, TObject*& Object) { Object = Point(Row); };
    TD_R_XYPoints->OnInsRow = [this](TObject*, int32_t Row, bool& IsOk) { InsertRow(Row, IsOk); };
    TD_R_XYPoints->OnDelRow = [this](TObject*, int32_t Row, bool& IsOk) { DeleteRow(Row, IsOk); };
}

TDM_DatXYPoints::~TDM_DatXYPoints()
{
    // The record points at an object owned by Points, so the link has to go before the points are
    // freed.
    R_XYPoint->LinkObjectQuiet(nullptr);
    Points.clear();
}

// With Refresh false the table is not told of the change; SetEngine uses this to refill the points
// first and refresh once.
void TDM_DatXYPoints::ClearPoints(bool Refresh)
{
    R_XYPoint->LinkObjectQuiet(nullptr);
    Points.clear();
    if (Refresh) TD_R_XYPoints->DataChanged();
}

TXYPoint* TDM_DatXYPoints::Point(int32_t Row) const
{
    return Row >= 0 && Row < PointCount() ? Points[static_cast<size_t>(Row)].get() : nullptr;
}

// Orders by X and then by Y: (1, 5) comes before (2, 0) but after (1, 3). Zero means that both
// coordinates are equal; the label plays no part.
int32_t TDM_DatXYPoints::ComparePoints(const TXYPoint& A, const TXYPoint& B)
{
    if (A.X != B.X) return A.X < B.X ? -1 : 1;
    if (A.Y != B.Y) return A.Y < B.Y ? -1 : 1;
    return 0;
}

void TDM_DatXYPoints::InsertRow(int32_t Row, bool& IsOk)
{
    IsOk = !PF_X->GetReadOnly();
    if (!IsOk) return;
    // A row outside the table is moved to its nearest end: with three points, row 7 inserts at 3
    // and row -1 at 0.
    const auto at = std::clamp<int32_t>(Row, 0, PointCount());
    Points.insert(Points.begin() + at, std::make_unique<TXYPoint>());
}

void TDM_DatXYPoints::DeleteRow(int32_t Row, bool& IsOk)
{
    IsOk = Row >= 0 && Row < PointCount();
    if (!IsOk) return;
    // Erasing frees the point, so a record still linked to it would be left with a dangling
    // pointer. A link to another point is kept.
    if (R_XYPoint->GetLinkedObject() == Point(Row)) R_XYPoint->LinkObjectQuiet(nullptr);
    Points.erase(Points.begin() + Row);
}

// --- point tables of a spline

TDM_DatXYSplinePoints::TDM_DatXYSplinePoints(TComponent* AOwner) : TDM_DatXYPoints(AOwner)
{
    SetName("DM_DatXYSplinePoints");
    for (TCustomJwField* f : {PF_X, PF_Y}) {
        f->SetReadOnly(false);
        // Each change of a coordinate rebuilds the whole spline and redraws; the label has no such
        // handler, as the curve does not depend on it.
        f->OnChange = [this](TCustomJwField*) { RebuildSpline(); };
    }
}

TDM_DatXYSplinePoints::~TDM_DatXYSplinePoints() = default;

// Without an engine set, the module makes its own and fills it from the current points. FEngine
// must be assigned before RebuildSpline is called, because RebuildSpline calls back here while it
// is nil and the two would recurse without end.
TCubicSplineInterpolationEngine* TDM_DatXYSplinePoints::GetEngine()
{
    if (!FEngine) {
        if (!FOwnEngine) FOwnEngine = std::make_unique<TCubicSplineInterpolationEngine>();
        FEngine = FOwnEngine.get();
        RebuildSpline();
    }
    return FEngine;
}

// Shows the points of another engine, replacing the rows. The module does not own a passed engine,
// which has to live as long as it is set here. Nil switches to the module's own engine, emptied
// first; passing the current engine again changes nothing.
void TDM_DatXYSplinePoints::SetEngine(TCubicSplineInterpolationEngine* Engine)
{
    if (Engine && Engine == FEngine) return;
    if (!Engine) {
        if (!FOwnEngine) FOwnEngine = std::make_unique<TCubicSplineInterpolationEngine>();
        FOwnEngine->Clear();
        Engine = FOwnEngine.get();
    }
    FEngine = Engine;
    ClearPoints(false);
    // The rows are added directly, not through the fields, so no OnChange fires and the engine is
    // not rebuilt while it is being read.
    for (int32_t i = 0; i < Engine->Capacity; ++i)
        Points.push_back(std::make_unique<TXYPoint>(Engine->X[static_cast<size_t>(i)], Engine->Y[static_cast<size_t>(i)]));
    TD_R_XYPoints->DataChanged();
    if (PointCount() > 0) TD_R_XYPoints->GotoCell(0, true, false);
    RedrawChart();
}

void TDM_DatXYSplinePoints::RebuildSpline()
{
    TCubicSplineInterpolationEngine* engine = FEngine;
    // GetEngine does the rebuild itself when it creates the engine, so there is nothing left to do
    // after it.
    if (!engine) {
        GetEngine();
        return;
    }
    // Init needs the number of points in advance, hence two passes with the same test. Of five
    // rows with one lacking Y, Init gets 4 and four points are added, in row order.
    const auto count = std::count_if(Points.begin(), Points.end(), [](const auto& p) { return XYPointComplete(*p); });
    engine->Init(static_cast<int32_t>(count));
    for (const auto& p : Points)
        if (XYPointComplete(*p)) engine->AddPoint(p->X, p->Y);
    // Both ends are natural, which means a second derivative of zero there.
    engine->Compute(SplineNaturalEnd, SplineNaturalEnd);
    RedrawChart();
}

void TDM_DatXYSplinePoints::DeleteRow(int32_t Row, bool& IsOk)
{
    TDM_DatXYPoints::DeleteRow(Row, IsOk);
    // A refused deletion leaves the points as they were, so the curve is rebuilt just after a real
    // one.
    if (IsOk) RebuildSpline();
}

// Either series may be missing. The points are drawn even if the spline could not be computed,
// while the line needs a computed engine and is otherwise left cleared.
void TDM_DatXYSplinePoints::RedrawChart()
{
    TCubicSplineInterpolationEngine* engine = FEngine;
    if (PointSeries) {
        PointSeries->Clear();
        if (engine)
            for (int32_t i = 0; i < engine->PointCount; ++i)
                PointSeries->AddXY(engine->X[static_cast<size_t>(i)], engine->Y[static_cast<size_t>(i)]);
    }
    if (!LineSeries) return;
    LineSeries->Clear();
    if (!engine || !engine->Computed) return;
    const TChart* chart = LineSeries->GetParentChart();
    // One step for about five pixels of chart width: 400 pixels give 80 steps and so 81 samples.
    // Without a chart the width is 0, and the minimum of 1 avoids dividing by zero and draws just
    // the two ends.
    const int32_t a = std::max<int32_t>(1, static_cast<int32_t>(std::nearbyint((chart ? chart->GetWidth() : 0) / 5.0)));
    for (int32_t d = 0; d <= a; ++d) {
        const double x = engine->MinX + d * (engine->MaxX - engine->MinX) / a;
        const double y = engine->Evaluate(x);
        // Where the engine gives no value the sample is left out, so EmptyReal never reaches the
        // chart as a height.
        if (y != EmptyReal) LineSeries->AddXY(x, y);
    }
}

// --- pump curves

TDM_DatXYPumpSplinePoints::TDM_DatXYPumpSplinePoints(TComponent* AOwner) : TDM_DatXYSplinePoints(AOwner)
{
    SetName("DM_DatXYPumpSplinePoints");
    PF_X->SetCaption("Q");
    PF_X->SetHint("Przepływ, [%U].");
    PF_X->SetUnits("m!+3!=/h");
    PF_Y->SetCaption("H");
    PF_Y->SetHint("Wysokość podnoszenia, [%U].");
    PF_Y->SetUnits("m");
    // The cast holds because XYPointReal created the field as a TEventFloatField; heads are shown
    // with three decimals instead of four.
    static_cast<TEventFloatField*>(PF_Y)->SetNumFp(3);
    PF_XYLabel->SetVisible(false);
    PF_XYLabel->SetColumnVisible(false);
    TD_R_XYPoints->SetShowUnits(true);
    DM_DatXYPumpSplinePoints = this;
}

TDM_DatXYPumpSplinePoints::~TDM_DatXYPumpSplinePoints()
{
    // Only the module that is current hands the global on, to the one the start-up object names as
    // following it. Destroying any other leaves the pointer alone.
    if (DM_DatXYPumpSplinePoints == this) DM_DatXYPumpSplinePoints = StartUpXYPumpSplinePoints.After(this);
}

// --- the chart form

TF_DatXYSplinePoints::TF_DatXYSplinePoints(TComponent* AOwner, TDM_DatXYSplinePoints* Module)
    : TForm(AOwner), FModule(Module)
{
    SetName("F_DatXYSplinePoints");
    SetBorderStyle(bsNone);
    Chart = new TJwChart(this);
    Chart->SetName("Chart");
    Chart->SetParent(this);
    Chart->SetAlign(alClient);
    PointsSeries = new TPointSeries(this);
    PointsSeries->SetName("PointsSeries");
    PointsSeries->PointerStyle = psCircle;
    PointsSeries->SetParentChart(Chart);
    SplineSeries = new TLineSeries(this);
    SplineSeries->SetName("SplineSeries");
    SplineSeries->SetParentChart(Chart);
    FormCreate();
}

// The module must stop using the series before the base destructor frees them as the form's
// components.
TF_DatXYSplinePoints::~TF_DatXYSplinePoints() { FormDestroy(); }

void TF_DatXYSplinePoints::FormCreate()
{
    if (!FModule) return;
    // The previous series are remembered so that a form opened over another can give the module
    // back to it. Without a module the chart stays empty.
    FSavedPointSeries = FModule->PointSeries;
    FSavedLineSeries = FModule->LineSeries;
    FModule->PointSeries = PointsSeries;
    FModule->LineSeries = SplineSeries;
    FModule->RedrawChart();
}

void TF_DatXYSplinePoints::FormDestroy()
{
    if (!FModule) return;
    // A form opened later may have put its own series in place; restoring over them would cut that
    // form off, so each series is replaced only while it is still this form's. The module has to
    // outlive the form.
    if (FModule->PointSeries == PointsSeries) FModule->PointSeries = FSavedPointSeries;
    if (FModule->LineSeries == SplineSeries) FModule->LineSeries = FSavedLineSeries;
}
