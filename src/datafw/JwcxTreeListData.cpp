// Data sources of the tree lists: columns from a record's fields, nodes from line items by
// their tree levels, the sort key and the column mask with their dialogs and stores.
#include <algorithm>
#include <cmath>

#include "datafw/JwcxTreeList.h"
#include "foundation/LinesItem.h"
#include "foundation/NumUtils.h"
#include "foundation/ObjCollection.h"
#include "foundation/ObjStream.h"
#include "foundation/Settings.h"
#include "platform/rtl/RtlMath.h"

namespace {
// Bits 0 to 62 are set and the sign bit stays clear, so the value is a positive int64_t that shows
// a column for field indexes up to 62.
constexpr int64_t TreeDataAllColumns = 0x7FFFFFFFFFFFFFFF;

// Ends the tree list's update and gives back its column auto-width however the build ends.
class TTreeColumnsBuild {
public:
    // The auto-width is read in the initializer list, before the body turns it off, so the
    // destructor can write back the value the list came with.
    explicit TTreeColumnsBuild(TcxTreeList* t) : T(t), AutoWidth(t->OptionsView.ColumnAutoWidth)
    {
        T->BeginUpdate();
        T->OptionsView.ColumnAutoWidth = false;
    }
    ~TTreeColumnsBuild()
    {
        // The auto-width goes back before EndUpdate, so this change still falls inside the update.
        T->OptionsView.ColumnAutoWidth = AutoWidth;
        T->EndUpdate();
    }
    // A copy would run the destructor a second time and end the update twice for one BeginUpdate.
    TTreeColumnsBuild(const TTreeColumnsBuild&) = delete;
    TTreeColumnsBuild& operator=(const TTreeColumnsBuild&) = delete;

private:
    TcxTreeList* T;
    bool AutoWidth;
};
} // namespace

TJwCustomTreeListData::TJwCustomTreeListData(TComponent* AOwner) : TLinesDataSource(AOwner)
{
    // The qualified name calls this class's version directly; an override in a derived class does
    // not run during construction.
    TJwCustomTreeListData::ResetCompareKey();
}

// The loop ends because each DetachTreeList call erases the front entry of FAttached. The lists
// drop their reference to this object and the record drops its view, so neither keeps a pointer to
// it.
TJwCustomTreeListData::~TJwCustomTreeListData()
{
    while (!FAttached.empty()) DetachTreeList(FAttached.front());
    if (FColumnsRecord) FColumnsRecord->DetachView(this);
}

// Attaching the same list twice adds no second entry. FreeNotification makes the list report its
// own removal, which Notification uses to take it out of FAttached. Plain TcxTreeList objects are
// kept in FAttached too, but get no data reference.
void TJwCustomTreeListData::AttachTreeList(TcxTreeList* TreeList)
{
    if (!TreeList) return;
    if (std::find(FAttached.begin(), FAttached.end(), TreeList) == FAttached.end()) {
        FAttached.push_back(TreeList);
        TreeList->FreeNotification(this);
    }
    if (auto* own = dynamic_cast<TJwCustomcxTreeList*>(TreeList)) own->SetDataReference(this);
}

// The pointer is passed by value, so a caller can hand over an element of FAttached although the
// erase shifts the vector. A list that is not attached leaves the vector as it is.
void TJwCustomTreeListData::DetachTreeList(TcxTreeList* TreeList)
{
    std::erase(FAttached, TreeList);
    if (auto* own = dynamic_cast<TJwCustomcxTreeList*>(TreeList)) own->SetDataReference(nullptr);
}

void TJwCustomTreeListData::Notification(TComponent* AComponent, TOperation Operation)
{
    TLinesDataSource::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    const auto it = std::find(FAttached.begin(), FAttached.end(), AComponent);
    if (it != FAttached.end()) DetachTreeList(*it);
}

void TJwCustomTreeListData::RebuildAllColumns()
{
    // The loop runs over a copy of the vector, so a list attached or detached during a rebuild
    // cannot invalidate the iteration.
    for (TcxTreeList* t : std::vector<TcxTreeList*>(FAttached))
        if (auto* own = dynamic_cast<TJwCustomcxTreeList*>(t)) BuildColumns(own);
}

// The order matters: the columns are first rebuilt for the new record, which also rewrites
// ColMask, and then ResetColMask derives the mask from the new record's own flags. With a null
// record, lists that create their own columns end up with none.
void TJwCustomTreeListData::SetJwDBColumnsRecord(TCustomJwDBRecord* Value)
{
    if (Value == FColumnsRecord) return;
    if (FColumnsRecord) FColumnsRecord->DetachView(this);
    FColumnsRecord = Value;
    if (FColumnsRecord) FColumnsRecord->AttachView(this);
    RebuildAllColumns();
    ResetColMask();
}

