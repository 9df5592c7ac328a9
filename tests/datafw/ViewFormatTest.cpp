// View formats: the visibility sets and their rules, display modes by inheritance, the stored
// form of a visibility format, stored links read back into a changed tree, damaged link streams,
// and the record and field formats that hide what lies under them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "JwTestFields.h"
#include "common/TestUtil.h"
#include "datafw/JwDBViewFormats.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "foundation/SharedUtils.h"

namespace {

constexpr uint8_t VfAll = ivBit(iv_All), VfNo = ivBit(iv_No), VfScreen = ivBit(iv_Screen),
                  VfPrinter = ivBit(iv_Printer), VfFile = ivBit(iv_File), VfExcel = ivBit(iv_Excel);

std::vector<uint8_t> VfBytes(TObjectStream& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    return bytes;
}

void VfPutLe32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::unique_ptr<TObjectStream> VfStreamOf(const std::vector<uint8_t>& bytes)
{
    auto s = std::make_unique<TObjectStream>();
    if (!bytes.empty()) s->Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    s->SetPosition(0);
    return s;
}

// A table-like tree: a root of a named component with children by index; the children hang
// under the root as formats (not owned by it), as the parts of a table format do.
struct VfTree {
    explicit VfTree(const std::vector<int32_t>& indexes)
    {
        Module = std::make_unique<TComponent>(nullptr);
        Module->SetName("DM_Test");
        auto* data = new TComponent(Module.get());
        data->SetName("TD_Pipes");
        Root = std::make_unique<TCustomItemViewVisibilityFormat>(data, 0, -1, -1);
        for (int32_t i : indexes) {
            Parts.push_back(std::make_unique<TCustomItemViewVisibilityFormat>(data, i, -1, -1));
            Parts.back()->SetParentFormat(Root.get());
        }
    }
    TCustomItemViewVisibilityFormat* Part(int32_t index)
    {
        for (auto& p : Parts)
            if (p->Index == index) return p.get();
        return nullptr;
    }
    ~VfTree()
    {
        Parts.clear();
        Root.reset();
    }

    std::unique_ptr<TComponent> Module;
    std::unique_ptr<TCustomItemViewVisibilityFormat> Root;
    std::vector<std::unique_ptr<TCustomItemViewVisibilityFormat>> Parts;
};

}  // namespace

TEST(ViewFormatSets, VisibilityTestOfASetForEveryMode)
{
    struct Row { const char* what; uint16_t set; uint8_t mode; bool shown; };
    const Row rows[] = {
        {"inherit is never shown", VfAll, 1, false},
        {"inherit, devices", VfScreen | VfPrinter, 1, false},
        {"none beats all", static_cast<uint16_t>(VfAll | VfNo), 2, false},
        {"all shows on a printer", VfAll, 3, true},
        {"the mode's own device", VfFile, 4, true},
        {"another device", VfFile, 5, false},
        {"any device: one device is enough", VfExcel, 0, true},
        {"any device: nothing set", 0, 0, false},
        {"any device: none", VfNo, 0, false},
    };
    for (const Row& r : rows) EXPECT_EQ(IsVisibleIn(r.set, r.mode), r.shown) << r.what;
}

TEST(ViewFormatSets, SetVisibilityNormalisesAgainstTheOldSet)
{
    struct Row { const char* what; uint8_t old; uint8_t value; uint8_t stored; };
    const Row rows[] = {
        {"all alone brings every device", VfNo, VfAll, ivEverywhere},
        {"four devices without all stay without all", VfNo, ivDevices, ivDevices},
        {"none alone on a format shown everywhere", ivEverywhere, VfNo, VfNo},
        {"all and none together: all wins", VfScreen, VfAll | VfNo, ivEverywhere},
        {"adding all to none drops none", VfNo, VfAll | VfNo | VfScreen, ivEverywhere},
        {"a device added to none drops none", VfNo, VfFile, VfFile},
        {"a value that holds all brings every device back", ivEverywhere, VfAll | VfPrinter | VfFile | VfExcel,
         ivEverywhere},
        {"removing a device with all", ivEverywhere, VfPrinter | VfFile | VfExcel, VfPrinter | VfFile | VfExcel},
    };
    for (const Row& r : rows) {
        TCustomItemViewVisibilityFormat f(nullptr, 0, -1, -1);
        f.SetVisibility(r.old);
        f.SetVisibility(r.value);
        EXPECT_EQ(f.GetVisibility(), r.stored) << r.what;
    }
}

