// Records groups (fields of several records side by side, nesting, shown records) and named
// groups (propagation, recursion refusal, names resolved at start-up).
#include <gtest/gtest.h>

#include <memory>

#include "JwTestFields.h"
#include "datafw/JwDBGroups.h"
#include "platform/rtl/GlobalComponents.h"
#include "platform/rtl/Exceptions.h"

namespace {

// A data module built in code: registered as a global component while it lives.
class GroupsModule : public testing::Test {
protected:
    void SetUp() override
    {
        Module = std::make_unique<TComponent>(nullptr);
        Module->SetName("DM_Groups");
        RegisterGlobalComponent(Module.get());
    }
    void TearDown() override
    {
        UnregisterGlobalComponent(Module.get());
        Module.reset();
    }
    TJwDBRecord* NewRecord(const std::string& Name, int Fields)
    {
        auto* r = new TJwDBRecord(Module.get());
        r->SetName(Name);
        for (int i = 0; i < Fields; ++i) {
            auto* f = new TTestTextField(r);
            f->SetName(Name + "_F" + std::to_string(i));
            f->SetRecord(r);
        }
        return r;
    }
    // Reads the group's Items as the form reader does: between BeginLoad and EndLoad.
    template <typename G> G* ReadGroup(const std::string& Name, const std::vector<std::string>& Items)
    {
        auto* g = new G(Module.get());
        g->SetName(Name);
        g->BeginLoad();
        g->ReadItems(Items);
        g->EndLoad();
        return g;
    }
    std::unique_ptr<TComponent> Module;
};

TEST_F(GroupsModule, RecordsGroupChainsTheFieldsOfItsRecords)
{
    TJwDBRecord* a = NewRecord("R_A", 3);
    TJwDBRecord* b = NewRecord("R_B", 4);
    auto* g = new TJwDBRecordsGroup(Module.get());
    g->AddRecord(a);
    g->AddRecord(b);
    EXPECT_EQ(g->GetFieldCount(), 7);
    EXPECT_EQ(g->GetField(5), b->GetField(2));
    EXPECT_EQ(g->GetFieldComponent(2), a->GetFieldComponent(2));
    EXPECT_EQ(g->GetField(7), nullptr);
    EXPECT_EQ(g->FindField("R_B_F3"), b->GetField(3));
    EXPECT_TRUE(g->HasField(a->GetField(0)));
    // A record that goes leaves the group.
    delete a;
    EXPECT_EQ(g->GetFieldCount(), 4);
    EXPECT_EQ(g->GetRecordCount(), 1);
}

TEST_F(GroupsModule, NestedRecordsGroupsExpandIntoTheirRecords)
{
    TJwDBRecord* a = NewRecord("R_A", 1);
    TJwDBRecord* b = NewRecord("R_B", 2);
    TJwDBRecord* c = NewRecord("R_C", 3);
    auto* inner = new TJwDBRecordsGroup(Module.get());
    inner->AddRecord(b);
    inner->AddRecord(c);
    auto* outer = new TJwDBRecordsGroup(Module.get());
    outer->AddRecord(a);
    outer->AddRecord(inner);
    ASSERT_EQ(outer->GetRecordCount(), 3);
    EXPECT_EQ(outer->GetRecord(0), a);
    EXPECT_EQ(outer->GetRecord(1), b);
    EXPECT_EQ(outer->GetRecord(2), c);
    EXPECT_EQ(outer->GetFieldCount(), 6);
    EXPECT_EQ(outer->GetRecordViewCount(), 3);
    TTestLinkedObject obj;
    outer->LinkObject(&obj);
    EXPECT_EQ(c->GetLinkedObject(), &obj);
    // A record reached through the inner group that goes is forgotten by the outer one too.
    delete c;
    EXPECT_EQ(outer->GetFieldCount(), 3);
}

TEST_F(GroupsModule, ShownRecordAtSkipsInvisibleRecords)
{
    TJwDBRecord* a = NewRecord("R_A", 1);
    TJwDBRecord* b = NewRecord("R_B", 1);
    TJwDBRecord* c = NewRecord("R_C", 1);
    b->OnGetLinesCount = [](TCustomJwDBRecord*, int32_t& n) { n = 3; };
    auto* g = new TJwDBRecordsGroup(Module.get());
    g->AddRecord(a);
    g->AddRecord(b);
    g->AddRecord(c);
    ASSERT_EQ(g->GetShownLinesCount(), 5);
    a->SetVisible(false);
    EXPECT_EQ(g->GetShownLinesCount(), 4);
    struct Case {
        int Index;
        TCustomJwDBRecord* Record;
        int Line;
    };
    for (const Case& k : {Case{0, b, 0}, Case{2, b, 2}, Case{3, c, 0}}) {
        int index = k.Index;
        TCustomJwDBRecord* r = nullptr;
        ASSERT_TRUE(g->GetShownRecordAt(index, r)) << k.Index;
        EXPECT_EQ(r, k.Record) << k.Index;
        EXPECT_EQ(r->CurrentLine, k.Line) << k.Index;
    }
    int index = 6;
    TCustomJwDBRecord* r = nullptr;
    EXPECT_FALSE(g->GetShownRecordAt(index, r));
    EXPECT_EQ(index, 2);
}

TEST_F(GroupsModule, RecordsGroupReadFromItemsWaitsForStartUp)
{
    TJwDBRecord* a = NewRecord("R_A", 2);
    TJwDBRecord* c = NewRecord("R_C", 1);
    TComponent other(nullptr);
    other.SetName("DM_Other");
    RegisterGlobalComponent(&other);
    struct Unregister {
        TComponent* C;
        ~Unregister() { UnregisterGlobalComponent(C); }
    } unregister{&other};
    auto* b = new TJwDBRecord(&other);
    b->SetName("R_B");
    auto* f = new TTestTextField(b);
    f->SetName("F");
    f->SetRecord(b);
    auto* g = ReadGroup<TJwDBRecordsGroup>("G", {"DM_Groups.R_A", "DM_Other.R_B", "DM_Groups.Missing", "R_C",
                                                 "DM_Groups.G", "DM_Groups.R_A"});
    EXPECT_TRUE(g->HasPendingNames());
    EXPECT_EQ(g->MemberCount(), 0);
    ResolveDeferredGroups();
    ResolveDeferredRecordGroups();
    EXPECT_FALSE(g->HasPendingNames());
    // The missing name is skipped, the repeated one read once; the group is no member of itself.
    ASSERT_EQ(g->GetRecordCount(), 3);
    EXPECT_EQ(g->GetRecord(0), a);
    EXPECT_EQ(g->GetRecord(1), b);
    EXPECT_EQ(g->GetRecord(2), c);
    EXPECT_EQ(g->GetFieldCount(), 4);
    EXPECT_EQ(g->WriteItems(), (std::vector<std::string>{"DM_Groups.R_A", "DM_Other.R_B", "DM_Groups.R_C"}));
    delete b;
    EXPECT_EQ(g->GetRecordCount(), 2);
}

TEST_F(GroupsModule, NamedGroupPropagatesToControlsFieldsAndGroups)
{
    TJwDBRecord* r = NewRecord("R_A", 1);
    auto* field = dynamic_cast<TCustomJwField*>(r->GetField(0));
    auto* control = new TControl(Module.get());
    control->SetName("Ctl");
    auto* inner = new TJwGroup(Module.get());
    inner->SetName("Inner");
    auto* innerControl = new TControl(Module.get());
    inner->AddItem(innerControl);
    auto* g = new TJwGroup(Module.get());
    int changes = 0;
    g->AfterVisibilityChange = [&](TObject*) { ++changes; };
    g->AddItem(control);
    g->AddItem(field);
    g->AddItem(inner);

    g->SetVisible(false);
    EXPECT_FALSE(control->GetVisible());
    EXPECT_FALSE(field->GetVisible());
    EXPECT_FALSE(innerControl->GetVisible());
    g->SetEnabled(false);
    EXPECT_FALSE(control->GetEnabled());
    EXPECT_FALSE(field->GetEnabled());
    EXPECT_FALSE(innerControl->GetEnabled());
    g->SetColumnVisible(true);
    EXPECT_TRUE(control->GetVisible());
    EXPECT_TRUE(innerControl->GetVisible());
    g->SetColumnVisible(false);
    EXPECT_FALSE(control->GetVisible());
    EXPECT_FALSE(field->GetColumnVisible());
    EXPECT_EQ(changes, 3);
    // A member added later takes the group's state.
    auto* late = new TControl(Module.get());
    g->AddItem(late);
    EXPECT_FALSE(late->GetVisible());
    EXPECT_FALSE(late->GetEnabled());
    delete late;
    EXPECT_EQ(g->GetItemCount(), 3);
}

TEST_F(GroupsModule, NamedGroupRefusesToContainItself)
{
    auto* a = new TJwGroup(Module.get());
    auto* b = new TJwGroup(Module.get());
    auto* c = new TJwGroup(Module.get());
    a->AddItem(b);
    b->AddItem(c);
    for (TJwGroup* g : {a, b, c}) {
        try {
            g == a ? a->AddItem(a) : c->AddItem(g == b ? b : a);
            ADD_FAILURE() << "no refusal";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Grupa odwoіuje siк do siebie rekursywnie.");
        }
    }
    EXPECT_EQ(a->GetItemCount(), 1);
    EXPECT_EQ(c->GetItemCount(), 0);
}

TEST_F(GroupsModule, FieldsGroupResolvedAtStartUpAppliesItsOverrides)
{
    TJwDBRecord* r = NewRecord("R_A", 2);
    auto* g = new TJwFieldsGroup(Module.get());
    g->SetName("G");
    g->HiddenOverride = true;
    g->BeginLoad();
    g->ReadItems({"DM_Groups.R_A.R_A_F0", "DM_Groups.R_A.R_A_F1", "R_A.R_A_F0", "DM_Groups.Nothing"});
    g->EndLoad();
    EXPECT_EQ(g->GetItemCount(), 0);
    ResolveDeferredGroups();
    ASSERT_EQ(g->GetItemCount(), 2);
    EXPECT_EQ(g->GetFieldItem(1), r->GetField(1));
    EXPECT_FALSE(g->GetFVisible());
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(r->GetField(i)->IsHiddenOverride());
        EXPECT_FALSE(r->GetField(i)->GetVisible());
    }
}

} // namespace
