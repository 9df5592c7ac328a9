#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/Classes.h"

namespace {

template <class F>
std::string ListErrorOf(F f)
{
    try {
        f();
    } catch (const EListError& e) {
        return e.Message;
    }
    return "no error";
}

class TLoggedList : public TList {
public:
    std::vector<std::string> Log;

protected:
    void Notify(void* ptr, TListNotification action) override
    {
        static const char* names[] = {"added", "extracted", "deleted"};
        Log.push_back(std::string(names[action]) + " " + std::to_string(*static_cast<int*>(ptr)));
    }
};

TEST(List, EditingAndNotices)
{
    int v[5] = {0, 1, 2, 3, 4};
    TLoggedList l;
    l.Add(&v[1]);
    l.Add(&v[3]);
    l.Insert(0, &v[0]);
    l.Insert(2, &v[2]);
    l.Add(nullptr);  // nil items are not announced
    EXPECT_EQ(l.Count(), 5);
    EXPECT_EQ(l.IndexOf(&v[2]), 2);
    EXPECT_EQ(l.IndexOf(&v[4]), -1);
    EXPECT_EQ(l.Remove(&v[4]), -1);
    l.Pack();
    EXPECT_EQ(l.Count(), 4);
    l.Move(0, 3);  // 1 2 3 0
    EXPECT_EQ(l.Get(3), &v[0]);
    EXPECT_EQ(l.Extract(&v[2]), &v[2]);
    EXPECT_EQ(l.Remove(&v[3]), 1);
    l.Put(0, &v[4]);
    EXPECT_EQ(l.Log, (std::vector<std::string>{"added 1", "added 3", "added 0", "added 2", "extracted 2",
                                               "deleted 3", "deleted 1", "added 4"}));
    l.Exchange(0, 1);
    EXPECT_EQ(l.First(), &v[0]);
    EXPECT_EQ(l.Last(), &v[4]);
}

TEST(List, BoundsErrors)
{
    int x = 0;
    TList l;
    l.Add(&x);
    l.Add(&x);
    EXPECT_EQ(ListErrorOf([&] { l.Get(-1); }), "Индекс списка вне допустимого диапазона (-1).");
    EXPECT_EQ(ListErrorOf([&] { l.Get(2); }), "Индекс списка вне допустимого диапазона (2).");
    EXPECT_EQ(ListErrorOf([&] { l.Insert(3, &x); }), "Индекс списка вне допустимого диапазона (3).");
    EXPECT_EQ(ListErrorOf([&] { l.Delete(2); }), "Индекс списка вне допустимого диапазона (2).");
    EXPECT_EQ(ListErrorOf([&] { l.Move(0, 2); }), "Индекс списка вне допустимого диапазона (2).");
    EXPECT_EQ(ListErrorOf([&] { l.SetCapacity(1); }), "Емкость списка вне допустимого диапазона (1).");
    EXPECT_EQ(ListErrorOf([&] { l.SetCount(-1); }), "Количество элементов списка вне допустимого диапазона (-1).");
    EXPECT_EQ(ListErrorOf([&] { l.SetCapacity(TList::MaxListSize + 1); }), "Емкость списка вне допустимого диапазона (134217728).");
    EXPECT_EQ(l.Count(), 2);
    l.SetCount(4);
    EXPECT_EQ(l.Get(3), nullptr);
    l.Clear();
    EXPECT_EQ(l.Count(), 0);
    EXPECT_EQ(l.Capacity(), 0);
}

TEST(List, SortByCompareFunction)
{
    int v[6] = {5, 1, 4, 1, 3, 9};
    TList l;
    for (int& x : v) l.Add(&x);
    l.Sort([](void* a, void* b) { return *static_cast<int*>(a) - *static_cast<int*>(b); });
    std::vector<int> got;
    for (int i = 0; i < l.Count(); ++i) got.push_back(*static_cast<int*>(l.Get(i)));
    EXPECT_EQ(got, (std::vector<int>{1, 1, 3, 4, 5, 9}));
    EXPECT_EQ(l.Get(0), &v[1]);  // equal items keep their order
}

class TColour : public TPersistent {
public:
    int Value = 0;
    void Assign(TPersistent* Source) override
    {
        if (auto* c = dynamic_cast<TColour*>(Source)) Value = c->Value;
        else TPersistent::Assign(Source);
    }
};

class TShade : public TPersistent {
public:
    int Level = 7;

protected:
    // A shade knows how to become a colour.
    void AssignTo(TPersistent* Dest) override
    {
        if (auto* c = dynamic_cast<TColour*>(Dest)) c->Value = Level * 10;
        else TPersistent::AssignTo(Dest);
    }
};

TEST(Persistent, AssignAndAssignTo)
{
    TColour a, b;
    TShade s;
    b.Value = 3;
    a.Assign(&b);
    EXPECT_EQ(a.Value, 3);
    a.Assign(&s);
    EXPECT_EQ(a.Value, 70);
    try {
        s.Assign(&a);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Cannot assign a TColour to a TShade");
    }
    try {
        a.Assign(nullptr);
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Cannot assign a nil to a TColour");
    }
}

// A component that logs what it hears into a shared journal.
class TProbe : public TComponent {
public:
    TProbe(TComponent* owner, std::string name, std::vector<std::string>& journal)
        : TComponent(owner), FJournal(journal)
    {
        SetName(name);
    }
    ~TProbe() override
    {
        Destroying();
        FJournal.push_back("~" + GetName() + (HasState(csDestroying) ? " destroying" : ""));
    }
    TComponent* Linked = nullptr;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override
    {
        TComponent::Notification(AComponent, Operation);
        FJournal.push_back(GetName() + (Operation == opInsert ? " +" : " -") + AComponent->GetName());
        if (Operation == opRemove && AComponent == Linked) Linked = nullptr;
    }
    void Loaded() override
    {
        FJournal.push_back(GetName() + " loaded" + (HasState(csReading) ? " reading" : "") +
                           (HasState(csLoading) ? " loading" : ""));
        TComponent::Loaded();
    }

private:
    std::vector<std::string>& FJournal;
};

TEST(Component, OwnerFreesOwnedAndSiblingsHearOfRemoval)
{
    std::vector<std::string> j;
    auto* form = new TProbe(nullptr, "Form", j);
    auto* menu = new TProbe(form, "Menu", j);
    auto* button = new TProbe(form, "Button", j);
    button->Linked = menu;
    // Names are given after insertion, as a form reader gives them.
    EXPECT_EQ(j, (std::vector<std::string>{"Form +", "Menu +", "Form +"}));
    EXPECT_EQ(form->ComponentCount(), 2);
    EXPECT_EQ(button->ComponentIndex(), 1);
    EXPECT_EQ(form->FindComponent("BUTTON"), button);
    EXPECT_EQ(form->FindComponent("Nothing"), nullptr);

    j.clear();
    delete menu;  // removed from its owner, which passes the news to the remaining components
    EXPECT_EQ(button->Linked, nullptr);
    EXPECT_EQ(j, (std::vector<std::string>{"~Menu destroying", "Button -Menu", "Form -Menu"}));
    EXPECT_EQ(form->ComponentCount(), 1);

    j.clear();
    delete form;
    EXPECT_EQ(j, (std::vector<std::string>{"~Form destroying", "~Button destroying"}));
}

TEST(Component, FreeNotificationAcrossOwners)
{
    std::vector<std::string> j;
    auto ownerA = std::make_unique<TProbe>(nullptr, "A", j);
    auto ownerB = std::make_unique<TProbe>(nullptr, "B", j);
    auto* list = new TProbe(ownerA.get(), "List", j);
    auto* images = new TProbe(ownerB.get(), "Images", j);
    auto* other = new TProbe(ownerB.get(), "Other", j);
    list->Linked = images;
    list->FreeNotification(images);
    list->FreeNotification(other);
    list->RemoveFreeNotification(other);
    j.clear();
    delete images;
    EXPECT_EQ(list->Linked, nullptr);
    EXPECT_EQ(j, (std::vector<std::string>{"~Images destroying", "List -Images", "Other -Images", "B -Images"}));
    j.clear();
    delete other;  // no longer linked: the list hears nothing
    EXPECT_EQ(j, (std::vector<std::string>{"~Other destroying", "B -Other"}));
    j.clear();
    ownerB.reset();
    ownerA.reset();
    // A component that asked for notices is removed from its dying owner with notice.
    EXPECT_EQ(j, (std::vector<std::string>{"~B destroying", "~A destroying", "List -List", "~List destroying"}));
}

TEST(Component, NamesAreIdentifiersAndUniqueWithinTheOwner)
{
    TComponent owner(nullptr);
    auto* a = new TComponent(&owner);
    auto* b = new TComponent(&owner);
    a->SetName("Edit1");
    EXPECT_THROW(b->SetName("EDIT1"), EComponentError);
    for (const char* bad : {"1st", "a b", "ä", "x-y"}) EXPECT_THROW(b->SetName(bad), EComponentError) << bad;
    b->SetName("_Edit2");
    a->SetName("edit1");  // its own name in another case
    EXPECT_EQ(a->GetName(), "edit1");
    TComponent free(nullptr);
    free.SetName("Edit1");  // no owner, no clash
    b->SetName("");
    EXPECT_EQ(owner.FindComponent(""), nullptr);
}

TEST(Component, LoadingAndDesigningStates)
{
    std::vector<std::string> j;
    TProbe form(nullptr, "Form", j);
    auto* edit = new TProbe(&form, "Edit", j);
    form.BeginLoad();
    EXPECT_TRUE(edit->HasState(csLoading | csReading));
    j.clear();
    form.EndLoad();
    EXPECT_EQ(j, (std::vector<std::string>{"Form loaded loading", "Edit loaded loading"}));
    EXPECT_FALSE(form.HasState(csLoading | csReading));
    EXPECT_FALSE(edit->HasState(csLoading | csReading));

    form.SetDesigning(true);
    EXPECT_TRUE(edit->HasState(csDesigning));
    auto* late = new TComponent(&form);
    EXPECT_TRUE(late->HasState(csDesigning));
}

}  // namespace
