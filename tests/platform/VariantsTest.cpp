// Variants and published properties by name: conversions, comparison, enumerations and sets.
#include <gtest/gtest.h>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/TypInfo.h"

namespace {

TEST(Variants, Conversions)
{
    const std::string sep = FormatSettings.DecimalSeparator;
    FormatSettings.DecimalSeparator = ",";
    EXPECT_EQ(Variant(2.5).AsString(), "2,5");
    EXPECT_EQ(Variant("2,5").AsDouble(), 2.5);
    // Halves to even.
    EXPECT_EQ(Variant("2,5").AsInteger(), 2);
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    FormatSettings.DecimalSeparator = sep;
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant(true).AsString(), "True");
    EXPECT_TRUE(Variant("true").AsBoolean());
    EXPECT_FALSE(Variant("0").AsBoolean());
    EXPECT_EQ(Variant::Byte(200).AsInteger(), 200);
    EXPECT_EQ(Variant::Byte(200).VarType(), varByte);
    EXPECT_EQ(Variant(int64_t(1) << 40).AsInt64(), int64_t(1) << 40);
    EXPECT_EQ(Variant().AsString(), "");
    EXPECT_EQ(VarToStr(Variant::Null()), "");
    EXPECT_THROW(Variant("abc").AsInteger(), EVariantTypeCastError);
    EXPECT_THROW(Variant::Null().AsString(), EVariantTypeCastError);
    EXPECT_THROW(Variant(int64_t(1) << 40).AsInteger(), EVariantOverflowError);
    EXPECT_THROW(Variant(1e300).AsInt64(), EVariantOverflowError);
}

TEST(Variants, Comparison)
{
    EXPECT_EQ(Variant(3), Variant(3.0));
    EXPECT_EQ(Variant("12"), Variant(12));
    EXPECT_NE(Variant("12"), Variant("12.0"));
    EXPECT_EQ(Variant(), Variant(""));
    EXPECT_EQ(Variant::Null(), Variant::Null());
    EXPECT_NE(Variant::Null(), Variant(0));
    EXPECT_LT(Variant(2).Compare(Variant(10)), 0);
    EXPECT_LT(Variant("10").Compare(Variant("2")), 0);
    EXPECT_THROW(Variant("x") == Variant(1), EVariantTypeCastError);
}

enum TVariantsTestKind { vtkOne, vtkTwo, vtkThree };

class TVariantsTestObject : public TObject {
public:
    std::string Title;
    int32_t Size = 0;
    double Ratio = 0;
    bool Flag = false;
    TVariantsTestKind Kind = vtkOne;
    uint64_t Parts = 0;
    uint8_t Small = 0;
};

class TVariantsTestChild : public TVariantsTestObject {
public:
    std::string Extra;
};

void RegisterVariantsTestProperties()
{
    using O = TVariantsTestObject;
    RegisterPublishedProperties<O>({
        MemberProp("Title", &O::Title),
        MemberProp("Size", &O::Size),
        MemberProp("Ratio", &O::Ratio),
        MemberProp("Flag", &O::Flag),
        MemberProp("Small", &O::Small),
        MakeEnumProp<O, TVariantsTestKind>("Kind", {"vtkOne", "vtkTwo", "vtkThree"},
                                           [](const O& o) { return o.Kind; }, [](O& o, TVariantsTestKind k) { o.Kind = k; }),
        MakeSetProp<O>("Parts", {"pA", "pB", "pC"}, [](const O& o) { return o.Parts; },
                       [](O& o, uint64_t v) { o.Parts = v; }),
    });
    RegisterPublishedProperties<TVariantsTestChild>({MemberProp("Extra", &TVariantsTestChild::Extra)});
}

TEST(PublishedProperties, ReadAndWriteByName)
{
    RegisterVariantsTestProperties();
    TVariantsTestChild o;
    SetPropValue(&o, "title", Variant("Pump"));
    SetPropValue(&o, "Size", Variant("42"));
    SetPropValue(&o, "Ratio", Variant(0.25));
    SetPropValue(&o, "Flag", Variant(true));
    SetPropValue(&o, "Kind", Variant("VTKTHREE"));
    SetPropValue(&o, "Parts", Variant("[pA, pC]"));
    SetPropValue(&o, "Extra", Variant(7));
    EXPECT_EQ(o.Title, "Pump");
    EXPECT_EQ(o.Size, 42);
    EXPECT_EQ(o.Ratio, 0.25);
    EXPECT_TRUE(o.Flag);
    EXPECT_EQ(o.Kind, vtkThree);
    EXPECT_EQ(o.Parts, 5u);
    EXPECT_EQ(o.Extra, "7");
    EXPECT_EQ(VarToStr(GetPropValue(&o, "Kind")), "vtkThree");
    EXPECT_EQ(GetPropValue(&o, "Kind", false).AsInteger(), 2);
    EXPECT_EQ(VarToStr(GetPropValue(&o, "Parts")), "pA,pC");
    EXPECT_EQ(GetPropValue(&o, "Flag").VarType(), varBoolean);
    EXPECT_TRUE(IsPublishedProp(&o, "EXTRA"));
    TVariantsTestObject base;
    EXPECT_FALSE(IsPublishedProp(&base, "Extra"));

    EXPECT_THROW(GetPropValue(&o, "Missing"), EPropertyError);
    EXPECT_THROW(SetPropValue(&o, "Kind", Variant("vtkFour")), EPropertyConvertError);
    EXPECT_THROW(SetPropValue(&o, "Kind", Variant(3)), ERangeError);
    EXPECT_THROW(SetPropValue(&o, "Small", Variant(256)), ERangeError);
    EXPECT_THROW(SetPropValue(&o, "Size", Variant("many")), EVariantTypeCastError);
    EXPECT_THROW(SetPropValue(&o, "Size", Variant::Null()), EVariantTypeCastError);
    EXPECT_EQ(o.Size, 42);
}

}  // namespace
