// The drawing data module: names of object kinds, stored block and field references, the
// special-point blocks and the drawing settings record's rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "datafw/CatItemKinds.h"
#include "datafw/CatItems.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "datafw/JwHint.h"
#include "datafw/JwDB.h"
#include "datafw/JwDBInteger.h"
#include "datafw/LookUp.h"
#include "catalog16/DaneKat.h"
#include "foundation/LiveObjects.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "platform/gui/ColorDialog.h"
#include "graph/DMGraph.h"
#include "graph/DrawWndConfig.h"
#include "foundation/GlobalDrawConfig.h"
#include "graph/JwColor.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysUtils.h"
#include "graph/Layer.h"
#include "graph/VectPicture.h"
#include "platform/gui/Controls.h"

namespace {

// A window that counts the repaints it is asked for.
class TCountingWindow : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    // Zero for a fresh window, so a test can read the count without resetting it first.
    int Invalidations = 0;
    void Invalidate() override
    {
        // Counted before the base class runs, which still gets the call so that the window behaves
        // as a real control.
        ++Invalidations;
        TCustomControl::Invalidate();
    }
};

// Live numbers and 32-bit addresses both widen to 64 bits without loss, so one helper writes the
// digits of either.
std::string Decimal(uint64_t v) { return std::to_string(v); }

}  // namespace

TEST(DrawingData, KindNamesForTheEngine)
{
    // The lines below go through this pointer. A failed ASSERT leaves the test at once, where an
    // EXPECT would carry on into a null access.
    ASSERT_NE(DM_Graph, nullptr);
    struct Row {
        int32_t Kind;
        const char* Caption;
        const char* Hint;
    } rows[] = {
        {2, "Линия", "Линия"},
        {3, "Треугольник", "Треугольник"},  // no hint of its own: the caption
        {29, "Отметка", "Отметка"},
        {56, "Punkt selectora ", "Punkt selectora "},
        {25, "", ""},
        {0, "", ""},
        {57, "", ""},
        {300, "", ""},
    };
    // A number with no name gives an empty text for caption and hint alike. 300 does not fit in a
    // byte: a lookup that narrowed it would ask for kind 44 instead.
    for (const Row& row : rows) {
        EXPECT_EQ(GetKindCaption(row.Kind), row.Caption) << row.Kind;
        EXPECT_EQ(GetKindHint(row.Kind), row.Hint) << row.Kind;
    }
    // The expected number is fixed here, so adding or removing a class entry means changing it
    // too.
    EXPECT_EQ(DM_Graph->LUp_Classes->Count(), 39);
}

// Puts one block and one plain item in a catalog, then resolves texts that reach them by
// registered name or by live number. Results are compared as pointers, so an equal copy of the
// block would not pass.
TEST(DrawingData, BlockReferences)
{
    ASSERT_NE(DM_Graph, nullptr);
    TCat cat(nullptr);
    auto* block = new TCatBlockItem;
    block->SetProdSymbol("B1");
    cat.AddItem(block, false);
    auto* plain = new TSCatItem;
    plain->SetProdSymbol("PLAIN");
    cat.AddItem(plain, false);
    // The registration is made with the address of a local catalog, so it has to be taken back
    // before this test ends.
    ASSERT_TRUE(RegisterPictureCatalog("TSTBLO", &cat));
    TCat other(nullptr);
    // The name differs from the first only in case and is still refused, so registered names are
    // compared without regard to case.
    EXPECT_FALSE(RegisterPictureCatalog("tstblo", &other)) << "the first registration stays";

    const std::string live = Decimal(cat.GetLiveId());
    // The catalog's memory address is no reference to it.
    const std::string address = Decimal(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&cat)));
    // Not asserted: if the system catalog has no such block this is null, and the SYSPIC rows then
    // expect null as well.
    TCatBlockItem* noBlock = FindSystemBlock("NOBLOCK");
    // Text is a std::string because several rows are built from the live number at run time.
    // 4294967296 is 2 to the power 32, which would wrap to 0 in 32 bits, while 4000000000 still
    // fits and is simply unused. The address row picks its expected value at run time because the
    // address could by chance equal the live number.
    struct Row {
        std::string Text;
        TCatBlockItem* Expected;
    } rows[] = {
        {"SYSPIC.NOBLOCK", noBlock},
        {"sysPic.NOBLOCK", noBlock},
        {"NOPIC.NOBLOCK", nullptr},
        {"nopic.x", nullptr},
        {"SYSPIC NOBLOCK", nullptr},
        {"tstblo.B1", block},
        {"TSTBLO.PLAIN", nullptr},
        {"TSTBLO.NONE", nullptr},
        {"OTHER.B1", nullptr},
        {"@" + live + ".B1", block},
        {"@P" + live + ".B1", block},
        {"@" + live + ".PLAIN", nullptr},
        {"@0.B1", nullptr},
        {"@@" + live + ".B1", nullptr},
        {"@4294967296.B1", nullptr},
        {"@" + live + "x.B1", nullptr},
        {"@.B1", nullptr},
        {"@" + address + ".B1", address == live ? block : nullptr},
        {"@4000000000.B1", nullptr},  // a number no object has
    };
    // Set by hand so that the check after the loop speaks of these calls and not of a state left
    // by an earlier test.
    MessagesEnabled = true;
    for (const Row& row : rows) EXPECT_EQ(DM_Graph->ResolveBlockReference(row.Text), row.Expected) << row.Text;
    EXPECT_TRUE(MessagesEnabled) << "messages come back on";
    // Done while the catalog still exists. The next line shows that the name stops resolving
    // although the block itself is still there.
    UnregisterPictureCatalog(&cat);
    EXPECT_EQ(DM_Graph->ResolveBlockReference("TSTBLO.B1"), nullptr);
}

