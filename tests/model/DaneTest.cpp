// The project document: a new project, the lists of drawn objects behind the data tables, and
// the modified state of its parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "drawing16/BasgrobjGroup.h"
#include "drawing16/BasgrobjShapes.h"
#include "drawing16/Layer16.h"
#include "model/DOgol.h"
#include "model/Dane.h"
#include "model/HvVectPicture.h"
#include "tables/Katalog.h"
#include "tables/VarKat.h"

namespace {

// The data tables window of a test: what the document told it.
class TDaneTestView : public TDataTablesView {
public:
    bool PanelVisible() const override { return true; }
    int CurrentTab() const override { return Tab; }
    void SwitchToTab(int tab) override
    {
        Tab = tab;
        Calls.push_back("tab " + std::to_string(tab));
    }
    int CurrentRow(int) const override { return 3; }
    void RowInserted(int tab, int index, bool) override
    {
        Calls.push_back("insert " + std::to_string(tab) + ":" + std::to_string(index));
    }
    void RowRemoved(int tab, int index) override
    {
        Calls.push_back("remove " + std::to_string(tab) + ":" + std::to_string(index));
    }
    bool Modified(int tab) const override { return tab == ModifiedTab; }
    void ClearModified() override { ModifiedTab = -1; }

    int Tab = 0;
    int ModifiedTab = -1;
    std::vector<std::string> Calls;
};

// A drawn object of a kind, as the tools make them: a line object whose kind is set.
v16::TLineObject* DaneObject(uint8_t kind, uint8_t subtype = 0, uint16_t flags = 0)
{
    auto* obj = new v16::TLineObject(0, 0, 100, 100);
    obj->ObjectKind = kind;
    obj->ObjectSubtype = subtype;
    obj->Flags = flags;
    return obj;
}

}  // namespace

TEST(DaneTest, NewProjectHasItsDefaults)
{
    TDane doc;
    EXPECT_EQ(ProjectDocument, &doc);
    ASSERT_EQ(doc.PictureCount(), 15);
    EXPECT_EQ(doc.Picture(0)->NameStr, "RR 1");
    for (int i = 1; i < 15; ++i) EXPECT_EQ(doc.Picture(i)->NameStr, "KK " + std::to_string(i));
    EXPECT_EQ(doc.CurrentPicture, doc.Picture(0));
    EXPECT_EQ(doc.LabelMasks, (std::array<int32_t, 12>{15, 7, 7, 7, 65535, 65535, 15, 15, 7, 7, 65535, 65535}));
    EXPECT_TRUE(doc.Untitled);
    EXPECT_EQ(doc.LastInsertedKind, 255);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.FileName(), "BEZNAZWY.grd");
    EXPECT_EQ(DxfFileName, "BEZNAZWY.DXF");
    EXPECT_EQ(doc.TemperatureVars->Find("TE"), nullptr) << "the outdoor temperature comes with the first load";
    EXPECT_EQ(doc.TemperatureVars->Name, "- Температуры");
    EXPECT_DOUBLE_EQ(doc.TemperatureVars->LowerLimit, -60.0);
    EXPECT_EQ(doc.SizeVars->Decimals, 3);
    // Every picture has the installation layers, and an undo of its own.
    for (int i = 0; i < 15; ++i) {
        EXPECT_NE(doc.Picture(i)->TypedLayer(hvlayer::SupplyPipes), nullptr);
        EXPECT_NE(doc.Picture(i)->Undo, nullptr);
    }
    EXPECT_EQ(doc.Picture(0)->LayerCount(), 24);
    EXPECT_EQ(doc.Picture(0)->PictureKind(), 0) << "the riser diagram";
    EXPECT_EQ(doc.Picture(1)->PictureKind(), 1);
}

