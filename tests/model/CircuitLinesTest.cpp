// The circulation-ring table: each circuit read from the results is one item of lines, its
// header, summary and warning, the sections from the source down to the receiver and back, and
// the common parts a later circuit shares with an earlier one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "RiserFixture.h"
#include "common/TestUtil.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "tables/Tab16.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/Symbols16.h"
#include "model/Dzialka.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Utf8.h"
#include "model/WGrzejnik.h"
#include "model/WObieg.h"
#include "model/WOdbInny.h"
#include "model/Wyniki.h"

namespace {

// A section of a given number of table lines; each line names the section and the line in it.
class ClSection : public TDzialka {
public:
    ClSection(std::string name, int32_t lines, double length = 0) : Name(std::move(name)), Lines(lines), Len(length) {}
    int32_t GetLineCount() override { return Lines; }
    int32_t GetMinPrnLines(int32_t line) override { return Lines - line; }
    void GetResultTableLine(int32_t line, std::string& text) override { text = Name + ":" + std::to_string(line); }
    double Length() override { return Len; }
    std::string Name;
    int32_t Lines;
    double Len;
};

std::string ClBlanks(int n) { return std::string(static_cast<size_t>(n), ' '); }

class CircuitLines : public RiserDocument {
protected:
    void SetUp() override
    {
        RiserDocument::SetUp();
        results.Picture = picture;
    }
    void TearDown() override
    {
        results.Picture = nullptr;
        RiserDocument::TearDown();
    }
    // An other receiver on the picture, the leaf of a supply chain (nearest the source first)
    // and a return chain (nearest the receiver first).
    TWOdbInny* Receiver(int32_t number, const std::vector<TDzialka*>& supply, const std::vector<TDzialka*>& back)
    {
        auto* r = new TWOdbInny();
        r->ObjectNumber = number;
        r->Designation = {1, number};
        r->Description = "Nagrzewnica";
        EXPECT_TRUE(picture->TypedLayer(hvlayer::OtherReceivers)->AddObject(r));
        Chain(supply);
        if (!supply.empty()) supply.back()->AddChild(r);
        // The receiver lists its return section without being its parent.
        if (!back.empty()) r->Children.push_back(back.front());
        for (size_t i = 0; i + 1 < back.size(); ++i) back[i]->Parent = back[i + 1];
        return r;
    }
    static void Chain(const std::vector<TDzialka*>& sections)
    {
        for (size_t i = 0; i + 1 < sections.size(); ++i)
            if (sections[i + 1]->Parent != sections[i]) sections[i]->AddChild(sections[i + 1]);
    }
    TDzialka* Section(const std::string& name, int32_t lines = 1, double length = 0)
    {
        owned.push_back(std::make_unique<ClSection>(name, lines, length));
        return owned.back().get();
    }
    std::unique_ptr<TWObieg> Circuit(int32_t number, double excess, double change)
    {
        auto c = std::make_unique<TWObieg>();
        c->ReceiverNumber = number;
        c->FlowChange = change;
        auto* r = dynamic_cast<TOdbiornik*>(results.FindObjectById(number));
        if (r) r->CalcValues[0] = excess;
        c->Resolve(results);
        return c;
    }
    static std::vector<std::string> Lines(TWObieg& c)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < c.GetLineCount(); ++i) {
            std::string t;
            c.GetLine(i, t);
            out.push_back(t);
        }
        return out;
    }

    TWyniki results;
    std::vector<std::unique_ptr<TDzialka>> owned;
};

