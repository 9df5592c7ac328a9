#pragma once
// The owner-drawn lists of a catalog's items and the two combo boxes that narrow them: one of
// producers, one of item types. TEditCatListBox is the editor's list: it keeps a working copy of
// the selected item and commits it when the selection moves.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "datafw/CustomCat.h"
#include "controls/JwControls.h"

class TCatItem;
class TIntSet;
class TCustomMemo;
class TCustomEdit;
class TProdComboBox;
class TTypesComboBox;
class TCustomCatTreeList;
class TDragDropLink;

using TChangeCatItemEvent = std::function<void(TObject* Sender, TCatItem* NewCatItem)>;

// The producer filter: all producers, one producer (with the items that name none), others.
enum TCatProducerFilterMode : uint8_t { pfmAll, pfmOne, pfmOthers };
// The filter mode of a producer filter text.
TCatProducerFilterMode CatProducerFilterMode(const std::string& Text);
// A copy of the set (nullptr for none).
std::unique_ptr<TIntSet> CatCopyIntSet(const TIntSet* Value);
// The state flag the catalog search sets on the items it found.
constexpr uint32_t kCatFoundFlag = 8;
// A copy about to be freed stops being the catalog's current item.
void CatListForgetCurrent(TCustomCat* Cat, const TCatItem* Item);
// The catalog's own item type caption: its type look-up's entry, else the type number.
std::string CatItemTypeCaption(TCatItem* Item);

// What the list's refill and the combo boxes' fill share: whether an item passes the filters.
struct TCatItemFilter {
    const TIntSet* Types = nullptr;  // none or empty: every type
    TCatProducerFilterMode Mode = pfmAll;
    std::string Producer;
    bool SearchResult = false;  // only items marked as found
    bool Passes(TCatItem* Item) const;
};

class TCustomCatListBox : public TJwCustomListBox {
public:
    explicit TCustomCatListBox(TComponent* AOwner);
    ~TCustomCatListBox() override;

    TCustomCat* GetCat() const { return FCat; }
    void SetCat(TCustomCat* Value);
    // A different set (copied) refills the list; nullptr or an empty set: every type.
    void SetTypesFilter(const TIntSet* Value);
    const TIntSet* GetTypesFilter() const { return FTypesFilter.get(); }
    // The part after a tab counts; the text decides the mode (text 1938: all, 1939: others).
    void SetProducerFilter(const std::string& Text);
    const std::string& GetProducerFilter() const { return FProducerFilter; }
    // The next SetProducerFilter refills whatever text it gets.
    void ResetProducerFilterText() { FProducerFilter.clear(); }
    TCatProducerFilterMode GetProducerFilterMode() const { return FProducerMode; }

    TCustomMemo* MemoOpis = nullptr;
    TCustomEdit* EditProducer = nullptr;
    void SetMemoOpis(TCustomMemo* Value);
    void SetEditProducer(TCustomEdit* Value);
    bool GetNeedAllItemData() const { return FNeedAllItemData; }
    void SetNeedAllItemData(bool Value) { FNeedAllItemData = Value; }
    // Set by the combo boxes before they refill the list: the selected text is selected again.
    bool RestoreSelection = false;

    void Refill();
    // The first row whose item's display symbol equals Text becomes selected; true when found.
    virtual bool SelectBySymbol(const std::string& Text, bool KeepSelection);
    void SelectAll();
    void DeselectAll();
    // The selected row's item; nullptr without a selection.
    TCatItem* GetCurrentItem() const;
    TCatItem* RowItem(int Index) const;
    void UpdateDetailControls();
    void CheckSelectionChange();
    int GetLastReportedIndex() const { return FLastIndex; }

    TChangeCatItemEvent OnChangeItem;
    TNotifyEvent OnListUpdateEnd;
    TNotifyEvent OnChange;

    // Linked by the combo boxes themselves.
    TProdComboBox* ProdComboBox = nullptr;
    TTypesComboBox* TypesComboBox = nullptr;

protected:
    virtual void SelectionChanged(int OldIndex);
    // The full item of an index entry, kept by the list; any other item itself.
    TCatItem* FullItem(TCatItem* Item);
    void DoChange();
    // Reports Item to OnChangeItem and (unless the simple window owns the list) the catalog.
    void ReportItem(TCatItem* Item);
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void KeyUp(uint16_t& Key, TShiftState Shift) override;
    void Click() override;
    void MeasureItem(int Index, int& Height) override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TCustomCat* FCat = nullptr;
    int FLastIndex = -1;
    bool FNeedAllItemData = false;

private:
    void FillFrom(TCustomCat* Cat, const TCatItemFilter& Filter, bool Plain, std::vector<std::string>& Producers,
                  std::vector<std::string>& TypeCaptions);

    std::unique_ptr<TIntSet> FTypesFilter;
    std::string FProducerFilter;
    TCatProducerFilterMode FProducerMode = pfmAll;
    bool FFillProducers = false;
    bool FFillTypes = false;
    bool FKeyNavigation = false;
    bool FRefilling = false;
    std::unique_ptr<TCatItem> FFullItem;
};