TEST(ViewFormatSets, IVPropertiesAndTheReadOnlyFlag)
{
    TCustomItemViewVisibilityFormat f(nullptr, 0, -1, -1);
    f.SetIVScreen(false);
    EXPECT_EQ(f.GetVisibility(), VfPrinter | VfFile | VfExcel);
    EXPECT_FALSE(f.GetIVAll());
    EXPECT_TRUE(f.GetIVPrinter());
    f.SetIVNo(true);
    EXPECT_EQ(f.GetVisibility(), VfNo);
    f.SetIVFile(true);
    EXPECT_EQ(f.GetVisibility(), VfFile);
    f.SetIVAll(true);
    EXPECT_EQ(f.GetVisibility(), ivEverywhere);

    // With the read-only flag nothing is written.
    f.SetVisibilityInFormatControl(f.GetVisibilityInFormatControl() | ivBit(iv_ReadOnly));
    f.SetIVNo(true);
    f.SetIVScreen(false);
    f.SetVisibleInActualMode(false);
    EXPECT_EQ(f.GetVisibility(), ivEverywhere);
}

TEST(ViewFormatSets, ActualModeIsInheritedAndAppLevelDecides)
{
    TCustomItemViewVisibilityFormat root(nullptr, 0, -1, -1), child(nullptr, 1, -1, -1), grandchild(nullptr, 2, -1, -1);
    child.SetParentFormat(&root);
    grandchild.SetParentFormat(&child);
    EXPECT_EQ(root.GetActualMode(), 2) << "a root that inherits shows on the screen";
    EXPECT_EQ(grandchild.GetActualMode(), 2);
    root.SetMode(3);
    EXPECT_EQ(child.GetMode(), 3) << "a subtree takes the mode";
    child.SetMode(1);
    grandchild.SetMode(1);
    EXPECT_EQ(grandchild.GetActualMode(), 3);

    child.SetVisibility(VfScreen);
    EXPECT_FALSE(child.IsShownInActualMode()) << "printer mode, screen only";
    child.SetVisibleInActualMode(true);
    EXPECT_EQ(child.GetVisibility(), VfScreen | VfPrinter);
    EXPECT_TRUE(child.IsShownInActualMode());

    child.SetVisibilityAppLevel(ivBit(al_Basic));
    EXPECT_FALSE(child.IsAppLevelVisible()) << "the program runs at the professional level";
    child.SetVisibilityAppLevel(ivBit(al_Professional));
    EXPECT_TRUE(child.IsAppLevelVisible());
    child.SetVisibilityAppLevel(ivBit(al_No));
    EXPECT_FALSE(child.IsShownInActualMode());
}

TEST(ViewFormatStore, VisibilityFormatIs41Bytes)
{
    TCustomItemViewVisibilityFormat f(nullptr, 0, -1, -1);
    f.SetIVScreen(false);  // printer, file and spreadsheet
    TObjectStream s;
    f.Store(s);
    std::vector<uint8_t> expected;
    VfPutLe32(expected, 6);
    const char* names[6] = {"PF_IVAll", "PF_IVScreen", "PF_IVPrinter", "PF_IVFile", "PF_IVExcel", "PF_IVNo"};
    const uint8_t values[6] = {0, 0, 1, 1, 1, 0};
    for (int i = 0; i < 6; ++i) {
        VfPutLe32(expected, StrCrc32(names[i]));
        expected.push_back(6);
        expected.push_back(values[i]);
    }
    expected.push_back(0);
    ASSERT_EQ(expected.size(), 41u);
    EXPECT_EQ(HexBytes(VfBytes(s)), HexBytes(expected));

    TCustomItemViewVisibilityFormat back(nullptr, 0, -1, -1);
    back.LoadFields(s);
    EXPECT_EQ(back.GetVisibility(), VfPrinter | VfFile | VfExcel);
    EXPECT_EQ(s.GetPosition(), 41);
}

TEST(ViewFormatStore, LinksReadBackIntoATreeThatChanged)
{
    TObjectStream s;
    {
        VfTree before({1, 2, 3});
        before.Part(1)->SetVisibility(VfScreen);
        before.Part(2)->SetVisibility(VfNo);
        before.Part(3)->SetVisibility(VfPrinter | VfExcel);
        before.Root->StoreLinks(s, 0, false, false);
    }
    s.SetPosition(0);
    EXPECT_EQ(s.ReadInteger(), 4) << "the root and its three parts";
    s.SetPosition(0);

    VfTree after({1, 3, 4});  // part 2 went, part 4 is new
    const size_t logStart = SilentLogText().size();
    after.Root->StoreLinksSorted(s, 0, false, false);
    EXPECT_EQ(after.Part(1)->GetVisibility(), VfScreen);
    EXPECT_EQ(after.Part(3)->GetVisibility(), VfPrinter | VfExcel);
    EXPECT_EQ(after.Part(4)->GetVisibility(), ivEverywhere) << "a new item keeps its defaults";
    EXPECT_EQ(after.Root->GetVisibility(), ivEverywhere);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    EXPECT_EQ(SilentLogText().size(), logStart);
}

