// The objects and the state of the drawing tools: command and crop objects, groups, polylines
// under construction, the active windows, and a picture object's files, clipboard and raster
// conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "foundation/Imprint.h"
#include "foundation/ObjStream.h"
#include "graph/CommandObjects.h"
#include "graph/DrawToolState.h"
#include "graph/DrawWnd.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/Units.h"
#include "platform/gui/Clipbrd.h"
#include "graph/GroupObject.h"
#include "graph/Layer.h"
#include "graph/LineObjects.h"
#include "graph/PictureObject.h"
#include "graph/PictureUndo.h"
#include "graph/PolyLineObjects.h"
#include "graph/Selector.h"
#include "graph/VectPicture.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/FileDialogs.h"
#include "platform/gui/RasterLib.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Metafile.h"
#include "platform/rtl/Classes.h"
#include "foundation/TestSeam.h"

namespace {

TLineObject* AddLine(TLayer* L, int32_t X1, int32_t Y1, int32_t X2, int32_t Y2)
{
    auto* o = new TLineObject(X1, Y1, X2, Y2);
    L->Add(o);
    return o;
}

std::unique_ptr<TVectPicture> ReadBack(TVectPicture& P)
{
    TObjectStream s;
    P.Store(s);
    s.SetPosition(0);
    std::unique_ptr<TVectPicture> q = TVectPicture::Load(nullptr, s);
    q->AfterLoadFirst();
    q->AfterLoadSecond();
    return q;
}

// Keeps the tool state of the configuration as it was.
struct TToolStateGuard {
    uint8_t Mode = GlobalDrawConfig->SelMode;
    bool Crop = GlobalDrawConfig->CropSelMode;
    ~TToolStateGuard()
    {
        GlobalDrawConfig->ConstructionObject = nullptr;
        GlobalDrawConfig->SelMode = Mode;
        GlobalDrawConfig->CropSelMode = Crop;
        GlobalDrawConfig->PolyPointAdded = false;
    }
};

}  // namespace

// ---------------------------------------------------------------- command and crop objects

TEST(CropObject, ARectangleDraggedFromRightToLeftBecomesPositive)
{
    TCropObject crop(100, 60, 20, 10, 7, false, nullptr, false);
    crop.FitToPicture();
    EXPECT_EQ(crop.X, 20);
    EXPECT_EQ(crop.Y, 10);
    EXPECT_EQ(crop.DX, 80);
    EXPECT_EQ(crop.DY, 50);
    EXPECT_EQ(crop.ObjClass, 33);
}

TEST(CropObject, IsCutToItsPictureAndBeepsOnlyWhenAsked)
{
    TPictureObject picture(0, 0, 100, 50);
    for (const bool beep : {false, true}) {
        SCOPED_TRACE(beep);
        TCropObject crop(-10, -10, 200, 100, 7, false, &picture, beep);
        const int32_t beeps = MessageBeeps;
        crop.FitToPicture();
        EXPECT_EQ(crop.X, 0);
        EXPECT_EQ(crop.Y, 0);
        EXPECT_EQ(crop.DX, 100);
        EXPECT_EQ(crop.DY, 50);
        EXPECT_EQ(MessageBeeps - beeps, beep ? 1 : 0);
        // Already inside: no correction, no beep.
        crop.FitToPicture();
        EXPECT_EQ(MessageBeeps - beeps, beep ? 1 : 0);
    }
    // A picture drawn with negative extents still bounds its own rectangle.
    TPictureObject turned(100, 50, 0, 0);
    TCropObject inside(0, 0, 10, 10, 7, false, &turned, false);
    const TRect r = inside.GetPictureRect();
    EXPECT_EQ((std::vector<int32_t>{r.Left, r.Top, r.Right, r.Bottom}), (std::vector<int32_t>{0, 0, 100, 50}));
}

TEST(CropObject, WithoutAPictureOnlyTheCoordinateRangeBoundsIt)
{
    TCropObject crop(-600000000, 0, 10, 10, 7, false, nullptr, false);
    const TRect r = crop.GetPictureRect();
    EXPECT_EQ((std::vector<int32_t>{r.Left, r.Top, r.Right, r.Bottom}),
              (std::vector<int32_t>{-536870912, -536870912, 536870912, 536870912}));
    crop.FitToPicture();
    EXPECT_EQ(crop.X, -536870912);
}

