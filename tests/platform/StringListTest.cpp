#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/TestUtil.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/StringList.h"

namespace {

std::vector<std::string> Lines(const TStrings& s)
{
    std::vector<std::string> r;
    for (int i = 0; i < s.Count(); ++i) r.push_back(s[i]);
    return r;
}

void Fill(TStrings& s, const std::vector<std::string>& lines)
{
    s.Clear();
    for (const auto& l : lines) s.Add(l);
}

template <class F>
std::string ErrorOf(F f)
{
    try {
        f();
    } catch (const Exception& e) {
        return e.ClassName() + ": " + e.Message;
    }
    return "no error";
}

TEST(StringList, EditingWithObjects)
{
    TObject a, b;
    TStringList s;
    s.AddObject("one", &a);
    s.Add("three");
    s.InsertObject(1, "two", &b);
    s.Put(1, "TWO");  // the object stays
    EXPECT_EQ(Lines(s), (std::vector<std::string>{"one", "TWO", "three"}));
    EXPECT_EQ(s.Objects(1), &b);
    EXPECT_EQ(s.IndexOfObject(&a), 0);
    EXPECT_EQ(s.IndexOf("two"), 1);  // case-insensitive by default
    s.SetCaseSensitive(true);
    EXPECT_EQ(s.IndexOf("two"), -1);
    s.Move(0, 2);
    EXPECT_EQ(Lines(s), (std::vector<std::string>{"TWO", "three", "one"}));
    EXPECT_EQ(s.Objects(2), &a);
    s.Exchange(0, 2);
    EXPECT_EQ(s.Objects(0), &a);
    s.Delete(1);
    EXPECT_EQ(Lines(s), (std::vector<std::string>{"one", "TWO"}));

    EXPECT_EQ(ErrorOf([&] { s.Get(2); }), "EStringListError: Индекс списка вне допустимого диапазона (2).");
    EXPECT_EQ(ErrorOf([&] { s.Delete(-1); }), "EStringListError: Индекс списка вне допустимого диапазона (-1).");
    EXPECT_EQ(ErrorOf([&] { s.Insert(3, "x"); }), "EStringListError: Индекс списка вне допустимого диапазона (3).");
    EXPECT_EQ(ErrorOf([&] { s.PutObject(5, nullptr); }), "EStringListError: Индекс списка вне допустимого диапазона (5).");
}

TEST(StringList, SortedListsAndDuplicates)
{
    const struct { TDuplicates dup; int index; std::vector<std::string> lines; const char* error; } cases[] = {
        {dupIgnore, 1, {"a", "b", "c"}, nullptr},
        {dupAccept, 1, {"a", "B", "b", "c"}, nullptr},  // before the equal ones
        {dupError, 0, {"a", "b", "c"}, "EStringListError: Список не допускает повторяющихся строк."},
    };
    for (const auto& c : cases) {
        TStringList s;
        s.Duplicates = c.dup;
        Fill(s, {"c", "a", "b"});
        s.SetSorted(true);
        int index = -1;
        if (c.error) EXPECT_EQ(ErrorOf([&] { s.Add("B"); }), c.error);
        else EXPECT_EQ(s.Add("B"), c.index) << c.dup;
        EXPECT_EQ(Lines(s), c.lines) << c.dup;
        EXPECT_TRUE(s.Find("B", index));
        EXPECT_EQ(index, 1);
        EXPECT_FALSE(s.Find("bb", index));
        EXPECT_EQ(index, static_cast<int>(c.lines.size()) - 1);  // where it would go
        EXPECT_EQ(ErrorOf([&] { s.Insert(0, "x"); }), "EStringListError: Операция недопустима для сортированного списка.");
        EXPECT_EQ(ErrorOf([&] { s.Put(0, "x"); }), "EStringListError: Операция недопустима для сортированного списка.");
    }
}

TEST(StringList, SortsLinguisticallyAndResortsOnCaseChange)
{
    TStringList s;
    Fill(s, {"źle", "Zebra", "łoś", "lis", "B", "a", "b", "A"});
    s.SetSorted(true);
    EXPECT_EQ(Lines(s), (std::vector<std::string>{"a", "A", "B", "b", "lis", "łoś", "Zebra", "źle"}));
    // Case-sensitive order puts lower case first; a sorted list re-sorts so Find still works.
    s.SetCaseSensitive(true);
    EXPECT_EQ(Lines(s), (std::vector<std::string>{"a", "A", "b", "B", "lis", "łoś", "Zebra", "źle"}));
    int index;
    EXPECT_TRUE(s.Find("B", index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(s.IndexOf("ŁOŚ"), -1);

    TStringList c;
    Fill(c, {"3", "10", "2"});
    c.CustomSort([](TStringList& l, int i, int j) { return std::stoi(l[i]) - std::stoi(l[j]); });
    EXPECT_EQ(Lines(c), (std::vector<std::string>{"2", "3", "10"}));
}

TEST(StringList, NamesAndValues)
{
    TStringList s;
    Fill(s, {"Width=10", "plain", "Height=", "Name=a=b"});
    EXPECT_EQ(s.Names(0), "Width");
    EXPECT_EQ(s.Names(1), "");
    EXPECT_EQ(s.Values("WIDTH"), "10");
    EXPECT_EQ(s.Values("Name"), "a=b");
    EXPECT_EQ(s.Values("Height"), "");
    EXPECT_EQ(s.Values("plain"), "");
    EXPECT_EQ(s.ValueFromIndex(1), "");  // no separator, no value
    EXPECT_EQ(s.ValueFromIndex(3), "a=b");
    s.SetValue("width", "20");   // replaces the line under the name as given
    s.SetValue("Depth", "5");    // appends
    s.SetValue("Name", "");      // deletes
    s.SetValueFromIndex(1, "x");
    EXPECT_EQ(Lines(s), (std::vector<std::string>{"width=20", "=x", "Height=", "Depth=5"}));
    EXPECT_EQ(s.IndexOfName("DEPTH"), 3);
}

TEST(StringList, CommaAndDelimitedText)
{
    const struct { std::vector<std::string> lines; const char* text; } out[] = {
        {{"a", "b c", "", "d\"e", "f,g"}, "a,\"b c\",,\"d\"\"e\",\"f,g\""},
        {{""}, "\"\""},
        {{}, ""},
        {{"ёж", "x\ty"}, "ёж,\"x\ty\""},
    };
    for (const auto& c : out) {
        TStringList s;
        Fill(s, c.lines);
        EXPECT_EQ(s.GetCommaText(), c.text);
        TStringList back;
        back.SetCommaText(c.text);
        EXPECT_EQ(Lines(back), c.lines) << c.text;
    }
    const struct { const char* text; std::vector<std::string> lines; } in[] = {
        {"a, b c ,\"x\"\"y\",", {"a", "b", "c", "x\"y", ""}},
        {"  one  ", {"one"}},
        {"\"open", {"open"}},
        {"\"ab\"cd,e", {"ab", "cd", "e"}},
        {",", {"", ""}},
    };
    for (const auto& c : in) {
        TStringList s;
        s.SetCommaText(c.text);
        EXPECT_EQ(Lines(s), c.lines) << c.text;
    }
    TStringList s;
    s.Delimiter = ';';
    s.QuoteChar = '\'';
    s.SetDelimitedText("a;'b;c';d e");
    EXPECT_EQ(Lines(s), (std::vector<std::string>{"a", "b;c", "d", "e"}));
    EXPECT_EQ(s.GetDelimitedText(), "a;'b;c';d;e");
    EXPECT_EQ(s.Delimiter, ';');  // comma text leaves the list's own delimiters alone
    s.SetCommaText("x,y");
    EXPECT_EQ(s.Delimiter, ';');
}

TEST(StringList, TextLines)
{
    TStringList s;
    const struct { const char* text; std::vector<std::string> lines; } cases[] = {
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"x\r\n", {"x"}},
        {"\n\n", {"", ""}},
        {"", {}},
    };
    for (const auto& c : cases) {
        s.SetText(c.text);
        EXPECT_EQ(Lines(s), c.lines) << c.text;
    }
    Fill(s, {"a", "", "b"});
    EXPECT_EQ(s.GetText(), "a\r\n\r\nb\r\n");
}

// A list that records which of its virtual operations ran.
class TRecordingList : public TStringList {
public:
    std::vector<std::string> Calls;
    void Insert(int Index, const std::string& S) override
    {
        Calls.push_back("Insert " + std::to_string(Index));
        TStringList::Insert(Index, S);
    }
    void Delete(int Index) override
    {
        Calls.push_back("Delete " + std::to_string(Index));
        TStringList::Delete(Index);
    }
    void Put(int Index, const std::string& S) override
    {
        Calls.push_back("Put " + std::to_string(Index));
        TStringList::Put(Index, S);
    }
    void Clear() override
    {
        Calls.push_back("Clear");
        TStringList::Clear();
    }
};

TEST(StringList, VirtualOperationsReachDescendants)
{
    TRecordingList s;
    s.SetText("a\nb\nc");
    s.Move(0, 2);
    s.SetValue("b", "1");
    s.InsertObject(0, "z", nullptr);
    TStringList other;
    other.Add("q");
    s.Assign(&other);
    // Add goes straight to the storage; the new line is then written with Put.
    EXPECT_EQ(s.Calls, (std::vector<std::string>{"Clear", "Delete 0", "Insert 2", "Put 3", "Insert 0", "Clear"}));
    EXPECT_EQ(Lines(s), (std::vector<std::string>{"q"}));
    s.Calls.clear();
    s.Add("b=");
    s.SetValue("b", "1");
    EXPECT_EQ(s.Calls, (std::vector<std::string>{"Put 1"}));
}

TEST(StringList, ChangeEventsAndUpdates)
{
    TStringList s;
    int changing = 0, changed = 0;
    s.OnChanging = [&](TObject*) { ++changing; };
    s.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &s);
        ++changed;
    };
    s.Add("a");
    s.Delete(0);
    EXPECT_EQ(changed, 2);
    TStringList src;
    Fill(src, {"1", "2", "3"});
    s.AddStrings(src);  // one notice for the whole batch
    EXPECT_EQ(changed, 3);
    EXPECT_EQ(changing, 3);
    s.BeginUpdate();
    s.BeginUpdate();
    s.Clear();
    s.EndUpdate();
    EXPECT_EQ(changed, 3);
    s.EndUpdate();
    EXPECT_EQ(changed, 4);
}

