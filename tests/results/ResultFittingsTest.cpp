// Fitting, valve-set and manifold results: their line of the fittings table, the link to their
// pipe's fitting list, what they add to the bill of materials, and the preset lines made of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "catalog16/Dzt0.h"
#include "common/TestUtil.h"
#include "common/TestValveItem.h"
#include "catalog16/DztInfo.h"
#include "drawing16/GraphCon.h"
#include "drawing16/Layer16.h"
#include "foundation/ObjStream16.h"
#include "model/HvVectPicture.h"
#include "foundation/EmptyValues.h"
#include "model/Grzejnik.h"
#include "drawing16/Materialy.h"
#include "model/Pipe1.h"
#include "model/Zmiesz.h"
#include "model/Przew.h"
#include "platform/rtl/Utf8.h"
#include "model/WArm.h"
#include "model/WGrzejnik.h"
#include "model/WNast.h"
#include "model/Wyniki.h"

namespace {

// A pipe carrying one fitting-list entry for the object number.
void AddEntry(TPrzewod& pipe, TDKDzt0& item, int32_t objectNumber, int16_t count = 1)
{
    // The list is absent on a new pipe and is created at most once, so a second call for the same
    // pipe appends an entry instead of replacing the first.
    if (!pipe.FittingList) pipe.FittingList.emplace();
    TDztInfoItem entry;
    // The entry holds the item's address, not a copy, so the item has to outlive the use of the
    // pipe's list; the tests declare the valve before the pipe or picture for this.
    entry.Item = &item;
    entry.ObjectNumber = objectNumber;
    entry.Count = count;
    pipe.FittingList->Add(entry);
}

// Splits a table line at the "¦" separators and keeps empty cells, so a cell's index is its
// column: "a¦¦b" gives "a", "" and "b". An empty line gives one empty cell, which keeps at(0) and
// back() valid.
std::vector<std::string> Cells(const std::string& line)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t p = line.find("¦"); p != std::string::npos; p = line.find("¦", start)) {
        cells.push_back(line.substr(start, p - start));
        // The separator takes more than one byte in UTF-8, so the step is its byte length; a step
        // of one would leave part of it at the start of the next cell.
        start = p + std::string("¦").size();
    }
    // What follows the last separator is a cell too, even when empty; the location checks read it
    // through back().
    cells.push_back(line.substr(start));
    return cells;
}

// The fitting has no stored mark: the first cell follows from the class of the object that Owner
// points to, so each case differs in nothing but its owner.
TEST(FittingResults, TypeMarkFollowsTheOwnersKind)
{
    TTestValveItem valve("V1");
    struct Case {
        const char* name;
        std::unique_ptr<TDzialka> owner;
        std::string mark;
    };
    // The cases are pushed one by one because a unique_ptr cannot be copied out of an initializer
    // list. The vector keeps the owners alive while the fittings hold plain pointers to them.
    std::vector<Case> cases;
    cases.push_back({"supply", std::make_unique<TPrzewodZ>(), "%R П "});
    cases.push_back({"return", std::make_unique<TPrzewodP>(), "%X О "});
    cases.push_back({"one-pipe", std::make_unique<TPipe1Pipe>(), "%M 1Т"});
    cases.push_back({"bypass V", std::make_unique<TByPass1PipeV>(), "%M B "});
    cases.push_back({"bypass H", std::make_unique<TByPass1PipeH>(), "%M B "});
    cases.push_back({"bypass ZZ", std::make_unique<TByPass1PipeZZ>(), "%M B "});
    // A radiator as owner gives a truly empty cell, not one padded with blanks like the other
    // marks.
    cases.push_back({"radiator", std::make_unique<TWGrzejnik>(), ""});
    for (Case& c : cases) {
        TWArmObject fitting;
        fitting.Owner = c.owner.get();
        fitting.AssignedItem = &valve;
        fitting.RoomName = "12";
        const std::string line = fitting.GetLine();
        EXPECT_EQ(Cells(line).at(0), c.mark) << c.name;
    }
}