TEST(CropObject, AGripDraggedAboveThePictureStopsAtItsTopAndGripsLookLikeCropGrips)
{
    TVectPicture p;
    auto* picture = new TPictureObject(0, 0, 100, 50);
    p.GetDefaultLayer()->Add(picture);
    auto* crop = new TCropObject(10, 10, 60, 40, 7, false, picture, false);
    p.GetDefaultLayer()->Add(crop);
    crop->MoveSelector(5, 35, -30, 0, 0, -40);
    EXPECT_EQ(crop->Y, 0);
    EXPECT_LE(crop->Y + crop->DY, 50);
    EXPECT_EQ(crop->X, 10);
    EXPECT_EQ(crop->DX, 50);

    crop->CreateSelectors();
    ASSERT_EQ(p.SelectorCount(), 8);
    for (int32_t i = 1; i <= 8; ++i) {
        ASSERT_NE(p.GetSelector(i), nullptr);
        EXPECT_EQ(p.GetSelector(i)->GetTyp(), 3);
    }
    EXPECT_TRUE(p.GetSelectorsLayer()->GetVisible());
    // Picked from anywhere inside.
    EXPECT_EQ(crop->DistanceTo(30, 20, false, false), 0);
    p.ClearSelectors();
}

TEST(CommandObject, IsNeverSelectedNorStoredAndLeavesTheToolWhenFreed)
{
    TToolStateGuard guard;
    TVectPicture p;
    TLayer* l = p.GetDefaultLayer();
    TLineObject* line = AddLine(l, 0, 0, 100, 0);
    auto* command = new TCommandGraphObject(0, 0, 50, 50, 13, true);
    l->Add(command);
    l->Add(new TCropObject(0, 0, 10, 10, 7, false, nullptr, false));
    EXPECT_EQ(GlobalDrawConfig->CurrentCommandObject, command);
    EXPECT_FALSE(command->CanEdit());
    EXPECT_FALSE(command->CanBeSelectedAlone());

    p.SelectAll(false);
    EXPECT_EQ(p.Selection(), std::vector<TGraphObject*>{line});
    std::unique_ptr<TVectPicture> q = ReadBack(p);
    EXPECT_EQ(q->GetDefaultLayer()->Count(), 1);
    EXPECT_EQ(l->Count(), 3);  // the tools' objects are still there after storing

    // A new tool deletes the current command object from its picture.
    GlobalDrawConfig->SetSelMode(42);
    EXPECT_EQ(GlobalDrawConfig->CurrentCommandObject, nullptr);
    EXPECT_FALSE(l->Contains(command));
    EXPECT_EQ(l->Count(), 2);
}

// ---------------------------------------------------------------- groups