TEST_F(CircuitLines, WarningLineByExcessAndFlowChange)
{
    const std::string surplus = LoadStr(56226), deficit = LoadStr(56227), unbalanced = LoadStr(56225);
    struct Case {
        double excess, change;
        bool warns;
        std::string text;
    } cases[] = {
        {5, 10, false, ""},
        {-5, -10, false, ""},
        {5, EmptyReal, false, ""},
        {5.1, EmptyReal, true, "%E" + surplus + "      5" + " Па" + ClBlanks(36)},
        {-5.1, EmptyReal, true, "%E" + deficit + "      5" + " Па" + ClBlanks(36)},
        {0.5, 10.1, true, "%E" + unbalanced + ", рост потока.....: " + " 10.1 %"},
        {-0.99, -10.1, true, "%E" + unbalanced + ", падение потока..: " + " 10.1 %"},
        {3, 12, true, "%E" + surplus + "      3 Па" + ", рост потока.....: " + " 12.0 %"},
        {-1, -12.5, true, "%E" + deficit + "      1 Па" + ", падение потока..: " + " 12.5 %"},
        {EmptyReal, 11, true, "%E" + unbalanced + ", рост потока.....: " + " 11.0 %"},
    };
    int number = 100;
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.excess) + " / " + std::to_string(k.change));
        Receiver(++number, {}, {});
        auto c = Circuit(number, k.excess, k.change);
        c->Recount(true);
        EXPECT_EQ(c->HasWarning(), k.warns);
        // Header, summary, the receiver, the blank line, and the warning.
        EXPECT_EQ(c->GetLineCount(), k.warns ? 5 : 4);
        if (!k.warns) continue;
        std::string line;
        c->GetLine(2, line);
        std::string expected = k.text;
        expected += ClBlanks(87 - static_cast<int>(Utf8Length(expected)));
        EXPECT_EQ(line, expected);
    }
}

TEST_F(CircuitLines, LinesOfACircuitFromSourceToReceiverAndBack)
{
    TDzialka* s3 = Section("S3", 1, 4);
    TDzialka* s2 = Section("S2", 2, 2.5);
    TDzialka* s1 = Section("S1", 1, 1.5);
    TDzialka* r1 = Section("R1", 1, 3);
    TDzialka* r2 = Section("R2", 1, 1);
    TWOdbInny* receiver = Receiver(7, {s3, s2, s1}, {r1, r2});
    auto c = Circuit(7, 2, EmptyReal);
    c->Height = 2.5;
    c->CircuitPressureDrop = 12345;
    c->GravityPressure = 67;
    c->Recount(true);

    EXPECT_EQ(receiver->Circuit, c.get());
    EXPECT_DOUBLE_EQ(c->CircuitLength, 12.0);
    std::string header;
    receiver->GetCircuitHeaderText(header);
    const std::vector<std::string> expected = {
        Utf8Left(header, 87),
        " dPцк =    12345 Па       dPгр =     67 Па       dH =  2.50 м        Lцк =  12.0 м   ",
        "S3:0", "S2:0", "S2:1", "S1:0",
        ClBlanks(21) + "¦ потребит.: Nagrzewnica" + ClBlanks(31) + "¦       0",
        "R1:0", "R2:0",
        "%N" + ClBlanks(85),
    };
    receiver->PressureLossValue = 0;
    EXPECT_EQ(Lines(*c), expected);
    EXPECT_EQ(c->SupplyLineTotal, 4);
    std::string past;
    c->GetLine(c->GetLineCount(), past);
    EXPECT_EQ(past, "");
    // The rows a table would select on the drawing.
    EXPECT_EQ(c->ObjectAtLine(0), receiver);
    EXPECT_EQ(c->ObjectAtLine(4), s2);
    EXPECT_EQ(c->ObjectAtLine(7), r1);
    EXPECT_EQ(c->ObjectAtLine(9), receiver);
}

TEST_F(CircuitLines, ReturnLineMappingAtSectionBoundaries)
{
    // Return sections of 2, 1 and 3 lines: a remainder of exactly 0 starts the next section.
    TDzialka* a = Section("A", 2);
    TDzialka* b = Section("B", 1);
    TDzialka* d = Section("D", 3);
    Receiver(8, {Section("S", 2)}, {a, b, d});
    auto c = Circuit(8, 0, EmptyReal);
    c->Recount(true);
    const std::vector<std::string> lines = Lines(*c);
    const std::vector<std::string> sections(lines.begin() + 2, lines.end() - 1);
    ASSERT_EQ(sections.size(), 9u);
    EXPECT_EQ(sections[0], "S:0");
    EXPECT_EQ(sections[1], "S:1");
    EXPECT_EQ(std::vector<std::string>(sections.begin() + 3, sections.end()),
              (std::vector<std::string>{"A:0", "A:1", "B:0", "D:0", "D:1", "D:2"}));
}