// The Kv cell is seven characters wide, with three decimals below 1000 and none from 1000 on:
// 999.5 just fills it as "999.500", while "1000.000" would need eight. The same values go through
// a fitting and a valve set because the two differ only at 100001.
TEST(FittingResults, KvCellAndLocation)
{
    TTestValveItem valve("V1");
    TPrzewodZ pipe;
    struct Case {
        double kv;
        std::string fitting;
        std::string valveSet;
    };
    const Case cases[] = {
        {1.234, "  1.234", "  1.234"},
        {999.5, "999.500", "999.500"},
        {1000, "   1000", "   1000"},
        // A fitting without a Kv of its own carries 100001: its cell stays blank.
        {100001, "       ", " 100001"},
    };
    for (const Case& c : cases) {
        TWArmObject fitting;
        fitting.Owner = &pipe;
        fitting.AssignedItem = &valve;
        fitting.Kv = c.kv;
        TWZawZespObject set;
        set.Owner = &pipe;
        set.AssignedItem = &valve;
        set.Kv = c.kv;
        // Cells count from 0, so index 9 is the tenth column.
        EXPECT_EQ(Cells(fitting.GetLine()).at(9), c.fitting) << c.kv;
        EXPECT_EQ(Cells(set.GetLine()).at(9), c.valveSet) << c.kv;
    }
    TWArmObject inStation;
    inStation.Owner = &pipe;
    inStation.AssignedItem = &valve;
    // The station flag decides the last cell before the pipe is asked: 1 gives the fixed text, 20
    // characters padded to 25, and 0 falls back to the pipe's location, which is 25 blanks for
    // this pipe.
    inStation.InFlatStation = 1;
    EXPECT_EQ(Cells(inStation.GetLine()).back(), "В квартирной станции     ");
    inStation.InFlatStation = 0;
    EXPECT_EQ(Cells(inStation.GetLine()).back(), std::string(25, ' ')) << "the pipe's location text";
}

// The link is found by object number and runs both ways: the fitting takes the item and the count
// from the entry, and the entry gets the fitting's address. The bill then uses that count together
// with the pipe's series.
TEST(FittingResults, LinkToTheFittingListAndMaterials)
{
    TTestValveItem valve("V1");
    TPrzewodZ pipe;
    pipe.SeriesIndex = 19;
    AddEntry(pipe, valve, 7, 3);

    TWArmObject linked;
    linked.ObjectNumber = 7;
    ASSERT_TRUE(LinkFittingInfo(linked, linked.Result, pipe, true));
    EXPECT_EQ(linked.AssignedItem, &valve);
    EXPECT_EQ(linked.Result.Count, 3);
    EXPECT_EQ((*pipe.FittingList)[0].PlacedObject, &linked);
    TMaterialy materials;
    linked.AddToMaterials(materials);
    ASSERT_EQ(materials.Fittings->GetCount(), 1);
    EXPECT_EQ(static_cast<TMDzt*>(materials.Fittings->At(0))->Count, 3);
    EXPECT_EQ(static_cast<TMDzt*>(materials.Fittings->At(0))->Series, 19);

    // No entry of its number: no data object, no line, nothing added, no preset line.
    TWArmObject stray;
    stray.ObjectNumber = 8;
    EXPECT_FALSE(LinkFittingInfo(stray, stray.Result, pipe, true));
    EXPECT_EQ(stray.AssignedItem, nullptr);
    EXPECT_EQ(stray.GetLine(), "");
    // The bill that already holds the linked fitting is passed again, so a count still at 1 shows
    // that the stray one brought no entry of its own.
    stray.AddToMaterials(materials);
    EXPECT_EQ(materials.Fittings->GetCount(), 1);
    TWyniki results;
    // Both fittings go to the same results in turn: the one without a data object is passed over,
    // the linked one makes a single preset line.
    results.AddPresetFromFitting(stray);
    EXPECT_TRUE(results.Presets.empty());
    results.AddPresetFromFitting(linked);
    EXPECT_EQ(results.Presets.size(), 1u);
}

