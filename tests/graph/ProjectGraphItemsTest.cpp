// Project items that know their graphics: the main graphic, the values taken from it, the type
// and symbol passed on, and the graphic setters.
#include <gtest/gtest.h>

#include <memory>

#include "graph/GraphObject.h"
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
