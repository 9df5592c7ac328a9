#include "foundation/TreeItems.h"

#include "foundation/MessageTexts.h"
#include "foundation/ObjXmlStream.h"
#include "platform/xml/XmlDocument.h"

namespace {

// The nested record is read while the nesting is counted (links of links of ...).
template <class F>
std::unique_ptr<TStreamableObject> ReadNested(F read)
{
    TLoadNesting nesting;
    return read();
}

} // namespace

// ---------------------------------------------------------------- TCustomTreeItem

TCustomTreeItem::TCustomTreeItem(int32_t ACaptionId, int32_t AHintId)
    : Children(std::make_unique<TObjectCollection>()), CaptionId(ACaptionId), HintId(AHintId)
{
    Id = -1;
}

TCustomTreeItem::TCustomTreeItem(TObjectStream& S) : TLinesItem(S), Children(std::make_unique<TObjectCollection>())
{
    Id = -1;
}

TCustomTreeItem::TCustomTreeItem(TObjectStream& S, TLoad16 t)
    : TLinesItem(S, t), Children(std::make_unique<TObjectCollection>())
{
    Id = -1;
}

TCustomTreeItem::TCustomTreeItem(TObjectStream& S, TLoadVersioned t)
    : TLinesItem(S, t), Children(std::make_unique<TObjectCollection>())
{
    Id = -1;
}

TCustomTreeItem::TCustomTreeItem(TObjectXMLStream& S) : TLinesItem(S), Children(std::make_unique<TObjectCollection>())
{
    Id = -1;
}

TCustomTreeItem::~TCustomTreeItem()
{
    if (Parent) {
        Parent->Children->Delete(this);
        Parent = nullptr;
    }
    for (int32_t i = 0; i < Children->Count(); ++i)
        if (auto* child = dynamic_cast<TCustomTreeItem*>(Children->Get(i)); child && child->Parent == this)
            child->Parent = nullptr;
    Children.reset();
}

TCustomTreeItem* TCustomTreeItem::Child(int32_t Index) const
{
    return dynamic_cast<TCustomTreeItem*>(Children->Get(Index));
}

void TCustomTreeItem::AddAllTo(TObjectCollection& Collection)
{
    Collection.Insert(this);
    for (int32_t i = 0; i < Children->Count(); ++i)
        if (TCustomTreeItem* child = Child(i)) child->AddAllTo(Collection);
}

void TCustomTreeItem::SetParent(TCustomTreeItem* NewParent)
{
    if (NewParent == Parent) return;
    if (Parent) Parent->Children->Delete(this);
    Parent = NewParent;
    if (Parent && Parent->Children->IndexOf(this) < 0) Parent->Children->Insert(this);
}

int32_t TCustomTreeItem::GetDepth() const
{
    int32_t depth = 0;
    for (const TCustomTreeItem* p = Parent; p; p = p->Parent) ++depth;
    return depth;
}

std::string TCustomTreeItem::GetCaption()
{
    return CaptionId < 0 ? std::string() : LoadMessage(CaptionId);
}

std::string TCustomTreeItem::GetHint()
{
    return HintId < 0 ? TLinesItem::GetHint() : LoadMessage(HintId);
}

std::string TCustomTreeItem::GetProdSymbol()
{
    return Parent ? Parent->GetProdSymbol() : std::string();
}

void TCustomTreeItem::Clear()
{
    TLinesItem::Clear();
    for (int32_t i = 0; i < Children->Count(); ++i)
        if (TCustomTreeItem* child = Child(i)) child->Clear();
    // Each child leaves the collection as it is freed.
    while (Children->Count() > 0) {
        TObject* child = Children->Get(Children->Count() - 1);
        Children->AtDelete(Children->Count() - 1);
        if (auto* c = dynamic_cast<TCustomTreeItem*>(child)) c->Parent = nullptr;
        delete child;
    }
}

TStreamableObject* TCustomTreeItem::Refresh()
{
    TLinesItem* linked = GetLinkedLineItem();
    if (linked && linked != this) linked->Refresh();
    for (int32_t i = 0; i < Children->Count(); ++i)
        if (TCustomTreeItem* child = Child(i)) child->Refresh();
    return this;
}

void TCustomTreeItem::ForEachSubItem(int32_t Level, int32_t Extra, bool Flag, const TSubItemRoutine& Routine)
{
    TLinesItem::ForEachSubItem(Level, Extra, Flag, Routine);
    for (int32_t i = 0; i < Children->Count(); ++i)
        if (TCustomTreeItem* child = Child(i)) child->ForEachSubItem(Level + 1, Extra, false, Routine);
}