TEST(DrawingData, HintsShowTheCatalogItemsAndPicturesTheyName)
{
    ASSERT_NE(DM_Graph, nullptr);
    ASSERT_NE(SharedCatItemHint, nullptr);
    TCat cat(nullptr);
    auto* block = new TCatBlockItem;
    block->SetProdSymbol("B1");
    cat.AddItem(block, false);
    const std::string live = Decimal(cat.GetLiveId());
    TCatBlockItem* noBlock = FindSystemBlock("NOBLOCK");
    // Has to be asserted here: a null Item in a row means that no hint is expected, so a missing
    // block would turn the two SYSPIC rows into the opposite check.
    ASSERT_NE(noBlock, nullptr);
    // The reference follows the first currency sign, and the closing sign may be absent. Without
    // %S the scale is 1; %S2 gives 2, but %S9 comes back as 3. Scale is not read in rows whose
    // Item is null.
    struct Row {
        std::string Text;
        TCatItem* Item;
        double Scale;
    } rows[] = {
        // A catalog item's own hint opens with its reference.
        {"\u00A4@" + live + ".B1\u00A4!BB1!b\r\nA block", block, 1},
        {"Valve\u00A4@" + live + ".B1", block, 1},
        {"Valve\u00A4SYSPIC.NOBLOCK%S2\u00A4", noBlock, 2},
        {"Valve\u00A4SYSPIC.NOBLOCK%S9", noBlock, 3},
        {"\u00A4@" + live + ".NONE\u00A4 gone", nullptr, 0},
        {"Plain text", nullptr, 0},
        {"Price \u00A4\u00A4 10", nullptr, 0},
    };
    for (const Row& row : rows) {
        TCustomJwHint* hint = RichHintForText(row.Text);
        if (!row.Item) {
            EXPECT_EQ(hint, nullptr) << row.Text;
            continue;
        }
        // The rows share one hint object, so its item, picture and scale describe this text only
        // if this call returned it, and they are read before the next call.
        ASSERT_EQ(hint, SharedCatItemHint) << row.Text;
        EXPECT_EQ(SharedCatItemHint->GetCatItem(), row.Item) << row.Text;
        EXPECT_TRUE(SharedCatItemHint->HasPicture()) << row.Text;
        EXPECT_DOUBLE_EQ(SharedCatItemHint->GetScale(), row.Scale) << row.Text;
    }

    // A picture named by its live number.
    TBitmap picture(8, 8);
    // The bitmap gets its number from an explicit registration, unlike the catalogs, which are
    // asked for theirs. It must be withdrawn before the local bitmap goes away.
    const uint32_t id = RegisterLiveObject(&picture);
    ASSERT_EQ(RichHintForText("Pump\u00A4@" + Decimal(id) + "%S0.5\u00A4"), SharedCatItemHint);
    // A picture named directly leaves the item null, so code using the hint has to check which of
    // the two is set.
    EXPECT_EQ(SharedCatItemHint->GetCatItem(), nullptr);
    EXPECT_EQ(SharedCatItemHint->GetPictureObject(), &picture);
    EXPECT_DOUBLE_EQ(SharedCatItemHint->GetScale(), 0.5);
    // The bitmap still exists after this, so the null result below comes from the withdrawn number
    // alone.
    UnregisterLiveObject(id);
    EXPECT_EQ(RichHintForText("Pump\u00A4@" + Decimal(id) + "\u00A4"), nullptr) << "a gone picture";
    EXPECT_EQ(RichHintForText("Pump\u00A4@" + Decimal(cat.GetLiveId()) + "\u00A4"), nullptr)
        << "a live object that is no picture";
}

