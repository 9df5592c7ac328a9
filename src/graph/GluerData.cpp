/*
 * Joins several scanned raster sheets into one picture. Sheets are kept as catalog items, placed
 * as copies on a pictures layer, and moved, turned or scaled by numbered commands that often need
 * a segment drawn on a separate commands layer. StartCommand sets the command, the drawing asks
 * GetNewGraphObject for the segment, and ExecuteCommand shifts everything to the origin, runs the
 * command on all placed sheets and, on success, lets EndCommand clean up. The glued sheets are the
 * members of one result group, which starts with the first sheet placed and grows with each
 * gluing.
 */
#include "graph/GluerData.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "datafw/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/MsgBox.h"
#include "foundation/NumUtils.h"
#include "foundation/TextToValue.h"
#include "foundation/Settings.h"
#include "graph/DrawWnd.h"
#include "graph/DrawWndConfig.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/GluerSheets.h"
#include "graph/GroupObject.h"
#include "graph/Layer.h"
#include "graph/PicCommandObject.h"
#include "graph/PicManData.h"
#include "graph/ToolCursors.h"
#include "graph/Units.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysUtils.h"

namespace {

TDM_GraphPicturesGluer* GluerModule = nullptr;

// The extension is compared in upper case, so "scan.jpg" passes, while a name without an extension
// does not.
bool IsRasterExtension(const std::string& Name)
{
    static const char* const exts[] = {".BMP", ".ICO", ".TIF", ".TIFF", ".JPG", ".JPEG", ".GIF", ".PNG"};
    const std::string e = UpperCase(ExtractFileExt(Name));
    return std::any_of(std::begin(exts), std::end(exts), [&](const char* x) { return e == x; });
}

double Degrees(double Radians) { return Radians * 180 / std::numbers::pi; }

// Both ends are ordered first, so a sheet whose DX or DY is negative is tested correctly too.
// Points on the border count as inside.
bool Contains(const TPictureObject* P, TPoint Q)
{
    const int32_t l = std::min(P->X, FarEnd(P->X, P->DX)), r = std::max(P->X, FarEnd(P->X, P->DX));
    const int32_t t = std::min(P->Y, FarEnd(P->Y, P->DY)), b = std::max(P->Y, FarEnd(P->Y, P->DY));
    return Q.X >= l && Q.X <= r && Q.Y >= t && Q.Y <= b;
}

void SetSelMode(uint8_t Mode)
{
    if (GlobalDrawConfig) GlobalDrawConfig->SetSelMode(Mode);
}

}  // namespace

TDM_GraphPicturesGluer* DM_GraphPicturesGluer()
{
    // Made on first use and shared from then on. FreeGluerModules sets the pointer back to null,
    // so a later call builds a fresh module.
    if (!GluerModule) GluerModule = new TDM_GraphPicturesGluer(nullptr);
    return GluerModule;
}

void FreeGluerModules()
{
    delete GluerModule;
    GluerModule = nullptr;
}

TDM_GraphPicturesGluer::TDM_GraphPicturesGluer(TComponent* AOwner) : TComponent(AOwner)
{
    CatPictures = new TCat(this);
    CatPictures->SetName("CatPictures");
    CatPictures->DefaultExt = "sbl";
    CatPictures->Filter = "Wszystkie pliki (*.*)|*.*|Bloki systemowe (*.sbl)|*.sbl";
    CatPictures->SQLTableName = "catdztpic";
    CatPictures->AllowDuplicates = false;
    CatPictures->AllowEmptySymbols = true;
    VectPicture = new TVectPicture(this);
    VectPicture->SetUndoEnabled(false);
    VectPicture->SetRedoEnabled(false);
    VectPicture->SetStoreViews(false);
    VectPicture->OnGetNewGraphObject = [this](TVectPicture* Sender, int32_t Mode, int32_t X, int32_t Y,
                                              TLayer*& Layer, TGraphObject*& Object, bool& Extended, int32_t Typ) {
        GetNewGraphObject(Sender, Mode, X, Y, Layer, Object, Extended, Typ);
    };
    DrawWndConfig = new TDrawWndConfig(this);
    DrawWndConfig->SetScale(80);
    DrawWndConfig->SetGrid(10);
    DrawWndConfig->SetSnap(5);
    DrawWndConfig->SetShowGrid(false);
    DrawWndConfig->SnapOn = false;
    DrawWndConfig->SetHRulerVisible(true);
    DrawWndConfig->SetVRulerVisible(true);
    // Comes last, because it works on the catalog and the drawing made above and creates the two
    // layers that the other methods use without a null check.
    Reset();
}