TEST(StringList, AssignRefusesOtherKinds)
{
    TStringList s;
    TPersistent p;
    EXPECT_EQ(ErrorOf([&] { s.Assign(&p); }), "EConvertError: Cannot assign a TPersistent to a TStringList");
}

TEST(StringList, FilesInTheAnsiCodePageOrUtf8)
{
    const std::string path = TempPath("lines.txt");
    TStringList s;
    Fill(s, {"Łączniki", "Трубы"});
    s.SaveToFile(path);
    std::string bytes;
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    // Letters that code page 1251 lacks go out as their base letters.
    EXPECT_EQ(HexBytes(bytes.data(), bytes.size()), "4C 61 63 7A 6E 69 6B 69 0D 0A D2 F0 F3 E1 FB 0D 0A");
    TStringList back;
    back.LoadFromFile(path);
    EXPECT_EQ(Lines(back), (std::vector<std::string>{"Laczniki", "Трубы"}));

    s.SaveToFile(path, TTextEncoding::Utf8);
    back.LoadFromFile(path, TTextEncoding::Utf8);
    EXPECT_EQ(Lines(back), Lines(s));
    ASSERT_TRUE(ReadFileBytes(path, bytes));
    WriteFileAtomic(path, "\xEF\xBB\xBF" + bytes);
    back.LoadFromFile(path);  // a byte-order mark means UTF-8 whatever was asked
    EXPECT_EQ(Lines(back), Lines(s));

    EXPECT_THROW(back.LoadFromFile(TempPath("missing.txt")), EFOpenError);
}

}  // namespace