TEST(GroupObject, MembersBoundsAndRecord)
{
    TVectPicture p;
    TLayer* l = p.GetDefaultLayer();
    TLineObject* a = AddLine(l, 0, 0, 100, 0);
    TLineObject* b = AddLine(l, 0, 100, 100, 100);
    TLineObject* c = AddLine(l, 200, 0, 300, 0);
    auto* first = new TGroupObject({a, b});
    p.GetGroupsLayer()->Add(first);
    // A member of another group is left out.
    auto* second = new TGroupObject({b, c});
    p.GetGroupsLayer()->Add(second);
    EXPECT_EQ(second->Members(), std::vector<TGraphObject*>{c});
    EXPECT_EQ(first->HintText(), "Группа объектов.");

    // A window inside the group's rectangle that touches no member does not pick it.
    EXPECT_FALSE(first->IntersectsRect(40, 40, 60, 60, false));
    EXPECT_TRUE(first->IntersectsRect(40, -5, 60, 5, false));

    // A member that is no more is simply missing when the picture is read again.
    l->Remove(b);
    int32_t next = 1;
    p.RenumberObjects(next);
    b->Id = 999;
    std::unique_ptr<TVectPicture> q = ReadBack(p);
    ASSERT_EQ(q->GetGroupsLayer()->Count(), 2);
    auto* read = dynamic_cast<TGroupObject*>(q->GetGroupsLayer()->Object(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Members().size(), 1u);
    first->RemoveMember(b);
    delete b;

    // Members all gone: empty bounds.
    first->RemoveMember(a);
    first->RecalcBounds();
    EXPECT_EQ((std::vector<int32_t>{first->X, first->Y, first->Width, first->Height}), (std::vector<int32_t>{0, 0, 0, 0}));
}

TEST(GroupObject, AMemberCountBeyondTheBytesLeftIsAStreamError)
{
    TVectPicture p;
    TLineObject* a = AddLine(p.GetDefaultLayer(), 0, 0, 10, 0);
    TGroupObject g({a});
    TObjectStream s;
    g.Store(s);
    // The count stands before the one member id.
    s.SetPosition(s.GetSize() - 8);
    s.WriteInteger(0x10000000);
    s.SetPosition(0);
    EXPECT_THROW({ TGroupObject read(s); }, EReadError);
    s.SetPosition(s.GetSize() - 8);
    s.WriteInteger(-1);
    s.SetPosition(0);
    EXPECT_THROW({ TGroupObject read(s); }, EReadError);
}

TEST(GroupObject, MirrorsAboutALineAndALockedMemberLocksTheGroup)
{
    TVectPicture p;
    TLayer* l = p.GetDefaultLayer();
    TLineObject* a = AddLine(l, 10, 0, 40, 20);
    TLineObject* b = AddLine(l, 20, 5, 30, 5);
    auto* g = new TGroupObject({a, b});
    p.GetGroupsLayer()->Add(g);
    ASSERT_EQ(g->X, 10);
    ASSERT_EQ(g->Width, 30);
    g->MirrorX(100);
    EXPECT_EQ(g->X, 160);
    EXPECT_EQ(g->Width, 30);
    EXPECT_TRUE(g->CanEdit());
    b->SetLocked(true);
    EXPECT_FALSE(g->CanEdit());
    EXPECT_EQ(b->GetGroup(), g);  // asking left the member in its group
}

// ---------------------------------------------------------------- polylines

TEST(PolyLine, VerticesRecordAndEditingSteps)
{
    TVectPicture p;
    auto* poly = new TPolyLineObject(10, 20);
    poly->AppendPoint(110, 20);
    poly->AppendPoint(110, 120);
    p.GetDefaultLayer()->Add(poly);
    EXPECT_EQ(poly->GetPointCount(), 3);
    EXPECT_EQ(poly->GetPoint(2).X, 100);
    EXPECT_THROW(poly->GetPoint(3), Exception);
    poly->DeletePoint(7);  // beyond the count: nothing
    EXPECT_EQ(poly->GetPointCount(), 3);
    poly->InsertPoint(99, 0, 0);  // beyond the count: appended
    EXPECT_EQ(poly->GetPoint(3).X, -10);
    poly->DeletePoint(3);

    // A vertex inserted on a segment is one step; undone it goes, redone it comes back.
    ASSERT_TRUE(poly->InsertPointAt(60, 25));
    ASSERT_EQ(poly->GetPointCount(), 4);
    EXPECT_EQ(poly->GetAbsPoint(1).X, 60);
    EXPECT_EQ(poly->GetAbsPoint(1).Y, 20);
    EXPECT_EQ(p.GetUndo()->Last()->GetCaption(), "Пересечение объекта");
    p.GetUndo()->Undo();
    EXPECT_EQ(poly->GetPointCount(), 3);
    p.GetRedo()->Redo();
    EXPECT_EQ(poly->GetPointCount(), 4);
    // Removing an inner vertex is undone too; the ends are never removed.
    EXPECT_FALSE(poly->DeletePointAt(10, 20));
    ASSERT_TRUE(poly->DeletePointAt(60, 20));
    EXPECT_EQ(poly->GetPointCount(), 3);
    p.GetUndo()->Undo();
    EXPECT_EQ(poly->GetAbsPoint(1).X, 60);

    std::unique_ptr<TVectPicture> q = ReadBack(p);
    auto* read = dynamic_cast<TPolyLineObject*>(q->GetDefaultLayer()->Object(0));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetPointCount(), 4);
    EXPECT_EQ(read->GetAbsPoint(3).Y, 120);
}

