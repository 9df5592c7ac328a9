// Records of fields: the value streams (bytes, reordered and missing fields, damaged streams),
// XML and settings forms, comparison by a field, linking, the update lock and the units text.
#include <gtest/gtest.h>

#include <memory>

#include "JwTestFields.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "foundation/ErrorsWriter.h"
#include "foundation/ObjXmlStream.h"
#include "foundation/Settings.h"
#include "foundation/SharedUtils.h"
#include "platform/xml/XmlDocument.h"

namespace {

std::vector<uint8_t> JwRecStreamBytes(TObjectStream& s)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(s.GetSize()));
    s.SetPosition(0);
    if (!bytes.empty()) s.Read(bytes.data(), static_cast<int32_t>(bytes.size()));
    s.SetPosition(0);
    return bytes;
}

std::vector<uint8_t> JwRecLe32(uint32_t v)
{
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
}

class JwRecord : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterJwTestProperties();
        Root = std::make_unique<TComponent>(nullptr);
        Root->SetName("DM_Test");
        Rec = NewRecord("R_Test");
    }

    TJwDBRecord* NewRecord(const std::string& name)
    {
        auto* r = new TJwDBRecord(Root.get());
        r->SetName(name);
        return r;
    }
    TTestTextField* AddText(TJwDBRecord* r, const std::string& name, const std::string& value = {})
    {
        // Fields belong to their record, so that records of one test may have fields of one name.
        auto* f = new TTestTextField(r);
        f->SetName(name);
        f->SetRecord(r);
        f->Value = value;
        return f;
    }
    TTestIntField* AddInt(TJwDBRecord* r, const std::string& name, int32_t value)
    {
        auto* f = new TTestIntField(r);
        f->SetName(name);
        f->SetRecord(r);
        f->Value = value;
        return f;
    }

    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
};

TEST_F(JwRecord, EmptyRecordIsOneZeroCountAndReadsBack)
{
    TObjectStream s;
    Rec->StoreValues(s);
    EXPECT_EQ(HexBytes(JwRecStreamBytes(s)), "00 00 00 00");
    Rec->LoadValues(s, true, true, false);
    EXPECT_EQ(s.GetPosition(), 4);
}

TEST_F(JwRecord, OneFieldRecordBytes)
{
    AddText(Rec, "Name", "ab");
    TObjectStream s;
    Rec->StoreValues(s);
    std::vector<uint8_t> expected = {1, 0, 0, 0};
    for (uint8_t b : JwRecLe32(StrCrc32("Name"))) expected.push_back(b);
    for (uint8_t b : {uint8_t(1), uint8_t(2), uint8_t(0), uint8_t('a'), uint8_t('b')}) expected.push_back(b);
    EXPECT_EQ(HexBytes(JwRecStreamBytes(s)), HexBytes(expected));
}

// The default text of a field whose default is stored travels after its tagged value; without
// the option the reading field keeps its own default.
TEST_F(JwRecord, ValuesReadBackWithAndWithoutStoredDefault)
{
    for (bool storeDefault : {false, true}) {
        SCOPED_TRACE(storeDefault);
        TJwDBRecord* w = NewRecord(storeDefault ? "W1" : "W0");
        AddText(w, "A", "x");
        TTestTextField* wb = AddText(w, "B");
        wb->DefaultValue = "written default";
        wb->StoreDefaultValue = storeDefault;
        AddInt(w, "C", -7);
        TObjectStream s;
        w->StoreValues(s);

        TJwDBRecord* r = NewRecord(storeDefault ? "Rd1" : "Rd0");
        TTestTextField* ra = AddText(r, "A", "old");
        TTestTextField* rb = AddText(r, "B", "old");
        rb->DefaultValue = "reader default";
        rb->StoreDefaultValue = storeDefault;
        TTestIntField* rc = AddInt(r, "C", 1);
        s.SetPosition(0);
        r->LoadValues(s, true, false, false);
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        EXPECT_EQ(ra->Value, "x");
        EXPECT_EQ(rb->Value, "");
        EXPECT_EQ(rb->DefaultValue, storeDefault ? "written default" : "reader default");
        EXPECT_EQ(rc->Value, -7);
    }
}

