#pragma once
// View formats: a tree that mirrors the items of a presentation (records, fields, table parts)
// and says on which devices each is shown and whether the format dialog offers it. Links into
// the tree, keyed by the CRC-32 of each item's path, store and restore the user's choices.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "foundation/TreeItems.h"

class TComponent;
class TCustomJwDBRecord;
class TCustomJwField;
class TCustomLookUpItem;
class TObjectCollection;
class TObjectStream;
class TViewFormatObjectLink;

// Elements of TVisibilityInFormatControl (bit n = element n).
enum TItemVisibilityInFormatControl : uint8_t {
    iv_All, iv_No, iv_Screen, iv_Printer, iv_File, iv_Excel, iv_ReadOnly, iv_DontAddSelf, iv_DontAddChildren,
    iv_HeaderFooterOnly, iv_NoVsibleInFormat, iv_NotVisibleInSort, iv_NoCheckBox
};
// The display devices iv_All .. iv_Excel; 1 (iv_No) as a mode means "inherit from the parent".
using TDisplayDevice = uint8_t;
using TVisibilityInFormatControl = uint16_t;
using TVisibility = uint8_t;

enum TApplLevel : uint8_t { al_All, al_No, al_Demo, al_Basic, al_Standard, al_Professional, al_Admin };
using TAppLevelVisibility = uint8_t;

// The level the program runs at.
constexpr TApplLevel ApplicationLevel = al_Professional;

constexpr uint16_t ivBit(int e) { return static_cast<uint16_t>(1u << e); }
constexpr uint8_t ivDevices = ivBit(iv_Screen) | ivBit(iv_Printer) | ivBit(iv_File) | ivBit(iv_Excel);
constexpr uint8_t ivEverywhere = ivBit(iv_All) | ivDevices;
constexpr uint8_t alDefault = ivBit(al_All) | ivBit(al_Demo) | ivBit(al_Basic) | ivBit(al_Standard) |
                              ivBit(al_Professional) | ivBit(al_Admin);

// Whether a set shows its item in the mode (0 any device, 1 inherit, 2 .. 5 a device).
bool IsVisibleIn(uint16_t Set, TDisplayDevice Mode);
// The normalisation of a new set against the old one: AllBit and NoBit are the "all" and "none"
// elements, Members the elements that "all" stands for. Elements outside them pass unchanged.
uint16_t NormalizeVisibilitySet(uint16_t Value, uint16_t Old, int AllBit, int NoBit, uint16_t Members);

using TEditRecordEvent = std::function<void(class TCustomItemViewFormat* Sender, TCustomJwDBRecord*& Record)>;
using TForEachVisibleRoutine = std::function<void(void* Data, int32_t Level, TCustomItemViewFormat* Format)>;

class TCustomItemViewFormat : public TCustomTreeItem {
public:
    TCustomItemViewFormat(TComponent* AOwner, int32_t AIndex, int32_t ACaptionId, int32_t AHintId);
    // Reads nothing: a format's state comes back through the stored links.
    explicit TCustomItemViewFormat(TObjectStream& S);
    // Frees the links it owns; other children only lose their parent.
    ~TCustomItemViewFormat() override;

    TComponent* OwnerComponent = nullptr;  // not owned
    int32_t Index = 0;
    TEditRecordEvent OnEditRecord;

    TVisibilityInFormatControl GetVisibilityInFormatControl() const { return FVisibilityInFormatControl; }
    void SetVisibilityInFormatControl(TVisibilityInFormatControl Value);
    TAppLevelVisibility GetVisibilityAppLevel() const { return FVisibilityAppLevel; }
    void SetVisibilityAppLevel(TAppLevelVisibility Value);
    TDisplayDevice GetMode() const { return FMode; }

    TCustomItemViewFormat* GetParentFormat() const;
    void SetParentFormat(TCustomItemViewFormat* Format);
    TDisplayDevice GetActualMode() const;
    bool IsAppLevelVisible() const;
    bool IsShownInActualMode() { return IsVisibleInMode(GetActualMode()); }
    bool IsInFormatControlInActualMode() { return IsVisibleInFormatControl(GetActualMode()); }

    // Owned links under this format.
    TViewFormatObjectLink* AddObjectLink(TStreamableObject* Object);
    TViewFormatObjectLink* InsertObjectLink(int32_t AtIndex, TStreamableObject* Object);
    // The format at a child index: the child itself or the format a link stands for.
    TCustomItemViewFormat* GetChildFormat(int32_t AtIndex) const;

    // The stored links of the tree: written, and read back into the items that still exist.
    void StoreLinks(TObjectStream& S, TDisplayDevice Mode, bool CheckMode, bool CheckControl);
    void StoreLinksSorted(TObjectStream& S, TDisplayDevice Mode, bool CheckMode, bool CheckControl);

    void ForEachVisible(int32_t Level, bool SkipSelf, const TForEachVisibleRoutine& Callback, void* Data);
    void RefreshVisible(TDisplayDevice Mode);
    virtual TCustomJwDBRecord* GetEditRecord();
    // The format tree's rows are edited with the format's edit record.
    TObject* GetItemRecord() override;

    // ---- virtual operations of the format tree
    virtual void SetMode(TDisplayDevice Value);
    virtual void ModeChanged() {}
    virtual int32_t GetLevelOffset() { return 0; }
    virtual void SetVisibleInActualMode(bool Visible) {}
    virtual std::string GetPathName();
    virtual void PropagateChange();
    virtual void CollectLinks(TViewFormatObjectLink* ParentLink, bool CheckMode, bool CheckControl);
    virtual bool IsVisibleInMode(TDisplayDevice Mode);
    virtual bool IsVisibleInFormatControl(TDisplayDevice Mode);