TEST(PolyLine, ARecordWithMoreVerticesThanBytesIsRefused)
{
    TPolyLineObject poly(0, 0);
    TObjectStream s;
    poly.Store(s);
    // The count is after the base record and the filled byte: raise it far beyond the bytes.
    const int64_t countAt = s.GetSize() - 4 - 8;
    s.SetPosition(countAt);
    s.WriteInteger(0x10000000);
    s.SetPosition(0);
    EXPECT_THROW({ TPolyLineObject read(s); }, Exception);
}

// ---------------------------------------------------------------- the tool state

TEST(ToolState, ZoomAndPanKeepAConstructionEveryOtherToolEndsIt)
{
    TToolStateGuard guard;
    TVectPicture p;
    auto* poly = new TPolyLineObject(0, 0);
    poly->AppendPoint(100, 0);
    poly->AppendPoint(100, 100);
    p.GetDefaultLayer()->Add(poly);
    GlobalDrawConfig->SetConstructionObject(poly);
    GlobalDrawConfig->SetSelMode(45);
    EXPECT_EQ(GlobalDrawConfig->ConstructionObject, poly);
    GlobalDrawConfig->SetSelMode(42);
    EXPECT_EQ(GlobalDrawConfig->ConstructionObject, nullptr);
    EXPECT_EQ(poly->GetPointCount(), 2);  // the point that followed the pointer went
}