TEST(ViewFormatStore, AppLevelNoLeavesAFormatOutOfTheLinks)
{
    TObjectStream s;
    {
        VfTree before({1, 2});
        before.Part(2)->SetVisibility(VfNo);
        before.Part(2)->SetVisibilityAppLevel(ivBit(al_No));
        before.Root->StoreLinks(s, 0, false, false);
    }
    s.SetPosition(0);
    EXPECT_EQ(s.ReadInteger(), 2);
    s.SetPosition(0);
    VfTree after({1, 2});
    after.Root->StoreLinksSorted(s, 0, false, false);
    EXPECT_EQ(after.Part(2)->GetVisibility(), ivEverywhere) << "neither stored nor restored";
}

TEST(ViewFormatStore, DuplicateItemsAreReportedAndReadingGoesOn)
{
    TObjectStream s;
    {
        VfTree before({1, 2});
        before.Part(2)->SetVisibility(VfFile);
        before.Root->StoreLinks(s, 0, false, false);
    }
    s.SetPosition(0);
    VfTree after({1, 2, 2});
    const size_t logStart = SilentLogText().size();
    after.Root->StoreLinksSorted(s, 0, false, false);
    const std::string log = SilentLogText().substr(logStart);
    EXPECT_NE(log.find("has duplicate item"), std::string::npos) << log;
    EXPECT_NE(log.find("DM_Test.TD_Pipes0.DM_Test.TD_Pipes2"), std::string::npos) << log;
    // The later of the pair read the entry; the earlier was dropped.
    EXPECT_EQ(after.Parts[2]->GetVisibility(), VfFile);
    EXPECT_EQ(after.Parts[1]->GetVisibility(), ivEverywhere);
}

TEST(ViewFormatStore, DamagedLinkStreamsRaiseOrSkip)
{
    std::vector<uint8_t> good;
    {
        TObjectStream s;
        VfTree before({1});
        before.Part(1)->SetVisibility(VfPrinter);
        before.Root->StoreLinks(s, 0, false, false);
        good = VfBytes(s);
    }
    // Header: count, capacity, 10; then per entry: end position, code, id, data.
    const size_t firstEntry = 12;
    const size_t secondEntry = firstEntry + 4 + 4 + 4 + 41;
    ASSERT_EQ(good.size(), secondEntry + 4 + 4 + 4 + 41);

    auto patched = [&](size_t at, uint32_t v) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
        return b;
    };
    struct Row { const char* what; std::vector<uint8_t> bytes; bool raises; };
    std::vector<Row> rows;
    rows.push_back({"a count beyond the stream", patched(0, 100000000), true});
    rows.push_back({"an end before its entry", patched(secondEntry, 4), true});
    rows.push_back({"an end past the stream", patched(secondEntry, static_cast<uint32_t>(good.size() + 10)), true});
    rows.push_back({"a stream cut short", std::vector<uint8_t>(good.begin(), good.end() - 20), true});
    rows.push_back({"an unknown registration code is skipped", patched(secondEntry + 4, 999), false});
    rows.push_back({"a broken entry is skipped by its end", patched(secondEntry + 12, 100000), false});
    for (const Row& r : rows) {
        VfTree after({1});
        auto s = VfStreamOf(r.bytes);
        if (r.raises) {
            // A stream error, or the collection's error for a count it cannot hold.
            EXPECT_THROW(after.Root->StoreLinksSorted(*s, 0, false, false), Exception) << r.what;
        } else {
            EXPECT_NO_THROW(after.Root->StoreLinksSorted(*s, 0, false, false)) << r.what;
            EXPECT_EQ(after.Part(1)->GetVisibility(), ivEverywhere) << r.what;
            EXPECT_EQ(s->GetPosition(), s->GetSize()) << r.what;
        }
    }
}

class ViewFormatRecords : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterJwTestProperties();
        Root = std::make_unique<TComponent>(nullptr);
        Root->SetName("DM_Test");
        Rec = new TJwDBRecord(Root.get());
        Rec->SetName("R_Pipe");
        Length = AddText("Length");
        Diameter = AddText("Diameter");
        RecordFormat = std::make_unique<TDBRecordViewFormat>(Rec, 0, -1, -1);
        LengthFormat = std::make_unique<TJwFieldViewVisibilityFormat>(Length, 0, -1, -1);
        DiameterFormat = std::make_unique<TJwFieldViewVisibilityFormat>(Diameter, 0, -1, -1);
        RecordFormat->AddObjectLink(LengthFormat.get());
        RecordFormat->AddObjectLink(DiameterFormat.get());
    }
    void TearDown() override
    {
        RecordFormat.reset();
        LengthFormat.reset();
        DiameterFormat.reset();
    }
    TTestTextField* AddText(const std::string& name)
    {
        auto* f = new TTestTextField(Rec);
        f->SetName(name);
        f->SetRecord(Rec);
        return f;
    }
    std::vector<std::string> Listed()
    {
        std::vector<std::string> names;
        RecordFormat->ForEachVisible(0, false, [&](void*, int32_t level, TCustomItemViewFormat* f) {
            names.push_back(std::to_string(level) + ":" + f->GetProdSymbol());
        }, nullptr);
        return names;
    }
    int32_t Collected()
    {
        TObjectStream s;
        RecordFormat->StoreLinks(s, 0, true, false);
        s.SetPosition(0);
        return s.ReadInteger();
    }

    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
    TTestTextField* Length = nullptr;
    TTestTextField* Diameter = nullptr;
    std::unique_ptr<TDBRecordViewFormat> RecordFormat;
    std::unique_ptr<TJwFieldViewVisibilityFormat> LengthFormat, DiameterFormat;
};