TEST_F(CircuitLines, LaterCircuitShowsTheCommonPartsInsteadOfListedSections)
{
    TDzialka* main = Section("M", 1, 10);
    TDzialka* branch = Section("B", 1, 2);
    TDzialka* back = Section("Z", 1, 10);
    TDzialka* own1 = Section("P1", 1, 2);
    TDzialka* own2 = Section("P2", 1, 2);
    main->CumulativeLoss = 1500;
    back->CumulativeLoss = 2500;
    Receiver(21, {main, branch}, {own1, back});
    TDzialka* second = Section("C", 1, 3);
    Receiver(22, {main, second}, {own2, back});
    auto first = Circuit(21, 0, EmptyReal);
    auto later = Circuit(22, 9, EmptyReal);

    for (const bool firstLineOnly : {true, false}) {
        SCOPED_TRACE(firstLineOnly);
        for (TDzialka* s : {main, branch, back, own1, own2, second}) s->StateFlags = 0;
        first->Recount(firstLineOnly);
        later->Recount(firstLineOnly);
        EXPECT_TRUE(IsEmptyReal(first->CommonSupplyResistance));
        EXPECT_TRUE(IsEmptyReal(first->CommonReturnResistance));
        std::vector<std::string> lines = Lines(*later);
        if (firstLineOnly) {
            EXPECT_EQ(lines.size(), 9u);
            EXPECT_EQ(lines[3], "M:0");
            continue;
        }
        ASSERT_EQ(lines.size(), 9u);
        EXPECT_EQ(lines[3], LoadStr(56230) + "¦%R    1500");
        EXPECT_EQ(lines[4], "C:0");
        EXPECT_EQ(lines[6], "P2:0");
        EXPECT_EQ(lines[7], LoadStr(56231) + "¦%X    2500");
        // Keep-together: the top lines with the first section, the return common line with the
        // blank one, and -1 at the end.
        EXPECT_EQ(later->GetMinPrnLines(0), 4 + 1);
        EXPECT_EQ(later->GetMinPrnLines(3), 2);
        EXPECT_EQ(later->GetMinPrnLines(7), 1);
        EXPECT_EQ(later->GetMinPrnLines(8), -1);
    }
}

TEST_F(CircuitLines, RadiatorWithOnePipeCoefficientTakesTwoLines)
{
    auto* r = new TWGrzejnik();
    r->ObjectNumber = 30;
    r->ResultValue = 0.5;
    r->BetaLimit = 0.25;
    r->PressureLimit = 12;
    r->PressureLossValue = 800;
    r->CatalogSymbol = "C22";
    ASSERT_TRUE(picture->TypedLayer(hvlayer::Radiators)->AddObject(r));
    TDzialka* s = Section("S");
    s->AddChild(r);
    auto c = Circuit(30, 0, 20);
    c->Recount(true);
    EXPECT_EQ(c->GetLineCount(), 3 + 2 + 1 + 1);
    EXPECT_FALSE(CircuitTableMode);
    EXPECT_EQ(r->GetLineCount(), 1);
    std::string first, second;
    c->GetLine(4, first);
    c->GetLine(5, second);
    EXPECT_EQ(first, ClBlanks(21) + "¦%B Oтоп.пр.: C22              n =     эл.   l =       м ¦     800");
    EXPECT_EQ(second, ClBlanks(21) + "¦    Beta = 0.50       Beta гр = 0.25   dPгр =   12 Па ¦        ");
    // The first receiver line keeps both of its lines together; the top lines keep with the
    // first section line.
    EXPECT_EQ(c->GetMinPrnLines(4), 2);
    EXPECT_EQ(c->GetMinPrnLines(5), 1);
    EXPECT_EQ(c->GetMinPrnLines(0), 3 + 1);

    r->ResultValue = EmptyReal;
    c->Recount(true);
    EXPECT_EQ(c->GetLineCount(), 3 + 1 + 1 + 1);
    c->GetLine(4, first);
    EXPECT_EQ(first, ClBlanks(21) + "¦ Oтоп.пр.: C22              n =     эл.   l =       м ¦     800");
}

