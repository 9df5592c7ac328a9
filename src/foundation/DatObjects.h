#pragma once
// Bases of the objects that carry data (input side) and results: 64 state flags, an owner, a
// guard against recursive calls, and the out-of-date protocol by which data objects notice that
// the catalogs changed since they were last brought up to date.
//
// The reserved hooks of these classes share their names with reserved hooks of the line item;
// they carry the prefixes Dat and Res here so that they stay separate operations.
#include <cstdint>
#include <string>

#include "foundation/LinesItem.h"

// Counts the user's reorderings of catalog items; data objects compare their stamps with it.
extern uint32_t CatalogChangeCounter;

class TDatOrResObject : public TLinesItem {
public:
    static constexpr int kRecursionLockBit = 38;

    TDatOrResObject() = default;
    explicit TDatOrResObject(TObjectStream& S) : TLinesItem(S) {}
    TDatOrResObject(TObjectStream& S, TLoad16 t) : TLinesItem(S, t) {}
    TDatOrResObject(TObjectStream& S, TLoadVersioned t) : TLinesItem(S, t) {}
    // The versioned load of an object that belongs to Owner: the owner is known while it reads.
    TDatOrResObject(TObject* AOwner, TObjectStream& S, TLoadVersioned t) : TLinesItem(S, t) { Owner = AOwner; }
    explicit TDatOrResObject(TObjectXMLStream& S) : TLinesItem(S) {}

    uint64_t Flags = 0;
    TObject* Owner = nullptr;  // not owned

    TObject* GetOwnerObject() override { return Owner; }
    void Changed() override;
    void Clear() override;

    virtual int32_t DatReservedNumber1() { return 0; }
    virtual int32_t DatReservedNumber2() { return DatReservedNumber1(); }
    virtual bool DatReservedFlag1() { return false; }
    virtual bool NeedsUpdate() { return false; }
    virtual void MarkOutdated(bool Outdated) {}
    virtual void UpdateIfNeeded();
    virtual std::string GetRoomDisplaySymbol() { return {}; }
    virtual std::string GetRoomUnderDisplaySymbol() { return {}; }
    virtual int32_t GetMaxValue() { return 0; }
    virtual int32_t GetMinValue() { return 0; }
    virtual int32_t DatReservedNumber3() { return 0; }
    virtual void DatReservedSet1(int32_t) {}
    virtual std::string GetValueText(int32_t Index) { return {}; }
    virtual bool Calculate() { return true; }
    virtual void SetOwner(TObject* AOwner) { Owner = AOwner; }
    virtual std::string GetValueText2(int32_t Index) { return GetValueText(Index); }
    virtual std::string GetValueText3(int32_t Index) { return GetValueText(Index); }
    // "Вид в разрезе: " and the value text.
    virtual std::string GetSectionViewText(int32_t Index);

    bool IsRecursionLocked() const { return (Flags >> kRecursionLockBit) & 1; }
    // Raises when already locked; answers the flags as they were.
    uint64_t LockRecursion();
    void UnlockRecursion() { Flags &= ~(uint64_t{1} << kRecursionLockBit); }
};

class TDatObject : public TDatOrResObject {
public:
    using TDatOrResObject::TDatOrResObject;

    // The counter's value when the object was last brought up to date; 0: out of date.
    uint32_t Stamp = 0;

    bool IsEmpty() const override;
    void GetCopy(TStreamableObject*& Target) const override;
    void Reset149() override { Calculate(); }
    void Update() override;
    bool NeedsUpdate() override { return Stamp < CatalogChangeCounter; }
    void MarkOutdated(bool Outdated) override;

    virtual bool DatReservedFlag2() { return DatReservedFlag1(); }
    virtual void SetMoveScaleIdStr(const std::string&) {}
    virtual std::string GetMoveScaleIdStr() const { return {}; }
    virtual int32_t GetMoveScaleOptions() const { return 0; }
    virtual void SetMoveScaleOptions(int32_t) {}
    virtual std::string GetD_Remarks() { return {}; }
    virtual void SetD_Remarks(const std::string&) {}
    virtual std::string DatReservedText1() { return {}; }
    virtual void DatReservedSet2(int32_t) {}
    virtual bool DatReservedFlag3() { return true; }
    virtual void DatReservedStep1() {}
    virtual void DatReservedStep2() {}
    virtual void DatReservedStep3() {}
    virtual void DatReservedStep4(int32_t, int32_t) {}
    virtual void DatReservedStep5() {}
    virtual void DatReservedStep6(int32_t, int32_t) {}
    virtual void DatReservedStep7() {}
    virtual void ClearFlag27() { Flags &= ~(uint64_t{1} << 27); }
    // The object that draws this one's picture (a catalog item: its block item); nil when none.
    virtual TDatObject* GetBlockItem() { return nullptr; }

    // On: never out of date; off: out of date.
    void PinUpToDate(bool On) { Stamp = On ? 0xFFFFFFFEu : 0; }
};

class TResObject : public TDatOrResObject {
public:
    using TDatOrResObject::TDatOrResObject;

    // Set by every constructor: a result always counts as needing an update.
    uint8_t IsResult = 1;

    bool NeedsUpdate() override { return IsResult != 0; }
    virtual int32_t ResReservedNumber4() { return 0; }
    virtual void ResReservedSet3(int32_t) {}
};
