// Geometry, selection, owners and links of graph objects.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>

#include "drawing16/GraphCon.h"
#include "foundation/EmptyValues.h"
#include "graph/GraphObject.h"
#include "graph/LabelObjects.h"
#include "graph/Layer.h"
#include "graph/VectorSettings.h"
#include "platform/rtl/TypInfo.h"

namespace {

// A shape of three points, the way the shapes keep theirs: relative to the insertion point.
class TThreePoints : public TGraphObject {
public:
    TThreePoints(int32_t x, int32_t y) : TGraphObject(x, y) {}
    TPoint P[3] = {{0, 0}, {10, 0}, {10, 10}};
    int32_t GetPointCount() const override { return 3; }
    TPoint GetPoint(int32_t i) const override { return P[i]; }
    void SetPoint(int32_t i, const TPoint& p) override { P[i] = p; }
};

// An object turned by an owner, with its natural angle.
class TTurned : public TGraphObject {
public:
    TTurned(double owner, double natural) : TGraphObject(100, 100), Owner(owner), Natural(natural) {}
    double Owner, Natural;
    double GetOwnerRotation() const override { return Owner; }
    double BaseAlfaNatural() const override { return Natural; }
    double GetRotationSin() const override { return std::sin(Owner); }
    double GetRotationCos() const override { return std::cos(Owner); }
};

// A block with two part slots.
class TBlock : public TGraphObject {
public:
    TBlock() : TGraphObject(0, 0) {}
    // A block frees its parts; each takes itself out of its slot as it goes.
    ~TBlock() override
    {
        for (TGraphObject* part : Slots) delete part;
    }
    TGraphObject* Slots[2] = {nullptr, nullptr};
    TGraphObject* GetSubObject(int32_t i) const override { return Slots[i]; }
    int32_t GetSubObjectCount() const override { return 2; }
    void SetSubObject(int32_t i, TGraphObject* o) override
    {
        TGraphObject* old = Slots[i];
        Slots[i] = o;
        if (old && !o) RemoveSubObject(old);
        TGraphObject::SetSubObject(i, o);
    }
};

}  // namespace

