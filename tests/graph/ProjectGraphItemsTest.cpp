// Project items that know their graphics: the main graphic, the values taken from it, the type
// and symbol passed on, and the graphic setters.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/ObjStream.h"
#include "graph/GraphObject.h"
#include "graph/LabelObjects.h"
#include "graph/ProjectGraphItems.h"

namespace {

// A graphic that counts the type changes and the link changes of the objects attached to it.
class TItemGraphic : public TGraphObject {
public:
    explicit TItemGraphic(uint8_t Kind = 1) : TGraphObject(0, 0) { ObjClass = Kind; }
    int TypSet = 0;
    void SetTyp(int32_t Value) override
    {
        ++TypSet;
        TGraphObject::SetTyp(Value);
    }
};

class TAttached : public TGraphObject {
public:
    TAttached() : TGraphObject(0, 0) {}
    int Told = 0;
    void LinkChanged(TGraphObject*, int32_t Code) override { Told += Code == 3; }
};

}  // namespace

TEST(ProjectGraphItems, MainGraphicGivesSourceAndNumber)
{
    auto* item = new TDatProjectGraphItem();
    auto second = std::make_unique<TItemGraphic>();
    item->SetGraphic2(second.get());
    EXPECT_EQ(second->GetDataObject(), item);
    EXPECT_EQ(item->MainGraphic(), second.get());
    second->SetDataEnterSource(5);
    second->SetObjectNumber(17);
    EXPECT_EQ(item->GetDataEnterSource(), 5);
    EXPECT_EQ(item->GetObjectNumber(), 17);

    // Graphic 1 set later takes over as the main graphic.
    auto first = std::make_unique<TItemGraphic>();
    item->SetGraphic1(first.get());
    EXPECT_EQ(item->MainGraphic(), first.get());
    EXPECT_EQ(item->GetDataEnterSource(), 0);

    // Replaced, a graphic lets go of the item.
    auto other = std::make_unique<TItemGraphic>();
    item->SetGraphic1(other.get());
    EXPECT_EQ(first->GetDataObject(), nullptr);
    EXPECT_EQ(other->GetDataObject(), item);
    other.reset();  // the primary graphic frees the item
}

TEST(ProjectGraphItems, TypeAndSymbolPassedOnOnlyWhenChanged)
{
    auto* item = new TDatProjectGraphItem();
    auto g1 = std::make_unique<TItemGraphic>();
    auto g2 = std::make_unique<TItemGraphic>(64);
    item->SetGraphic1(g1.get());
    item->SetGraphic2(g2.get());
    item->SetTyp(3);
    EXPECT_EQ((std::vector<int>{g1->TypSet, g2->TypSet}), (std::vector<int>{1, 1}));
    EXPECT_EQ(g1->GetTyp(), 3);
    item->SetTyp(3);
    EXPECT_EQ((std::vector<int>{g1->TypSet, g2->TypSet}), (std::vector<int>{1, 1}));

    TAttached attached;
    g2->AddSubObject(&attached);
    item->SetD_DisplaySymbol("Pump");
    EXPECT_EQ(attached.Told, 1);
    item->SetD_DisplaySymbol("  Pump ");
    EXPECT_EQ(attached.Told, 1);
    EXPECT_EQ(item->GetD_DisplaySymbol(), "Pump");
    // A graphic 2 of a kind that does not show the symbol tells nobody.
    g2->ObjClass = 5;
    item->SetD_DisplaySymbol("Valve");
    EXPECT_EQ(attached.Told, 1);
    g2->RemoveSubObject(&attached);
    g2.reset();
    g1.reset();
}

TEST(ProjectGraphItems, ThirdGraphicThroughTheSecondsItem)
{
    auto* own = new TDatProjectGraphItem();
    auto* shared = new TDatProjectGraphItem();
    auto keeper = std::make_unique<TItemGraphic>();
    auto* third = new TItemGraphic();  // a third graphic goes with the item's other graphics
    shared->SetGraphic1(keeper.get());
    shared->SetGraphic3(third);
    auto g1 = std::make_unique<TItemGraphic>();
    own->SetGraphic1(g1.get());
    own->Graphic[1] = keeper.get();  // graphic 2 shown for another item
    EXPECT_EQ(own->Graphic3(), third);
    own->Graphic[1] = nullptr;
    EXPECT_EQ(own->Graphic3(), nullptr);
    // Setting graphic 3 clears the previous one's item whatever it pointed to.
    auto* replaced = new TItemGraphic();
    shared->SetGraphic3(replaced);
    EXPECT_EQ(third->GetDataObject(), nullptr);
    EXPECT_EQ(replaced->GetDataObject(), shared);
    delete third;
    g1.reset();
    keeper.reset();  // frees the item's third graphic, then the item
}

