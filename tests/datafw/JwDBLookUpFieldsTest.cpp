// Look-up fields that keep their value themselves or in a published property: the item of the
// value, position mode, defaults, the checks of typed texts and of a required value.
#include <gtest/gtest.h>

#include <memory>

#include "controls/DMStyles.h"
#include "datafw/JwDBLookUp.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/ObjStream.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/TypInfo.h"

namespace {

class TLookUpFieldsObject : public TPersistent {
public:
    int32_t Size = EmptyInt;
    int32_t SizeDefault = EmptyInt;
};

class LookUpFields : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterPublishedProperties<TLookUpFieldsObject>({
            MemberProp("Size", &TLookUpFieldsObject::Size),
            MemberProp("SizeDefault", &TLookUpFieldsObject::SizeDefault),
        });
        Root = std::make_unique<TComponent>(nullptr);
        Look = new TLookUp(Root.get());
        Look->Add("A", "first", 10, "a1");
        Look->Add("B", "second", 20, "b2");
        Look->Add("C", "third", 30, "c3");
        Data = new TDataLookUpField(Root.get());
        Data->SetName("Size");
        Data->SetCaption("Size");
        Data->SetLookUp(Look);
    }
    std::unique_ptr<TComponent> Root;
    TLookUp* Look = nullptr;
    TDataLookUpField* Data = nullptr;
};

TEST_F(LookUpFields, TheItemOfTheValue)
{
    EXPECT_EQ(Data->GetValueMode(), vmItemId);
    EXPECT_EQ(Data->ValueAsLookUpItem(), nullptr);
    Data->SetAsInteger(20);
    EXPECT_EQ(Data->ValueAsLookUpItemCaption(), "B");
    EXPECT_EQ(Data->ValueAsLookUpItemHint(), "second");
    EXPECT_EQ(Data->ValueAsLookUpItemIdStr(), "b2");
    Data->SetAsInteger(99);
    EXPECT_EQ(Data->ValueAsLookUpItem(), nullptr);
    EXPECT_EQ(Data->ValueAsLookUpItemCaption(), "");
    EXPECT_EQ(Data->GetDisplayText(), "");

    // Position mode.
    Data->SetValueMode(vmItemIndex);
    Data->SetAsInteger(1);
    EXPECT_EQ(Data->GetDisplayText(), "B");
    Data->SetText("C");
    EXPECT_EQ(Data->GetAsInteger(), 2);
    Data->SetText("nothing");
    EXPECT_EQ(Data->GetAsInteger(), -1);
    EXPECT_EQ(Data->GetDisplayText(), "");

    Data->SetValueMode(vmItemId);
    Data->LookUpReturnStr = rsIdStr;
    Data->SetText("C3");
    EXPECT_EQ(Data->GetAsInteger(), 30) << "id texts are typed in any case";
}

TEST_F(LookUpFields, TypedTextsAreCheckedAgainstTheLookUp)
{
    struct Case {
        const char* Text;
        bool Accept;
        uint8_t Code;
    } cases[] = {
        {"B", false, 0}, {"  b ", false, 0}, {"", false, 0}, {"X", false, 10}, {"99", false, 10}, {"99", true, 0},
        {"X", true, 10},
    };
    for (const Case& c : cases) {
        Data->AcceptNotLookUpValues = c.Accept;
        EXPECT_EQ(Data->CheckTextValue(c.Text, false, false), c.Code) << c.Text << " " << c.Accept;
        if (c.Code) {
            EXPECT_EQ(CheckResult->Kind(), 10) << c.Text;
            EXPECT_EQ(CheckResult->ValueType, 11) << c.Text;
        }
    }
    Data->AcceptNotLookUpValues = false;
    CheckResult->Reset();
    Data->CheckTextValue("X", false, false);
    EXPECT_NE(CheckResult->GetText().find("X"), std::string::npos) << "message 2620 names the text";
    CheckResult->FieldName = "Size";
    EXPECT_NE(CheckResult->GetText().find("Size"), std::string::npos) << "message 2621 names the field";

    // The required check tests the value, not the text.
    EXPECT_EQ(Data->CheckTextRequired("B", false), 1);
    Data->SetAsInteger(20);
    EXPECT_EQ(Data->CheckTextRequired("B", false), 0);
    EXPECT_EQ(Data->CheckTextRequired("X", false), 10);
}

TEST_F(LookUpFields, DefaultsAndStoredValues)
{
    Data->DefaultValue = 30;
    EXPECT_EQ(Data->GetDisplayText(), "C");
    EXPECT_EQ(Data->CurrentTextColor, DM_Styles()->St_DefaultValue.TextColor);
    EXPECT_EQ(Data->GetText(), "") << "a default is edited as an empty box";
    Data->StoreDefaultValue = true;
    TObjectStream s;
    Data->StoreValue(s);
    EXPECT_EQ(s.GetSize(), 9);
    s.SetPosition(0);
    EXPECT_EQ(s.ReadByte(), 11);
    EXPECT_EQ(s.ReadInteger(), EmptyInt) << "a default is stored as no value";
    EXPECT_EQ(s.ReadInteger(), 30);
    Data->SetDefaultValueAfterClear = true;
    Data->SetAsInteger(10);
    Data->Clear();
    EXPECT_EQ(Data->GetAsInteger(), 30);

    // The property variant reads and writes the linked object's published properties.
    TLookUpFieldsObject obj;
    auto* rec = new TJwDBRecord(Root.get());
    auto* prop = new TPropertyLookUpField(Root.get());
    prop->SetName("PSize");
    prop->ValueProperty = "Size";
    prop->DefaultValueProperty = "SizeDefault";
    prop->SetLookUp(Look);
    prop->SetRecord(rec);
    EXPECT_FALSE(prop->IsValueAvailable());
    rec->LinkObject(&obj);
    prop->SetText("B");
    EXPECT_EQ(obj.Size, 20);
    obj.Size = EmptyInt;
    obj.SizeDefault = 10;
    EXPECT_EQ(prop->GetDisplayText(), "A");
    EXPECT_TRUE(prop->IsDefault());
    rec->LinkObject(nullptr);
}

} // namespace