TEST_F(JwRecord, ReorderedAndRemovedFieldsAreFoundByIdAndSkipped)
{
    TJwDBRecord* w = NewRecord("Writer");
    AddText(w, "A", "alpha");
    AddInt(w, "Gone", 99);
    AddText(w, "GoneText", "lost");
    AddText(w, "C", "gamma");
    TObjectStream s;
    w->StoreValues(s);

    TTestTextField* c = AddText(Rec, "C");
    TTestTextField* d = AddText(Rec, "D", "untouched");
    TTestTextField* a = AddText(Rec, "A");
    int changes = 0;
    a->OnChange = [&](TCustomJwField*) { ++changes; };
    s.SetPosition(0);
    Rec->LoadValues(s, false, true, false);
    EXPECT_EQ(a->Value, "alpha");
    EXPECT_EQ(c->Value, "gamma");
    EXPECT_EQ(d->Value, "untouched");
    EXPECT_EQ(s.GetPosition(), s.GetSize());
    // No change event while loading; one from the notification afterwards.
    EXPECT_EQ(changes, 1);
}

TEST_F(JwRecord, EmptyStringValueEmptiesTheField)
{
    TTestTextField* a = AddText(Rec, "A", "full");
    TObjectStream s;
    s.WriteInteger(1);
    s.WriteLongWord(StrCrc32("A"));
    s.WriteByte(1);
    s.WriteStr("");
    s.SetPosition(0);
    Rec->LoadValues(s, false, false, false);
    EXPECT_EQ(a->Value, "");
}

TEST(JwSkipValue, WidthsByType)
{
    struct Case {
        uint8_t Type;
        int64_t Skipped;  // bytes after the type byte
    } cases[] = {{1, 5}, {3, 4}, {8, 4}, {9, 4}, {11, 4}, {4, 2}, {5, 1}, {6, 1}, {12, 1}, {7, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Type));
        TObjectStream s;
        s.WriteByte(c.Type);
        if (c.Type == 1)
            s.WriteStr("abc");
        else
            for (int i = 0; i < 8; ++i) s.WriteByte(0xEE);
        s.SetPosition(0);
        SkipValue(s);
        EXPECT_EQ(s.GetPosition(), 1 + c.Skipped);
    }
}

// A type without a known width would leave the reader inside the value: the loader reports a
// damaged stream instead of reading on.
TEST(JwSkipValue, TypesWithoutWidthRaiseTheStreamError)
{
    for (uint8_t type : {0, 2, 10, 13, 200}) {
        SCOPED_TRACE(int(type));
        TObjectStream s;
        s.WriteByte(type);
        s.WriteInteger(0);
        s.SetPosition(0);
        EXPECT_THROW(SkipValue(s), EObjectStream);
    }
}

TEST_F(JwRecord, DamagedStreamsRaiseTheStreamError)
{
    TTestTextField* a = AddText(Rec, "A", "alpha");
    AddInt(Rec, "B", 5);
    TObjectStream good;
    Rec->StoreValues(good);
    const std::vector<uint8_t> bytes = JwRecStreamBytes(good);
    // Every cut of the stream.
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        TObjectStream s;
        s.Write(bytes.data(), static_cast<int32_t>(cut));
        s.SetPosition(0);
        EXPECT_THROW(Rec->LoadValues(s, false, false, false), EStreamError);
        EXPECT_FALSE(IsRecordsUpdateLocked());
        EXPECT_FALSE(a->LoadingValue);
    }
    // A count far beyond the stream.
    TObjectStream big;
    big.WriteInteger(0x7FFFFFFF);
    big.WriteLongWord(StrCrc32("A"));
    big.WriteByte(1);
    big.WriteStr("x");
    big.SetPosition(0);
    EXPECT_THROW(Rec->LoadValues(big, false, false, false), EStreamError);
    // A string longer than the stream.
    TObjectStream longStr;
    longStr.WriteInteger(1);
    longStr.WriteLongWord(StrCrc32("Unknown"));
    longStr.WriteByte(1);
    longStr.WriteWord(60000);
    longStr.SetPosition(0);
    EXPECT_THROW(Rec->LoadValues(longStr, false, false, false), EStreamError);
    // An unknown field with a type that cannot be skipped.
    TObjectStream odd;
    odd.WriteInteger(2);
    odd.WriteLongWord(StrCrc32("Unknown"));
    odd.WriteByte(10);
    odd.WriteLongWord(StrCrc32("A"));
    odd.WriteByte(1);
    odd.WriteStr("never");
    odd.SetPosition(0);
    EXPECT_THROW(Rec->LoadValues(odd, false, false, false), EObjectStream);
    EXPECT_NE(a->Value, "never");
}

TEST_F(JwRecord, ValuesByNameReadBackAndSkipUnknownNames)
{
    TJwDBRecord* w = NewRecord("Writer");
    AddText(w, "Gone", "lost");
    AddText(w, "A", "alpha");
    AddInt(w, "B", 42);
    TObjectStream s;
    w->StoreValuesByName(s);
    TTestIntField* b = AddInt(Rec, "B", 0);
    TTestTextField* a = AddText(Rec, "a");
    s.SetPosition(0);
    Rec->LoadValuesByName(s);
    EXPECT_EQ(a->Value, "alpha");
    EXPECT_EQ(b->Value, 42);
    EXPECT_EQ(s.GetPosition(), s.GetSize());
}