TDM_GraphPicturesGluer::~TDM_GraphPicturesGluer()
{
    // The placed sheets go with the drawing before their items.
    Selection.clear();
    VectPicture->ClearAllObjects();
    CatPictures->FreeItems();
}

void TDM_GraphPicturesGluer::SetListBox(TCustomListBox* Box)
{
    ListBox = Box;
    // The flag is static, so it switches the state frames for all sheets at once; a null box turns
    // them off.
    TPictureForGlueObject::StateFrames = Box != nullptr;
}

void TDM_GraphPicturesGluer::ListChanged()
{
    if (OnListChange) OnListChange(this);
    if (ListBox) ListBox->Invalidate();
}

void TDM_GraphPicturesGluer::Reset()
{
    DM_GraphPictureManager()->ResetCommandPar();
    // The selection holds plain pointers to sheets of the drawing, so it is emptied before they
    // are deleted.
    Selection.clear();
    CurrentCommand = 0;
    VectPicture->ClearAllObjects();
    // The old layers go here, so both layer pointers must be set anew before anything else uses
    // them.
    VectPicture->ClearLayers(true);
    PicturesLayer = new TLayer();
    PicturesLayer->SetName(LoadStr(2283));
    VectPicture->AddLayer(PicturesLayer);
    CommandsLayer = new TLayer();
    CommandsLayer->SetName(LoadStr(2282));
    VectPicture->AddLayer(CommandsLayer);
    VectPicture->SetCurLayer(PicturesLayer);
    // Items nothing refers to any more go; a sheet placed elsewhere would keep its item.
    for (int32_t i = CatPictures->GetCount() - 1; i >= 0; --i) {
        auto* item = dynamic_cast<TCatPictureForGlueBlockItem*>(CatPictures->GetItem(i));
        if (item && !item->Placed) CatPictures->FreeItem(item);
    }
    ListChanged();
}

int32_t TDM_GraphPicturesGluer::SheetCount() const { return CatPictures->GetCount(); }

TCatPictureForGlueBlockItem* TDM_GraphPicturesGluer::Sheet(int32_t Index) const
{
    if (Index < 0 || Index >= CatPictures->GetCount()) return nullptr;
    return dynamic_cast<TCatPictureForGlueBlockItem*>(CatPictures->GetItem(Index));
}

// Makes two pictures from one source: the full sheet, from which PlaceSheet later takes its
// copies, and a reduced preview in a small drawing of its own for the list. The item takes both
// over, and the catalog takes the item. A picture that is not raster is refused before anything is
// made.
bool TDM_GraphPicturesGluer::AddPicture(const TPictureObject& Picture, const std::string& Symbol)
{
    if (!Picture.IsRasterImage()) return false;
    auto sheet = std::make_unique<TPictureForGlueObject>(0, 0, Picture.DX, Picture.DY);
    sheet->SetGraphic(Picture.GetGraphic());
    sheet->DX = Picture.DX;
    sheet->DY = Picture.DY;
    sheet->SetRipPaintMode(3);
    sheet->RecalcLine();
    // The list shows a reduced copy.
    auto preview = std::make_unique<TPictureObject>(0, 0, Picture.DX, Picture.DY);
    preview->SetGraphic(Picture.GetGraphic());
    preview->RasterizeIfLarger(10000, 200, false);
    auto* item = new TCatPictureForGlueBlockItem(std::move(sheet), Symbol);
    auto drawing = std::make_unique<TVectPicture>();
    drawing->EnsureDefaultLayer();
    // The layer becomes the owner of the preview, hence the release.
    drawing->GetDefaultLayer()->Add(preview.release());
    item->OwnPicture(std::move(drawing));
    CatPictures->AddItem(item, false);
    ListChanged();
    return true;
}

bool TDM_GraphPicturesGluer::AddPictureFile(const std::string& FileName, const std::string& Symbol)
{
    if (!IsRasterExtension(FileName)) {
        ShowErrorFmtById(109101, {FileName});
        return false;
    }
    try {
        TRIPImage image;
        image.LoadFromFile(FileName);
        // The sheet gets one drawing unit per pixel, so an image of 2000 by 3000 pixels starts
        // with DX 2000 and DY 3000.
        TPictureObject loaded(0, 0, image.GetWidth(), image.GetHeight());
        loaded.SetGraphic(&image);
        return AddPicture(loaded, Symbol);
    } catch (const Exception& e) {
        ::ShowError(e.Message);
    }
    return false;
}