// PutResults takes an object of the drawing model, and reading it back yields the matching result
// class, so the class code and the InResults mark are checked along with the fields carried over.
TEST(FittingResults, ReadBackFromTheResultsRecord)
{
    TArmObject model(40, 60);
    model.Symbol = "V1";
    model.RoomName = "12";
    model.Kv = 1.5;
    model.PressureLoss = 3000;
    TRozdzielaczObject manifold(32, 100, 200);
    manifold.RoomName = "3";
    TZawZespDolObject bottomSet(10, 10);
    struct Case {
        const char* name;
        TStreamableObject16* model;
        uint16_t code;
    };
    const Case cases[] = {{"fitting", &model, TWArmObject::ClassCode},
                          {"manifold", &manifold, TWRozdzielaczObject::ClassCode},
                          {"bottom valve set", &bottomSet, TWZawZespDolObject::ClassCode}};
    for (const Case& c : cases) {
        TObjectStream16 s;
        s.PutResults(*c.model);
        // The end of the written record is kept for comparison: a read that stopped short or ran
        // over would put the next object in a stream out of step.
        const int64_t end = s.GetPosition();
        s.SetPosition(0);
        std::unique_ptr<TStreamableObject16> read = s.Get();
        EXPECT_EQ(s.GetPosition(), end) << c.name << ": the whole record is taken";
        ASSERT_NE(read, nullptr) << c.name;
        EXPECT_EQ(read->GetRegistrationCode(), c.code) << c.name;
        auto* fitting = dynamic_cast<TArmObject*>(read.get());
        // A failed pointer cast gives null, so the test stops here before the fields are read.
        ASSERT_NE(fitting, nullptr) << c.name;
        EXPECT_EQ(fitting->InResults, 1) << c.name;
        EXPECT_EQ(fitting->RoomName, dynamic_cast<TArmObject*>(c.model)->RoomName) << c.name;
    }
    TObjectStream16 s;
    s.PutResults(model);
    s.SetPosition(0);
    auto read = s.Get();
    // The cast to a reference throws when the class is wrong, so no separate null check is needed.
    auto& fitting = dynamic_cast<TWArmObject&>(*read);
    EXPECT_EQ(fitting.Symbol, "V1");
    EXPECT_DOUBLE_EQ(fitting.Kv, 1.5);
    EXPECT_DOUBLE_EQ(fitting.PressureLoss, 3000);

    TObjectStream16 b;
    b.PutResults(bottomSet);
    b.SetPosition(0);
    // The object returned by Get lives only to the end of the full expression, so its field is
    // read within it and no reference is kept.
    EXPECT_EQ(dynamic_cast<TGraphObject16&>(*b.Get()).ObjectKind, okBottomValveSet);
    TObjectStream16 m;
    m.PutResults(manifold);
    m.SetPosition(0);
    EXPECT_EQ(dynamic_cast<TWRozdzielaczObject&>(*m.Get()).StoredPipeId, -1) << "no section after it";
}