TEST_F(JwRecord, ValuesFromXmlByIndexAndByName)
{
    TTestTextField* name = AddText(Rec, "Name");
    TTestIntField* count = AddInt(Rec, "Count", 0);
    TTestTextField* late = AddText(Rec, "Late");
    TObjectXMLStream x;
    TXmlNode* item = x.WriteTarget()->NodeNew("Item");
    item->NodeNew("Name")->SetValue("Pump");
    item->NodeNew("Count")->SetValue("12");
    item->NodeNew("Unknown")->SetValue("zz");
    item->NodeNew("Late")->SetValue("by name");
    TXmlNode* next = x.WriteTarget()->NodeNew("Next");
    x.Current = item;
    Rec->LoadValuesFromXML(x);
    EXPECT_EQ(name->Value, "Pump");
    EXPECT_EQ(count->Value, 12);
    EXPECT_EQ(late->Value, "by name");
    EXPECT_EQ(x.Current, next);
}

TEST_F(JwRecord, SettingsKeepTextsInFAndNumbersInV)
{
    OpenIniSettingsStore(TempPath("jwdb-settings.ini"));
    AddText(Rec, "Name", "Łódź");
    AddInt(Rec, "Count", 17);
    Rec->SaveToRegistry("Forms", 3);
    EXPECT_EQ(SettingsReadString("Forms\\R_Test\\Name", "F", 3, "?"), "Łódź");
    EXPECT_EQ(SettingsReadInteger("Forms\\R_Test\\Count", "V", 3, -1), 17);
    // An empty path writes under the record's own name.
    Rec->SaveToRegistry("  ", 3);
    EXPECT_EQ(SettingsReadString("R_Test\\Name", "F", 3, "?"), "Łódź");

    Rec->SetName("R_Old");
    TJwDBRecord* r = NewRecord("R_Test");
    TTestTextField* name = AddText(r, "Name");
    TTestIntField* count = AddInt(r, "Count", 0);
    r->LoadFromRegistry("Forms", 3);
    EXPECT_EQ(name->Value, "Łódź");
    EXPECT_EQ(count->Value, 17);
    CloseIniSettingsStore();
}

TEST_F(JwRecord, TwelveAndNineCompareByLocaleLengthOrItemNumber)
{
    TTestTextField* f = AddText(Rec, "Name");
    f->ValueProperty = "Name";
    TTestLinkedObject twelve, nine, current;
    twelve.Name = "12";
    nine.Name = "9";
    Rec->LinkObject(&current);
    struct Case {
        bool LenCompare, ItemNumbers;
        int Expected;
    } cases[] = {{false, false, -1}, {true, false, 1}, {false, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.LenCompare << c.ItemNumbers);
        f->LenCompare = c.LenCompare;
        f->BuildingItemNoCompare = c.ItemNumbers;
        EXPECT_EQ(Rec->CompareObjectsByField(&twelve, &nine, false, 0), c.Expected);
        EXPECT_EQ(Rec->CompareObjectsByField(&nine, &twelve, false, 0), -c.Expected);
        EXPECT_EQ(Rec->GetLinkedObject(), &current);
        EXPECT_FALSE(Rec->Comparing());
    }
    // Indexes outside the fields compare equal and link nothing (both bounds).
    for (int index : {-1, 1, 5}) {
        EXPECT_EQ(Rec->CompareObjectsByField(&twelve, &nine, false, index), 0);
        EXPECT_EQ(Rec->CompareObjectsByDisplayText(&twelve, &nine, false, index), 0);
        EXPECT_EQ(Rec->CompareItemsByField(&twelve, &nine, true, index), 0);
    }
}

TEST_F(JwRecord, NumericFieldsCompareByValue)
{
    TTestIntField* f = AddInt(Rec, "Count", 0);
    int linked = 0;
    Rec->OnFLinkObject = [&](TCustomJwDBRecord*) { f->Value = linked++ == 0 ? 12 : 9; };
    TTestLinkedObject a, b;
    EXPECT_EQ(Rec->CompareObjectsByField(&a, &b, false, 0), 1);
}