TEST(DrawingData, FieldReferencesNameLiveFieldsOnly)
{
    ASSERT_NE(DM_Graph, nullptr);
    TCustomJwField* field = DM_Graph->R_GlobalDrawConfig->FieldByName("PF_Orto");
    ASSERT_NE(field, nullptr);
    const std::string live = Decimal(field->GetLiveId());
    EXPECT_EQ(DM_Graph->ResolveFieldReference("@" + live), field);
    // A doubled sign is accepted for fields, whereas ResolveBlockReference refuses it for blocks.
    EXPECT_EQ(DM_Graph->ResolveFieldReference("@@" + live), field);
    // The cases are an empty text, a sign without digits, zero, a trailing letter, a number above
    // 32 bits, an unused number, and the field's own address written without the sign.
    for (const std::string& text : {std::string(), std::string("@"), std::string("@0"), std::string("@12a"),
                                    std::string("@99999999999"), std::string("@4000000000"),
                                    Decimal(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(field)))})
        EXPECT_EQ(DM_Graph->ResolveFieldReference(text), nullptr) << text;
    // A catalog's number is no field.
    TCat cat(nullptr);
    // Catalogs and fields draw on live numbers alike. This number does belong to a living object,
    // so the null must come from checking what kind of object it is.
    EXPECT_EQ(DM_Graph->ResolveFieldReference("@" + Decimal(cat.GetLiveId())), nullptr);
    // A field that is gone is not found under its old number.
    uint32_t gone = 0;
    {
        // The inner block ends the record's life, and the field's with it, while the number is
        // kept outside for the last check.
        TJwDBRecord record(nullptr);
        auto* f = new TDataIntegerField(&record);
        f->SetRecord(&record);
        gone = f->GetLiveId();
        // Resolved once while alive; otherwise the null after the block could also mean that the
        // field never had a findable number.
        EXPECT_EQ(DM_Graph->ResolveFieldReference("@" + Decimal(gone)), f);
    }
    EXPECT_EQ(DM_Graph->ResolveFieldReference("@" + Decimal(gone)), nullptr);
}

TEST(DrawingData, SpecialPointBlocks)
{
    ASSERT_NE(DM_Graph, nullptr);
    // Fills PointKindBlocks, so it has to run before the array is read below.
    DM_Graph->FetchPointKindBlocks();
    // PointKindBlocks and PointKindSymbols run in parallel: the same index gives a block and the
    // symbol it is looked up by. A reordering of one needs the same reordering of the other.
    for (int i = 0; i < TDM_Graph::PointKindCount; ++i)
        EXPECT_EQ(DM_Graph->PointKindBlocks[i], FindSystemBlock(TDM_Graph::PointKindSymbols[i]))
            << TDM_Graph::PointKindSymbols[i];
    EXPECT_EQ(DM_Graph->GetDefaultBlockItem(), FindSystemBlock("NOBLOCK"));
    // Selector types are not indexes into the array: 0, 1, 11 and 12 map to entries 16, 13, 14 and
    // 15.
    EXPECT_EQ(DM_Graph->GetSelectorPointBlock(0), DM_Graph->PointKindBlocks[16]);
    EXPECT_EQ(DM_Graph->GetSelectorPointBlock(1), DM_Graph->PointKindBlocks[13]);
    EXPECT_EQ(DM_Graph->GetSelectorPointBlock(11), DM_Graph->PointKindBlocks[14]);
    EXPECT_EQ(DM_Graph->GetSelectorPointBlock(12), DM_Graph->PointKindBlocks[15]);
    // 2 and 10 are the ends of the gap between the mapped types, 13 lies just past the last and -1
    // below the first. Each falls back to the default block instead of reading outside the array.
    for (int type : {2, 10, 13, -1}) EXPECT_EQ(DM_Graph->GetSelectorPointBlock(type), DM_Graph->GetDefaultBlockItem());
}

