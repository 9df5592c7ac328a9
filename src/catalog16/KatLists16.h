#pragma once
// The list controls of the older catalog dialogs: a list box of catalog items, a drop-down of
// their producers and a drop-down of their kinds, chained kind -> producer -> items.
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/StdCtrls.h"

class TIntSet;
class TKat0;
class TKatItem;
class TCustomMemo;
class TCustomEdit;

using TListUpdateEndEvent = std::function<void(TObject* Sender)>;

// The kind the lists filter by: the extended type code when set, else the type code.
int32_t KatListItemKind(const TKatItem& item);

class TKatItemsLB16 : public TListBox {
public:
    explicit TKatItemsLB16(TComponent* owner);
    ~TKatItemsLB16() override;

    void Refill();
    void SetProducerFilter(const std::string& text);
    std::string GetProducerFilter() const { return FProducerFilter; }
    // Keeps a copy of the set (nil or empty: every kind) and refills when it differs.
    void SetKindSet(const TIntSet* set);
    const TIntSet* GetKindSet() const { return FKindSet.get(); }
    // Clears the set, takes a copy of the new one and refills.
    void ReplaceKindSet(const TIntSet* set);
    void SetCatalog(TKat0* catalog) { FCatalog = catalog; }
    TKat0* GetCatalog() const { return FCatalog; }
    // Selects a line (line 0 when none, the last when past the end) and shows its item's
    // description and producer.
    void UpdateDetails();
    TKatItem* SelectedItem() const;
    void SetMemoOpis(TCustomMemo* memo);
    void SetEditProducent(TCustomEdit* edit);

    TListUpdateEndEvent OnListUpdateEnd;

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override;
    void Click() override;

private:
    TKat0* FCatalog = nullptr;
    std::unique_ptr<TIntSet> FKindSet;
    std::string FProducerFilter;
    TCustomMemo* FMemoOpis = nullptr;
    TCustomEdit* FEditProducent = nullptr;
};

class TProducCB16 : public TComboBox {
public:
    explicit TProducCB16(TComponent* owner);
    ~TProducCB16() override;

    virtual void Refill();
    // Keep the catalog (set) and refill when it differs.
    void SetCatalog(TKat0* catalog);
    void SetCatalogOnly(TKat0* catalog) { FCatalog = catalog; }
    TKat0* GetCatalog() const { return FCatalog; }
    void SetKindSet(const TIntSet* set);
    const TIntSet* GetKindSet() const { return FKindSet.get(); }
    void ReplaceKindSet(const TIntSet* set);
    virtual void UpdateLinked();
    void SetKatItemsLB(TKatItemsLB16* list);
    TKatItemsLB16* GetKatItemsLB() const { return FKatItemsLB; }

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void Select() override;
    // Makes sure a line is chosen.
    void EnsureSelection();

    TKat0* FCatalog = nullptr;
    std::unique_ptr<TIntSet> FKindSet;
    TKatItemsLB16* FKatItemsLB = nullptr;
};

class TTypyUrzCB16 : public TProducCB16 {
public:
    explicit TTypyUrzCB16(TComponent* owner);
    ~TTypyUrzCB16() override;

    void Refill() override;
    void UpdateLinked() override;
    void SetProducCB(TProducCB16* box);
    TProducCB16* GetProducCB() const { return FProducCB; }
    // The set handed on to the chained controls.
    const TIntSet* GetOwnSet() const { return FOwnSet.get(); }

protected:
    void Notification(TComponent* component, TOperation operation) override;
    void DrawItem(int index, TRect rect, TOwnerDrawState state) override;

private:
    std::unique_ptr<TIntSet> FOwnSet;
    TProducCB16* FProducCB = nullptr;
};
