#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include "common/TestUtil.h"
#include "foundation/CollectionTestItems.h"
#include "foundation/TreeItems.h"
#include "platform/xml/XmlDocument.h"

namespace {

class ObjXmlStream : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterCollectionTestClasses();
        liveBefore = TKeyItem::Live;
    }
    void TearDown() override { EXPECT_EQ(TKeyItem::Live, liveBefore) << "items leaked or freed twice"; }
    int liveBefore = 0;
};

// Writes the object into a new stream, saves it to a file, and reads it back from there.
std::unique_ptr<TStreamableObject> ThroughFile(TStreamableObject& obj, const std::string& name)
{
    const std::string path = TempPath(name);
    {
        TObjectXMLStream out;
        out.PutXML(obj);
        out.SaveToFile(path);
    }
    TObjectXMLStream in;
    in.LoadFromFile(path);
    return in.GetXML();
}

TEST_F(ObjXmlStream, ObjectRecordIsAClassNamedElementWithItsCode)
{
    TKeyItem target(1, "x");
    TTreeItemObjectLink link(&target);
    TObjectXMLStream s;
    s.PutXML(link);
    TXmlNode* root = s.Document->Root();
    EXPECT_EQ(root->Name(), "Root");
    ASSERT_EQ(root->ElementCount(), 1);
    EXPECT_EQ(root->Elements(0)->Name(), "TTreeItemObjectLink");
    EXPECT_EQ(root->Elements(0)->AttributeByName("RegCode"), "155");
    EXPECT_EQ(s.Current, root);
    // The linked object is written inside the link's element.
    ASSERT_EQ(root->Elements(0)->ElementCount(), 1);
    EXPECT_EQ(root->Elements(0)->Elements(0)->AttributeByName("RegCode"), std::to_string(0x7D01));
}

TEST_F(ObjXmlStream, ValueElementsAndTheirTypes)
{
    TObjectXMLStream s;
    s.WriteWord("W", 65535);
    s.WriteShortInt("S", -1);
    s.WriteBoolean("B", true);
    s.WriteBoolean("F", false);
    s.WriteByte("Y", 255);
    s.WriteInteger("I", -2147483647 - 1);
    s.WriteDouble("D", 0.1);
    s.WriteString("T", "Вид & <разрез>");
    s.WriteInteger("I", 5);  // a second value of the same name replaces the first
    const struct {
        const char* name;
        const char* text;
        const char* typ;
    } cases[] = {
        {"W", "65535", "Word"},   {"S", "-1", "ShortInt"}, {"B", "True", "Boolean"}, {"F", "False", "Boolean"},
        {"Y", "255", "Byte"},     {"I", "5", "Integer"},   {"D", "0.1", "Double"},   {"T", "Вид & <разрез>", "String"},
    };
    TXmlNode* root = s.Document->Root();
    EXPECT_EQ(root->ElementCount(), 8);
    for (const auto& c : cases) {
        TXmlNode* v = root->NodeByName(c.name);
        ASSERT_NE(v, nullptr) << c.name;
        EXPECT_EQ(v->Value(), c.text) << c.name;
        EXPECT_EQ(v->AttributeByName("Typ"), c.typ) << c.name;
        EXPECT_EQ(s.ReadString(c.name), c.text) << c.name;
    }
    EXPECT_EQ(s.ReadString("Missing"), "");
}

TEST_F(ObjXmlStream, CollectionsRoundTripThroughAFile)
{
    TObjectCollection plain;
    plain.Insert(new TKeyItem(3, "Кран"));
    plain.Insert(new TKeyItem(-1, "A&B"));
    auto back = ThroughFile(plain, "plain.xml");
    EXPECT_EQ(KeysOf(dynamic_cast<TObjectCollection&>(*back)), (std::vector<int32_t>{3, -1}));
    EXPECT_EQ(static_cast<TKeyItem*>(dynamic_cast<TObjectCollection&>(*back).Get(0))->Sym, "Кран");

    TKeySorted sorted;
    for (int32_t k : {4, 2, 4}) sorted.Insert(new TKeyItem(k));
    TObjectXMLStream out;
    out.PutXML(sorted);
    TXmlNode* inner = out.Document->Root()->Elements(0)->Elements(0);
    EXPECT_EQ(inner->Name(), "TKeySorted");
    EXPECT_EQ(inner->AttributeByName("Duplicates"), "True");
    EXPECT_EQ(inner->ElementCount(), 3);
    auto backSorted = ThroughFile(sorted, "sorted.xml");
    EXPECT_EQ(KeysOf(dynamic_cast<TKeySorted&>(*backSorted)), (std::vector<int32_t>{2, 4, 4}));

    // Without duplicates, a file holding a key twice loads it once, freeing the other.
    sorted.Duplicates = 0;
    inner->SetAttribute("Duplicates", "False");
    out.Current = out.Document->Root()->Elements(0);
    auto deduped = out.GetXML();
    EXPECT_EQ(KeysOf(dynamic_cast<TKeySorted&>(*deduped)), (std::vector<int32_t>{2, 4}));
}