TEST(DaneTest, DrawnObjectsJoinTheListOfTheirKind)
{
    struct TRouteCase {
        const char* What;
        uint8_t Kind, Subtype;
        uint16_t Flags;
        TObjectRefList* (*List)(TDane&);
    };
    const std::vector<TRouteCase> cases = {
        {"text", 12, 0, 0, [](TDane& d) { return &d.Lists[dlTexts]; }},
        {"fitting", 52, 0, 0, [](TDane& d) { return &d.Lists[dlFittings]; }},
        {"valve set", 56, 0, 0, [](TDane& d) { return &d.Lists[dlFittings]; }},
        {"bend of the pipe run", 52, 25, 0, nullptr},
        {"orifice", 52, 105, 0, nullptr},
        {"supply pipe", 58, 0, 0, [](TDane& d) { return &d.Lists[dlPipes]; }},
        {"one-pipe pipe", 72, 0, 0, [](TDane& d) { return &d.Lists[dlPipes]; }},
        {"pipe inside a cabinet", 59, 0, 0x400, nullptr},
        {"radiator", 60, 0, 0, [](TDane& d) { return &d.Lists[dlRadiators]; }},
        {"other receiver", 61, 0, 0, [](TDane& d) { return &d.Lists[dlOtherReceivers]; }},
        {"room", 63, 0, 0, [](TDane& d) { return &d.Lists[dlRooms]; }},
        {"floor heating", 68, 0, 0, [](TDane& d) { return &d.Lists[dlFloorHeating]; }},
        {"mixing system", 69, 0, 0, [](TDane& d) { return &d.Lists[dlMixingSystems]; }},
        {"accessory", 51, 0, 0, [](TDane&) { return &EquipmentData().Equipment; }},
        {"flat station", 73, 0, 0, [](TDane&) { return &EquipmentData().FlatStations.Stations; }},
        {"low-loss header", 79, 0, 0, [](TDane&) -> TObjectRefList* { return &EquipmentData().LowLossHeaders; }},
        {"pump module", 81, 0, 0, [](TDane&) -> TObjectRefList* { return &EquipmentData().PumpModules; }},
        {"plain line", 3, 0, 0, nullptr},
    };
    for (const TRouteCase& c : cases) {
        TDane doc;
        TLayer16* layer = doc.Picture(1)->GetLayer(0);
        v16::TLineObject* obj = DaneObject(c.Kind, c.Subtype, c.Flags);
        ASSERT_TRUE(layer->AddObject(obj)) << c.What;
        TObjectRefList* list = c.List ? c.List(doc) : nullptr;
        if (list) {
            EXPECT_TRUE(list->Contains(obj)) << c.What;
        }
        for (const TObjectRefList& l : doc.Lists) {
            if (&l != list) {
                EXPECT_FALSE(l.Contains(obj)) << c.What;
            }
        }
        // Freed by the picture, the object leaves its list: no data window exists.
        doc.Picture(1)->FreeGraphObject(obj);
        if (list) {
            EXPECT_FALSE(list->Contains(obj)) << c.What << " left in its list after it was freed";
        }
    }
}

// A list keeps each object once and in the order added, answers for the objects it holds, also
// after its objects were emptied out from under it (as a closed document's lists are).
TEST(DaneTest, AnObjectListAnswersForWhatItHolds)
{
    std::vector<std::unique_ptr<v16::TLineObject>> objects;
    for (int i = 0; i < 3; ++i) objects.emplace_back(DaneObject(60));
    TGraphObject16* a = objects[0].get();
    TGraphObject16* b = objects[1].get();
    TGraphObject16* c = objects[2].get();
    TObjectRefList list;
    for (TGraphObject16* obj : {a, b, c, a}) list.Add(obj);
    EXPECT_EQ(list.Objects, (std::vector<TGraphObject16*>{a, b, c}));
    EXPECT_TRUE(list.Remove(b));
    EXPECT_FALSE(list.Remove(b));
    EXPECT_FALSE(list.Contains(b));
    EXPECT_TRUE(list.Contains(c));
    list.Objects.clear();
    EXPECT_FALSE(list.Contains(a));
    EXPECT_FALSE(list.Remove(c));
    list.Add(c);
    list.Add(b);
    EXPECT_EQ(list.Objects, (std::vector<TGraphObject16*>{c, b}));
    EXPECT_FALSE(list.Contains(a));
    EXPECT_TRUE(list.Remove(c));
    EXPECT_EQ(list.Objects, std::vector<TGraphObject16*>{b});
}