TEST(ProjectGraphItems, ResultsCopyReplacesGraphicThreeOnlyWhenItHasOne)
{
    TResProjectGraphItem source;
    source.DisplaySymbol = "P1";
    source.Typ = 4;
    TResProjectGraphItem target;
    auto* kept = new TItemGraphic(7);
    target.SetGraphic3(kept);
    // Without a graphic 3 of its own the copy leaves the target's as it was.
    TStreamableObject* into = &target;
    source.GetCopy(into);
    EXPECT_EQ(target.DisplaySymbol, "P1");
    EXPECT_EQ(target.Typ, 4);
    EXPECT_EQ(target.Graphic3(), kept);
    EXPECT_EQ(kept->GetDataObject(), &target);

    // With one, the target's graphic 3 is freed (ASan) and a copy, pointing at the target, takes
    // its place; graphics 1 and 2 are not copied.
    TItemGraphic first(1);
    auto third = std::make_unique<TItemGraphic>(9);
    source.Graphic[0] = &first;
    first.SetDataObject(&source);
    source.SetGraphic3(third.get());
    source.GetCopy(into);
    ASSERT_NE(target.Graphic3(), nullptr);
    EXPECT_NE(target.Graphic3(), third.get());
    EXPECT_EQ(target.Graphic3()->ObjClass, 9);
    EXPECT_EQ(target.Graphic3()->GetDataObject(), &target);
    EXPECT_EQ(target.Graphic1(), nullptr);
    EXPECT_EQ(third->GetDataObject(), &source);
    // The copy would free its item with it: the item here lives on the stack.
    std::unique_ptr<TGraphObject> copy(target.Graphic[2]);
    target.Graphic[2] = nullptr;
    copy->SetDataObject(nullptr);
    source.Graphic[0] = nullptr;
    first.SetDataObject(nullptr);
    third->SetDataObject(nullptr);
    source.Graphic[2] = nullptr;
}

TEST(ProjectGraphItems, ResultsItemRecordAndMainGraphic)
{
    TResProjectGraphItem item;
    item.DisplaySymbol = "R 12";
    item.ItemPrice = 12.5;
    item.Typ = 3;
    item.State = 2;
    item.Remarks = "north";
    item.CatSymbol = "C-1";
    TObjectStream s;
    item.Store(s);
    s.SetPosition(0);
    TResProjectGraphItem back(s);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(back.DisplaySymbol, "R 12");
    EXPECT_DOUBLE_EQ(back.ItemPrice, 12.5);
    EXPECT_EQ(back.GetTyp(), 3);
    EXPECT_EQ(back.GetState(), 2);
    EXPECT_EQ(back.GetRemarks(), "north");
    EXPECT_EQ(back.GetCatSymbol(), "C-1");
    TItemGraphic g(1);
    g.SetObjectNumber(42);
    back.SetGraphic3(&g);
    EXPECT_EQ(back.MainGraphic(), &g);
    EXPECT_EQ(back.GetObjectNumber(), 42);
    back.Graphic[2] = nullptr;
    g.SetDataObject(nullptr);
}

TEST(ProjectGraphItems, RefreshingADataItemReplacesTheLabelsOfItsGraphics)
{
    // The results side only re-reads catalog items: its graphics' labels stay where they are.
    struct Case {
        bool DataSide;
        int32_t AnchorAfter;
    };
    for (const Case& c : {Case{true, 70}, Case{false, 10}}) {
        TDatOrResObject* item = c.DataSide ? static_cast<TDatOrResObject*>(new TDatProjectGraphItem())
                                           : new TResProjectGraphItem();
        auto graphic = std::make_unique<TItemGraphic>();
        graphic->X = 10;
        graphic->FlagWord |= gfHasOwnedLabels;
        auto* label = new TLabelOwnedByGraphObject(10, 0, 20, 0);
        graphic->AddSubObject(label);
        ProjectItemGraphics(item)[0] = graphic.get();
        graphic->SetDataObject(item);
        // Moved without its labels, as a catalog change would leave it.
        graphic->X = 70;
        item->UpdateIfNeeded();
        EXPECT_EQ(label->X, c.AnchorAfter) << c.DataSide;
        EXPECT_EQ(label->GetTextX(), c.AnchorAfter + 10);
        graphic.reset();  // the primary graphic frees the item
    }
}
