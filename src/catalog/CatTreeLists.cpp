#include "catalog/CatTreeLists.h"

#include <algorithm>

#include "controls/DMStyles.h"
#include "datafw/DMSystem.h"
#include "datafw/CatCollection.h"
#include "datafw/CatItems.h"
#include "foundation/IntSets.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/StrTables.h"

namespace {

TCatItem* CatTreeNodeItem(const TcxTreeListNode* Node) { return Node ? dynamic_cast<TCatItem*>(Node->Data) : nullptr; }

} // namespace

int32_t CatTreeRowColor(TCatItem* Item)
{
    if (Item->GetRecommended()) return CatalogColors[ccRecommended];
    if (Item->GetRemoved()) return CatalogColors[ccRemoved];
    if (Item->GetNeedOrder()) return CatalogColors[ccOnOrder];
    if (Item->GetDisplaySymbol().empty()) return CatalogColors[ccEmptyEntry];
    if (!Item->GetVisible()) return CatalogColors[ccHidden];
    return clNoColor;
}

// ------------------------------------------------------------------------ TCatDlgTreeList

TCatDlgTreeList::TCatDlgTreeList(TComponent* AOwner) : TCatDlg(AOwner) {}

void TCatDlgTreeList::SetExpandLevel(int32_t Value)
{
    FExpandLevel = Value < 0 ? -1 : Value;
    ExpandWindowTree();
}

// ------------------------------------------------------------------------ TJwCatTreeListData

TJwCatTreeListData::TJwCatTreeListData(TComponent* AOwner) : TJwCustomTreeListData(AOwner) {}

void TJwCatTreeListData::SetCat(TCustomCat* Value)
{
    if (Value == FCat) return;
    if (FCat) FCat->RemoveFreeNotification(this);
    FCat = Value;
    if (!FCat) return;
    FCat->FreeNotification(this);
    FormatEnabled = FCat->FormatEnabled;
    SortEnabled = FCat->SortEnabled;
}

void TJwCatTreeListData::BuildColumns(TJwCustomcxTreeList* TreeList)
{
    TJwCustomTreeListData::BuildColumns(TreeList);
    if (TreeList->BandCount() == 1 && TreeList->ColumnCount() > 1) {
        TreeList->Bands(0)->FixedKind = tlbfLeft;
        TreeList->AddBand();
        for (int i = 1; i < TreeList->ColumnCount(); ++i) {
            TreeList->Columns(i)->BandIndex = 1;
            TreeList->Columns(i)->Options.Sorting = SortEnabled;
        }
        TreeList->OptionsBehavior.Sorting = SortEnabled;
    }
    if (TreeList->ColumnCount() > 0) TreeList->Columns(0)->Styles.Content = &DM_Styles()->St_Flat_SymbolColumnContent;
}

std::string TJwCatTreeListData::GetCaption() const
{
    return FCat ? FCat->Caption : TJwCustomTreeListData::GetCaption();
}

void TJwCatTreeListData::FillNodes(TJwCustomcxTreeList* TreeList)
{
    auto* tree = dynamic_cast<TCustomCatTreeList*>(TreeList);
    if (!FCat || !tree) return;
    TWaitCursor wait;
    const int32_t maxLevel = std::max(GetMaxDisplayLevel(), 0);
    TcxTreeListNode* last = nullptr;
    FDeepestLevel = 0;
    for (TCustomCat* c = FCat; c; c = c->GetLinkedCat()) {
        for (int32_t i = 0; i < c->GetCount(); ++i) {
            TCatItem* item = c->GetItem(i);
            if (!item->GetVisible()) {
                tree->AddNotVisible(item);
                continue;
            }
            if (!tree->ItemPasses(item)) continue;
            // The item goes under the last node of the level above its own, up to the deepest
            // level shown.
            const int level = std::min<int>(item->GetTreeLevel(), maxLevel);
            TcxTreeListNode* parent = TreeList->Root();
            if (last && level > 0) {
                parent = last;
                while (!parent->IsRoot() && parent->Level() >= level) parent = parent->Parent();
            }
            TcxTreeListNode* node = parent->AddChild();
            node->Data = item;
            item->SetTreeNode(node);
            last = node;
            FDeepestLevel = std::max(FDeepestLevel, node->Level());
        }
    }
}