TEST(ToolState, FinishingAConstruction)
{
    struct TCase {
        const char* Name;
        bool Polygon;
        int32_t Points;  // the last one follows the pointer
        bool Kept;
        int32_t PointsLeft;
        int32_t Steps;  // undo steps afterwards
    };
    const TCase cases[] = {
        {"polyline of 3", false, 3, true, 2, 1},
        {"polyline of 2", false, 2, false, 0, 0},
        {"polygon left with 2", true, 3, false, 0, 2},  // placed, then deleted
        {"polygon of 4", true, 4, true, 3, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TToolStateGuard guard;
        GlobalDrawConfig->SelMode = 11;
        TVectPicture p;
        TPolyLineObject* poly = c.Polygon ? new TPolygonObject(0, 0) : new TPolyLineObject(0, 0);
        for (int32_t i = 1; i < c.Points; ++i) poly->AppendPoint(i * 100, (i % 2) * 50);
        p.GetDefaultLayer()->Add(poly);
        // The tool placed it as one paste step.
        std::unique_ptr<jwgraph::TUndoItem> placed = p.CreatePasteStep(1);
        placed->AddObject(poly);
        p.GetUndo()->Add(placed.release());
        GlobalDrawConfig->SetConstructionObject(poly);
        GlobalDrawConfig->FinishConstruction();
        EXPECT_EQ(GlobalDrawConfig->ConstructionObject, nullptr);
        EXPECT_EQ(p.GetDefaultLayer()->Contains(poly), c.Kept);
        if (c.Kept) {
            EXPECT_EQ(poly->GetPointCount(), c.PointsLeft);
            EXPECT_EQ(p.Selection(), std::vector<TGraphObject*>{poly});
        }
        EXPECT_EQ(p.GetUndo()->Count(), c.Steps);
        while (p.CanUndo()) p.GetUndo()->Undo();
    }
}

TEST(ToolState, ActiveWindowsAndParkingTheInsertingObject)
{
    TToolStateGuard guard;
    TForm form(nullptr);
    TVectPicture plan, scheme;
    scheme.Kind = 3;
    auto* planWnd = new TDrawWnd(&form);
    planWnd->SetPicture(&plan);
    auto* schemeWnd = new TDrawWnd(&form);
    schemeWnd->SetPicture(&scheme);
    TGlobalDrawConfig& c = *GlobalDrawConfig;

    // Without a last active data window nothing is parked.
    TLineObject inserting(5, 6, 7, 8);
    ParkInsertingObject(&inserting, true);
    EXPECT_EQ(inserting.X, 5);

    c.SetActiveWindow(planWnd);
    c.SetActiveWindow(schemeWnd);
    EXPECT_EQ(c.LastWindows[0][0], planWnd);
    EXPECT_EQ(c.LastWindows[0][1], schemeWnd);
    EXPECT_EQ(c.LastKind3Window, schemeWnd);
    EXPECT_EQ(c.GetActivePicture(), &scheme);
    EXPECT_EQ(CurrentVectPicture(), &scheme);
    c.SetActiveWindow(nullptr);
    EXPECT_EQ(c.ActiveWindow, nullptr);
    EXPECT_EQ(c.LastWindows[0][0], planWnd);  // only the places of the window that was active go
    EXPECT_EQ(c.LastWindows[0][1], nullptr);
    EXPECT_EQ(c.LastKind3Window, nullptr);

    int reported = 0;
    plan.OnObjectSelChange = [&](TVectPicture*, TGraphObject* o, bool selected, bool) {
        reported += o == &inserting && selected;
    };
    ParkInsertingObject(&inserting, true);
    EXPECT_EQ(inserting.X, -64000);
    EXPECT_EQ(inserting.Y, -64000);
    EXPECT_EQ(reported, 1);
    plan.OnObjectSelChange = nullptr;

    // A window that goes leaves every place.
    delete planWnd;
    EXPECT_EQ(c.LastWindows[0][0], nullptr);
}

TEST(ToolState, BackToSelectionPicksTheCropOrTheSelectCursor)
{
    for (const bool crop : {false, true}) {
        SCOPED_TRACE(crop);
        TToolStateGuard guard;
        GlobalDrawConfig->CropSelMode = crop;
        GlobalDrawConfig->SelMode = 11;
        auto* inserting = new TLineObject(0, 0, 10, 10);
        SetCommandObject(inserting, true);
        EXPECT_EQ(GetCommandObject(), inserting);
        EXPECT_TRUE(inserting->State & gsCreating);
        ResetToSelectMode();  // frees the inserting object
        EXPECT_EQ(GetCommandObject(), nullptr);
        EXPECT_EQ(GlobalDrawConfig->SelMode, 42);
        EXPECT_EQ(ToolCursorId, crop ? 7 : 6);
        EXPECT_TRUE(ConnectableKinds.test(255));
        EXPECT_EQ(ConnectableKinds.count(), 1u);
    }
    TToolStateGuard guard;
    StartCropSelect();
    EXPECT_TRUE(GlobalDrawConfig->CropSelMode);
    EXPECT_EQ(ToolCursorId, 7);
    StartSynchroTool();
    EXPECT_EQ(GlobalDrawConfig->SelMode, 48);
    EXPECT_EQ(ToolCursorId, 13);
}

// ---------------------------------------------------------------- picture object files

namespace {

std::unique_ptr<TMetafile> SampleMetafile()
{
    auto mf = std::make_unique<TMetafile>();
    mf->SetWidth(40);
    mf->SetHeight(20);
    {
        TMetafileCanvas c(*mf, nullptr);
        c.Brush->SetColor(clRed);
        c.Rectangle(2, 2, 30, 15);
    }
    return mf;
}

std::vector<uint8_t> BitmapBytes(int W, int H)
{
    TBitmap b;
    b.SetSize(W, H);
    b.SetPixel(0, 0, clRed);
    TMemoryStream m;
    b.SaveToStream(m);
    std::vector<uint8_t> bytes(static_cast<size_t>(m.GetSize()));
    m.SetPosition(0);
    m.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    return bytes;
}

// A raster picture of the size truly encoded in the format by the raster library.
std::unique_ptr<TRIPImage> RasterOf(int W, int H, uint8_t Format)
{
    TBitmap b;
    b.SetPixelFormat(pf24bit);
    b.SetSize(W, H);
    b.GetCanvas()->FillRect(TRect{0, 0, W, H});
    const uint8_t* data = nullptr;
    int32_t size = 0;
    EXPECT_TRUE(RIPCreateFromHBITMAP(b) && RIPSaveMemory(&data, &size, PicFormatText(Format).c_str()));
    auto r = std::make_unique<TRIPImage>();
    r->SetBytes(data ? std::vector<uint8_t>(data, data + size) : BitmapBytes(W, H));
    r->Format = Format;
    r->SetWidth(W);
    r->SetHeight(H);
    return r;
}

// Stands in for the raster library's encoder: keeps the pixels as bitmap bytes and notes the
// formats asked for.
std::vector<int> EncodedFormats;
bool TestEncoder(const TBitmap& Pixels, uint8_t Format, std::vector<uint8_t>& Bytes)
{
    EncodedFormats.push_back(Format);
    TMemoryStream m;
    Pixels.SaveToStream(m);
    Bytes.resize(static_cast<size_t>(m.GetSize()));
    m.SetPosition(0);
    m.Read(Bytes.data(), static_cast<int32_t>(Bytes.size()));
    return true;
}

struct TEncoderGuard {
    decltype(TestSeam().RasterEncoder) Former = TestSeam().RasterEncoder;
    explicit TEncoderGuard(bool On)
    {
        EncodedFormats.clear();
        TestSeam().RasterEncoder = On ? TestEncoder : nullptr;
    }
    ~TEncoderGuard() { TestSeam().RasterEncoder = Former; }
};

int32_t RasterFormat(const TPictureObject& o)
{
    auto* r = dynamic_cast<TRIPImage*>(o.GetGraphic());
    return r ? r->Format : -1;
}

}  // namespace

TEST(PictureObjectFiles, AFileOfAnotherKindIsRefusedWithItsExtension)
{
    TPictureObject o(0, 0, 100, 100);
    const std::string file = TempPath("under.bmp");
    SetFileDialogRunner([&](TOpenDialog& d) {
        d.FileName = file;
        return true;
    });
    const std::string before = SilentLogText();
    EXPECT_FALSE(o.LoadViaDialog("under.bmp", false));
    SetFileDialogRunner(nullptr);
    const std::string shown = SilentLogText().substr(before.size());
    EXPECT_NE(shown.find("При загрузке рисунка из файла '" + file + "'"), std::string::npos);
    EXPECT_NE(shown.find("Nieznane rozszerzenie pliku rysunkowego (.BMP)"), std::string::npos);
    EXPECT_EQ(o.GetGraphic(), nullptr);
    EXPECT_EQ(o.DateTime, 0);
    EXPECT_EQ(LastPictureFile, file);

    // A cancelled dialog loads nothing.
    SetFileDialogRunner([](TOpenDialog&) { return false; });
    EXPECT_FALSE(o.LoadViaDialog("", false));
    SetFileDialogRunner(nullptr);
}

TEST(PictureObjectFiles, TheClipboardGivesAMetafileOrABitmapAsAsked)
{
    PutMetafileOnClipboard(*SampleMetafile());
    TPictureObject o(0, 0, 10, 10);
    EXPECT_FALSE(o.PasteFromClipboard(3));  // a bitmap was asked for
    EXPECT_EQ(o.GetGraphic(), nullptr);
    std::vector<std::string> asked = AnswerMessageBoxes(mrYes, [&] { EXPECT_TRUE(o.PasteFromClipboard(0)); });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0].find("строительных подоснов"), std::string::npos);
    EXPECT_FALSE(o.GetFilled());  // yes: without fills
    EXPECT_EQ(o.GetPicFormat(), 1);
    EXPECT_EQ(o.DX, 40);
    EXPECT_EQ(o.DY, 20);
    EXPECT_DOUBLE_EQ(o.AspectRatio, 2.0);

    TBitmap b;
    b.SetSize(6, 3);
    PutBitmapOnClipboard(b);
    TPictureObject p(0, 0, 10, 10);
    EXPECT_FALSE(p.PasteFromClipboard(1));
    EXPECT_TRUE(p.PasteFromClipboard(3));
    EXPECT_EQ(p.GetPicFormat(), 3);
    EXPECT_EQ(p.DX, 6);
}

