#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "foundation/CollectionTestItems.h"
#include "foundation/MessageTexts.h"
#include "foundation/TreeItems.h"

namespace {

class TreeItems : public ::testing::Test {
protected:
    void SetUp() override { RegisterCollectionTestClasses(); }
};

// A tree item that stands for itself, named for the tests.
class TNamedNode : public TCustomTreeItem {
public:
    explicit TNamedNode(std::string name) : Name(std::move(name)) {}
    std::string GetCaption() override { return Name; }
    std::string Name;
};

TEST_F(TreeItems, CaptionAndHintByMessageNumber)
{
    const struct {
        int32_t caption, hint;
        std::string expectCaption, expectHint;
    } cases[] = {
        {-1, -1, "", ""},
        {2522, -1, "Вид в разрезе", "Вид в разрезе"},
        {-1, 2654, "", "Деление на нуль"},
        {2522, 2654, "Вид в разрезе", "Деление на нуль"},
    };
    for (const auto& t : cases) {
        TCustomTreeItem item(t.caption, t.hint);
        EXPECT_EQ(item.GetCaption(), t.expectCaption) << t.caption << "/" << t.hint;
        EXPECT_EQ(item.GetHint(), t.expectHint) << t.caption << "/" << t.hint;
        EXPECT_EQ(item.Id, -1);
    }
}

TEST_F(TreeItems, ParentAndChildrenStayInStep)
{
    auto root = std::make_unique<TCustomTreeItem>();
    auto* child = new TCustomTreeItem;
    auto* grandchild = new TCustomTreeItem;
    child->SetParent(root.get());
    child->SetParent(root.get());
    EXPECT_EQ(root->GetChildCount(), 1);
    grandchild->SetParent(child);
    EXPECT_EQ(grandchild->GetDepth(), 2);
    EXPECT_EQ(root->GetDepth(), 0);

    // Moving a subtree to another parent.
    auto other = std::make_unique<TCustomTreeItem>();
    child->SetParent(other.get());
    EXPECT_EQ(root->GetChildCount(), 0);
    EXPECT_EQ(other->Child(0), child);

    // Freeing a child first takes it out of its parent; freeing the parent frees the rest.
    delete grandchild;
    EXPECT_EQ(child->GetChildCount(), 0);
    auto* late = new TCustomTreeItem;
    late->SetParent(child);
    other.reset();  // frees child and late; ASan would see a leak or a double free

    TObjectCollection all;
    auto* a = new TCustomTreeItem;
    auto* b = new TCustomTreeItem;
    a->SetParent(root.get());
    b->SetParent(a);
    root->AddAllTo(all);
    EXPECT_EQ(all.Count(), 3);
    EXPECT_EQ(all.Get(2), b);
    all.DeleteAll();  // shared with the tree
}

TEST_F(TreeItems, ClearFreesTheChildrenAndWalkVisitsDepthFirst)
{
    TCustomTreeItem root;
    auto* a = new TNamedNode("a");
    auto* b = new TNamedNode("b");
    auto* c = new TNamedNode("c");
    a->SetParent(&root);
    b->SetParent(a);
    c->SetParent(&root);
    std::vector<std::pair<int32_t, std::string>> visits;
    root.ForEachSubItem(0, 0, true, [&](int32_t level, TLinesItem* item) { visits.emplace_back(level, item->GetCaption()); });
    EXPECT_EQ(visits, (std::vector<std::pair<int32_t, std::string>>{{1, "a"}, {2, "b"}, {1, "c"}}));
    root.Clear();
    EXPECT_EQ(root.GetChildCount(), 0);
}

TEST_F(TreeItems, LinkIntoFormatMirrorsTheTree)
{
    TNamedNode root("root");
    auto* a = new TNamedNode("a");
    auto* b = new TNamedNode("b");
    a->SetParent(&root);
    b->SetParent(a);

    TCustomTreeItem format;
    root.LinkIntoFormat(&format);
    ASSERT_EQ(format.GetChildCount(), 1);
    auto* linkRoot = dynamic_cast<TTreeItemObjectLink*>(format.Child(0));
    ASSERT_NE(linkRoot, nullptr);
    EXPECT_EQ(linkRoot->GetCaption(), "root");
    ASSERT_EQ(linkRoot->GetChildCount(), 1);
    EXPECT_EQ(linkRoot->Child(0)->GetCaption(), "a");
    ASSERT_EQ(linkRoot->Child(0)->GetChildCount(), 1);
    EXPECT_EQ(linkRoot->Child(0)->Child(0)->GetCaption(), "b");
    EXPECT_EQ(linkRoot->Child(0)->Child(0)->GetDepth(), 3);

    TCustomTreeItem untouched;
    root.LinkIntoFormat(nullptr);  // nothing to hang the links on: nothing built
    EXPECT_EQ(untouched.GetChildCount(), 0);
}

TEST_F(TreeItems, LinkForwardsToTheLinkedItem)
{
    TKeyItem target(3, "SYM");
    target.Id = 7;
    TTreeItemObjectLink link(&target);
    EXPECT_EQ(link.GetProdSymbol(), "SYM");
    EXPECT_EQ(link.GetCaption(), "SYM");
    EXPECT_EQ(link.GetIdentity(), 7);
    EXPECT_EQ(link.GetSymbolHash(), target.GetSymbolHash());
    EXPECT_EQ(link.GetLinkedObject(), &target);

    TTreeItemObjectLink empty;
    empty.CaptionId = 2522;
    EXPECT_EQ(empty.GetCaption(), "");
    EXPECT_EQ(empty.GetHint(), "Вид в разрезе");  // the link's own caption
    EXPECT_EQ(empty.GetPlainCaption(), "Вид в разрезе");
    EXPECT_EQ(empty.GetParentItem(), nullptr);
    EXPECT_TRUE(empty.GetFVisible());
}

TEST_F(TreeItems, LinkStoredAndLoadedAnswersTheSameCaption)
{
    TKeyItem target(3, "Кран");
    TTreeItemObjectLink link(&target);
    TObjectStream s;
    s.Put(link);
    EXPECT_EQ(s.GetSize(), 4 + 4 + 2 + 4 + 4);  // link code, item code, symbol of 4 characters, key
    s.SetPosition(0);
    auto back = s.Get();
    auto& loaded = dynamic_cast<TTreeItemObjectLink&>(*back);
    EXPECT_EQ(loaded.GetCaption(), "Кран");
    EXPECT_EQ(loaded.GetChildCount(), 0);
    EXPECT_EQ(loaded.Parent, nullptr);

    TTreeItemObjectLink nothing;
    TObjectStream t;
    try {
        t.Put(nothing);
        ADD_FAILURE();
    } catch (const EObjectStream& e) {
        EXPECT_EQ(e.Message, "StreamableObject object not assigned to TTreeItemObjectLink");
    }
    EXPECT_EQ(t.GetSize(), 4);  // the code went out before the link refused

    // A nested record of an unregistered class.
    TObjectStream u;
    u.WriteInteger(TTreeItemObjectLink::GetRegistrationCode());
    u.WriteInteger(0x7D7E);
    u.SetPosition(0);
    try {
        u.Get();
        ADD_FAILURE();
    } catch (const EObjectStream& e) {
        EXPECT_EQ(e.ErrorCode, -6);
    }
}

TEST_F(TreeItems, CopyIsDeepAndKeepsTheId)
{
    TCustomTreeItem root(2522, -1);
    root.Id = 4;
    auto* a = new TCustomTreeItem;
    a->SetParent(&root);
    (new TCustomTreeItem)->SetParent(a);
    TStreamableObject* target = nullptr;
    root.GetCopy(target);
    std::unique_ptr<TStreamableObject> owned(target);
    auto& copy = dynamic_cast<TCustomTreeItem&>(*target);
    EXPECT_EQ(copy.Id, 4);
    ASSERT_EQ(copy.GetChildCount(), 1);
    EXPECT_NE(copy.Child(0), a);
    EXPECT_EQ(copy.Child(0)->Parent, &copy);
    EXPECT_EQ(copy.Child(0)->GetChildCount(), 1);
    EXPECT_EQ(copy.Child(0)->Child(0)->GetDepth(), 2);
}

} // namespace
