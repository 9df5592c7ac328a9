// Fields: published properties of the linked object, typed access a kind lacks, record
// membership, inheritance, visibility, the text cycle, hints through the registry of live
// objects and bound controls.
#include <gtest/gtest.h>

#include <memory>

#include "JwTestFields.h"
#include "datafw/CustomCat.h"
#include "common/TestUtil.h"
#include "foundation/SharedUtils.h"

namespace {

class JwField : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterJwTestProperties();
        Root = std::make_unique<TComponent>(nullptr);
        Root->SetName("DM_Test");
        Rec = new TJwDBRecord(Root.get());
        Rec->SetName("R_Test");
    }
    template <class F>
    F* Add(const std::string& name)
    {
        auto* f = new F(Root.get());
        f->SetName(name);
        f->SetRecord(Rec);
        return f;
    }
    // What the silent-mode log received since the start of the test.
    std::string NewLog() const { return SilentLogText().substr(LogStart); }

    std::unique_ptr<TComponent> Root;
    TJwDBRecord* Rec = nullptr;
    size_t LogStart = SilentLogText().size();
};

TEST_F(JwField, PropertyValuesByNameMissingAndFailing)
{
    auto* f = Add<TTestTextField>("Name");
    f->ValueProperty = "Name";
    // No linked object: empty, silently.
    EXPECT_EQ(f->GetText(), "");
    TTestLinkedObject obj;
    obj.Name = "Pump";
    Rec->LinkObject(&obj);
    EXPECT_EQ(f->GetText(), "Pump");
    f->SetText("Valve");
    EXPECT_EQ(obj.Name, "Valve");
    EXPECT_EQ(NewLog(), "");

    f->ValueProperty = "NoSuchProperty";
    EXPECT_EQ(f->GetText(), "");
    f->SetText("x");
    EXPECT_EQ(NewLog(), "");

    f->ValueProperty = "Broken";
    EXPECT_EQ(f->GetText(), "");
    EXPECT_NE(NewLog().find("Field \"DM_Test.Name\" has wrong ValueProperty name \"Broken\" (disk gone)."),
              std::string::npos)
        << NewLog();
}

TEST_F(JwField, TypesAKindDoesNotHoldAreReported)
{
    auto* f = Add<TTestIntField>("Count");
    f->SetAsBoolean(true);
    EXPECT_NE(NewLog().find("Поле 'DM_Test.Count' не содержит значения типа 'Boolean'."), std::string::npos)
        << NewLog();
    EXPECT_EQ(f->GetAsFloat(), -1e17);
    f->SetAsVariant(Variant("12"));
    EXPECT_EQ(f->Value, 12);
    const size_t before = NewLog().size();
    f->SetAsVariant(Variant("twelve"));
    EXPECT_EQ(f->Value, 12);
    EXPECT_NE(NewLog().find("Попытка приписать неправильное значение для поля 'DM_Test.Count'.", before),
              std::string::npos)
        << NewLog();
    // Null clears.
    f->SetAsVariant(Variant::Null());
    EXPECT_TRUE(f->IsEmpty());
}

TEST_F(JwField, SecondFieldOfOneNameStaysOutOfTheRecord)
{
    auto* a = Add<TTestTextField>("Name");
    TComponent other(nullptr);
    other.SetName("DM_Other");
    auto* b = new TTestTextField(&other);
    b->SetName("name");
    b->SetRecord(Rec);
    EXPECT_EQ(b->GetRecord(), nullptr);
    EXPECT_EQ(Rec->GetFieldCount(), 1);
    EXPECT_EQ(Rec->FieldByName("NAME"), a);
    EXPECT_NE(NewLog().find("Поле 'DM_Other.name' уже присоединено."), std::string::npos) << NewLog();
}

TEST_F(JwField, InheritanceFromASourceField)
{
    auto* src = Add<TTestTextField>("Source");
    auto* f = Add<TTestTextField>("Heir");
    src->SetCaption("Flow");
    src->ValueProperty = "Count";
    int helps = 0;
    src->OnHelp = [&](TObject*, const TSetTextEvent&, const std::string&) { ++helps; };
    f->SetCaption("Own");

    // Naming itself inherits nothing.
    f->SetInherOptions(InherBit(io_Caption) | InherBit(io_ValueProperty));
    f->SetSourceField(f);
    EXPECT_FALSE(f->InheritsOption(io_Caption));
    EXPECT_EQ(f->GetCaption(), "Own");
    EXPECT_EQ(f->ValueProperty, "");
    EXPECT_FALSE(f->OnHelp);

    f->SetSourceField(src);
    EXPECT_EQ(f->GetCaption(), "Flow");
    EXPECT_FALSE(f->IsCaptionStored());
    EXPECT_EQ(f->ValueProperty, "Count");
    // The help handler comes without io_OnHelp.
    ASSERT_TRUE(f->OnHelp);
    f->OnHelp(f, {}, {});
    EXPECT_EQ(helps, 1);
    // The caption is written through to the source.
    f->SetCaption("Flow rate");
    EXPECT_EQ(src->GetCaption(), "Flow rate");
    // Without a source nothing is inherited.
    delete src;
    EXPECT_EQ(f->GetSourceField(), nullptr);
    EXPECT_FALSE(f->InheritsOption(io_Caption));
}