// A field gets its bit only when both the field and its column are visible. With three fields of
// which 0 and 2 qualify, the mask is 1 + 4 = 5. Without a record there is nothing to derive from,
// so every bit is set.
void TJwCustomTreeListData::ResetColMask()
{
    if (!FColumnsRecord) {
        SetColMask(TreeDataAllColumns);
        return;
    }
    uint64_t mask = 0;
    for (int32_t i = 0; i < FColumnsRecord->GetFieldCount(); ++i) {
        TJwField0* e = FColumnsRecord->GetFieldComponent(i);
        if (e->GetVisible() && e->GetColumnVisible()) SetBit64(mask, i);
    }
    SetColMask(static_cast<int64_t>(mask));
}

// BuildColumns writes the units into the captions, so a change of this flag shows only after a
// rebuild.
void TJwCustomTreeListData::SetShowUnits(bool Value)
{
    if (Value == FShowUnits) return;
    FShowUnits = Value;
    RebuildAllColumns();
}

void TJwCustomTreeListData::SetDragEnabled(bool Value)
{
    if (Value == FDragEnabled) return;
    FDragEnabled = Value;
    for (TcxTreeList* t : FAttached)
        if (dynamic_cast<TJwCustomcxTreeList*>(t)) t->DragMode = Value ? dmAutomatic : dmManual;
}

void TJwCustomTreeListData::SetMaxDisplayLevel(int32_t Value)
{
    if (Value == FMaxDisplayLevel) return;
    FMaxDisplayLevel = Value;
    for (TcxTreeList* t : std::vector<TcxTreeList*>(FAttached))
        if (auto* own = dynamic_cast<TJwCustomcxTreeList*>(t)) {
            // The new level is handed over before RefillNodes, so the refill already works with
            // it.
            own->SetMaxDisplayLevelField(Value);
            own->RefillNodes();
        }
}

void TJwCustomTreeListData::SetRowMask(int32_t Value)
{
    if (Value == RowMask) return;
    TLinesDataSource::SetRowMask(Value);
    RebuildAllColumns();
}

void TJwCustomTreeListData::SetColMask(int64_t Value)
{
    if (Value == ColMask) return;
    TLinesDataSource::SetColMask(Value);
    for (TcxTreeList* t : FAttached) ApplyColMask(t);
}

void TJwCustomTreeListData::DoFormatChange(uint8_t ChangeType)
{
    TLinesDataSource::DoFormatChange(ChangeType);
    // ChangeType is tested as a set of bits: 2 and 3 both reapply the column mask, 1 does not.
    if (ChangeType & 2)
        for (TcxTreeList* t : FAttached) ApplyColMask(t);
}

// The mask bit is looked up by the column's FieldIndex, not by its position, so a column that was
// moved still follows its own field. Columns of other classes keep their visibility. The
// auto-width is written back inside the update, so it ends as it began.
void TJwCustomTreeListData::ApplyColMask(TcxTreeList* TreeList)
{
    const bool autoWidth = TreeList->OptionsView.ColumnAutoWidth;
    TreeList->BeginUpdate();
    for (int i = 0; i < TreeList->ColumnCount(); ++i)
        if (auto* c = dynamic_cast<TJwcxTreeListColumn*>(TreeList->Columns(i)))
            c->SetVisible(IsBitSet64(c->FieldIndex, static_cast<uint64_t>(ColMask)));
    TreeList->OptionsView.ColumnAutoWidth = autoWidth;
    TreeList->EndUpdate();
}

// An assigned handler takes over through the base method. Otherwise the chooser gets the current
// key and its result goes through the setter. EditFormat works the same way for the column mask,
// where a result equal to ColMask changes nothing.
void TJwCustomTreeListData::EditCompareKey()
{
    if (OnCompareKeyEdit) {
        TLinesDataSource::EditCompareKey();
        return;
    }
    SetCompareKey(ChooseCompareKey(this, FColumnsRecord, GetCaption(), CompareKey));
}

void TJwCustomTreeListData::EditFormat()
{
    if (OnFormatEdit) {
        TLinesDataSource::EditFormat();
        return;
    }
    SetColMask(ChooseColumnMask(this, FColumnsRecord, GetCaption(), ColMask));
}

void TJwCustomTreeListData::ResetCompareKey()
{
    TLinesDataSource::ResetCompareKey();
    // The masks are assigned directly and not through the setters, so these lines trigger no
    // rebuild and the constructor can run them before a list is attached.
    RowMask = 0x7FFFFFFF;
    ColMask = TreeDataAllColumns;
    StoreColumnsVisibility = true;
}