// The first part follows a chain of ids: the fitting's OwnerId 3 leads to the valve set, the set's
// SupplyNodeId 2 to the node, the node to the attached pipe, and object number 7 to the entry in
// that pipe's list.
TEST(FittingResults, OwnersThatLeadToThePipe)
{
    TTestValveItem valve("V1");
    THvVectPicture picture(nullptr);
    auto* pipe = new TPrzewodZ();
    ASSERT_TRUE(picture.TypedLayer(hvlayer::SupplyPipes)->AddObject(pipe));
    AddEntry(*pipe, valve, 7);
    auto* node = new v16::TConnector(0, 0);
    picture.AddToConnectorsLayer(node);
    node->AttachObject(pipe);
    // The ids a read picture gives its objects.
    pipe->Id = 1;
    node->Id = 2;

    // A fitting on a bottom-connected valve set: the set's links are resolved first, so its
    // pipe is known.
    auto* set = new TWZawZespDolObject();
    set->ObjectKind = okBottomValveSet;
    // Ids are copied by value, so the node must have its id before this line, just as the set gets
    // its id before the fitting's OwnerId is taken from it.
    set->SupplyNodeId = node->Id;
    ASSERT_TRUE(picture.TypedLayer(hvlayer::Fittings)->AddObject(set));
    auto* fitting = new TWArmObject();
    fitting->ObjectNumber = 7;
    ASSERT_TRUE(picture.TypedLayer(hvlayer::Fittings)->AddObject(fitting));
    set->Id = 3;
    fitting->Id = 4;
    fitting->OwnerId = set->Id;
    // Only the fitting is asked to resolve; the set's LinksResolved turning true shows that it was
    // resolved on the way.
    fitting->ResolveLinks();
    EXPECT_EQ(fitting->Owner, set);
    EXPECT_TRUE(set->LinksResolved);
    // Owner stays the valve set, while Section is the pipe reached through it.
    EXPECT_EQ(fitting->Section, pipe);
    EXPECT_EQ(fitting->AssignedItem, &valve);

    // A manifold's line: its symbol and dn; flow, Kv, dP and location stay blank.
    TTestValveItem manifoldItem("R-6", 1, 0, 181);
    TWRozdzielaczObject onPipe;
    onPipe.Symbol = "R-6";
    onPipe.Dn = 25;
    // Owner is left unset: the supply mark in the first cell comes from the section alone.
    onPipe.Section = pipe;
    onPipe.AssignedItem = &manifoldItem;
    const std::vector<std::string> cells = Cells(onPipe.GetLine());
    ASSERT_EQ(cells.size(), 12u);
    EXPECT_EQ(cells.at(0), "%R П ");
    EXPECT_EQ(cells.at(4), "R-6         ");
    EXPECT_EQ(cells.at(7), "  25 ");
    // Finding no character other than a blank accepts an empty cell as well as a padded one, so
    // the widths of these columns are not checked.
    for (size_t i : {5u, 6u, 8u, 9u, 10u, 11u}) EXPECT_EQ(cells.at(i).find_first_not_of(' '), std::string::npos) << i;

    // A manifold of subtype 33 shows no dn.
    TWRozdzielaczObject manifold;
    manifold.SetStyle(33);
    manifold.Dn = 25;
    // The dn is 25 until the links are resolved; that step replaces it with the empty value, even
    // for a manifold in no picture.
    manifold.ResolveLinks();
    EXPECT_EQ(manifold.Dn, EmptySmallInt);
}

// A fitting owned by a mixing system cannot be linked while its own links are resolved. It is
// queued in the global results and dealt with by FinishPendingFittings, so resolving has to come
// before finishing.
TEST(FittingResults, FittingsOfMixingSystems)
{
    TTestValveItem valve("V1");
    THvVectPicture picture(nullptr);
    auto* mixing = new TZmieszObject(100, 100);
    ASSERT_TRUE(picture.TypedLayer(hvlayer::MixingSystems)->AddObject(mixing));
    mixing->Id = 5;
    TWyniki results;
    // The global results are replaced before ResolveLinks, which queues the fitting there. The
    // override is declared after the results, so it ends before they are destroyed.
    TGlobalOverride<TWyniki> manager(Wyniki, &results);
    auto* fitting = new TWArmObject();
    fitting->ObjectNumber = 7;
    ASSERT_TRUE(picture.TypedLayer(hvlayer::Fittings)->AddObject(fitting));
    fitting->Id = 6;
    fitting->OwnerId = 5;
    fitting->ResolveLinks();
    ASSERT_EQ(results.PendingFittings, std::vector<TWArmObject*>{fitting}) << "waits for the system";
    EXPECT_EQ(fitting->AssignedItem, nullptr);

    // The system gives it no pipe: the fitting stays without data, and nothing fails.
    results.FinishPendingFittings();
    EXPECT_TRUE(results.PendingFittings.empty());
    EXPECT_EQ(fitting->AssignedItem, nullptr);
    EXPECT_EQ(fitting->GetLine(), "");
    EXPECT_TRUE(results.Presets.empty());
}