void TDM_GraphPicturesGluer::OpenFiles()
{
    std::string folder = SettingsReadString("Path", "Picture", 2, "");
    // Without a stored folder the dialog starts where the last picture file was.
    if (folder.empty()) folder = ExtractFilePath(LastPictureFile);
    std::string file = IncludeTrailingPathDelimiter(folder);
    TStringList files;
    if (!SelectPictureOpenFiles(file, files)) return;
    {
        TWaitCursor wait;
        // The symbols count from 1 on each call, in the order of the chosen files.
        for (int32_t i = 0; i < files.Count(); ++i) AddPictureFile(files.Get(i), IntToStr(i + 1));
        if (files.Count() > 0) SettingsWriteString(ExtractFilePath(files.Get(0)), "Path", "Picture", 2);
    }
    ListChanged();
}

bool TDM_GraphPicturesGluer::AddFromClipboard()
{
    TPictureObject pasted(0, 0, 10, 10);
    if (!pasted.PasteFromClipboard(3)) return false;
    // Pasted content that is a graphic but not raster is turned into raster first, since
    // AddPicture would refuse it.
    if (!pasted.IsRasterImage() && pasted.GetGraphic()) pasted.SetRasterFrom(*pasted.GetGraphic());
    const std::string base = LoadStr(3059) + " ";
    std::string symbol = base + "1";
    // Looks for the first free number: if the symbols ending in 1 and 2 are taken, the loop stops
    // with the one ending in 3.
    for (int32_t n = 2; CatPictures->FindBySymbol(symbol, false); ++n) symbol = base + IntToStr(n);
    return AddPicture(pasted, symbol);
}

std::vector<TPictureForGlueObject*> TDM_GraphPicturesGluer::PlacedSheets() const
{
    std::vector<TPictureForGlueObject*> out;
    for (int32_t i = 0; i < PicturesLayer->Count(); ++i)
        if (auto* p = dynamic_cast<TPictureForGlueObject*>(PicturesLayer->Object(i))) out.push_back(p);
    return out;
}

// Returns a copy of the pointers, which lets ClearCommands delete segments from the layer while it
// walks the result.
std::vector<TPicManCommandObject*> TDM_GraphPicturesGluer::CommandSegments() const
{
    std::vector<TPicManCommandObject*> out;
    for (int32_t i = 0; i < CommandsLayer->Count(); ++i)
        if (auto* c = dynamic_cast<TPicManCommandObject*>(CommandsLayer->Object(i))) out.push_back(c);
    return out;
}

// Creates the group when there is none yet, so callers can use the result without a null check.
TGroupObject* TDM_GraphPicturesGluer::ResultGroup()
{
    TLayer* groups = VectPicture->GetGroupsLayer();
    if (groups->Count() > 0)
        if (auto* g = dynamic_cast<TGroupObject*>(groups->Object(0))) return g;
    auto* g = new TGroupObject();
    groups->Add(g);
    return g;
}

void TDM_GraphPicturesGluer::ZoomToExtent()
{
    for (TObject* w : VectPicture->Windows())
        if (auto* d = dynamic_cast<TDrawWnd*>(w)) d->RefreshView(0.02);
    VectPicture->RepaintWindows();
}

void TDM_GraphPicturesGluer::PlaceSheet(TCatPictureForGlueBlockItem* Item)
{
    // State 0 is an item that is not placed. A placed sheet has state 1 while it waits for gluing
    // and state 2 once it is glued.
    if (!Item || Item->GlueState() != 0 || !Item->GluePicture()) return;
    const bool empty = PlacedSheets().empty();
    // Taken before the new sheet is added, so it covers the earlier content alone. With a right
    // edge at 2000 the next sheet starts at X 2500, level with the top of the others.
    const TRect extent = VectPicture->GetExtent(false);
    TGraphObject* copy = nullptr;
    Item->GluePicture()->CopyTo(nullptr, nullptr, copy);
    auto* placed = dynamic_cast<TPictureForGlueObject*>(copy);
    if (!placed) {
        delete copy;
        return;
    }
    placed->Item = Item;
    placed->X = empty ? 0 : extent.Right + 500;
    placed->Y = empty ? 0 : extent.Top;
    placed->RecalcLine();
    if (!PicturesLayer->Add(placed)) {
        delete placed;
        return;
    }
    // Sheet and item now point to each other; UnGlue has to undo this link.
    Item->Placed = placed;
    TGroupObject* group = ResultGroup();
    // The first sheet becomes the fixed base of the result. Later ones stay outside the group
    // until Glue joins them.
    if (group->Members().empty()) group->AddMember(placed);
    ZoomToExtent();
    ListChanged();
}