TEST(DrawingData, SettingsRecordRules)
{
    ASSERT_NE(DM_Graph, nullptr);
    TGlobalDrawConfig config;
    // Declared after config and so destroyed before it, which ends the override while the object
    // it points to still exists.
    TGlobalOverride<TGlobalDrawConfig> use(GlobalDrawConfig, &config);
    TJwDBRecord* r = DM_Graph->R_GlobalDrawConfig;
    // From here on, a value set through one of the record's fields lands in config, which the
    // checks then read directly.
    r->LinkObject(&config);
    auto field = [r](const char* name) { return r->FieldByName(name); };

    // A styled moving outline is thin, a wide one is solid.
    struct Step {
        const char* Field;
        int32_t Value;
        int32_t PenStyle, LineWidth;
    } steps[] = {
        {"PF_MovingObjectLineWidth", 2, 0, 2},
        {"PF_MovingObjectPenStyle", 2, 2, 0},
        {"PF_MovingObjectLineWidth", 3, 0, 3},
        {"PF_MovingObjectPenStyle", 0, 0, 3},
        {"PF_MovingObjectLineWidth", 0, 0, 0},
    };
    for (const Step& s : steps) {
        field(s.Field)->SetAsInteger(s.Value);
        // Both members are checked after each write, since setting one field may change the other.
        EXPECT_EQ(config.MovingObjectPenStyle, s.PenStyle) << s.Field << " " << s.Value;
        EXPECT_EQ(config.MovingObjectLineWidth, s.LineWidth) << s.Field << " " << s.Value;
    }

    // The snap step follows the automatic connection distance only while support is on.
    field("PF_ConnSupport")->SetAsBoolean(false);
    // Stored while support is off: the distance is 12 but the snap step reads 0. Switching support
    // on then gives 12 without the distance being written again.
    field("PF_DefaultAutoConnectDist")->SetAsInteger(12);
    EXPECT_EQ(config.DefaultAutoConnectDist, 12);
    EXPECT_EQ(config.GetSnapStep(), 0);
    field("PF_ConnSupport")->SetAsBoolean(true);
    EXPECT_EQ(config.GetSnapStep(), 12);
    field("PF_DefaultAutoConnectDist")->SetAsInteger(20);
    EXPECT_EQ(config.GetSnapStep(), 20);

    // The pipe paint flags repaint the drawing windows on a change only.
    TCountingWindow data(nullptr), results(nullptr);
    // One window goes into each of the two lists, so the counts show that a change reaches both.
    config.DataDrawWindows.push_back(&data);
    config.ResDrawWindows.push_back(&results);
    TCustomJwField* insul = field("PF_PaintPipeInsul");
    // The flag lives in the module and not in the local config, so its value is remembered and put
    // back at the end. Working from it also lets the test run whichever value it finds.
    const bool was = DM_Graph->PaintPipeInsul;
    insul->SetAsBoolean(was);
    EXPECT_EQ(data.Invalidations + results.Invalidations, 0) << "the same value repaints nothing";
    insul->SetAsBoolean(!was);
    EXPECT_EQ(DM_Graph->PaintPipeInsul, !was);
    // At least one repaint is required, not exactly one, so a handler that invalidates a window
    // twice still passes.
    EXPECT_GE(data.Invalidations, 1);
    EXPECT_GE(results.Invalidations, 1);
    EXPECT_EQ(insul->GetAsBoolean(), !was);
    insul->SetAsBoolean(was);
    // The record outlives this test, and config does not, so the link must be cut here.
    r->LinkObjectQuiet(nullptr);
}

