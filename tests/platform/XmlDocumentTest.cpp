#include <gtest/gtest.h>

#include <fstream>

#include "common/TestUtil.h"
#include "platform/rtl/Streams.h"
#include "platform/xml/XmlDocument.h"

TEST(XmlDocument, RoundTripKeepsNamesAttributesTextAndOrder)
{
    TXmlDocument doc;
    doc.New("Root");
    TXmlNode* a = doc.Root()->NodeNew("Item");
    a->SetAttribute("RegCode", "150");
    a->SetAttribute("Note", "<&\"'>");
    a->SetValue("Łączniki — текст & <tag>");
    doc.Root()->NodeNew("Second")->NodeNew("Inner")->SetValue("x");
    doc.Root()->NodeNew("Item")->SetAttribute("RegCode", "7");

    const std::string xml = doc.SaveToString();
    TXmlDocument back;
    back.LoadFromString(xml);
    ASSERT_NE(back.Root(), nullptr);
    EXPECT_EQ(back.Root()->Name(), "Root");
    ASSERT_EQ(back.Root()->ElementCount(), 3);
    const TXmlNode* b = back.Root()->Elements(0);
    EXPECT_EQ(b->Name(), "Item");
    EXPECT_EQ(b->AttributeByName("RegCode"), "150");
    EXPECT_EQ(b->AttributeByName("Note"), "<&\"'>");
    EXPECT_EQ(b->Value(), "Łączniki — текст & <tag>");
    EXPECT_EQ(back.Root()->Elements(1)->NodeByName("Inner")->Value(), "x");
    EXPECT_EQ(back.Root()->Elements(2)->AttributeByName("RegCode"), "7");
    EXPECT_EQ(b->NextSibling(), back.Root()->Elements(1));
    EXPECT_EQ(back.Root()->Elements(2)->NextSibling(), nullptr);
}

TEST(XmlDocument, NamespacePrefixesAndDeclarationsSurviveReadAndSave)
{
    const struct {
        const char* xml;
        const char* root;
        const char* attribute;  // one that must be kept, with its value
        const char* value;
    } cases[] = {
        {"<r xmlns:a=\"u\" a:b=\"\"/>", "r", "xmlns:a", "u"},
        {"<a:r xmlns:a=\"u\"/>", "a:r", "xmlns:a", "u"},
        {"<r xmlns=\"d\"><c x=\"1\"/></r>", "r", "xmlns", "d"},
        {"<r xmlns:a=\"u\"><a:c a:k=\"v\"/></r>", "r", "xmlns:a", "u"},
    };
    for (const auto& k : cases) {
        TXmlDocument doc;
        doc.LoadFromString(k.xml);
        ASSERT_NE(doc.Root(), nullptr) << k.xml;
        EXPECT_EQ(doc.Root()->Name(), k.root) << k.xml;
        EXPECT_EQ(doc.Root()->AttributeByName(k.attribute), k.value) << k.xml;
        const std::string saved = doc.SaveToString();
        TXmlDocument again;
        ASSERT_NO_THROW(again.LoadFromString(saved)) << saved;
        EXPECT_EQ(again.SaveToString(), saved) << k.xml;
    }
    TXmlDocument doc;
    doc.LoadFromString("<r xmlns:a=\"u\"><a:c a:k=\"v\"/></r>");
    ASSERT_EQ(doc.Root()->ElementCount(), 1);
    EXPECT_EQ(doc.Root()->Elements(0)->Name(), "a:c");
    EXPECT_EQ(doc.Root()->Elements(0)->AttributeByName("a:k"), "v");
}

TEST(XmlDocument, SetAttributeTwiceKeepsOneAndFindOrCreateReuses)
{
    TXmlDocument doc;
    doc.New("Root");
    TXmlNode* r = doc.Root();
    r->SetAttribute("A", "1");
    r->SetAttribute("A", "2");
    EXPECT_EQ(r->AttributeCount(), 1);
    EXPECT_EQ(r->AttributeByName("A"), "2");
    EXPECT_EQ(r->AttributeByName("Missing"), "");
    TXmlNode* v = r->NodeFindOrCreate("V");
    EXPECT_EQ(r->NodeFindOrCreate("V"), v);
    EXPECT_EQ(r->ElementCount(), 1);
}

TEST(XmlDocument, MalformedInputRaisesXmlErrorAndLeavesDocumentEmpty)
{
    std::string deep;
    for (int i = 0; i <= TXmlDocument::MaxDepth; ++i) deep += "<a>";
    for (int i = 0; i <= TXmlDocument::MaxDepth; ++i) deep += "</a>";
    const struct {
        const char* label;
        std::string xml;
    } cases[] = {
        {"empty", ""},
        {"truncated", "<?xml version=\"1.0\"?><Root><Item RegCode=\"1\">"},
        {"mismatched", "<Root><a></b></Root>"},
        {"two roots", "<a/><b/>"},
        {"bad attribute", "<Root a=1/>"},
        {"too deep", deep},
    };
    for (const auto& c : cases) {
        TXmlDocument doc;
        doc.New("Old");
        EXPECT_THROW(doc.LoadFromString(c.xml), EXmlError) << c.label;
        EXPECT_EQ(doc.Root(), nullptr) << c.label;
    }
}

TEST(XmlDocument, FileRoundTripAndMissingFile)
{
    const std::string path = TempPath("doc.xml");
    TXmlDocument doc;
    doc.New("Root");
    doc.Root()->NodeNew("V")->SetValue("значение");
    doc.SaveToFile(path);
    TXmlDocument back;
    back.LoadFromFile(path);
    EXPECT_EQ(back.Root()->NodeByName("V")->Value(), "значение");
    EXPECT_THROW(back.LoadFromFile(TempPath("missing.xml")), EXmlError);

    TMemoryStream ms;
    doc.SaveToStream(ms);
    ms.SetPosition(0);
    TXmlDocument fromStream;
    fromStream.LoadFromStream(ms);
    EXPECT_EQ(fromStream.Root()->NodeByName("V")->Value(), "значение");
}