// A picture copied to the clipboard as a metafile reaches a picture object of another window:
// the selected objects only, or the whole picture; the metafile names the program as its author.
TEST(PictureObjectFiles, APictureCopiedAsMetafileIsPastedByAPictureObject)
{
    const std::string title = AppTitleText;
    AppTitleText = "Program title";
    struct TPutBack {
        std::string Title;
        ~TPutBack() { AppTitleText = Title; }
    } putBack{title};
    TVectPicture source;
    auto* near = new TLineObject(10, 20, 100, 50);
    source.GetDefaultLayer()->Add(near);
    source.GetDefaultLayer()->Add(new TLineObject(1000, 900, 200, 100));
    source.SelectObject(near, false);

    struct Case {
        bool OnlySelected;
        int32_t MaxX;  // the largest x the metafile's lines reach
    } const cases[] = {{true, 200}, {false, 1300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.OnlySelected);
        Clipboard()->Clear();
        source.PaintToMetafile(c.OnlySelected);
        ASSERT_TRUE(ClipboardHasMetafile());
        TMetafile taken;
        ASSERT_TRUE(TakeMetafileFromClipboard(taken));
        EXPECT_EQ(taken.CreatedBy, "Program title");
        const TRect e = source.GetExtent(c.OnlySelected);
        EXPECT_EQ(taken.GetWidth(), e.Right - e.Left + 1);
        EXPECT_EQ(taken.GetHeight(), e.Bottom - e.Top + 1);
        // Drawn from the extent's corner: the far line is left out of the selection's copy.
        int32_t maxX = 0, lines = 0;
        for (const TEnhMetaRecord& r : taken.Records())
            if (r.Type() == EMR_POLYLINE16 || r.Type() == EMR_POLYLINE || r.Type() == EMR_LINETO) {
                ++lines;
                const bool small = r.Type() == EMR_POLYLINE16;
                const size_t first = r.Type() == EMR_LINETO ? 8 : 28, step = small ? 4 : 8;
                for (size_t at = first; r.Has(at, step); at += step)
                    maxX = std::max<int32_t>(maxX, small ? r.I16(at) : r.I32(at));
            }
        EXPECT_EQ(lines, c.OnlySelected ? 1 : 2);
        EXPECT_LT(maxX, c.MaxX);

        TPictureObject o(0, 0, 10, 10);
        AnswerMessageBoxes(mrNo, [&] { EXPECT_TRUE(o.PasteFromClipboard(0)); });
        EXPECT_EQ(o.GetPicFormat(), 1);
        EXPECT_EQ(o.DX, taken.GetWidth());
    }
    EXPECT_EQ(EngineOutputOffset.X, 0) << "the drawing offset is put back";
    EXPECT_FALSE(EngineMetafileOutput);
}