TEST(DrawingData, SystemColoursAreNumberedAndPadded)
{
    ASSERT_NE(DM_Graph, nullptr);
    TCat* colours = DM_Graph->CatSystemColors;
    EXPECT_GE(colours->GetCount(), 256) << "filled at start";
    // Writes a catalog of the given number of colours to a temporary file and returns its path. It
    // returns a value, so it has to use EXPECT: ASSERT works only in functions that return
    // nothing.
    auto writeColours = [](const std::string& name, int count) {
        TCat cat(nullptr);
        // The checks below need entry i to be the i-th one added. Sorted as text, C10 would come
        // before C2.
        cat.SetSortMode(0);
        for (int i = 0; i < count; ++i) {
            auto* c = new TJwColor;
            c->SetProdSymbol("C" + std::to_string(i));
            // The number is split over red and green because it can exceed 255: entry 299 becomes
            // 43, 1, 7, so no two entries share a colour.
            c->SetColor(RGB(i % 256, i / 256, 7));
            c->SetDescription("Kolor " + std::to_string(i));
            cat.AddItem(c, false);
        }
        const std::string path = TempPath(name);
        EXPECT_TRUE(cat.SaveToFile(path, SystemColorsFileSignatures));
        return path;
    };
    const std::string many = writeColours("colours300.col", 300);
    const std::string few = writeColours("colours10.col", 10);
    // The same file cut short, and a file of another kind.
    const std::string whole = ReadAll(many);
    const std::string cut = TempPath("colourscut.col");
    {
        // The inner scope closes the stream, so the half file is complete on disk before it is
        // loaded.
        TFileStream f(cut, fmCreate);
        f.WriteBuffer(whole.data(), static_cast<int32_t>(whole.size() / 2));
    }
    TCat blocks(nullptr);
    const std::string foreign = TempPath("foreign.col");
    ASSERT_TRUE(blocks.SaveToFile(foreign, SystemBlocksFileSignatures));

    // Count is the size expected after padding to 256, Named the number of leading entries that
    // come from the file. The file of 10 gets 246 empty ones and the file of 300 gets none. The
    // cut file gives 0 named entries, so a partial read is not kept.
    struct Row {
        std::string File;
        int Count, Named;
    } rows[] = {
        {many, 300, 300},
        {few, 256, 10},
        {cut, 256, 0},
        {foreign, 256, 0},
        {TempPath("missing.col"), 256, 0},
    };
    // Taken before the loads and compared afterwards, so messages logged by earlier tests do not
    // count.
    const std::string log = SilentLogText();
    for (const Row& row : rows) {
        // Refills the same catalog object: the pointer taken at the top stays in use. The rows
        // follow one another, so going from 300 entries to 256 also shows that the previous
        // colours are dropped.
        DM_Graph->LoadSystemColors(row.File);
        ASSERT_EQ(colours->GetCount(), row.Count) << row.File;
        for (int i = 0; i < row.Count; ++i) {
            auto* c = dynamic_cast<TJwColor*>(colours->GetItem(i));
            ASSERT_NE(c, nullptr) << row.File << " " << i;
            // Numbering starts at 0 and covers the padding entries too.
            EXPECT_EQ(c->LP, i) << row.File;
            if (i < row.Named) {
                EXPECT_EQ(c->GetProdSymbol(), "C" + std::to_string(i));
                EXPECT_EQ(c->GetColor(), RGB(i % 256, i / 256, 7));
                EXPECT_EQ(c->GetD_Description(), "Kolor " + std::to_string(i));
            } else {
                EXPECT_EQ(c->GetProdSymbol(), "") << row.File << " " << i;
            }
        }
    }
    EXPECT_EQ(SilentLogText(), log) << "no message for a damaged or foreign file";
    // The colours the build makes: the sixteen of the classic palette, then empty entries.
    DM_Graph->LoadSystemColors(IncludeTrailingPathDelimiter(CatalogDataFolder()) + "SystemKolory.col");
    ASSERT_EQ(colours->GetCount(), 256);
    const struct {
        int Index;
        const char* Symbol;
        TColor Color;
    } standard[] = {{0, "0", RGB(0, 0, 0)}, {9, "9", RGB(255, 0, 0)}, {15, "15", RGB(255, 255, 255)}};
    for (const auto& s : standard) {
        auto* c = dynamic_cast<TJwColor*>(colours->GetItem(s.Index));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->GetProdSymbol(), s.Symbol);
        EXPECT_EQ(c->GetColor(), s.Color);
        EXPECT_FALSE(c->GetD_Description().empty());
    }
    EXPECT_EQ(colours->GetItem(16)->GetProdSymbol(), "");
    // The colour record shows an entry's number.
    DM_Graph->R_JwColor->LinkObject(colours->GetItem(42));
    EXPECT_EQ(DM_Graph->R_JwColor->FieldByName("PF_LP")->GetAsInteger(), 42);
    // The record must not keep pointing at an entry that a later load may replace.
    DM_Graph->R_JwColor->LinkObjectQuiet(nullptr);
}