void TCustomTreeItem::LinkIntoFormat(TLinesItem* Format)
{
    auto* parent = dynamic_cast<TCustomTreeItem*>(Format);
    if (!parent) return;
    auto* link = new TTreeItemObjectLink(dynamic_cast<TStreamableObject*>(GetLinkedObject()));
    link->SetParent(parent);
    for (int32_t i = 0; i < Children->Count(); ++i) {
        TCustomTreeItem* child = Child(i);
        if (child && dynamic_cast<TLinesItem*>(child->GetLinkedObject())) child->LinkIntoFormat(link);
    }
}

void TCustomTreeItem::CopyTreeTo(TCustomTreeItem& Target) const
{
    TStreamableObject* children = Target.Children.get();
    Children->GetCopy(children);
    for (int32_t i = 0; i < Target.Children->Count(); ++i)
        if (TCustomTreeItem* child = Target.Child(i)) child->Parent = &Target;
    Target.Id = Id;
}

void TCustomTreeItem::GetCopy(TStreamableObject*& Target) const
{
    if (!Target) Target = new TCustomTreeItem;
    TLinesItem::GetCopy(Target);
    CopyTreeTo(static_cast<TCustomTreeItem&>(*Target));
}

// ---------------------------------------------------------------- TTreeItemObjectLink

TTreeItemObjectLink::TTreeItemObjectLink(TObjectStream& S) : TCustomTreeItem(S)
{
    TakeLoaded(ReadNested([&] { return S.Get(); }));
}

TTreeItemObjectLink::TTreeItemObjectLink(TObjectStream& S, TLoad16 t) : TCustomTreeItem(S, t)
{
    TakeLoaded(ReadNested([&] { return S.Get16(); }));
}

TTreeItemObjectLink::TTreeItemObjectLink(TObjectStream& S, TLoadVersioned t) : TCustomTreeItem(S, t)
{
    TakeLoaded(ReadNested([&] { return S.GetVersioned(); }));
}

TTreeItemObjectLink::TTreeItemObjectLink(TObjectXMLStream& S) : TCustomTreeItem(S)
{
    TXmlNode* own = S.Current;
    TXmlNode* record = own ? own->FirstElement() : nullptr;
    if (!record) return;
    S.Current = record;
    try {
        TakeLoaded(ReadNested([&] { return S.GetXML(); }));
    } catch (...) {
        S.Current = own;
        throw;
    }
    S.Current = own;
}

void TTreeItemObjectLink::TakeLoaded(std::unique_ptr<TStreamableObject> Obj)
{
    FOwnedLinked = std::move(Obj);
    LinkedObject = FOwnedLinked.get();
}

void TTreeItemObjectLink::SetLinkedObject(TObject* Value)
{
    auto* obj = dynamic_cast<TStreamableObject*>(Value);
    if (obj == LinkedObject) return;
    LinkedObject = obj;
    if (FOwnedLinked.get() != obj) FOwnedLinked.reset();
}

TStreamableObject& TTreeItemObjectLink::StoredObject() const
{
    if (!LinkedObject) throw EObjectStream("StreamableObject object not assigned to TTreeItemObjectLink");
    return *LinkedObject;
}

void TTreeItemObjectLink::Store(TObjectStream& S)
{
    TStreamableObject& obj = StoredObject();
    TCustomTreeItem::Store(S);
    S.Put(obj);
}

void TTreeItemObjectLink::Store16(TObjectStream& S)
{
    TStreamableObject& obj = StoredObject();
    TCustomTreeItem::Store16(S);
    S.Put16(obj);
}

void TTreeItemObjectLink::StoreVersioned(TObjectStream& S)
{
    TStreamableObject& obj = StoredObject();
    TCustomTreeItem::StoreVersioned(S);
    S.PutVersioned(obj);
}

void TTreeItemObjectLink::StoreXML(TObjectXMLStream& S)
{
    TStreamableObject& obj = StoredObject();
    TCustomTreeItem::StoreXML(S);
    S.PutXML(obj);
}

// Forwarding with a check: the default when nothing (or no line item) is linked.
TLinesItem* TTreeItemObjectLink::GetParentItem() { return Linked() ? Linked()->GetParentItem() : nullptr; }
TLinesItem* TTreeItemObjectLink::GetPrevSibling() { return Linked() ? Linked()->GetPrevSibling() : nullptr; }
TLinesItem* TTreeItemObjectLink::GetPrevSameRank() { return Linked() ? Linked()->GetPrevSameRank() : nullptr; }
TLinesItem* TTreeItemObjectLink::GetNextSibling() { return Linked() ? Linked()->GetNextSibling() : nullptr; }
TLinesItem* TTreeItemObjectLink::GetNextSameRank() { return Linked() ? Linked()->GetNextSameRank() : nullptr; }
TLinesItem* TTreeItemObjectLink::GetPrevItem() { return Linked() ? Linked()->GetPrevItem() : nullptr; }
TLinesItem* TTreeItemObjectLink::GetNextItem() { return Linked() ? Linked()->GetNextItem() : nullptr; }
TLinesItem* TTreeItemObjectLink::GetRootItem() { return Linked() ? Linked()->GetRootItem() : nullptr; }
TLinesItem* TTreeItemObjectLink::GetMainItem() { return Linked() ? Linked()->GetMainItem() : nullptr; }
TObject* TTreeItemObjectLink::GetTreeNode() { return Linked() ? Linked()->GetTreeNode() : nullptr; }
TObject* TTreeItemObjectLink::GetDisplayBitmap() { return Linked() ? Linked()->GetDisplayBitmap() : nullptr; }
std::string TTreeItemObjectLink::GetProdSymbol() { return Linked() ? Linked()->GetProdSymbol() : std::string(); }
uint32_t TTreeItemObjectLink::GetSymbolHash() { return Linked() ? Linked()->GetSymbolHash() : 0; }
std::string TTreeItemObjectLink::GetDisplaySymbol() { return Linked() ? Linked()->GetDisplaySymbol() : std::string(); }
std::string TTreeItemObjectLink::GetCaption() { return Linked() ? Linked()->GetCaption() : std::string(); }