TEST(JwUnits, UnitsBracketTakesTheCurrency)
{
    TComponent root(nullptr);
    auto* f = new TTestTextField(&root);
    const std::string saved = CurrencyText;
    CurrencyText = "EUR";
    struct Case {
        const char* Units;
        const char* Expected;
    } cases[] = {{"", "EUR"},
                 {"m", "EUR"},
                 // Units keep a bracket pair only when given two.
                 {"cost/m [PLN] total", "EUR"},
                 {"cost/m [[PLN]] total", "cost/m [EUR] total"},
                 {"cost [[PLN", "cost [EUR]"}};
    for (const Case& c : cases) {
        f->SetUnits(c.Units);
        SetUnitsBracketText(f);
        EXPECT_EQ(f->GetUnits(), c.Expected) << c.Units;
    }
    // The currency goes in as it stands, even where the units table knows the text.
    CurrencyText = "PLN";
    f->SetUnits("m");
    SetUnitsBracketText(f);
    EXPECT_EQ(f->GetUnits(), "PLN");
    CurrencyText = saved;
}

TEST_F(JwRecord, UpdateControlsDoesNothingUnderTheLock)
{
    TTestTextField* f = AddText(Rec, "Name");
    TTestBoundControl c(nullptr);
    c.SetJwField(f);
    LockRecordsUpdate();
    LockRecordsUpdate();
    UnlockRecordsUpdate();
    Rec->UpdateControls(-1, false);
    f->UpdateControls(false, false, false);
    f->SetAsString("changed");
    EXPECT_EQ(c.ValueRefreshes, 0);
    f->UpdateControls(false, false, true);
    EXPECT_EQ(c.ValueRefreshes, 1);
    UnlockRecordsUpdate();
    UnlockRecordsUpdate();
    UnlockRecordsUpdate();
    EXPECT_FALSE(IsRecordsUpdateLocked());
    Rec->UpdateControls(-1, false);
    EXPECT_EQ(c.ValueRefreshes, 2);
    LockRecordsUpdate();
    EXPECT_TRUE(IsRecordsUpdateLocked());
    UnlockRecordsUpdate();
}

TEST_F(JwRecord, LinkingEventsChildrenAndTheStack)
{
    TJwDBRecord* child = NewRecord("R_Child");
    TJwDBRecord* second = NewRecord("R_Second");
    Rec->AddChildRecord(child);
    Rec->AddChildRecord(second);
    second->AddChildRecord(child);
    int events = 0, childEvents = 0;
    Rec->OnFLinkObject = [&](TCustomJwDBRecord*) { ++events; };
    child->OnFLinkObject = [&](TCustomJwDBRecord*) { ++childEvents; };
    TTestLinkedObject a, b;
    Rec->LinkObject(&a);
    Rec->LinkObject(&a);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(childEvents, 1);
    EXPECT_EQ(second->GetLinkedObject(), &a);
    // The child of two records follows each of them.
    second->LinkObject(&b);
    EXPECT_EQ(childEvents, 2);

    Rec->PushLinkedObject();
    Rec->LinkObject(&b);
    Rec->PopLinkedObject();
    EXPECT_EQ(Rec->GetLinkedObject(), &a);
    Rec->PopLinkedObject();
    EXPECT_EQ(Rec->GetLinkedObject(), nullptr);
    EXPECT_EQ(Rec->GetLinesCount(), 1);
    Rec->SetVisible(false);
    EXPECT_EQ(Rec->GetShownLinesCount(), 0);
}

TEST_F(JwRecord, ForOperationsLinkThePreviousObjectAgainAfterAFailure)
{
    AddText(Rec, "Name");
    TTestLinkedObject before, other;
    Rec->LinkObject(&before);
    TObjectStream empty;
    EXPECT_THROW(Rec->LoadValuesFor(empty, &other, false, false, false), EStreamError);
    EXPECT_EQ(Rec->GetLinkedObject(), &before);
}

TEST_F(JwRecord, ErrorItemLocatesTheFieldByKey)
{
    TTestTextField* f = AddText(Rec, "Name");
    TErrorsListWriter writer;
    TCustomErrorsWriter* old = SetErrorsWriter(&writer);
    TItemRef element;
    element.CatalogId = 3;
    GetErrorsWriter()->AddError(2616, 0, "text", &element, 4, f->GetErrorId(), 0);
    EXPECT_NE(old, &writer);
    SetErrorsWriter(nullptr);
    ASSERT_EQ(writer.Count(), 1);
    const TErrorItem& e = writer.Items(0);
    EXPECT_EQ(e.GetRow(), 4);
    EXPECT_EQ(e.GetFieldKey(), StrCrc32("TJwDBRecordName"));
    EXPECT_EQ(e.GetColumnId(), 255);
    EXPECT_EQ(e.GetItemRef(0).CatalogId, 3);
    EXPECT_EQ(Rec->FieldByKey(e.GetFieldKey()), f);
    // No control to focus.
    EXPECT_FALSE(Rec->SelectObjectInTab(e));
}

}  // namespace