TEST(DrawingData, CustomColoursKeptWithTheSettings)
{
    ASSERT_NE(DM_Graph, nullptr);
    TColorDialog* dialog = DM_Graph->ColorDialog;
    dialog->ClearCustomColors();
    // A colour is six hexadecimal digits. Lower case is accepted and stored in upper case, as
    // 00ff80 read back as 00FF80 shows. A word, seven digits and an empty text are refused.
    EXPECT_TRUE(dialog->AddCustomColor("FF0000"));
    EXPECT_TRUE(dialog->AddCustomColor("00ff80"));
    EXPECT_FALSE(dialog->AddCustomColor("blue"));
    EXPECT_FALSE(dialog->AddCustomColor("1234567"));
    EXPECT_FALSE(dialog->AddCustomColor(""));
    DM_Graph->SaveSettings();
    // Slots count from 0, so this is the second colour. The fallback "?" tells a missing entry
    // from an empty one: slot 15 reads as empty, so unused slots are written too.
    EXPECT_EQ(SettingsReadString("DM_Graph", "CustomColor1", 1, "?"), "00FF80");
    EXPECT_EQ(SettingsReadString("DM_Graph", "CustomColor15", 1, "?"), "");
    // A stored text that is no colour is left out; the rest keep their order.
    SettingsWriteString("zz", "DM_Graph", "CustomColor0", 1);
    SettingsWriteString("ABCDEF", "DM_Graph", "CustomColor9", 1);
    // Emptied first, so what the dialog holds after loading can only come from the settings. Slot
    // 0 is dropped, and slots 1 and 9 close up to become the first two.
    dialog->ClearCustomColors();
    DM_Graph->LoadSettings();
    EXPECT_EQ(dialog->GetCustomColors(), (std::vector<std::string>{"00FF80", "ABCDEF"}));
    // Two colours are already there, so fourteen of these twenty fit. The same text is added each
    // time, so repeats are kept; merged, they would leave three.
    for (int i = 0; i < 20; ++i) dialog->AddCustomColor("000001");
    EXPECT_EQ(dialog->GetCustomColors().size(), 16u) << "sixteen at most";
    // The empty list is saved as well, so later tests do not load these colours.
    dialog->ClearCustomColors();
    DM_Graph->SaveSettings();
}

TEST(DrawingData, SharedWindowConfigurationKeptWithTheSettings)
{
    ASSERT_NE(DM_Graph, nullptr);
    TDrawWndConfig* c = DM_Graph->DRConf;
    ASSERT_NE(c, nullptr);
    // Each field has a section of its own under this path, with its value stored under the name V.
    const std::string key = "DRConf\\R_DrawWndConfig";
    // Nothing stored: the module's defaults replace the form's (scale 100, grid 100000 ...).
    for (const char* field : {"PF_Scale", "PF_Grid", "PF_Snap", "PF_ShowGrid", "PF_HRulerVisible", "PF_VRulerVisible",
                              "PF_SnapOn", "PF_ShowCords", "PF_GrayPrevPicture", "PF_SynchroPrevPicture"})
        SettingsStore(1)->EraseSection(key + "\\" + field);
    // These values differ from the expected defaults, so the checks after loading fail if the
    // defaults are not applied.
    c->SetScale(100);
    c->SetGrid_cm(100000);
    c->SetShowGrid(true);
    c->SnapOn = false;
    c->SetHRulerVisible(false);
    DM_Graph->LoadSettings();
    EXPECT_EQ(c->GetScale(), 1);
    EXPECT_EQ(c->GetGrid(), 10);
    EXPECT_EQ(c->GetSnap(), 5);
    EXPECT_FALSE(c->GetShowGrid());
    EXPECT_TRUE(c->SnapOn);
    EXPECT_TRUE(c->GetHRulerVisible());
    EXPECT_TRUE(c->GetVRulerVisible());
    EXPECT_EQ(DM_Graph->R_DrawWndConfig->GetLinkedObject(), nullptr) << "the record is free for the settings dialog";

    // What is saved comes back over the defaults, under the component's name.
    c->SetScale(250);
    c->SetGrid(40);
    c->SetSnap(8);
    c->SetShowGrid(true);
    c->SetVRulerVisible(false);
    c->SetGrayPrevPicture(true);
    DM_Graph->SaveSettings();
    // Reads the store directly. Saving and loading alone would also succeed under a changed key,
    // as long as both used it, but settings already stored would then be lost.
    EXPECT_EQ(SettingsReadInteger(key + "\\PF_Grid", "V", 1, 0), 40);
    EXPECT_EQ(SettingsReadInteger(key + "\\PF_Scale", "V", 1, 0), 250);
    // Moves the values away from the saved ones, for instance the scale from 250 to 1, so that
    // only loading can bring them back.
    c->SetDefaults();
    DM_Graph->LoadSettings();
    EXPECT_EQ(c->GetScale(), 250);
    EXPECT_EQ(c->GetGrid(), 40);
    EXPECT_EQ(c->GetSnap(), 8);
    EXPECT_TRUE(c->GetShowGrid());
    EXPECT_FALSE(c->GetVRulerVisible());
    EXPECT_TRUE(c->GetGrayPrevPicture());
}