TEST_F(ViewFormatRecords, HiddenRecordHidesItsFields)
{
    EXPECT_EQ(Listed(), (std::vector<std::string>{"0:", "1:Length", "1:Diameter"}));
    EXPECT_EQ(Collected(), 3);
    Diameter->SetVisible(false);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"0:", "1:Length"}));
    EXPECT_EQ(Collected(), 2);
    Rec->SetVisible(false);
    for (uint8_t mode = 0; mode <= 5; ++mode) EXPECT_FALSE(RecordFormat->IsVisibleInMode(mode)) << int(mode);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(Collected(), 0);
}

TEST_F(ViewFormatRecords, FieldFollowsItsVisibilityParent)
{
    LengthFormat->VisiblityParentJwField = Diameter;
    EXPECT_TRUE(LengthFormat->IsShownInActualMode());
    Diameter->SetVisible(false);
    EXPECT_EQ(LengthFormat->GetVisibility(), ivEverywhere);
    EXPECT_FALSE(LengthFormat->IsShownInActualMode()) << "hidden with its parent field";
    EXPECT_FALSE(LengthFormat->IsVisibleInFormatControl(2));
}

TEST_F(ViewFormatRecords, CaptionShowsTheHintWhenItDiffers)
{
    Length->SetTabCaption("L");
    Length->SetHint("Length of the pipe");
    EXPECT_EQ(LengthFormat->GetPlainCaption(), "!BL!b!_ - Length of the pipe");
    Length->SetHint("L");
    EXPECT_EQ(LengthFormat->GetPlainCaption(), "L");
}

TEST_F(ViewFormatRecords, FieldValueTravelsWithTheFormat)
{
    TTestLinkedObject target;
    TJwFieldObjectValueViewFormat format(nullptr, 0, -1, -1);
    format.FormattedObject = Length;
    format.SetValueObject(&target);
    Length->Value = "12 m";
    TObjectStream s;
    format.Store(s);
    const std::vector<uint8_t> bytes = VfBytes(s);
    EXPECT_EQ(bytes.front(), 0);
    EXPECT_EQ(bytes.back(), 0);
    Length->Value.clear();
    format.LoadFields(s);
    EXPECT_EQ(Length->Value, "12 m");
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST(ViewFormatStore, FormatControlFlagsShapeTheWalkAndTheLinks)
{
    VfTree tree({1, 2});
    auto listed = [&] {
        std::vector<std::string> items;
        tree.Root->ForEachVisible(0, false, [&](void*, int32_t level, TCustomItemViewFormat* f) {
            items.push_back(std::to_string(level) + ":" + std::to_string(f->Index));
        }, nullptr);
        return items;
    };
    auto collected = [&] {
        TObjectStream s;
        tree.Root->StoreLinks(s, 0, false, true);
        s.SetPosition(0);
        return s.ReadInteger();
    };
    // A child's level counts its ancestors, plus one.
    EXPECT_EQ(listed(), (std::vector<std::string>{"0:0", "2:1", "2:2"}));
    EXPECT_EQ(collected(), 3);
    tree.Root->SetVisibilityInFormatControl(tree.Root->GetVisibilityInFormatControl() | ivBit(iv_DontAddSelf));
    EXPECT_EQ(listed(), (std::vector<std::string>{"2:1", "2:2"}));
    EXPECT_EQ(collected(), 2) << "the children hang under the walk's root";
    tree.Part(2)->SetVisibilityInFormatControl(ivBit(iv_Printer));
    EXPECT_EQ(listed(), (std::vector<std::string>{"2:1"})) << "offered for the printer only; the screen is on";
    EXPECT_EQ(collected(), 1);
    tree.Root->SetVisibilityInFormatControl(tree.Root->GetVisibilityInFormatControl() | ivBit(iv_DontAddChildren));
    EXPECT_TRUE(listed().empty());
}