TEST(DaneTest, ObjectsOfAFreedPictureLeaveTheLists)
{
    TDane doc;
    THvVectPicture* plan = doc.Picture(2);
    plan->TypedLayer(hvlayer::Radiators)->AddObject(DaneObject(60));
    plan->GetLayer(0)->AddObject(DaneObject(12));
    EXPECT_EQ(doc.Lists[dlRadiators].Objects.size(), 1u);
    doc.FreePicture(plan);
    EXPECT_EQ(doc.PictureCount(), 14);
    EXPECT_TRUE(doc.Lists[dlRadiators].Objects.empty());
    EXPECT_TRUE(doc.Lists[dlTexts].Objects.empty());
}

TEST(DaneTest, TheDataTablesWindowHearsOfRowsOnItsTab)
{
    TDane doc;
    TDaneTestView view;
    DataTablesWindow = &view;
    TLayer16* layer = doc.Picture(0)->GetLayer(0);
    v16::TLineObject* first = DaneObject(60);
    v16::TLineObject* second = DaneObject(60);
    layer->AddObject(first);
    layer->AddObject(second);
    EXPECT_EQ(doc.LastInsertedKind, 60);
    layer->RemoveObject(first);
    EXPECT_EQ(doc.LastInsertedKind, 255);
    EXPECT_EQ(doc.RememberedRows[2], 3) << "the radiators table's row when an object left it";
    // Not listed, so no view changes.
    v16::TLineObject* bend = DaneObject(52, 22);
    layer->AddObject(bend);
    layer->RemoveObject(bend);
    // While a picture changes in bulk, the views wait.
    doc.BeginPictureChange();
    layer->AddObject(first);
    doc.EndPictureChange();
    DataTablesWindow = nullptr;
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"tab 1", "insert 1:0", "tab 1", "insert 1:1", "remove 1:0",
                                                     "tab 1"}));
    EXPECT_EQ(doc.Lists[dlRadiators].Objects, (std::vector<TGraphObject16*>{second, first}));
    delete bend;
}

TEST(DaneTest, AnyPartMakesTheProjectModified)
{
    struct TModifiedCase {
        const char* What;
        void (*Change)(TDane&);
    };
    const std::vector<TModifiedCase> cases = {
        {"document", [](TDane& d) { d.Modified = true; }},
        {"general data", [](TDane& d) { d.General->Modified = true; }},
        {"a picture", [](TDane& d) { d.Picture(7)->Modified = true; }},
        {"floor-heating constructions", [](TDane& d) { d.FloorConstructions->Modified = true; }},
        {"a variable", [](TDane& d) { d.GlobalVars->Modified = true; }},
        {"equipment table", [](TDane&) { EquipmentData().HeatBuffers.Modified = true; }},
        {"flat stations table", [](TDane&) { EquipmentData().FlatStations.Stations.Modified = true; }},
    };
    for (const TModifiedCase& c : cases) {
        TDane doc;
        ASSERT_FALSE(doc.IsModified()) << c.What;
        c.Change(doc);
        EXPECT_TRUE(doc.IsModified()) << c.What;
        doc.ClearModified();
        EXPECT_FALSE(doc.IsModified()) << c.What;
    }
    TDane doc;
    TDaneTestView view;
    DataTablesWindow = &view;
    view.ModifiedTab = 5;
    EXPECT_TRUE(doc.IsModified()) << "the rooms table";
    doc.ClearModified();
    EXPECT_FALSE(doc.IsModified());
    DataTablesWindow = nullptr;
}