TEST(DrawingData, PictureExportSettingsKeptWithTheSettings)
{
    ASSERT_NE(DM_Graph, nullptr);
    TJwDBRecord* r = DM_Graph->R_RIPVIPConfig;
    auto field = [r](const char* name) { return r->FieldByName(name); };
    // The values at start, as no settings were stored yet.
    EXPECT_TRUE(field("PF_DXFDWGTurnOffNotPrintLayersOnStore")->GetAsBoolean());
    EXPECT_TRUE(field("PF_DXFDWGTurnOffFillLayersOnStore")->GetAsBoolean());
    EXPECT_FALSE(field("PF_DXFDWGUseTextAlignment")->GetAsBoolean());
    EXPECT_TRUE(field("PF_RIPConvertBMPICOtoTIF")->GetAsBoolean());
    EXPECT_EQ(field("PF_DXFDWGAttachedFilesStoreMode")->GetAsInteger(), 0);
    EXPECT_EQ(field("PF_RipWarningSize")->GetAsInteger(), 20);
    EXPECT_EQ(DM_Graph->LUp_DXFDWGAttchedStoreMode->Count(), 3);

    field("PF_DXFDWGUseTextAlignment")->SetAsBoolean(true);
    field("PF_RIPConvertBMPICOtoTIF")->SetAsBoolean(false);
    field("PF_RipWarningSize")->SetAsInteger(64);
    field("PF_DXFDWGAttachedFilesStoreMode")->SetAsInteger(2);
    DM_Graph->SaveSettings();
    // The start values go back in memory only; the store keeps the changed ones, so the checks
    // after loading prove where the values came from.
    field("PF_DXFDWGUseTextAlignment")->SetAsBoolean(false);
    field("PF_RIPConvertBMPICOtoTIF")->SetAsBoolean(true);
    field("PF_RipWarningSize")->SetAsInteger(20);
    field("PF_DXFDWGAttachedFilesStoreMode")->SetAsInteger(0);
    DM_Graph->LoadSettings();
    EXPECT_TRUE(field("PF_DXFDWGUseTextAlignment")->GetAsBoolean());
    EXPECT_FALSE(field("PF_RIPConvertBMPICOtoTIF")->GetAsBoolean());
    EXPECT_EQ(field("PF_RipWarningSize")->GetAsInteger(), 64);
    EXPECT_EQ(field("PF_DXFDWGAttachedFilesStoreMode")->GetAsInteger(), 2);

    // A negative store mode read back becomes the first one.
    field("PF_DXFDWGAttachedFilesStoreMode")->SetAsInteger(-3);
    DM_Graph->SaveSettings();
    DM_Graph->LoadSettings();
    EXPECT_EQ(field("PF_DXFDWGAttachedFilesStoreMode")->GetAsInteger(), 0);

    // The store mode is already 0 after the last load, so these three fields complete the return
    // to the start values, which are then saved for later runs.
    field("PF_DXFDWGUseTextAlignment")->SetAsBoolean(false);
    field("PF_RIPConvertBMPICOtoTIF")->SetAsBoolean(true);
    field("PF_RipWarningSize")->SetAsInteger(20);
    DM_Graph->SaveSettings();
}