TEST(PictureObjectFiles, RotatingPixelsKeepsJPGAndTurnsOtherRastersIntoTIF)
{
    TEncoderGuard encoder(true);
    TPictureObject metafile(0, 0, 10, 10);
    metafile.SetGraphic(SampleMetafile().get());
    EXPECT_FALSE(metafile.RotateRaster(90));
    EXPECT_EQ(metafile.GetPicFormat(), 1);

    struct TCase {
        uint8_t Format;
        int32_t Expected;
    };
    for (const TCase& c : {TCase{6, 6}, TCase{8, 5}, TCase{5, 5}}) {
        SCOPED_TRACE(int(c.Format));
        TPictureObject o(0, 0, 10, 10);
        o.SetGraphic(RasterOf(8, 4, c.Format).get());
        o.DX = 80;
        o.DY = 40;
        ASSERT_TRUE(o.RotateRaster(90));
        EXPECT_EQ(RasterFormat(o), c.Expected);
        EXPECT_EQ(o.DX, 40);  // 4 pixels of 10 units
        EXPECT_EQ(o.DY, 80);
    }
}

TEST(PictureObjectFiles, ConvertingToARasterFormat)
{
    {
        TEncoderGuard encoder(true);
        TPictureObject tif(0, 0, 10, 10);
        tif.SetGraphic(RasterOf(8, 4, 5).get());
        EXPECT_FALSE(tif.ConvertToRasterFormat(5));  // already TIF
        EXPECT_TRUE(tif.ConvertToRasterFormat(6));
        EXPECT_EQ(RasterFormat(tif), 6);

        TPictureObject metafile(30, 40, 130, 90);
        metafile.SetGraphic(SampleMetafile().get());
        metafile.X = 30;
        metafile.DX = 100;
        metafile.DY = 50;
        EXPECT_FALSE(metafile.ConvertToRasterFormat(7));
        EXPECT_TRUE(metafile.ConvertToRasterFormat(5));
        EXPECT_EQ(RasterFormat(metafile), 5);
        EXPECT_EQ(metafile.GetGraphic()->GetWidth(), 100);
        EXPECT_EQ((std::vector<int32_t>{metafile.X, metafile.DX, metafile.DY}), (std::vector<int32_t>{30, 100, 50}));

        TPictureObject bitmap(0, 0, 10, 10);
        TBitmap b;
        b.SetSize(5, 5);
        bitmap.SetGraphic(&b);
        EXPECT_FALSE(bitmap.ConvertToRasterFormat(7));
        EXPECT_TRUE(bitmap.ConvertToRasterFormat(6));
        EXPECT_EQ(EncodedFormats, (std::vector<int>{6, 5, 6}));
    }
    // Without the raster library's encoder nothing changes.
    TEncoderGuard none(false);
    TPictureObject o(0, 0, 10, 10);
    o.SetGraphic(RasterOf(8, 4, 8).get());
    EXPECT_FALSE(o.ConvertToRasterFormat(5));
    EXPECT_EQ(RasterFormat(o), 8);
}

