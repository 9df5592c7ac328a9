#pragma once
// A tree list on a shown form, fed by a data source whose columns record reads and writes the
// fields of small line items.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/JwcxTreeList.h"
#include "foundation/LinesItem.h"
#include "foundation/ObjCollection.h"
#include "platform/gui/Forms.h"

struct TreeTestItem : TLinesItem {
    explicit TreeTestItem(std::string name, uint16_t level = 0, int16_t rank = 0)
        : Name(std::move(name)), Level(level), Rank(rank) {}
    std::string Name;
    int64_t Count = 0;
    bool Flag = false;
    std::string Pick;
    uint16_t Level;
    int16_t Rank;
    TObject* Node = nullptr;

    std::string GetCaption() override { return Name; }
    int16_t GetNestingRank() override { return Rank; }
    uint16_t GetTreeLevel() override { return Level; }
    void SetTreeLevel(uint16_t v) override { Level = v; }
    TObject* GetTreeNode() override { return Node; }
    void SetTreeNode(TObject* n) override { Node = n; }
};

// A field reading and writing one member of the item its record is linked to.
template <class TBase>
struct TreeTestFieldT : TBase {
    using TGet = std::function<TFieldValue(TreeTestItem&)>;
    using TSet = std::function<void(TreeTestItem&, const TFieldValue&)>;
    TreeTestFieldT(TComponent* owner, uint8_t kind, TGet get, TSet set)
        : TBase(owner), Kind(kind), Get(std::move(get)), Set(std::move(set)) {}
    uint8_t Kind;
    TGet Get;
    TSet Set;
    TreeTestItem* Item() const { return this->Record ? dynamic_cast<TreeTestItem*>(this->Record->LinkedObject()) : nullptr; }
    uint8_t GetKind() const override { return Kind; }
    TFieldValue GetValue() override { return Item() ? Get(*Item()) : TFieldValue{}; }
    void SetValue(const TFieldValue& v) override
    {
        if (Item()) Set(*Item(), v);
    }
    bool IsEmpty() override { return std::holds_alternative<std::monostate>(GetValue()); }
    void SetText(const std::string& t) override
    {
        if (!this->ReadOnly) SetValue(TFieldValue(t));
    }
};
using TreeTestField = TreeTestFieldT<TCustomJwField>;
using TreeTestLookUpField = TreeTestFieldT<TCustomLookUpField>;

struct TreeListFixture {
    // The tree list is made by the factory given (a plain TJwcxTreeList without one).
    explicit TreeListFixture(std::function<TJwcxTreeList*(TComponent*)> make = {})
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 420, 260);
        Form->Show();
        Record = new TCustomJwDBRecord(Form.get());
        Name = AddField(1, "Name", "Name", [](TreeTestItem& i) { return TFieldValue(i.Name); },
                        [](TreeTestItem& i, const TFieldValue& v) { i.Name = std::get<std::string>(v); });
        Count = AddField(3, "Count", "Count", [](TreeTestItem& i) { return TFieldValue(i.Count); },
                         [](TreeTestItem& i, const TFieldValue& v) { i.Count = std::get<int64_t>(v); });
        Count->BtnStyle = 1;
        Count->Alignment = taxRight;
        Flag = AddField(6, "Flag", "On", [](TreeTestItem& i) { return TFieldValue(i.Flag); },
                        [](TreeTestItem& i, const TFieldValue& v) { i.Flag = std::get<bool>(v); });
        Pick = new TreeTestLookUpField(Form.get(), 11, [](TreeTestItem& i) { return TFieldValue(i.Pick); },
                                       [](TreeTestItem& i, const TFieldValue& v) { i.Pick = std::get<std::string>(v); });
        Pick->SetName("Pick");
        Pick->TabCaption = "Pick";
        Pick->BtnStyle = 2;
        Record->AddEntry(Pick);
        Data = new TJwTreeListData(Form.get());
        Data->DataOwnsCollection = true;
        Tree = make ? make(Form.get()) : new TJwcxTreeList(Form.get());
        Tree->SetName("Tree");
        Tree->SetBounds(0, 0, 400, 240);
        Tree->SetParent(Form.get());
        Tree->SetAutoCreateColumns(true);
        Data->SetJwDBColumnsRecord(Record);
    }
    TreeTestField* AddField(uint8_t kind, const std::string& name, const std::string& caption, TreeTestField::TGet get,
                            TreeTestField::TSet set)
    {
        auto* f = new TreeTestField(Form.get(), kind, std::move(get), std::move(set));
        f->SetName(name);
        f->TabCaption = caption;
        Record->AddEntry(f);
        return f;
    }
    TreeTestItem* AddItem(const std::string& name, uint16_t level = 0, int16_t rank = 0)
    {
        auto* item = new TreeTestItem(name, level, rank);
        Data->AddItem(item);
        return item;
    }
    // Shows the items (the data source set once, the nodes refilled afterwards).
    void Show()
    {
        if (Tree->GetTreeListData() != Data)
            Tree->SetTreeListData(Data);
        else
            Tree->RefillNodes();
    }
    TcxTreeListNode* NodeOf(const TreeTestItem* item) const
    {
        for (TcxTreeListNode* n = Tree->TopNode(); n; n = n->GetNext())
            if (n->Data == item) return n;
        return nullptr;
    }
    TcxTreeListColumn* ColumnOf(int fieldIndex) const
    {
        for (int i = 0; i < Tree->ColumnCount(); ++i)
            if (static_cast<TJwcxTreeListColumn*>(Tree->Columns(i))->FieldIndex == fieldIndex) return Tree->Columns(i);
        return nullptr;
    }
    // The tree's shape as "name(child,child),name".
    std::string Shape(TcxTreeListNode* parent = nullptr) const
    {
        if (!parent) parent = Tree->Root();
        std::string s;
        for (int i = 0; i < parent->Count(); ++i) {
            TcxTreeListNode* n = parent->Items(i);
            if (i) s += ",";
            s += static_cast<TreeTestItem*>(n->Data)->Name;
            if (n->HasChildren()) s += "(" + Shape(n) + ")";
        }
        return s;
    }

    std::unique_ptr<TForm> Form;
    TCustomJwDBRecord* Record = nullptr;
    TreeTestField* Name = nullptr;
    TreeTestField* Count = nullptr;
    TreeTestField* Flag = nullptr;
    TreeTestLookUpField* Pick = nullptr;
    TJwTreeListData* Data = nullptr;
    TJwcxTreeList* Tree = nullptr;
};
