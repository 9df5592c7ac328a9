#pragma once
// A tree list on a shown form, fed by a data source whose columns record reads and writes the
// members of small line items through its fields.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "datafw/JwDBLookUp.h"
#include "datafw/JwDBString.h"
#include "datafw/JwcxTreeList.h"
#include "datafw/LookUp.h"
#include "foundation/LinesItem.h"
#include "foundation/ObjCollection.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/SysUtils.h"

struct TreeTestItem : TLinesItem {
    explicit TreeTestItem(std::string name, uint16_t level = 0, int16_t rank = 0)
        : Name(std::move(name)), Level(level), Rank(rank) {}
    std::string Name;
    int64_t Count = 0;
    bool Flag = false;
    int32_t Pick = EmptyInt;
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

// A square glyph of one colour whose bottom row is black: the bottom-left pixel is a glyph's
// transparent colour.
inline void FillGlyph(TBitmap& Glyph, int Size, TColor Color)
{
    Glyph.SetSize(Size, Size);
    Glyph.GetCanvas()->Brush->SetColor(Color);
    Glyph.GetCanvas()->FillRect({0, 0, Size, Size});
    Glyph.GetCanvas()->Brush->SetColor(clBlack);
    Glyph.GetCanvas()->FillRect({0, Size - 1, Size, Size});
}

// The item a field's record is linked to.
inline TreeTestItem* TreeTestItemOf(TCustomJwField* Field)
{
    return dynamic_cast<TreeTestItem*>(Field->GetLinkedObject());
}

// The integer and Boolean families of fields come later: small kinds of the test's own on the
// field core, on a member of the linked item.
struct TreeTestIntField : TJwField {
    using TJwField::TJwField;
    uint8_t GetKind() const override { return fkInteger; }
    int32_t GetAsInteger() override
    {
        TreeTestItem* i = TreeTestItemOf(this);
        return i ? static_cast<int32_t>(i->Count) : EmptyInt;
    }
    Variant GetAsVariant() override { return Variant(GetAsInteger()); }
    bool IsEmpty() override { return GetAsInteger() == EmptyInt; }
    std::string GetAsString() override { return IsEmpty() ? std::string() : IntToStr(GetAsInteger()); }
    void SetAsInteger(int32_t v) override
    {
        TreeTestItem* i = TreeTestItemOf(this);
        if (!i || i->Count == v) return;
        i->Count = v;
        Change();
    }
    void SetAsString(const std::string& t) override
    {
        int32_t v = 0;
        if (TryStrToInt(Trim(t), v)) SetAsInteger(v);
    }
    void SetAsVariantValue(const Variant& v) override { SetAsInteger(v.AsInteger()); }
};

struct TreeTestBoolField : TJwField {
    using TJwField::TJwField;
    uint8_t GetKind() const override { return fkBoolean; }
    bool GetAsBoolean() override
    {
        TreeTestItem* i = TreeTestItemOf(this);
        return i && i->Flag;
    }
    Variant GetAsVariant() override { return Variant(GetAsBoolean()); }
    bool IsEmpty() override { return !GetAsBoolean(); }
    std::string GetAsString() override { return GetAsBoolean() ? "1" : "0"; }
    void SetAsBoolean(bool v) override
    {
        TreeTestItem* i = TreeTestItemOf(this);
        if (!i || i->Flag == v) return;
        i->Flag = v;
        Change();
    }
    void SetAsVariantValue(const Variant& v) override { SetAsBoolean(v.AsBoolean()); }
};

struct TreeListFixture {
    // The tree list is made by the factory given (a plain TJwcxTreeList without one).
    explicit TreeListFixture(std::function<TJwcxTreeList*(TComponent*)> make = {})
    {
        Form = std::make_unique<TForm>(nullptr);
        Form->SetBounds(0, 0, 420, 260);
        Form->Show();
        Record = new TJwDBRecord(Form.get());
        Name = new TEventStringField(Form.get());
        Name->OnGetText = [](TCustomJwField* f, std::string& text, bool, bool&) {
            if (TreeTestItem* i = TreeTestItemOf(f)) text = i->Name;
        };
        Name->OnSetText = [](TCustomJwField* f, const std::string& text, bool&) {
            if (TreeTestItem* i = TreeTestItemOf(f)) i->Name = text;
        };
        Join(Name, "Name", "Name");
        Count = new TreeTestIntField(Form.get());
        Count->SetBtnStyle(btnsSpin);
        Count->SetAlignment(taRightJustify);
        Join(Count, "Count", "Count");
        Flag = new TreeTestBoolField(Form.get());
        Join(Flag, "Flag", "On");
        Sizes = new TCustomLookUp(Form.get());
        Sizes->Add("DN20", {}, 20);
        Sizes->Add("DN25", {}, 25);
        Pick = new TEventLookUpField(Form.get());
        Pick->OnGetValue = [](TCustomJwField* f, int32_t& v) {
            if (TreeTestItem* i = TreeTestItemOf(f)) v = i->Pick;
        };
        Pick->OnSetValue = [](TCustomJwField* f, int32_t v) {
            if (TreeTestItem* i = TreeTestItemOf(f)) i->Pick = v;
        };
        Pick->SetLookUp(Sizes);
        Pick->SetBtnStyle(btnsDots);
        Join(Pick, "Pick", "Pick");
        Data = new TJwTreeListData(Form.get());
        Data->DataOwnsCollection = true;
        Tree = make ? make(Form.get()) : new TJwcxTreeList(Form.get());
        Tree->SetName("Tree");
        Tree->SetBounds(0, 0, 400, 240);
        Tree->SetParent(Form.get());
        Tree->SetAutoCreateColumns(true);
        Data->SetJwDBColumnsRecord(Record);
    }
    // Names the field and puts it into the record as its last field.
    void Join(TCustomJwField* f, const std::string& name, const std::string& caption)
    {
        f->SetName(name);
        f->SetTabCaption(caption);
        f->SetRecord(Record);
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
    TJwDBRecord* Record = nullptr;
    TEventStringField* Name = nullptr;
    TreeTestIntField* Count = nullptr;
    TreeTestBoolField* Flag = nullptr;
    TCustomLookUp* Sizes = nullptr;
    TEventLookUpField* Pick = nullptr;
    TJwTreeListData* Data = nullptr;
    TJwcxTreeList* Tree = nullptr;
};