void TDM_GraphPicturesGluer::UnGlue(TCatPictureForGlueBlockItem* Item)
{
    if (!Item || !Item->Placed || !PicturesLayer->Contains(Item->Placed)) return;
    if (ConfirmById(2270) != mbrYes) return;
    // The turn and scale gathered so far belong to the placed copy, so the item returns to its
    // initial values.
    Item->Rotation = 0;
    Item->ScaleX = Item->ScaleY = 1;
    TPictureForGlueObject* placed = Item->Placed;
    // Removed from the selection before the object is deleted, or the selection would keep a
    // dangling pointer.
    std::erase(Selection, placed);
    VectPicture->DeleteObject(placed);
    Item->Placed = nullptr;
    const auto left = PlacedSheets();
    // If the base itself was taken away and one sheet is left, that sheet becomes the new base.
    // Otherwise no sheet would count as glued and CanDrawGlueLines could not become true.
    if (left.size() == 1 && !left.front()->GetGroup()) ResultGroup()->AddMember(left.front());
    VectPicture->RepaintWindows();
    ListChanged();
}

// Keep 0 deletes all segments; any other value spares the segments with that command code.
void TDM_GraphPicturesGluer::ClearCommands(uint8_t Keep)
{
    for (TPicManCommandObject* c : CommandSegments())
        if (Keep == 0 || c->CommandCode != Keep) VectPicture->DeleteObject(c);
}

void TDM_GraphPicturesGluer::StartCommand(uint8_t Code)
{
    // Codes 11 and 12 are the two lines of one gluing, so starting one keeps the segment of the
    // other. Starting 12 again replaces just the earlier 12, and all other commands begin with an
    // empty layer.
    ClearCommands(Code == 11 ? 12 : Code == 12 ? 11 : 0);
    SetSelMode(SegmentMode);
    CurrentCommand = Code;
    if (GlobalDrawConfig) GlobalDrawConfig->HostCommandCode = Code;
    VectPicture->RepaintWindows();
}

void TDM_GraphPicturesGluer::CancelCommand()
{
    ClearCommands(0);
    CurrentCommand = 0;
    SetSelMode(SelectMode);
    VectPicture->RepaintWindows();
}

void TDM_GraphPicturesGluer::GetNewGraphObject(TVectPicture*, int32_t Mode, int32_t X, int32_t Y, TLayer*& Layer,
                                               TGraphObject*& Object, bool& ExtendedDraw, int32_t)
{
    // A null object tells that this command draws no segment. That holds outside segment mode,
    // with no command, and for codes 5 to 10, which work on whole sheets.
    Layer = nullptr;
    Object = nullptr;
    // Crop keeps its action but has nothing to cut here.
    if (Mode != SegmentMode || CurrentCommand == 0 || CurrentCommand == 5 || (CurrentCommand >= 6 && CurrentCommand <= 10))
        return;
    ClearCommands(CurrentCommand == 11 ? 12 : CurrentCommand == 12 ? 11 : 0);
    // Starts with both ends at the point pressed and carries the command code, by which
    // ClearCommands later tells the segments apart.
    Object = new TPicManCommandObject(X, Y, X, Y, CurrentCommand);
    Layer = CommandsLayer;
    ExtendedDraw = true;
    // Back to selection as soon as the segment exists, so each StartCommand yields one segment.
    if (GlobalDrawConfig) GlobalDrawConfig->SelMode = SelectMode;
}