TEST(FittingResults, LockedFittingsAndValveSetMaterials)
{
    TWArmObject fitting;
    // The flag stays set for both checks below, so the change of subtype from 3 to 11 alone turns
    // the answer.
    fitting.Flags |= gfLocked16;
    fitting.SetStyle(3);
    EXPECT_FALSE(fitting.IsEditable());
    fitting.SetStyle(11);
    EXPECT_TRUE(fitting.IsEditable()) << "a locked fitting of subtype 11 stays editable";

    TTestValveItem valve("VS");
    TPrzewodZ pipe;
    pipe.SeriesIndex = 20;
    AddEntry(pipe, valve, 9, 4);
    TWZawZespObject set;
    set.ObjectNumber = 9;
    // The last argument is false for a valve set, where the fitting's link above passed true.
    ASSERT_TRUE(LinkFittingInfo(set, set.Result, pipe, false));
    TMaterialy materials;
    set.AddToMaterials(materials);
    ASSERT_EQ(materials.Fittings->GetCount(), 1);
    // The entry says 4 and the bill still gets 1, unlike a plain fitting, whose entry of 3 is
    // billed as 3.
    EXPECT_EQ(static_cast<TMDzt*>(materials.Fittings->At(0))->Count, 1) << "a valve set counts once, whatever its entry says";
}

// One manifold and the modules its bill should hold, with one pair for each piece; the order of
// the pairs does not matter, since both sides are sorted before they are compared.
struct ManifoldCase {
    const char* name;
    std::string symbol;
    uint8_t outlets;
    bool supply;
    std::vector<std::pair<double, std::string>> expected; // quantity and article of each line
};