void TJwCatTreeListData::Notification(TComponent* AComponent, TOperation Operation)
{
    TJwCustomTreeListData::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FCat) FCat = nullptr;
}

// ------------------------------------------------------------------------ TCustomCatTreeList

TCustomCatTreeList::TCustomCatTreeList(TComponent* AOwner)
    : TJwCustomcxTreeList(AOwner), FData(std::make_unique<TJwCatTreeListData>(nullptr)),
      FProducerFilter(LoadStr(1938))
{
    // The columns are the fields of the columns record.
    SetAutoCreateColumns(true);
}

TCustomCatTreeList::~TCustomCatTreeList()
{
    Destroying();
    if (FCat) FCat->RemoveFreeNotification(this);
    SetTreeListData(nullptr);
}

TCatDlgTreeList* TCustomCatTreeList::TreeDialog() const
{
    return FCat ? dynamic_cast<TCatDlgTreeList*>(FCat->GetCurrentDialog()) : nullptr;
}

void TCustomCatTreeList::SetCat(TCustomCat* Value)
{
    if (Value == FCat) return;
    BeginUpdate();
    if (FCat) FCat->RemoveFreeNotification(this);
    FCat = Value;
    if (FCat) FCat->FreeNotification(this);
    if (FCat && FCat->OnMeasureCatItem) {
        int32_t height = GetMinRowHeight();
        FCat->OnMeasureCatItem(FCat, this, nullptr, height);
        SetMinRowHeight(height);
    }
    if (TCatDlgTreeList* dlg = TreeDialog()) {
        FData->SetMaxDisplayLevel(dlg->MaxDisplayTreeLevel);
        FData->SetShowUnits(dlg->ShowUnits);
        FData->SetDragEnabled(dlg->DragEnabled && FCat->IsEditing());
        if (dlg->JwDBColumnsRecord) FData->SetJwDBColumnsRecord(dlg->JwDBColumnsRecord);
    }
    if (!FData->GetJwDBColumnsRecord() && DM_System) FData->SetJwDBColumnsRecord(DM_System->R_CatTreeListColumns.get());
    FData->SetCat(FCat);
    if (GetTreeListData() != FData.get()) SetTreeListData(FData.get());
    Refill();
    if (!GetFocusedNode() && TopNode()) SetFocusedNode(TopNode());
    EndUpdate();
}

void TCustomCatTreeList::SetTypesFilter(const TIntSet* Value)
{
    FTypesFilter = CatCopyIntSet(Value);
    Refill();
}

void TCustomCatTreeList::SetTypesSetNoRefresh(const TIntSet* Value) { FTypesFilter = CatCopyIntSet(Value); }

void TCustomCatTreeList::SetProducerFilter(const std::string& Text)
{
    const size_t tab = Text.find('\t');
    FProducerFilter = tab == std::string::npos ? Text : Text.substr(tab + 1);
    FProducerMode = CatProducerFilterMode(FProducerFilter);
    Refill();
}

void TCustomCatTreeList::SetSymbolsFilter(const std::vector<std::string>& Symbols)
{
    FSymbols = Symbols;
    Refill();
}

bool TCustomCatTreeList::ItemPasses(TCatItem* Item) const
{
    if (!FSymbols.empty())
        return std::find(FSymbols.begin(), FSymbols.end(), Item->GetDisplaySymbol()) != FSymbols.end();
    TCatItemFilter filter;
    filter.Types = FTypesFilter && !FTypesFilter->IsEmpty() ? FTypesFilter.get() : nullptr;
    filter.SearchResult = Item->GetCat() && Item->GetCat()->SearchResultMode;
    if (!ProducersFilter.empty() || RequiredFlags || ExcludedFlags) {
        const uint32_t flags = Item->GetFlags();
        if ((flags & RequiredFlags) != RequiredFlags || (flags & ExcludedFlags) != 0) return false;
        if (!ProducersFilter.empty() &&
            std::find(ProducersFilter.begin(), ProducersFilter.end(), Item->GetDisplayProducer()) ==
                ProducersFilter.end())
            return false;
    } else {
        filter.Mode = FProducerMode;
        filter.Producer = FProducerFilter;
    }
    return filter.Passes(Item);
}