TEST(GraphObjectGeometry, EdgeCases)
{
    struct Case {
        const char* what;
        std::function<void()> check;
    };
    const Case cases[] = {
        {"point 0 of a bare object",
         [] { EXPECT_EQ(TGraphObject(4, 5).GetPoint(0), (TPoint{0, 0})); }},
        {"point 1 of a bare object",
         [] {
             TGraphObject o(0, 0);
             try {
                 o.GetPoint(1);
                 ADD_FAILURE() << "no error";
             } catch (const EGraphError& e) {
                 EXPECT_EQ(e.Message, "Index out of range");
             }
         }},
        {"insertion point moved, other points stay",
         [] {
             TThreePoints t(100, 100);
             t.SetAbsPoint(0, {105, 98});
             EXPECT_EQ(t.X, 105);
             EXPECT_EQ(t.Y, 98);
             EXPECT_EQ(t.GetAbsPoint(1), (TPoint{110, 100}));
             EXPECT_EQ(t.GetAbsPoint(2), (TPoint{110, 110}));
         }},
        {"equal factors within 0.1 % scale fonts and pens",
         [] {
             TGraphObject o(3, 4);
             o.SetFontSize(10);
             o.SetPenWidth(3);
             o.Scale(2, 2.0015);
             EXPECT_EQ(o.X, 6);
             EXPECT_EQ(o.Y, 8);
             EXPECT_EQ(o.GetFontSize(), 20);
             EXPECT_EQ(o.GetPenWidth(), 6);
         }},
        {"unequal factors keep fonts and pens",
         [] {
             TGraphObject o(3, 4);
             o.SetFontSize(10);
             o.Scale(2, 2.01);
             EXPECT_EQ(o.GetFontSize(), 10);
             EXPECT_EQ(o.GetPenWidth(), -1);
             o.Scale(0, 0);
             EXPECT_EQ(o.GetFontSize(), 10);
         }},
        {"scaling beyond the integer range",
         [] {
             TGraphObject o(2000000000, 0);
             EXPECT_ANY_THROW(o.Scale(2, 2));
         }},
        {"natural angle over 180 degrees",
         [] { EXPECT_DOUBLE_EQ(TTurned(std::numbers::pi, 90).AlfaNaturalAll(), -90); }},
        {"a turn of 1e-8 counts as none",
         [] {
             TTurned t(1e-8, 0);
             EXPECT_FALSE(t.IsRotated());
             EXPECT_EQ(t.ToLocal({150, 90}), (TPoint{50, -10}));
             EXPECT_EQ(t.ToWorld({50, -10}), (TPoint{150, 90}));
         }},
        {"a quarter turn",
         [] {
             TTurned t(std::numbers::pi / 2, 0);
             EXPECT_TRUE(t.IsRotated());
             EXPECT_EQ(t.ToWorld({10, 0}), (TPoint{100, 110}));
             EXPECT_EQ(t.ToLocal({100, 110}), (TPoint{10, 0}));
         }},
        {"no cycle of two owners",
         [] {
             TGraphObject a(0, 0), b(0, 0);
             a.AddSubObject(&b);
             b.AddSubObject(&a);
             EXPECT_EQ(b.GetOwner(), &a);
             EXPECT_EQ(a.GetOwner(), nullptr);
             EXPECT_TRUE(b.SubObjects().empty());
             a.AddSubObject(&a);
             EXPECT_EQ(a.SubObjects().size(), 1u);
         }},
        {"detaching a block part keeps it in the block",
         [] {
             TBlock block;
             auto* part = new TGraphObject(1, 1);
             block.SetSubObject(0, part);
             EXPECT_TRUE(part->FlagWord & gfPart);
             EXPECT_EQ(part->GetPartContainer(), &block);
             part->Detach();
             EXPECT_EQ(part->GetOwner(), &block);
             EXPECT_EQ(block.Slots[0], part);
         }},
        {"detaching a block drops its attached objects and frees its owned labels",
         [] {
             TBlock block;
             block.FlagWord |= gfHasOwnedLabels;
             TGraphObject attached(0, 0);
             block.AddSubObject(&attached);
             block.AddSubObject(new TLabelOwnedByGraphObject(0, 0, 0, 0));
             auto* part = new TGraphObject(1, 1);
             block.SetSubObject(1, part);
             block.Detach();
             EXPECT_EQ(attached.GetOwner(), nullptr);
             EXPECT_EQ(block.OwnedLabelCount(), 0);
             ASSERT_EQ(block.SubObjects().size(), 1u);
             EXPECT_EQ(block.SubObjects()[0], part);
         }},
        {"found and selected, then deselected",
         [] {
             TGraphObject o(0, 0);
             o.SetDrawMode(dmFoundSelected);
             EXPECT_TRUE(o.GetSelected());
             o.SetSelected(false);
             EXPECT_EQ(o.GetDrawMode(), dmNormal);
             EXPECT_FALSE(o.State & gsShownSelected);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

TEST(GraphObjectLinks, SelectionOfSubObjects)
{
    TGraphObject owner(0, 0);
    owner.SetDrawMode(dmMoving);  // a moving owner keeps its sub-objects when they are selected
    TGraphObject shown(0, 0), plain(0, 0);
    owner.AddSubObject(&shown);
    owner.AddSubObject(&plain);
    owner.Select();
    EXPECT_TRUE(owner.State & gsSelected);
    EXPECT_TRUE(plain.State & gsSelected);
    ASSERT_EQ(owner.SubObjects().size(), 2u);
    shown.Highlight();
    shown.State |= gsCreating;
    plain.SetDrawMode(dmFound);
    owner.Deselect();
    // The one shown selected keeps its look and its own state, less the selected mark.
    EXPECT_EQ(shown.GetDrawMode(), dmSelected);
    EXPECT_EQ(shown.State & (gsSelected | gsCreating | gsShownSelected), gsCreating | gsShownSelected);
    EXPECT_EQ(plain.GetDrawMode(), dmNormal);
    EXPECT_FALSE(plain.State & gsSelected);

    // A locked object is not highlighted.
    TGraphObject locked(0, 0);
    locked.SetLocked(true);
    locked.Highlight();
    EXPECT_EQ(locked.GetDrawMode(), dmNormal);
    EXPECT_FALSE(locked.CanEdit());
}

TEST(GraphObjectLinks, LinkedObjectsAndOwnedLabelsMoveAlong)
{
    auto a = std::make_unique<TGraphObject>(0, 0);
    TGraphObject b(0, 0);
    a->SetLinkedObject(&b);
    EXPECT_EQ(b.GetLinkedObject(), a.get());
    a.reset();  // the partner forgets a freed object
    EXPECT_EQ(b.GetLinkedObject(), nullptr);

    TGraphObject o(10, 10);
    o.FlagWord |= gfHasOwnedLabels;
    auto* label = new TLabelOwnedByGraphObject(0, 0, 0, 0);
    o.AddSubObject(label);
    o.MoveBy(0, 0, 5, -5);
    EXPECT_EQ(label->X, 15);
    EXPECT_EQ(label->Y, 5);
    o.ShiftBy(1, 1);
    EXPECT_EQ(label->X, 16);
    EXPECT_EQ(o.X, 16);
}

TEST(GraphObjectLinks, BoundsOfAttachedObjects)
{
    TThreePoints t(0, 0);
    int32_t r[4];
    t.GetBoundsRect(r);
    EXPECT_EQ(r[0], INT32_MAX);  // adds nothing itself
    EXPECT_EQ(r[1], static_cast<int32_t>(0x80000002u));
}

TEST(GraphObjectGeometry, FillableAndTextKinds)
{
    struct Row {
        uint8_t Kind;
        bool CanFill, IsText;
    };
    const Row rows[] = {{2, false, false},  {3, true, false},   {18, true, false},  {19, false, true},
                        {20, true, true},   {21, true, true},   {22, false, false}, {23, false, false},
                        {24, true, false},  {55, true, false},  {56, false, false}};
    TGraphObject object(0, 0);
    for (const Row& r : rows) {
        object.ObjClass = r.Kind;
        EXPECT_EQ(object.CanFill(), r.CanFill) << int(r.Kind);
        EXPECT_EQ(object.IsText(), r.IsText) << int(r.Kind);
    }
}

TEST(GraphObjectGeometry, WidePensAreSolidAndSelectedObjectsStaySelected)
{
    struct Row {
        const char* What;
        bool WidthFirst;
        int32_t Width, Style, EndWidth, EndStyle;
    };
    const Row rows[] = {
        {"width then style", true, 3, 2, 0, 2},
        {"style then width", false, 3, 2, 3, 0},
        {"thin broken pen stays", true, 1, 2, 1, 2},
    };
    for (const Row& r : rows) {
        TGraphObject object(0, 0);
        if (r.WidthFirst) {
            object.SetPenWidth(r.Width);
            object.SetPenStyle(r.Style);
        } else {
            object.SetPenStyle(r.Style);
            object.SetPenWidth(r.Width);
        }
        EXPECT_EQ(object.GetPenWidth(), r.EndWidth) << r.What;
        EXPECT_EQ(object.GetPenStyle(), r.EndStyle) << r.What;
    }
    // The layer's wide pen counts when the object has none of its own.
    TLayer layer;
    layer.SetPenWidth(4);
    auto* object = new TGraphObject(0, 0);
    layer.Add(object);
    object->SetPenStyle(1);
    EXPECT_EQ(object->GetPenWidth(), 0);

    // A broken pen that becomes wide through its layer reads solid through the object's
    // properties, and stays so; read on a thin layer it keeps its style.
    TLayer thin;
    auto* dashed = new TGraphObject(0, 0);
    thin.Add(dashed);
    dashed->SetPenStyle(2);
    EXPECT_EQ(GetPropValue(dashed, "PenStyle", false).AsInteger(), 2);
    thin.SetPenWidth(3);
    EXPECT_EQ(dashed->GetPenStyle(), 2);
    EXPECT_EQ(GetPropValue(dashed, "PenStyle", false).AsInteger(), 0);
    EXPECT_EQ(dashed->GetPenStyle(), 0);
    EXPECT_EQ(dashed->EffectivePenWidth(), 3);

    object->SetDrawMode(dmSelected);
    object->SetDrawMode(dmFound);
    EXPECT_EQ(object->GetDrawMode(), dmSelected);
}

TEST(GraphObjectGeometry, NearestPointAndObliqueProjection)
{
    TThreePoints shape(100, 100);
    struct Row {
        TPoint Asked, Found;
        int32_t Dist;
    };
    const Row rows[] = {
        {{105, 100}, {100, 100}, 5},  // as near to the first as to the second: the first
        {{111, 111}, {110, 110}, 1},
        {{-3000, 100}, {100, 100}, 3100},
    };
    for (const Row& r : rows) {
        int32_t dist = 0, x = 0, y = 0;
        shape.NearestPoint(r.Asked.X, r.Asked.Y, dist, x, y);
        EXPECT_EQ(TPoint(x, y), r.Found);
        EXPECT_EQ(dist, r.Dist);
    }

    TGraphObject point(10, 20);
    point.ProjectPointsOblique(0);
    EXPECT_EQ(TPoint(point.X, point.Y), TPoint(-1, 11));  // 20 x 0.525 leans the point left and up
    TGraphObject raised(0, 0);
    raised.ProjectPointsOblique(7);
    EXPECT_EQ(TPoint(raised.X, raised.Y), TPoint(0, -7));
}