// On a supply pipe the outlets are halved, rounding down, and the largest modules are taken first:
// 10 outlets give 5, a module of 4 leaves 1, and a module of 2 covers the rest. One outlet gives 0
// and so no module.
TEST(FittingResults, ManifoldModules)
{
    // The family table is global, so a copy is kept and put back at the end. The loop uses only
    // EXPECT checks, so a failed case does not return before that.
    const auto saved = ManifoldFamilies;
    ManifoldFamilies = {{'A', "TA-", "", "", "", {{"TA-8", "A8/2", "A8/3"}, {"TA-6", "A6/2", "A6/3"}}},
                        {'B', "TB-", "B2", "B3", "", {}},
                        {'C', "TC-", "C2", "C3", "C4", {}}};
    const ManifoldCase cases[] = {
        {"one outlet adds nothing", "TB-1", 1, true, {}},
        {"B, 2 outlets", "TB-2", 2, true, {{2, "B2"}}},
        // q = 1 takes a 2-pair module and ends at -1.
        {"B, 3 outlets", "TB-3", 3, true, {{2, "B2"}}},
        {"C, 10 outlets", "TC-10", 10, true, {{4, "C4"}, {2, "C2"}}},
        {"C, 9 outlets", "TC-9", 9, true, {{4, "C4"}}},
        {"B, 12 outlets", "TB-12", 12, true, {{3, "B3"}, {3, "B3"}}},
        {"no family: the pairs at once", "XX-8", 8, true, {{4, ""}}},
        {"A by its exact symbol", "TA-8", 10, true, {{3, "A8/3"}, {2, "A8/2"}}},
        {"A of another symbol: no article", "TA-9", 4, true, {{2, ""}}},
        {"return pipe: one item of its outlets", "TC-10", 10, false, {{10, ""}}},
    };
    for (const ManifoldCase& c : cases) {
        TTestValveItem item(c.symbol, 1, 0, 181);
        std::unique_ptr<TDzialka> pipe;
        // The class of the pipe chooses the way of counting: a supply pipe splits the manifold
        // into modules, a return pipe bills it as one item.
        if (c.supply) pipe = std::make_unique<TPrzewodZ>();
        else pipe = std::make_unique<TPrzewodP>();
        TWRozdzielaczObject manifold;
        manifold.Symbol = c.symbol;
        // This count sets the quantity, not the number in the symbol: "TA-8" with 10 outlets needs
        // 5, made of 3 and 2.
        manifold.OutletCount = c.outlets;
        manifold.AssignedItem = &item;
        manifold.Section = pipe.get();
        TMaterialy materials;
        manifold.AddToMaterials(materials);
        std::vector<std::pair<double, std::string>> got;
        // Equal modules are merged into one entry of their count; the bill keeps its own order.
        for (int32_t i = 0; i < materials.Fittings->GetCount(); ++i) {
            const auto* f = static_cast<TMDzt*>(materials.Fittings->At(i));
            // A merged entry is spread out again into single pieces, so 12 outlets of family B,
            // one entry of count 2, become two pairs of 3 and "B3".
            for (int32_t k = 0; k < f->Count; ++k) got.emplace_back(f->Parameter, f->CatNumber);
        }
        auto expected = c.expected;
        std::sort(got.begin(), got.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(got, expected) << c.name;
    }
    ManifoldFamilies = saved;
}

// A preset line has two sources: from pipe data the pressure drop is calculated from the flow and
// the valve's Kv, from a fitting both values are taken as the fitting holds them.
TEST(PresetLines, PipeDataFittingsAndLines)
{
    TTestValveItem valve("TV-15");
    TPrzewodZ pipe;
    pipe.VolumeFlow = 0.36;
    auto line = TWNastawa::CreateFromPipeData(valve, "K1", pipe);
    EXPECT_DOUBLE_EQ(line->Kv, 1.2);
    EXPECT_NEAR(line->DP, 9000, 1e-9) << "(0.36 / 1.2)² × 100000";
    EXPECT_EQ(line->Object, &pipe);
    EXPECT_EQ(line->GetLineCount(), 1);
    EXPECT_EQ(line->GetMinPrnLines(0), 1);
    EXPECT_EQ(line->GetMinPrnLines(1), 0);

    // With a zero, negative or empty Kv the formula has no usable result, so the drop is the empty
    // value; it is stored as such, not calculated, hence the exact comparison.
    for (double kv : {0.0, -1.0, EmptyReal}) {
        TTestValveItem closed("Z", kv);
        EXPECT_EQ(TWNastawa::CreateFromPipeData(closed, "K1", pipe)->DP, EmptyReal) << kv;
    }

    // A valve whose data carry no setting makes no line.
    TTestValveItem plain("P", 1.2, 0);
    EXPECT_EQ(TWNastawa::CreateFromPipeData(plain, "K1", pipe)->GetLineCount(), 0);

    // A valve on a receiver's section is marked as a supply pipe.
    TWGrzejnik radiator;
    TWArmObject fitting;
    fitting.AssignedItem = &valve;
    // The fitting has no Owner here, only a section. The preset line still gets the supply mark,
    // whereas a fitting's own line leaves the first cell empty for a radiator as owner.
    fitting.Section = &radiator;
    fitting.Kv = 0.8;
    fitting.PressureLoss = 4500;
    fitting.RoomName = "101";
    fitting.InFlatStation = 1;
    auto fromFitting = TWNastawa::CreateFromFitting(fitting);
    EXPECT_EQ(fromFitting->Pipe, &radiator);
    EXPECT_EQ(fromFitting->FlatStation, 1);
    // The symbol comes from the valve's data, as the fitting has none of its own, while Kv 0.8 and
    // 4500 are the fitting's values and not the valve's.
    const std::vector<std::string> cells = Cells(fromFitting->GetLine());
    EXPECT_EQ(cells.at(0), "%R П ");
    EXPECT_EQ(cells.at(3), "     101");
    EXPECT_EQ(cells.at(4), "TV-15       ");
    EXPECT_EQ(cells.at(9), "  0.800");
    EXPECT_EQ(cells.at(10), "    4500");
    EXPECT_EQ(cells.back(), "В квартирной станции     ");
}

} // namespace