// Moves the top left corner of all placed sheets to the origin and the segments by the same
// amount, so their relation is kept. With sheets starting at X 300 and 800 and a segment at 350,
// they end at 0, 500 and 50. All placed sheets then form the working selection.
void TDM_GraphPicturesGluer::PrepareWorkingSet()
{
    const auto sheets = PlacedSheets();
    TRect e{0, 0, 0, 0};
    bool first = true;
    for (TPictureForGlueObject* s : sheets) {
        const int32_t l = std::min(s->X, FarEnd(s->X, s->DX)), t = std::min(s->Y, FarEnd(s->Y, s->DY));
        if (first || l < e.Left) e.Left = l;
        if (first || t < e.Top) e.Top = t;
        first = false;
    }
    for (TPictureForGlueObject* s : sheets) {
        s->X -= e.Left;
        s->Y -= e.Top;
        s->RecalcLine();
    }
    for (TPicManCommandObject* c : CommandSegments()) {
        c->X -= e.Left;
        c->Y -= e.Top;
        c->RecalcLine();
    }
    Selection = sheets;
}

TPoint TDM_GraphPicturesGluer::SelectionCentre() const
{
    int32_t l = 2147483647, t = 2147483647, r = -2147483647, b = -2147483647;
    for (TPictureForGlueObject* s : Selection) {
        l = std::min({l, s->X, FarEnd(s->X, s->DX)});
        r = std::max({r, s->X, FarEnd(s->X, s->DX)});
        t = std::min({t, s->Y, FarEnd(s->Y, s->DY)});
        b = std::max({b, s->Y, FarEnd(s->Y, s->DY)});
    }
    // The sum is taken in 64 bits, because two large coordinates could overflow 32. With an empty
    // selection the two start values cancel out and the centre is 0, 0.
    return {static_cast<int32_t>((int64_t{l} + r) / 2), static_cast<int32_t>((int64_t{t} + b) / 2)};
}

TRect TDM_GraphPicturesGluer::GluedExtent() const
{
    // Without placed sheets the answer is this one-unit rectangle, so the extent is not empty.
    TRect e{0, 0, 1, 1};
    bool first = true;
    for (TPictureForGlueObject* s : PlacedSheets()) {
        const TRect r{std::min(s->X, FarEnd(s->X, s->DX)), std::min(s->Y, FarEnd(s->Y, s->DY)),
                      std::max(s->X, FarEnd(s->X, s->DX)), std::max(s->Y, FarEnd(s->Y, s->DY))};
        if (first) e = r;
        else e = TRect{std::min(e.Left, r.Left), std::min(e.Top, r.Top), std::max(e.Right, r.Right),
                       std::max(e.Bottom, r.Bottom)};
        first = false;
    }
    return e;
}

// Scales all sheets so that the drawn segment gets the size typed in. Only the segment's extent
// along the chosen axis counts, and its position does not matter.
bool TDM_GraphPicturesGluer::ScaleSheets(bool Width, TPicManCommandObject* Segment)
{
    TDM_GraphPictureManager* pm = DM_GraphPictureManager();
    const double value = Width ? pm->HDim : pm->VDim;
    if (!TDM_GraphPictureManager::DimValid(value, true)) return false;
    const double d = std::fabs(double(Width ? Segment->DX : Segment->DY));
    if (d <= 1) {
        ShowErrorById(Width ? 2287 : 2288);
        return false;
    }
    if (Selection.empty()) return false;
    const TPictureForGlueObject* firstSheet = Selection.front();
    // A segment shorter than a fifth of the first sheet measures poorly, so the user is asked: for
    // a width of 3000 this happens below 600.
    if (d < 0.2 * std::fabs(double(Width ? firstSheet->DX : firstSheet->DY)) &&
        ConfirmById(Width ? 2285 : 2286) != mbrYes)
        return false;
    // The typed value counts in hundreds of drawing units. A value of 50 for a segment of 2500
    // units gives 50 / 2500 * 100 = 2, so a sheet 3000 wide becomes 6000.
    const double factor = value / d * 100;
    const TPoint c = SelectionCentre();
    for (TPictureForGlueObject* s : Selection) {
        const double w = s->DX, h = s->DY;
        const double nw = (Width || pm->ScaleProp) ? RoundRealToInt(w * factor) : w;
        const double nh = (!Width || pm->ScaleProp) ? RoundRealToInt(h * factor) : h;
        // A sheet that would outgrow the drawing area is reported and keeps its size, while the
        // loop goes on with the others.
        if (std::fabs(nw) > DrawAreaLimit || std::fabs(nh) > DrawAreaLimit) {
            ShowErrorFmtById(2289, {DrawAreaLimit / 100, DrawAreaLimit / 100});
            continue;
        }
        // All sheets are scaled about the common centre and not each about its own, so joined
        // sheets stay together. The other axis follows only with proportional scaling.
        if (Width || pm->ScaleProp) s->ScaleWidthBy(c.X, nw / w);
        if (!Width || pm->ScaleProp) s->ScaleHeightBy(c.Y, nh / h);
    }
    return true;
}