// The order and widths must match LoadKey: the base part, then 32 bits of row mask, then 64 bits
// of column mask. A change on one side alone makes stored keys unreadable.
void TJwCustomTreeListData::StoreKey(TObjectStream& S)
{
    TLinesDataSource::StoreKey(S);
    S.WriteInteger(RowMask);
    S.WriteInt64(ColMask);
}

void TJwCustomTreeListData::LoadKey(TObjectStream& S)
{
    TLinesDataSource::LoadKey(S);
    RowMask = S.ReadInteger();
    ColMask = S.ReadInt64();
}

void TJwCustomTreeListData::SaveSettings(const std::string& Section, uint8_t Store)
{
    SettingsWriteInteger(CompareKey, Section, "CompareKey", Store);
    SettingsWriteInteger(RowMask, Section, "RowMask", Store);
    if (StoreColumnsVisibility) SettingsWriteInt64(ColMask, Section, "ColMask", Store);
}

// Unlike LoadKey this goes through the setters, so changed masks reach the attached lists. The row
// mask comes first because its rebuild rewrites ColMask; the column mask read afterwards then has
// the last word.
void TJwCustomTreeListData::LoadSettings(const std::string& Section, uint8_t Store)
{
    SetCompareKey(SettingsReadInteger(Section, "CompareKey", Store, CompareKey));
    SetRowMask(SettingsReadInteger(Section, "RowMask", Store, RowMask));
    if (StoreColumnsVisibility) SetColMask(SettingsReadInt64(Section, "ColMask", Store, ColMask));
}

// Here i counts the record's fields and c the list's columns. With auto-create, invisible fields
// get no column: for fields A, B (invisible) and C the columns carry FieldIndex 0 and 2. Otherwise
// existing columns are matched in order, and B uses up column 1, which is hidden.
void TJwCustomTreeListData::BuildColumns(TJwCustomcxTreeList* TreeList)
{
    // The guard also covers the early return without a record and any exception.
    TTreeColumnsBuild build(TreeList);
    const bool autoCreate = TreeList->GetAutoCreateColumns();
    if (autoCreate) {
        TreeList->DeleteAllColumns();
        TreeList->ClearBands();
    }
    if (TreeList->BandCount() == 0 && FColumnsRecord) TreeList->AddBand();
    if (!FColumnsRecord) return;
    int c = 0;
    TreeList->UpdateExtraLineHeight();
    uint64_t mask = static_cast<uint64_t>(ColMask);
    for (int32_t i = 0; i < FColumnsRecord->GetFieldCount(); ++i) {
        TJwField0* entry = FColumnsRecord->GetFieldComponent(i);
        TCustomJwField* field = FColumnsRecord->GetField(i);
        if (!entry->GetVisible()) {
            if (!autoCreate && c < TreeList->ColumnCount()) {
                TcxTreeListColumn* col = TreeList->Columns(c);
                col->SetVisible(false);
                if (auto* own = dynamic_cast<TJwcxTreeListColumn*>(col)) own->FieldIndex = i;
                ++c;
            }
            continue;
        }
        TcxTreeListColumn* col = nullptr;
        if (autoCreate) {
            // The column gets the same owner as the list, or the list itself when that has none.
            auto* own = new TJwcxTreeListColumn(TreeList->Owner() ? TreeList->Owner() : TreeList);
            own->FieldIndex = i;
            if (field) own->SetName("Col_" + field->GetName());
            own->SetTreeList(TreeList);
            own->SetColIndex(c);
            // Half the width of "Wi" serves as an average character width. At 18 pixels for "Wi"
            // and a display length of 10, the minimum width is 9 * 10 = 90.
            const int half = static_cast<int>(Round(TreeList->GetCanvas()->TextWidth("Wi") / 2.0));
            own->MinWidth = half * (field ? field->GetTreeDisplayLength() : 0);
            own->SetWidth(std::max(own->GetWidth(), own->MinWidth));
            own->Options.Sorting = SortEnabled;
            col = own;
        } else {
            // When the list has fewer columns than the record has fields, the remaining fields are
            // left out and their mask bits stay as they were.
            if (c >= TreeList->ColumnCount()) break;
            col = TreeList->Columns(c);
            col->SetVisible(entry->GetColumnVisible());
            if (auto* own = dynamic_cast<TJwcxTreeListColumn*>(col)) own->FieldIndex = i;
        }
        if (field) {
            std::string caption = field->GetTabCaption();
            if (auto* own = dynamic_cast<TJwcxTreeListColumn*>(col)) own->Hint = field->GetHint();
            const std::string units = field->GetUnits();
            // Units that already start with a bracket are appended as they are: "Mass" with "[kg]"
            // gives "Mass [kg]". Plain "kg" gets brackets and marks: "Mass!_ [kg!_]". The test for
            // empty units must come first, since units[0] is read next.
            if (FShowUnits && !units.empty())
                caption = units[0] == '[' ? caption + " " + units : caption + "!_" + " [" + units + "!_" + "]";
            col->Caption.Text = caption;
            const int align = field->GetFieldCellAlignment();
            col->Caption.AlignHorz = align == 1 ? taRightJustify : align == 2 ? taCenter : taLeftJustify;
        }
        // This overrides the visibility set above for existing columns: the mask bit and the
        // field's own flag must both be on.
        col->SetVisible(IsBitSet64(i, mask) && entry->GetColumnVisible());
        // The mask takes over what the column really shows. With mask 7 and field 1 switched off
        // by its own flag, the mask becomes 5.
        SetBit64Flag(mask, i, col->GetVisible());
        if (col->Properties) {
            col->Properties->AlignHorz = col->Caption.AlignHorz;
            col->Properties->AlignVert = taVCenter;
        }
        ++c;
    }
    // Assigned directly because SetColMask would apply the mask to every attached list again in
    // the middle of a build.
    ColMask = static_cast<int64_t>(mask);
}