void TTreeItemObjectLink::SetTreeNode(TObject* Node)
{
    if (Linked()) Linked()->SetTreeNode(Node);
}

// Answered from the link itself when nothing is linked.
std::string TTreeItemObjectLink::GetHint()
{
    return Linked() ? Linked()->GetHint() : TCustomTreeItem::GetCaption();
}

std::string TTreeItemObjectLink::GetPlainCaption()
{
    return Linked() ? Linked()->GetPlainCaption() : TCustomTreeItem::GetCaption();
}

std::string TTreeItemObjectLink::GetPlainHint()
{
    return Linked() ? Linked()->GetPlainHint() : TCustomTreeItem::GetHint();
}

// Forwarding without a check in the program (it always links first); defaults here.
bool TTreeItemObjectLink::GetNeedOrder() { return Linked() ? Linked()->GetNeedOrder() : TCustomTreeItem::GetNeedOrder(); }
bool TTreeItemObjectLink::GetRemoved() { return Linked() ? Linked()->GetRemoved() : TCustomTreeItem::GetRemoved(); }
bool TTreeItemObjectLink::GetShowInDEzu() { return Linked() ? Linked()->GetShowInDEzu() : TCustomTreeItem::GetShowInDEzu(); }
bool TTreeItemObjectLink::GetRecommended()
{
    return Linked() ? Linked()->GetRecommended() : TCustomTreeItem::GetRecommended();
}
bool TTreeItemObjectLink::GetFVisible() { return Linked() ? Linked()->GetFVisible() : TCustomTreeItem::GetFVisible(); }
bool TTreeItemObjectLink::GetDisabled() { return Linked() ? Linked()->GetDisabled() : TCustomTreeItem::GetDisabled(); }
bool TTreeItemObjectLink::GetPredefinied()
{
    return Linked() ? Linked()->GetPredefinied() : TCustomTreeItem::GetPredefinied();
}
int32_t TTreeItemObjectLink::GetLineCount() { return Linked() ? Linked()->GetLineCount() : TCustomTreeItem::GetLineCount(); }
int16_t TTreeItemObjectLink::GetNestingRank()
{
    return Linked() ? Linked()->GetNestingRank() : TCustomTreeItem::GetNestingRank();
}
uint16_t TTreeItemObjectLink::GetTreeLevel() { return Linked() ? Linked()->GetTreeLevel() : TCustomTreeItem::GetTreeLevel(); }
TObject* TTreeItemObjectLink::GetSecondBitmap()
{
    return Linked() ? Linked()->GetSecondBitmap() : TCustomTreeItem::GetSecondBitmap();
}
TObject* TTreeItemObjectLink::GetItemRecordBase()
{
    return Linked() ? Linked()->GetItemRecordBase() : TCustomTreeItem::GetItemRecordBase();
}
TObject* TTreeItemObjectLink::GetItemRecord() { return Linked() ? Linked()->GetItemRecord() : TCustomTreeItem::GetItemRecord(); }
bool TTreeItemObjectLink::ReservedFlag2() { return Linked() ? Linked()->ReservedFlag2() : TCustomTreeItem::ReservedFlag2(); }
TObject* TTreeItemObjectLink::GetLinkedObject2() { return Linked() ? Linked()->GetLinkedObject2() : LinkedObject; }
TLinesItem* TTreeItemObjectLink::GetLinkedItem() { return Linked() ? Linked()->GetLinkedItem() : nullptr; }
int32_t TTreeItemObjectLink::GetObjectNumber()
{
    return Linked() ? Linked()->GetObjectNumber() : TCustomTreeItem::GetObjectNumber();
}
int32_t TTreeItemObjectLink::GetIdentity() { return Linked() ? Linked()->GetIdentity() : TCustomTreeItem::GetIdentity(); }
int32_t TTreeItemObjectLink::GetErrorLevel() { return Linked() ? Linked()->GetErrorLevel() : TCustomTreeItem::GetErrorLevel(); }