bool TDM_GraphPicturesGluer::AlignSheets(bool Horizontal, TPicManCommandObject* Segment)
{
    if (Selection.empty()) return false;
    const double dx = Segment->DX, dy = Segment->DY;
    const double L = std::sqrt(dx * dx + dy * dy);
    if (L < 2) {
        ShowErrorById(Horizontal ? 2278 : 2279);
        return false;
    }
    const TPictureForGlueObject* firstSheet = Selection.front();
    if (L < 0.2 * std::fabs(double(Horizontal ? firstSheet->DX : firstSheet->DY)) &&
        ConfirmById(Horizontal ? 2280 : 2281) != mbrYes)
        return false;
    const double a = TDM_GraphPictureManager::AlignAngle(Horizontal, dx, dy);
    // One angle about the start of the segment for all sheets, so they turn as one picture.
    for (TPictureForGlueObject* s : Selection) s->TurnAbout(Segment->X, Segment->Y, a);
    return true;
}

// Joins a waiting sheet to the glued ones by one or two lines, each linking a point on the moving
// sheet to its match on the fixed part. One line gives a shift; a second one adds a turn and a
// scale.
bool TDM_GraphPicturesGluer::Glue()
{
    const auto segs = CommandSegments();
    if (segs.empty()) return false;
    struct TSeg {
        TPoint S, E;
    };
    std::vector<TSeg> s;
    for (size_t i = 0; i < segs.size() && i < 2; ++i)
        s.push_back({{segs[i]->X, segs[i]->Y}, {segs[i]->GetEndX(), segs[i]->GetEndY()}});
    TPictureForGlueObject* moving = nullptr;
    // Either end of the first line may lie on the waiting sheet. If several waiting sheets fit,
    // the last one in layer order is taken.
    for (TPictureForGlueObject* p : PlacedSheets())
        if (p->GlueState() == 1 && (Contains(p, s[0].S) || Contains(p, s[0].E))) moving = p;
    if (!moving) {
        ShowErrorById(2269);
        return false;
    }
    // The end lies on the moving sheet, the start on the glued ones.
    for (TSeg& g : s)
        if (!Contains(moving, g.E)) std::swap(g.S, g.E);
    // The shift brings the end of the first line onto its start. With a start at (100, 100) and an
    // end at (600, 100) the sheet moves by (-500, 0).
    const int32_t mx = s[0].S.X - s[0].E.X, my = s[0].S.Y - s[0].E.Y;
    moving->X += mx;
    moving->Y += my;
    moving->RecalcLine();
    if (s.size() == 2) {
        // The second end moved along with the sheet, so it gets the same shift. S1 stays fixed
        // from here on, and the sheet must be turned and stretched until E2 meets S2.
        const TPoint S1 = s[0].S, S2 = s[1].S, E2{s[1].E.X + mx, s[1].E.Y + my};
        const double ux = S2.X - S1.X, uy = S2.Y - S1.Y, vx = E2.X - S1.X, vy = E2.Y - S1.Y;
        const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
        double alpha = 0;
        // Rounding can push the quotient just past 1, where acos has no result, hence the clamp.
        if (lu > 0 && lv > 0) alpha = Degrees(std::acos(std::clamp((ux * vx + uy * vy) / (lu * lv), -1.0, 1.0)));
        const double c = double(S2.X - E2.X) * (S1.Y - E2.Y) - double(S2.Y - E2.Y) * (S1.X - E2.X);
        // The arc cosine gives 0 to 180 without a direction, so the sign of the cross product
        // chooses it. For S1 (100, 100), S2 (100, 300) and E2 (200, 100), alpha is 90 and c is
        // 20000, so the turn is 90; with c not positive it is 360 - alpha.
        const double turn = c > 0 ? alpha : 360 - alpha;
        moving->TurnAbout(S1.X, S1.Y, turn);
        if (lv > 0) {
            // The same ratio on both axes keeps the proportions: distances of 200 on the fixed
            // part and 100 on the sheet scale it by 2.
            moving->ScaleWidthBy(S1.X, lu / lv);
            moving->ScaleHeightBy(S1.Y, lu / lv);
        }
    }
    ResultGroup()->AddMember(moving);
    ListChanged();
    return true;
}