// The reset makes the first item start at the root again. Extra is a value, so clearing
// FDeepestLevel does not change it, even though FillNodes passes that very field.
void TJwCustomTreeListData::BuildNodes(TObjectCollection& Collection, int32_t Extra)
{
    FLastNode = nullptr;
    FLastLevel = 0;
    FDeepestLevel = 0;
    Collection.ForEach([&](TObject* o) {
        auto* item = dynamic_cast<TLinesItem*>(o);
        if (!item) return;
        item->ForEachSubItem(static_cast<uint16_t>(item->GetTreeLevel()), Extra, false,
                             [this](int32_t level, TLinesItem* sub) { AddNodeForItem(level, sub); });
    });
}

// Places each node relative to the one added before it, so items must arrive in display order.
// Levels 0, 1, 1, 0 give A under the root, B under A, C beside B, and D back under the root. The
// first item goes to the root whatever its level.
void TJwCustomTreeListData::AddNodeForItem(int32_t Level, TLinesItem* Item)
{
    TcxTreeListNode* node = nullptr;
    if (!FLastNode) {
        node = FFillTarget->Root()->AddChild();
    } else if (Level == FLastLevel) {
        node = FLastNode->Parent()->AddChild();
    } else if (Level > FLastLevel) {
        node = FLastNode->AddChild();
    } else {
        // The climb compares the real depth of the nodes, not the levels asked for, and stops
        // below the root, so n has a parent to add to.
        TcxTreeListNode* n = FLastNode;
        while (n->Parent() && !n->Parent()->IsRoot() && n->Level() > Level) n = n->Parent();
        node = n->Parent()->AddChild();
    }
    node->Data = Item;
    Item->SetTreeNode(node);
    // The item gets the depth its node really has. After a jump from level 0 to 3 the node sits at
    // 1, and the item is set to 1.
    Item->SetTreeLevel(static_cast<uint16_t>(node->Level()));
    FLastNode = node;
    // The level asked for is kept here, not the real depth, so further items of the same level
    // become siblings.
    FLastLevel = Level;
    FDeepestLevel = std::max(FDeepestLevel, Level);
}

// ---------------------------------------------------------------- with a collection

TJwTreeListData::TJwTreeListData(TComponent* AOwner) : TJwCustomTreeListData(AOwner), FItems(new TObjectCollection()) {}

// The collection object is deleted either way. When the data does not own the items, DeleteAll
// empties it first, so its destructor finds none of them.
TJwTreeListData::~TJwTreeListData()
{
    if (DataOwnsCollection)
        delete FItems;
    else {
        FItems->DeleteAll();
        delete FItems;
    }
}

void TJwTreeListData::FillNodes(TJwCustomcxTreeList* TreeList)
{
    // AddNodeForItem reads FFillTarget for the first node, so it must be set before BuildNodes; it
    // is valid only during the fill.
    FFillTarget = TreeList;
    // FDeepestLevel still holds the result of the previous fill when it is passed here.
    BuildNodes(*FItems, FDeepestLevel);
    FFillTarget = nullptr;
}

void TJwTreeListData::AddItem(TLinesItem* Item) { FItems->Insert(Item); }

void TJwTreeListData::InsertItem(int32_t Index, TLinesItem* Item) { FItems->AtInsert(Index, Item); }

void TJwTreeListData::RemoveItem(TLinesItem* Item) { FItems->Delete(Item); }