TEST_F(JwField, VisibilityOverridesAndTheRecord)
{
    struct Case {
        bool Flag, RecordVisible, Hidden, Shown, Expected;
    } cases[] = {
        {true, true, false, false, true},  {true, false, false, false, false}, {false, true, false, true, true},
        {true, true, true, false, false},  {false, false, false, true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Flag << c.RecordVisible << c.Hidden << c.Shown);
        auto* f = Add<TTestTextField>("V" + std::to_string(n++));
        Rec->SetVisible(true);
        f->SetVisibleFlag(c.Flag);
        Rec->SetVisible(c.RecordVisible);
        if (c.Hidden) f->SetHiddenOverride(true);
        if (c.Shown) f->SetShownOverride(true);
        EXPECT_EQ(f->GetVisible(), c.Expected);
    }
    Rec->SetVisible(true);
    auto* f = Add<TTestTextField>("Name");
    f->SetShownOverride(true);
    f->SetShownOverride(false);
    EXPECT_TRUE(f->IsHiddenOverride());
    f->SetHiddenOverride(false);
    EXPECT_TRUE(f->IsShownOverride());
}

TEST_F(JwField, SetTextOnAReadOnlyFieldChangesNothing)
{
    auto* f = Add<TTestTextField>("Name");
    f->Value = "kept";
    int changes = 0, handled = 0;
    f->OnChange = [&](TCustomJwField*) { ++changes; };
    f->SetReadOnly(true);
    f->SetText("new");
    f->OnSetText = [&](TCustomJwField*, const std::string&, bool&) { ++handled; };
    f->SetText("new");
    EXPECT_EQ(f->Value, "kept");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(handled, 0);
}

TEST_F(JwField, SetTextHandlerCaseCatalogAndNothingChosen)
{
    auto* f = Add<TTestTextField>("Name");
    TCustomCat cat(nullptr);
    f->SetCat(&cat);
    f->SetCharCase(ecUpperCase);
    int changes = 0;
    f->OnChange = [&](TCustomJwField*) { ++changes; };
    std::string seen;
    bool store = true;
    f->OnSetText = [&](TCustomJwField* s, const std::string& t, bool&) {
        seen = t;
        if (store) static_cast<TTestTextField*>(s)->Value = t;
    };
    f->SetText("  zawór ");
    EXPECT_EQ(seen, "ZAWÓR");
    EXPECT_EQ(changes, 1);
    f->SetText("zawór");
    EXPECT_EQ(changes, 1);
    // A handler that asks for the default lets the field set the text.
    f->OnSetText = [&](TCustomJwField*, const std::string&, bool& useDefault) { useDefault = true; };
    f->SetText(" pompa ");
    EXPECT_EQ(f->Value, "POMPA");
    f->SetTextFromPullDown(nullptr, NothingChosen, {});
    EXPECT_EQ(f->Value, "POMPA");
    EXPECT_EQ(cat.FieldCount(), 1);
    f->SetCat(nullptr);
    EXPECT_EQ(cat.FieldCount(), 0);
}

TEST_F(JwField, HintTokensNameLiveFieldsOnly)
{
    auto* f = Add<TTestTextField>("Name");
    f->SetCaption("Pipe");
    f->SetHint("Pipe|Diameter of the pipe");
    const std::string token = f->GetHintToken();
    std::string out;
    TextServices().ResolveText(token, out);
    EXPECT_EQ(out, "Pipe|Diameter of the pipe");
    // A hint equal to the caption is stored empty and reads as the caption.
    f->SetHint("Pipe");
    EXPECT_EQ(f->GetOwnHint(), "");
    TextServices().ResolveText(token, out);
    EXPECT_EQ(out, "Pipe");
    // The running program's hint ends with the value shown.
    f->Value = "DN20";
    TextServices().ResolveText(token, out);
    EXPECT_EQ(out, "Pipe\r\n\r\n!BDN20!b");
    for (const std::string& text : {std::string("@$"), std::string("@$12x"), std::string("@$99999999"),
                                    std::string("@$0"), std::string("plain"), std::string("@$-1")}) {
        TextServices().ResolveText(text, out);
        EXPECT_EQ(out, text);
    }
    delete f;
    TextServices().ResolveText(token, out);
    EXPECT_EQ(out, token);
}