// Runs after a successful command only. A refused one keeps its segments and its code, so the user
// can correct the value and execute again.
void TDM_GraphPicturesGluer::EndCommand()
{
    ClearCommands(0);
    SetSelMode(SelectMode);
    for (TPictureForGlueObject* s : Selection)
        if (s->Item) s->Item->Rebuild();
    if (TGroupObject* g = ResultGroup()) g->RecalcBounds();
    CurrentCommand = 0;
    ZoomToExtent();
    ListChanged();
}

bool TDM_GraphPicturesGluer::ExecuteCommand()
{
    // Must come before the segments and the centre are read, because it shifts the coordinates and
    // fills the selection.
    PrepareWorkingSet();
    const auto segs = CommandSegments();
    TPicManCommandObject* seg = segs.empty() ? nullptr : segs.front();
    TDM_GraphPictureManager* pm = DM_GraphPictureManager();
    const TPoint c = SelectionCentre();
    bool ran = false;
    switch (CurrentCommand) {
    case 1:
    case 2:
        // Without a segment there is nothing to measure, and the command simply ends as done. The
        // align commands below need one and fail without it.
        ran = !seg || ScaleSheets(CurrentCommand == 1, seg);
        break;
    case 3:
    case 4:
        ran = seg && AlignSheets(CurrentCommand == 3, seg);
        break;
    case 6:
    case 7:
        for (TPictureForGlueObject* s : Selection) {
            // A factor of -1 mirrors about the common centre, 6 along the height and 7 along the
            // width.
            if (CurrentCommand == 6) s->ScaleHeightBy(c.Y, -1);
            else s->ScaleWidthBy(c.X, -1);
        }
        ran = true;
        break;
    case 8:
        if (TDM_GraphPictureManager::AngleValid(pm->Angle, true)) {
            for (TPictureForGlueObject* s : Selection) s->TurnAbout(c.X, c.Y, pm->Angle);
            ran = true;
        }
        break;
    case 9:
    case 10:
        for (TPictureForGlueObject* s : Selection) s->TurnAbout(c.X, c.Y, CurrentCommand == 9 ? -90 : 90);
        ran = true;
        break;
    case 11:
    case 12:
        ran = Glue();
        break;
    default: break;
    }
    if (ran) EndCommand();
    return ran;
}

// For commands that need no drawn segment, such as the mirrors and quarter turns.
bool TDM_GraphPicturesGluer::RunImmediate(uint8_t Code)
{
    CurrentCommand = Code;
    return ExecuteCommand();
}

void TDM_GraphPicturesGluer::ShowSheet(int32_t Index, TDrawWnd* Window)
{
    TCatPictureForGlueBlockItem* item = Sheet(Index);
    if (!item || !item->Placed) return;
    VectPicture->ClearSelection(nullptr, true);
    VectPicture->SelectObject(item->Placed, false);
    if (Window) Window->ShowObject(item->Placed, false);
}

bool TDM_GraphPicturesGluer::CanDrawGlueLines() const
{
    bool waiting = false, glued = false;
    for (TPictureForGlueObject* p : PlacedSheets()) {
        waiting = waiting || p->GlueState() == 1;
        glued = glued || p->GlueState() == 2;
    }
    // A gluing line needs a sheet at each end: one that waits and one already in the result.
    return waiting && glued;
}

bool TDM_GraphPicturesGluer::CommandNeedsValue() const
{
    return CurrentCommand == 8 || !CommandSegments().empty() || (CurrentCommand >= 11 && CurrentCommand <= 13);
}

bool TDM_GraphPicturesGluer::CanExecute() const
{
    // Codes 6 to 8 act on the sheets alone and need no segment; 11 to 13 pass here even before a
    // line is drawn, and Glue itself refuses when there is none.
    return (CurrentCommand >= 6 && CurrentCommand <= 8) || !CommandSegments().empty() ||
           (CurrentCommand >= 11 && CurrentCommand <= 13);
}

bool TDM_GraphPicturesGluer::CanFinish() const { return PicturesLayer->Count() > 0; }

bool TDM_GraphPicturesGluer::CanUnGlue(TCatPictureForGlueBlockItem* Item) const { return Item && Item->Placed; }