TEST_F(CircuitLines, TableModeIsPutBackWhenALineFails)
{
    // A section whose line cannot be made.
    class Failing : public ClSection {
    public:
        Failing() : ClSection("F", 1) {}
        void GetResultTableLine(int32_t, std::string&) override { throw Exception("no line"); }
    };
    owned.push_back(std::make_unique<Failing>());
    Receiver(50, {owned.back().get()}, {});
    auto c = Circuit(50, 0, EmptyReal);
    c->Recount(true);
    std::string line;
    EXPECT_THROW(c->GetLine(2, line), Exception);
    EXPECT_FALSE(CircuitTableMode);
}

TEST_F(CircuitLines, CircuitWithoutItsReceiverKeepsItsFrame)
{
    auto c = Circuit(999, 0, EmptyReal);
    c->Recount(false);
    EXPECT_EQ(c->StartSection, nullptr);
    EXPECT_EQ(c->GetLineCount(), 3);
    const std::vector<std::string> lines = Lines(*c);
    EXPECT_EQ(lines[0], ClBlanks(87));
    EXPECT_EQ(lines[2], "%N" + ClBlanks(85));
}

TEST_F(CircuitLines, TableWindowShowsHeadersYellowAndTheWarningRed)
{
    Receiver(41, {Section("S1", 1, 2)}, {Section("R1", 1, 2)});
    Receiver(42, {}, {});
    TObiegi circuits;
    auto unbalanced = Circuit(41, 12, EmptyReal);
    auto balanced = Circuit(42, 0, 0);
    for (TWObieg* c : {unbalanced.get(), balanced.get()}) {
        c->Recount(true);
        circuits.Insert(c);
    }
    unbalanced.release();
    balanced.release();
    ASSERT_EQ(circuits.GetLineCount(), 7 + 4);

    TForm form(nullptr);
    form.SetBounds(10, 10, 760, 260);
    auto* tab = new TTab16(&form);
    tab->SetParent(&form);
    tab->SetBounds(0, 0, 740, 240);
    auto* data = new TTabData16(&form);
    data->SetHeaderLines({std::string(21, ' ') + "|" + std::string(57, ' ') + "|" + std::string(7, ' ')});
    data->LoadFromStrings();
    data->OnGetCount = [&](TObject*, int32_t& n) { n = circuits.GetLineCount(); };
    data->OnGetLine = [&](TObject*, int32_t r, std::string& l) { circuits.GetLineText(r, 0, l); };
    tab->SetTabData(data);
    form.Show();
    // The cursor rests on the last, blank line, out of the way of the colours looked at.
    tab->MoveCursor({0, circuits.GetLineCount() - 1}, false);
    Pause(5);
    TBitmap b;
    tab->PaintTo(b);
    b.SaveToFile(ScreenshotPath("circulation-rings.png"));

    const auto row = [&](int r) {
        const int top = (tab->HeaderRows() + r - tab->Scroller->YPos) * tab->LineHeight;
        return TRect{0, top + 1, b.GetWidth(), top + tab->LineHeight - 1};
    };
    const int32_t red = ColorToRGB(clRed), yellow = ColorToRGB(clYellow);
    EXPECT_GT(CountColor(b, row(0), yellow), 200) << "the first circuit's header";
    EXPECT_GT(CountColor(b, row(2), red), 200) << "its warning";
    EXPECT_EQ(CountColor(b, row(3), red), 0) << "its first section";
    EXPECT_GT(CountColor(b, row(7), yellow), 200) << "the second circuit's header";
    EXPECT_EQ(CountColor(b, row(9), red), 0) << "a balanced circuit has no warning";
}

} // namespace