class TCatListBox : public TCustomCatListBox {
public:
    using TCustomCatListBox::TCustomCatListBox;
};

class TEditCatListBox : public TCustomCatListBox {
public:
    explicit TEditCatListBox(TComponent* AOwner);
    ~TEditCatListBox() override;

    bool SelectBySymbol(const std::string& Text, bool KeepSelection) override;
    // Own reordering by dragging rows inside the list (rows drag on their own while it is on).
    bool GetOwnDragDrop() const { return FOwnDragDrop; }
    void SetOwnDragDrop(bool Value);
    TDragDropLink* DragLink() const { return FDragLink; }
    // Drops from Source at the client point: accepted only from the list itself onto an unsorted
    // list; the row under the point becomes current.
    bool DragOver(TObject* Source, TPoint Pos);
    // Moves the selected rows before the row at the point (to the end past the last row).
    void DragDrop(TObject* Source, TPoint Pos);

    // Confirmation 1949, then every selected row is deleted; the answer.
    int DeleteSelected();
    bool DeleteRow(int Index);
    void InsertNewItem();
    // The new row or -1.
    int InsertCatItem(int Index, TCatItem* Item);
    void ImportFromFile(int Index, const std::string& FileName);
    void ExportToFile(const std::string& FileName);
    // Starts the current row's edit afresh from its stored item (what the edit held is dropped).
    void CommitEdit();
    // Stores the pending edit into the row it belongs to and starts the next from the stored item.
    void ApplyEdit();
    void CommitAndReselect();
    // The working copy of the selected item.
    TCatItem* GetSelectedItem() const { return FWorkItem.get(); }

    bool CanInsert() const;
    bool CanDelete() const;
    bool CanImport() const;
    bool CanExport() const;

protected:
    void SelectionChanged(int OldIndex) override;

private:
    // Step 3 of a commit; false when the commit stopped at the old row.
    bool CommitWorkItem(int OldIndex);
    void DropWorkItem();

    // Ends a drag the press on a row may have started (the commit shows a message).
    void EndRowDrag();

    std::unique_ptr<TCatItem> FWorkItem;
    bool FOwnDragDrop = true;
    TDragDropLink* FDragLink = nullptr; // owned by the list
};

// Producer rows: the displayed producer, a tab and the producer when the two differ.
class TProdComboBox : public TJwCustomComboBox {
public:
    explicit TProdComboBox(TComponent* AOwner);
    ~TProdComboBox() override;

    TCustomCat* GetCat() const { return FCat; }
    void SetCat(TCustomCat* Value);
    // The types the box offers (copied; nullptr: every type).
    void SetTypesSet(const TIntSet* Value);
    const TIntSet* GetTypesSet() const { return FTypesSet.get(); }
    TCustomCatListBox* GetCatListBox() const { return FCatListBox; }
    // Links the box to the list and registers it there as the list's producers box.
    virtual void SetCatListBox(TCustomCatListBox* Value);
    TControl* GetAllItemsControl() const { return FAllItemsControl; }
    // The control's click then resets the filter to every producer.
    void SetAllItemsControl(TControl* Value);

    virtual void ApplyFilter();
    virtual void FillItems();
    void UpdateAllItemsControl();
    // Refill-time filling, run by the list.
    void FillStart();
    void FillEnd();

protected:
    void Change() override;
    void KeyDown(uint16_t& Key, TShiftState Shift) override;
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
public:
    // The all-items control follows the box.
    void SetVisible(bool Value) override;

protected:
    // Unlinks the list (the box goes or the list goes).
    virtual void UnlinkList();

    TCustomCat* FCat = nullptr;
    std::unique_ptr<TIntSet> FTypesSet;
    TCustomCatListBox* FCatListBox = nullptr;
    TControl* FAllItemsControl = nullptr;
    TNotifyEvent FAllItemsClick;
    bool FTyped = false;
};

class TTypesComboBox : public TProdComboBox {
public:
    explicit TTypesComboBox(TComponent* AOwner);
    ~TTypesComboBox() override;

    void ApplyFilter() override;
    void FillItems() override;
    // Registers the box in the list as the list's types box.
    void SetCatListBox(TCustomCatListBox* Value) override;
    // The producers box this one drives (its list then gets the type set through it).
    TProdComboBox* GetProdComboBox() const { return FProdComboBox; }
    void SetProdComboBox(TProdComboBox* Value);
    const TIntSet* GetCurrentTypes() const { return FCurrentTypes.get(); }
    void FillStart();
    void FillEnd();

protected:
    void DrawItem(int Index, TRect Rect, TOwnerDrawState State) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void UnlinkList() override;

private:
    std::unique_ptr<TIntSet> FCurrentTypes;
    TProdComboBox* FProdComboBox = nullptr;
};
