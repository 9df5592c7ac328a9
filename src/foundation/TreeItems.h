#pragma once
// Line items that are nodes of a tree: a parent, an owned collection of children, and a caption
// and hint by message number. A link item stands for another object and answers for it, so a
// tree of links mirrors existing items without copying them.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ObjCollection.h"

class TCustomTreeItem : public TLinesItem {
public:
    explicit TCustomTreeItem(int32_t ACaptionId = -1, int32_t AHintId = -1);
    explicit TCustomTreeItem(TObjectStream& S);
    TCustomTreeItem(TObjectStream& S, TLoad16 t);
    TCustomTreeItem(TObjectStream& S, TLoadVersioned t);
    explicit TCustomTreeItem(TObjectXMLStream& S);
    // Leaves its parent's children, forgets its own children's parent link, and frees them.
    ~TCustomTreeItem() override;
    TCustomTreeItem(const TCustomTreeItem&) = delete;
    TCustomTreeItem& operator=(const TCustomTreeItem&) = delete;

    TCustomTreeItem* Parent = nullptr;  // not owned
    std::unique_ptr<TObjectCollection> Children;
    int32_t CaptionId = -1;  // negative: none
    int32_t HintId = -1;

    // Inserts this item, then each child's subtree, depth first. The collection shares them.
    virtual void AddAllTo(TObjectCollection& Collection);

    void SetParent(TCustomTreeItem* NewParent);
    int32_t GetChildCount() const { return Children->Count(); }
    TCustomTreeItem* Child(int32_t Index) const;
    int32_t GetDepth() const;

    std::string GetCaption() override;
    std::string GetHint() override;
    std::string GetProdSymbol() override;
    void Clear() override;
    TStreamableObject* Refresh() override;
    void ForEachSubItem(int32_t Level, int32_t Extra, bool Flag, const TSubItemRoutine& Routine) override;
    // Builds, under Format (a tree item), a link to this item's linked object and, under that
    // link, the links of the children; without a format nothing is built (nothing would own it).
    void LinkIntoFormat(TLinesItem* Format) override;
    void GetCopy(TStreamableObject*& Target) const override;

protected:
    void CopyTreeTo(TCustomTreeItem& Target) const;
};

class TTreeItemObjectLink : public TCustomTreeItem {
public:
    static int32_t GetRegistrationCode() { return 155; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TTreeItemObjectLink() = default;
    explicit TTreeItemObjectLink(TStreamableObject* Linked) { LinkedObject = Linked; }
    // Loading reads the linked object's record; the link owns what it loaded.
    explicit TTreeItemObjectLink(TObjectStream& S);
    TTreeItemObjectLink(TObjectStream& S, TLoad16 t);
    TTreeItemObjectLink(TObjectStream& S, TLoadVersioned t);
    explicit TTreeItemObjectLink(TObjectXMLStream& S);

    TStreamableObject* LinkedObject = nullptr;  // not owned, unless loaded with the link

    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    void StoreVersioned(TObjectStream& S) override;
    void StoreXML(TObjectXMLStream& S) override;

    TObject* GetLinkedObject() override { return LinkedObject; }
    void SetLinkedObject(TObject* Value) override;

    TLinesItem* GetParentItem() override;
    TLinesItem* GetPrevSibling() override;
    TLinesItem* GetPrevSameRank() override;
    TLinesItem* GetNextSibling() override;
    TLinesItem* GetNextSameRank() override;
    TLinesItem* GetPrevItem() override;
    TLinesItem* GetNextItem() override;
    TLinesItem* GetRootItem() override;
    TLinesItem* GetMainItem() override;
    TObject* GetTreeNode() override;
    void SetTreeNode(TObject* Node) override;
    TObject* GetDisplayBitmap() override;
    std::string GetProdSymbol() override;
    uint32_t GetSymbolHash() override;
    std::string GetDisplaySymbol() override;
    std::string GetCaption() override;
    std::string GetHint() override;
    std::string GetPlainCaption() override;
    std::string GetPlainHint() override;
    bool GetNeedOrder() override;
    bool GetRemoved() override;
    bool GetShowInDEzu() override;
    bool GetRecommended() override;
    bool GetFVisible() override;
    bool GetDisabled() override;
    bool GetPredefinied() override;
    int32_t GetLineCount() override;
    int16_t GetNestingRank() override;
    uint16_t GetTreeLevel() override;
    TObject* GetSecondBitmap() override;
    TObject* GetItemRecordBase() override;
    TObject* GetItemRecord() override;
    bool ReservedFlag2() override;
    TObject* GetLinkedObject2() override;
    TLinesItem* GetLinkedItem() override;
    int32_t GetObjectNumber() override;
    int32_t GetIdentity() override;
    int32_t GetErrorLevel() override;

private:
    TLinesItem* Linked() const { return dynamic_cast<TLinesItem*>(LinkedObject); }
    TStreamableObject& StoredObject() const;
    void TakeLoaded(std::unique_ptr<TStreamableObject> Obj);

    std::unique_ptr<TStreamableObject> FOwnedLinked;
};