TEST(DrawingData, LayerRecordRules)
{
    ASSERT_NE(DM_Graph, nullptr);
    // Layers with negative numbers count as the user's own, and 12 as a system layer; the cell
    // checks at the end depend on this.
    TLayer walls(-1), pipes(-2), system(12);
    walls.SetName("Walls");
    pipes.SetName("Pipes");
    // The module's list holds plain pointers to these local layers, so it has to be emptied before
    // the test returns.
    DM_Graph->CurrentLayerList = {&walls, &pipes, &system};
    TJwDBRecord* r = DM_Graph->R_Layer;
    r->LinkObject(&walls);
    // Linking a layer to the record is what makes it the current one, so the name checks below
    // compare it with the other layers in the list.
    ASSERT_EQ(DM_Graph->CurrentLayer(), &walls);
    auto field = [r](const char* name) { return r->FieldByName(name); };

    // Handler codes come back raised by 64.
    TCustomJwField* name = field("PF_LName");
    // 0 means the text is accepted. A name already taken gives 4 raised by 64, that is 68; the
    // comparison minds case, so "pipes" passes beside "Pipes".
    struct Row {
        const char* Text;
        uint8_t Code;
    } rows[] = {
        {"pipes", 0},      // another layer's name in other letters
        {"Pipes", 4 + 64}, // another layer's name
        {"Walls", 0},      // its own
        {"Roof", 0},
    };
    for (const Row& row : rows) EXPECT_EQ(name->CheckText(row.Text, true, false), row.Code) << row.Text;
    // A blank text stands for the shown name: only a layer without one is refused.
    EXPECT_EQ(name->CheckText("  ", true, false), 0);
    TLayer unnamed(-3);
    DM_Graph->CurrentLayerList.push_back(&unnamed);
    r->LinkObject(&unnamed);
    // The same blank text gave 0 for walls. The answer depends on the linked layer, so the record
    // is linked anew before the call.
    EXPECT_EQ(name->CheckText("  ", true, false), 1 + 64);
    r->LinkObject(&walls);
    const std::string before = SilentLogText();
    // The last argument asks for the message, which the earlier calls left off. The search starts
    // at the old length of the log, so an older mention of the name cannot satisfy it.
    name->CheckText("Pipes", true, true);
    EXPECT_NE(SilentLogText().find("Pipes", before.size()), std::string::npos) << "the message names the layer";

    // Emptied texts give the plain values.
    walls.SetPenColor(RGB(1, 2, 3));
    walls.SetBrushColor(RGB(4, 5, 6));
    walls.FontName = "Courier New";
    walls.SetFontSize_cm(40);
    // A single blank counts as emptied. Each value was moved away from its plain one just above,
    // so a field that ignored the text would be noticed.
    for (const char* f : {"PF_LPenColor", "PF_LBrushColor", "PF_LFontName", "PF_LFontSize"}) field(f)->SetText(" ");
    EXPECT_EQ(walls.GetPenColor(), 0);
    EXPECT_EQ(walls.GetBrushColor(), 16777215);
    EXPECT_EQ(walls.FontName, "Arial");
    EXPECT_EQ(walls.GetFontSize_cm(), 10);
    field("PF_LFontName")->SetText("Tahoma");
    EXPECT_EQ(walls.FontName, "Tahoma");

    // Cells that are not editable for the layer.
    auto style = [&](const char* f) {
        char s = 0;
        // A field without a handler leaves the style at 0, which counts as an ordinary cell. 68 is
        // the value that marks a cell as not editable.
        if (field(f)->OnGetTabCellStyle) field(f)->OnGetTabCellStyle(field(f), s);
        return static_cast<int>(s);
    };
    EXPECT_NE(style("PF_LName"), 68);
    EXPECT_EQ(style("PF_UserLayer"), 68);
    // The handlers look at the linked layer when called, so relinking the record is enough to
    // change the answer for the same field.
    r->LinkObject(&system);
    EXPECT_EQ(style("PF_LName"), 68) << "a system layer keeps its name";
    EXPECT_FALSE(field("PF_UserLayer")->GetAsBoolean());
    // The record is unlinked before the list is emptied, and both happen while the layers still
    // exist, since the module outlives them.
    r->LinkObjectQuiet(nullptr);
    DM_Graph->CurrentLayerList.clear();
}