TEST_F(JwField, DestroyedFieldLeavesItsFiveControlsWithoutField)
{
    auto* f = Add<TTestTextField>("Name");
    std::vector<std::unique_ptr<TTestBoundControl>> controls;
    for (int i = 0; i < 5; ++i) {
        controls.push_back(std::make_unique<TTestBoundControl>(nullptr));
        controls.back()->SetJwField(f);
    }
    controls[2]->SetJwField(f);
    EXPECT_EQ(f->ControlCount(), 5);
    f->UpdateControls(true, false, false);
    for (auto& c : controls) EXPECT_EQ(c->StateRefreshes, 1);
    controls[4]->TextValid = false;
    EXPECT_FALSE(f->CheckControls(false));
    delete f;
    EXPECT_EQ(Rec->GetFieldCount(), 0);
    for (auto& c : controls) EXPECT_EQ(c->Field, nullptr);
}

TEST_F(JwField, IdsKeysAndWidths)
{
    auto* f = Add<TTestTextField>("Name");
    EXPECT_EQ(f->GetFieldId(), StrCrc32("Name"));
    EXPECT_EQ(f->GetErrorId(), StrCrc32("TComponentName"));
    f->SetName("Title");
    EXPECT_EQ(f->GetFieldId(), StrCrc32("Title"));
    EXPECT_EQ(Rec->FieldByName("title"), f);
    EXPECT_EQ(Rec->FieldById(StrCrc32("Title")), f);
    EXPECT_EQ(Rec->FieldByPath("dm_test\\TITLE"), f);
    f->SetDisplayLength(-3);
    EXPECT_EQ(f->GetDisplayLength(), 0);
    f->SetDisplayLength(8);
    EXPECT_EQ(f->GetTabDisplayLength(), 8);
    EXPECT_EQ(f->GetTreeDisplayLength(), 8);
    f->SetTabDisplayLength(5);
    EXPECT_EQ(f->GetTabWidth(), 5);
    auto* n = Add<TTestIntField>("Count");
    n->SetMaxLength(5000);
    EXPECT_EQ(n->GetMaxLength(), 1024);
    f->SetMaxLength(5000);
    EXPECT_EQ(f->GetMaxLength(), 5000);
}

TEST_F(JwField, BoldTabCaptionLosesItsMarkAtRunTimeOnly)
{
    auto* f = Add<TTestTextField>("Name");
    f->SetTabCaption("!BFlow");
    Root->BeginLoad();
    Root->EndLoad();
    EXPECT_EQ(f->GetTabCaption(), "Flow");
    auto* g = Add<TTestTextField>("Other");
    g->SetTabCaption("!BFlow");
    Root->SetDesigning(true);
    Root->BeginLoad();
    Root->EndLoad();
    EXPECT_EQ(g->GetTabCaption(), "!BFlow");
    Root->SetDesigning(false);
}

TEST_F(JwField, UnitsInCaptionsAtRunTimeOnly)
{
    auto* f = Add<TTestTextField>("Flow");
    f->SetUnits("l/h");
    f->SetCaption("Flow [%u]");
    EXPECT_EQ(f->GetCaption(), "Flow [л/ч!=]");
    EXPECT_EQ(f->GetTabCaption(), "Flow [л/ч!=]");
    f->SetTabCaption("Q, %U");
    EXPECT_EQ(f->GetTabCaption(), "Q, л/ч!=");
    Root->SetDesigning(true);
    EXPECT_EQ(f->GetCaption(), "Flow [%u]");
    EXPECT_EQ(f->GetTabCaption(), "Q, %U");
    Root->SetDesigning(false);
}

TEST_F(JwField, PublishedFieldPropertiesByName)
{
    auto* f = Add<TTestTextField>("Name");
    SetPropValue(f, "Alignment", Variant("taCenter"));
    EXPECT_EQ(f->GetAlignment(), 2);
    EXPECT_EQ(VarToStr(GetPropValue(f, "alignment")), "taCenter");
    SetPropValue(f, "InherOptions", Variant("[io_Caption,io_Units]"));
    EXPECT_EQ(f->GetInherOptions(), InherBit(io_Caption) | InherBit(io_Units));
    EXPECT_EQ(VarToStr(GetPropValue(f, "InherOptions")), "io_Caption,io_Units");
    SetPropValue(f, "Required", Variant("False"));
    EXPECT_FALSE(f->GetRequired());
    EXPECT_THROW(SetPropValue(f, "CharCase", Variant("ecTitle")), EPropertyConvertError);
    EXPECT_THROW(GetPropValue(f, "NoSuch"), EPropertyError);
}

}  // namespace