    std::string GetProdSymbol() override { return GetCaption(); }
    void Clear() override;
    void GetCopy(TStreamableObject*& Target) const override;

protected:
    void CopyFormatTo(TCustomItemViewFormat& Target) const;

    TVisibilityInFormatControl FVisibilityInFormatControl = ivEverywhere;
    TAppLevelVisibility FVisibilityAppLevel = alDefault;
    TDisplayDevice FMode = 1;
};

class TViewFormatObjectLink : public TTreeItemObjectLink {
public:
    explicit TViewFormatObjectLink(TStreamableObject* Linked) : TTreeItemObjectLink(Linked) {}

    bool Owned = false;  // freed with the format it hangs under
    int32_t Value = 0;

    TCustomItemViewFormat* GetLinkedFormat() const;
    class TCustomItemViewVisibilityFormat* GetLinkedVisibilityFormat() const;
    std::string GetPath() const;
    uint32_t GetId();

    uint32_t GetSymbolHash() override { return GetId(); }
    std::string GetProdSymbol() override { return GetPath(); }
    // The id, then the linked format's data.
    void Store(TObjectStream& S) override;
    // The stored id (ignored), then the linked format reads its data in place.
    void LoadFields(TObjectStream& S) override;

private:
    uint32_t FId = 0;
};

class TCustomLabelViewFormat : public TCustomItemViewFormat {
public:
    using TCustomItemViewFormat::TCustomItemViewFormat;
    TCustomJwDBRecord* GetEditRecord() override;
};

class TLabelViewFormat : public TCustomLabelViewFormat {
public:
    using TCustomLabelViewFormat::TCustomLabelViewFormat;
};

class TCustomItemViewVisibilityFormat : public TCustomItemViewFormat {
public:
    static int32_t GetRegistrationCode() { return 160; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    TCustomItemViewVisibilityFormat(TComponent* AOwner, int32_t AIndex, int32_t ACaptionId, int32_t AHintId);
    explicit TCustomItemViewVisibilityFormat(TObjectStream& S);

    TVisibility GetVisibility() const { return FVisibility; }
    void SetVisibility(TVisibility Value);

    bool GetIVAll() const;
    bool GetIVNo() const;
    bool GetIVScreen() const { return GetIVDevice(iv_Screen); }
    bool GetIVPrinter() const { return GetIVDevice(iv_Printer); }
    bool GetIVFile() const { return GetIVDevice(iv_File); }
    bool GetIVExcel() const { return GetIVDevice(iv_Excel); }
    void SetIVAll(bool Value);
    void SetIVNo(bool Value);
    void SetIVScreen(bool Value) { SetIVDevice(iv_Screen, Value); }
    void SetIVPrinter(bool Value) { SetIVDevice(iv_Printer, Value); }
    void SetIVFile(bool Value) { SetIVDevice(iv_File, Value); }
    void SetIVExcel(bool Value) { SetIVDevice(iv_Excel, Value); }
    bool GetIVReadOnly() const { return (FVisibilityInFormatControl & ivBit(iv_ReadOnly)) != 0; }
    // The handler's record, else the label record (no check boxes) or the visibility record.
    TCustomJwDBRecord* GetEditRecord() override;

    void SetVisibleInActualMode(bool Visible) override;
    bool IsVisibleInMode(TDisplayDevice Mode) override;
    // Six boolean values keyed by the visibility record's field names, then a zero byte.
    void Store(TObjectStream& S) override;
    void LoadFields(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

private:
    bool GetIVDevice(int Device) const;
    void SetIVDevice(int Device, bool Value);

    TVisibility FVisibility = ivEverywhere;
};

class TCustomLookUpItemViewVisibilityFormat : public TCustomItemViewVisibilityFormat {
public:
    using TCustomItemViewVisibilityFormat::TCustomItemViewVisibilityFormat;

    TCustomLookUpItem* LookUpItem = nullptr;  // not owned

    std::string GetCaption() override;
    std::string GetHint() override;
};

class TCustomObjectViewVisibilityFormat : public TCustomItemViewVisibilityFormat {
public:
    using TCustomItemViewVisibilityFormat::TCustomItemViewVisibilityFormat;

    // By owner component: a field's or a record's caption and hint, else the string ids.
    std::string GetCaption() override;
    std::string GetHint() override;
};

class TCustomObjectValueViewFormat : public TCustomItemViewFormat {
public:
    static int32_t GetRegistrationCode() { return 161; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }

    using TCustomItemViewFormat::TCustomItemViewFormat;

    TObject* FormattedObject = nullptr;  // a field or a control; not owned

    // The object whose value the formatted field carries (none in the base).
    virtual TObject* GetValueObject() const { return nullptr; }

    std::string GetCaption() override;
    std::string GetHint() override;
    void Store(TObjectStream& S) override;
    void LoadFields(TObjectStream& S) override;
};

// Per display mode 2 .. 5 a list of fields (not owning them), made when first set.
class TVisibleItemsCollections {
public:
    TVisibleItemsCollections() = default;
    ~TVisibleItemsCollections() { Clear(); }
    TVisibleItemsCollections(const TVisibleItemsCollections&) = delete;
    TVisibleItemsCollections& operator=(const TVisibleItemsCollections&) = delete;

    // Nothing for a mode outside 2 .. 5.
    TObjectCollection* GetList(TDisplayDevice Mode) const;
    void SetList(TDisplayDevice Mode, std::unique_ptr<TObjectCollection> List);
    void Clear();

private:
    std::array<std::unique_ptr<TObjectCollection>, 4> FLists;
};

// On when no printer is installed; printing is then refused before any form opens.
extern bool NoPrinter;

void InitViewFormatUnit();