void TCustomCatTreeList::Refill()
{
    if (HasState(csLoading) || !GetTreeListData()) return;
    FNotVisible.clear();
    TObject* focused = GetFocusedNode() ? GetFocusedNode()->Data : nullptr;
    RefillNodes();
    for (int i = 0; focused && i < AbsoluteCount(); ++i)
        if (AbsoluteItems(i)->Data == focused) {
            SetFocusedNode(AbsoluteItems(i));
            break;
        }
    ExpandToLevel();
    if (OnListUpdateEnd) OnListUpdateEnd(this);
    if (OnChange) OnChange(this);
}

void TCustomCatTreeList::ExpandToLevel()
{
    if (!FCat) return;
    TCatDlgTreeList* dlg = TreeDialog();
    const int32_t level = dlg ? dlg->GetExpandLevel() : -1;
    if (level == 0) return;
    if (level < 0) {
        FullExpand();
        return;
    }
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext()) {
        TCatItem* item = CatTreeNodeItem(n);
        if (item && item->GetTreeLevel() < level) n->Expand(false);
    }
}

void TCustomCatTreeList::StoreTreeOrder(bool ClearNodeLinks)
{
    if (!FCat || !FCat->IsEditing()) return;
    if ((FTypesFilter && !FTypesFilter->IsEmpty()) || FProducerMode != pfmAll) {
        FTypesFilter.reset();
        FProducerFilter = LoadStr(1938);
        FProducerMode = pfmAll;
        Refill();
    }
    TCatCollection* items = FCat->GetCollection();
    items->DeleteAll();
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext()) {
        TCatItem* item = CatTreeNodeItem(n);
        if (!item || item->GetCat() != FCat) continue;
        items->AtInsert(items->Count(), item);
        item->SetTreeLevel(static_cast<uint16_t>(n->Level()));
        if (ClearNodeLinks) item->SetTreeNode(nullptr);
    }
    for (TCatItem* item : FNotVisible)
        if (item->GetCat() == FCat) items->AtInsert(items->Count(), item);
}

TCatItem* TCustomCatTreeList::GetFocusedItem() const
{
    for (TcxTreeListNode* n = GetFocusedNode(); n && !n->IsRoot(); n = n->Parent())
        if (TCatItem* item = CatTreeNodeItem(n)) return item;
    return nullptr;
}

int TCustomCatTreeList::FindNodeBySymbol(const std::string& Symbol) const
{
    int i = 0;
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext(), ++i)
        if (TCatItem* item = CatTreeNodeItem(n); item && item->GetDisplaySymbol() == Symbol) return i;
    return -1;
}

int TCustomCatTreeList::FindNodeByObjectNumber(int32_t Number) const
{
    int i = 0;
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext(), ++i)
        if (TCatItem* item = CatTreeNodeItem(n); item && item->GetIdentity() == Number) return i;
    return -1;
}

int TCustomCatTreeList::FindNodeByItem(const TCatItem* Item) const
{
    int i = 0;
    for (TcxTreeListNode* n = TopNode(); n; n = n->GetNext(), ++i)
        if (n->Data == Item) return i;
    return -1;
}

bool TCustomCatTreeList::GetNextSearchText(int32_t Index, int32_t& NextIndex, std::string& Text, TObject*& Entry)
{
    // Every node is offered, the last one too.
    NextIndex = Index + 1;
    if (NextIndex < 0 || NextIndex >= AbsoluteCount()) return false;
    TcxTreeListNode* node = AbsoluteItems(NextIndex);
    Entry = node;
    TCatItem* item = CatTreeNodeItem(node);
    Text = item ? item->GetDisplaySymbol() + " - " + item->GetDescription() : std::string();
    return true;
}

void TCustomCatTreeList::DrawCell(TCanvas& Canvas, TcxTreeListCellDraw& Cell)
{
    TCatItem* item = CatTreeNodeItem(Cell.Node);
    if (item && !Cell.Selected && !Cell.Focused) {
        const int32_t color = CatTreeRowColor(item);
        if (color != clNoColor) Cell.Color = color;
        if (item->GetNotUpdated()) Cell.TextColor = clGray;
    }
    TJwCustomcxTreeList::DrawCell(Canvas, Cell);
}

void TCustomCatTreeList::Notification(TComponent* AComponent, TOperation Operation)
{
    TJwCustomcxTreeList::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FCat && !HasState(csDestroying)) {
        FCat = nullptr;
        FData->SetCat(nullptr);
        Clear();
        FNotVisible.clear();
    }
}