TEST(PictureObjectFiles, TheRasterLibraryEncodesAConvertedPicture)
{
    // The program's own encoder: a metafile made a TIF, a TIF made a JPG, each readable again.
    TPictureObject o(30, 40, 130, 90);
    o.SetGraphic(SampleMetafile().get());
    o.X = 30;
    o.Y = 40;
    o.DX = 100;
    o.DY = 50;
    ASSERT_TRUE(o.ConvertToRasterFormat(5));
    for (const uint8_t format : {uint8_t(5), uint8_t(6)}) {
        if (format == 6) { ASSERT_TRUE(o.ConvertToRasterFormat(6)); }
        auto* r = dynamic_cast<TRIPImage*>(o.GetGraphic());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Format, format);
        ASSERT_GT(r->GetDataSize(), 0);
        ASSERT_TRUE(r->SelectInLibrary());
        EXPECT_EQ(RIPGetWidth(), 100);
        EXPECT_EQ(RIPGetHeight(), 50);
        EXPECT_EQ(o.X, 30);
        EXPECT_EQ(o.DX, 100);
    }
}

TEST(PictureObjectFiles, RasterizingOnlyAboveItsLimitsAndKeepingTheFrame)
{
    TEncoderGuard encoder(true);
    TPictureObject o(10, 20, 210, 120);
    o.SetGraphic(SampleMetafile().get());
    o.X = 10;
    o.Y = 20;
    o.DX = 200;
    o.DY = 100;
    const int32_t size = o.GetGraphicSize();
    ASSERT_GT(size, 0);
    o.RasterizeIfLarger(size + 1, 100, true);  // below the limit
    EXPECT_EQ(o.GetPicFormat(), 1);
    o.RasterizeIfLarger(1, 100, false);  // a metafile only when forced
    EXPECT_EQ(o.GetPicFormat(), 1);
    o.RasterizeIfLarger(1, 100, true);
    EXPECT_EQ(RasterFormat(o), 6);
    EXPECT_EQ((std::vector<int32_t>{o.X, o.Y, o.DX, o.DY}), (std::vector<int32_t>{10, 20, 200, 100}));
    EXPECT_EQ(o.GetGraphic()->GetWidth(), 100);
    EXPECT_EQ(o.GetGraphic()->GetHeight(), 50);
    EXPECT_DOUBLE_EQ(o.AspectRatio, 2.0);
}