TEST_F(ObjXmlStream, LinkRoundTripKeepsTheCaption)
{
    TKeyItem target(8, "Вентиль");
    TTreeItemObjectLink link(&target);
    auto back = ThroughFile(link, "link.xml");
    EXPECT_EQ(dynamic_cast<TTreeItemObjectLink&>(*back).GetCaption(), "Вентиль");
}

TEST_F(ObjXmlStream, BadRecordsRaiseTypedErrors)
{
    const struct {
        const char* label;
        const char* xml;
        int kind;  // 0 conversion error, 1 object stream -6, 2 XML error
    } cases[] = {
        {"code not a number", "<Root><TKeyItem RegCode=\"abc\"/></Root>", 0},
        {"code missing", "<Root><TKeyItem/></Root>", 0},
        {"unregistered code", "<Root><TKeyItem RegCode=\"32125\"/></Root>", 1},
        {"unregistered item in a collection",
         "<Root><TObjectCollection RegCode=\"150\"><TObjectCollection><X RegCode=\"1\"/></TObjectCollection>"
         "</TObjectCollection></Root>",
         1},
        {"bad key in an item of a collection",
         "<Root><TObjectCollection RegCode=\"150\"><TObjectCollection><TKeyItem RegCode=\"32001\"><Key>x</Key>"
         "</TKeyItem></TObjectCollection></TObjectCollection></Root>",
         0},
        {"truncated file", "<Root><TObjectCollection RegCode=\"150\"><TObjectCollection>", 2},
        {"not XML", "RegCode=150", 2},
    };
    for (const auto& t : cases) {
        const std::string path = TempPath("bad.xml");
        std::ofstream(path) << t.xml;
        TObjectXMLStream s;
        try {
            s.LoadFromFile(path);
            s.GetXML();
            ADD_FAILURE() << t.label << ": read";
        } catch (const EConvertError&) {
            EXPECT_EQ(t.kind, 0) << t.label;
        } catch (const EObjectStream& e) {
            EXPECT_EQ(t.kind, 1) << t.label;
            EXPECT_EQ(e.ErrorCode, -6) << t.label;
        } catch (const EXmlError&) {
            EXPECT_EQ(t.kind, 2) << t.label;
        }
    }

    struct TStranger : TStreamableObject {
        int32_t RegistrationCode() const override { return 0x7D7F; }
    } stranger;
    TObjectXMLStream s;
    try {
        s.PutXML(stranger);
        ADD_FAILURE();
    } catch (const EObjectStream& e) {
        EXPECT_EQ(e.ErrorCode, -9);
    }
    EXPECT_EQ(s.Document->Root()->ElementCount(), 0);
}

TEST_F(ObjXmlStream, NextElementInDocumentOrder)
{
    TXmlDocument doc;
    doc.LoadFromString("<r><a><a1/><a2><x/></a2></a><b/></r>");
    TXmlNode* r = doc.Root();
    TXmlNode* a = r->Elements(0);
    TXmlNode* x = a->Elements(1)->Elements(0);
    EXPECT_EQ(NextXmlElement(a), r->Elements(1));
    EXPECT_EQ(NextXmlElement(a->Elements(0)), a->Elements(1));
    EXPECT_EQ(NextXmlElement(x), r->Elements(1));
    EXPECT_EQ(NextXmlElement(r->Elements(1)), nullptr);
    EXPECT_EQ(NextXmlElement(r), nullptr);
}

TEST_F(ObjXmlStream, LoadedDocumentStartsAtTheRootsFirstChild)
{
    const std::string path = TempPath("first.xml");
    std::ofstream(path) << "<?xml version=\"1.0\"?><Answer><Status>OK</Status><Other/></Answer>";
    TObjectXMLStream s;
    s.LoadFromFile(path);
    EXPECT_EQ(s.Current->Name(), "Status");
    std::ofstream(path) << "<Answer/>";
    s.LoadFromFile(path);
    EXPECT_EQ(s.Current, s.Document->Root());
}

TEST_F(ObjXmlStream, WritesAfterARefusedLoadRaiseTheStreamsError)
{
    const std::string path = TempPath("unclosed.xml");
    std::ofstream(path) << "<r><unclosed></r>";
    TObjectXMLStream s;
    EXPECT_THROW(s.LoadFromFile(path), EXmlError);
    TTreeItemObjectLink link;
    TObjectCollection items;
    EXPECT_THROW(s.WriteInteger("N", 1), EObjectStream);
    EXPECT_THROW(s.WriteString("S", "x"), EObjectStream);
    EXPECT_THROW(s.PutXML(link), EObjectStream);
    EXPECT_THROW(items.StoreXML(s), EObjectStream);
    EXPECT_EQ(s.ReadString("N"), "");
}

} // namespace
