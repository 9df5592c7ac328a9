#pragma once
// The rows of fitting catalog items: a size (DN) or a preset of a fitting, owned by the item's
// collections and stored inside its record with no registration code of their own. The base
// row, the DN and preset rows, the Kv preset, the Kv and polynomial-Kv DN rows and the DN row
// that owns presets (the only one with an older record form); and the preset symbol coding.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/LinesItem.h"

class TCatDztOrFittItem0;
class TObjectCollection;

// Row flag bits.
enum : uint16_t { rfNeedOrder = 0x1, rfRemoved = 0x2, rfNotRecommend = 0x4, rfStoredMask = 0x7 };

class TDztDNOrPresetOrTcyrItem0 : public TLinesItem {
public:
    TDztDNOrPresetOrTcyrItem0() = default;
    explicit TDztDNOrPresetOrTcyrItem0(TObjectStream& S);
    // The older form holds nothing of a plain row: it starts empty.
    TDztDNOrPresetOrTcyrItem0(TObjectStream&, TLoad16) {}
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    virtual bool IsSelectable();
    virtual bool HasData() const { return !IsEmpty(); }
    // A numeric symbol fits when it is at most the module's largest Xp (plus 1e-5).
    bool FitsXpTvcyrMax();

    std::string GetSymbol() const { return FSymbol; }
    // Trimmed; "2,5" is kept as "2.5" when that reads as a number.
    void SetSymbol(const std::string& Value) override;
    // The symbol exactly as an older record gives it.
    void SetStoredSymbol(const std::string& Value) { FSymbol = Value; }
    std::string GetProdSymbol() override { return FSymbol; }
    std::string GetCatSymbol() override { return FCatSymbol; }
    void SetCatSymbol(const std::string& Value) override;
    double GetItemPrice() override { return FItemPrice; }
    void SetItemPrice(double Value) override { FItemPrice = Value; }
    uint16_t GetRowFlags() const { return FFlags; }
    void SetRowFlags(uint16_t Value) { FFlags = Value; }
    bool GetNeedOrder() override { return (FFlags & rfNeedOrder) != 0; }
    void SetNeedOrder(bool On) override { SetRowFlag(rfNeedOrder, On); }
    bool GetRemoved() override { return (FFlags & rfRemoved) != 0; }
    void SetRemoved(bool On) { SetRowFlag(rfRemoved, On); }
    bool GetNotRecommend() const { return (FFlags & rfNotRecommend) != 0; }
    void SetNotRecommend(bool On) { SetRowFlag(rfNotRecommend, On); }

    // The fitting that holds the row; set by it, never streamed or copied.
    TCatDztOrFittItem0* Owner = nullptr;

protected:
    void SetRowFlag(uint16_t Mask, bool On) { FFlags = On ? FFlags | Mask : FFlags & ~Mask; }
    // The stored fields reset to empty.
    void ResetRow();

    std::string FSymbol;
    std::string FCatSymbol;
    double FItemPrice = EmptyReal;
    uint16_t FFlags = 0;
};

class TDztDNOrPresetItem0 : public TDztDNOrPresetOrTcyrItem0 {
public:
    TDztDNOrPresetItem0() = default;
    explicit TDztDNOrPresetItem0(TObjectStream& S);
    TDztDNOrPresetItem0(TObjectStream& S, TLoad16 t) : TDztDNOrPresetOrTcyrItem0(S, t) {}
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    double D_dPmin = EmptyReal;  // Pa
    double D_dPmax = EmptyReal;
    double D_Qmin = EmptyReal;  // m3/h
    double D_Qmax = EmptyReal;

    virtual double GetQmax() const { return D_Qmax; }
    virtual double GetQmin() const { return D_Qmin; }
    virtual double GetC_Qmin() const { return GetQmin(); }
    virtual double GetC_Qmax() const { return GetQmax(); }
    virtual double GetdPmax() const { return D_dPmax; }
    virtual double GetdPmin() const { return D_dPmin; }
    double GetNumSymbol() const;
};

class TKvPresetItem : public TDztDNOrPresetItem0 {
public:
    TKvPresetItem() = default;
    explicit TKvPresetItem(TObjectStream& S);
    TKvPresetItem(TObjectStream& S, TLoad16 t) : TDztDNOrPresetItem0(S, t) {}
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    double Kv = EmptyReal;  // m3/h at 1 bar
};

class TDztDNItem0 : public TDztDNOrPresetItem0 {
public:
    TDztDNItem0() = default;
    explicit TDztDNItem0(TObjectStream& S);
    TDztDNItem0(TObjectStream& S, TLoad16 t) : TDztDNOrPresetItem0(S, t) {}
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    // The owner's size text of connection 1 at the row's DN; empty outside its owner's table.
    std::string GetSize() override;

    int32_t ConnCode1 = EmptyInt;
    int32_t ConnCode2 = EmptyInt;
    double Pmin = EmptyReal;
    double Pmax = EmptyReal;
    double Weight = EmptyReal;
    double Capacity = EmptyReal;  // m3

    double GetCapacityL() const;
    void SetCapacityL(double Litres);
    virtual double GetKvmax() { return EmptyReal; }
    virtual double GetKvmin() { return EmptyReal; }
    virtual double GetKv() { return GetKvmax(); }
};

class TDztKvDNItem : public TDztDNItem0 {
public:
    TDztKvDNItem() = default;
    explicit TDztKvDNItem(TObjectStream& S);
    TDztKvDNItem(TObjectStream& S, TLoad16 t) : TDztDNItem0(S, t) {}
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    // A row without a Kv holds no data.
    bool HasData() const override;

    double Kv = EmptyReal;
    double GetKvmax() override { return Kv; }
    double GetKvmin() override { return Kv; }
};

class TDztKvFQDNItem : public TDztDNItem0 {
public:
    TDztKvFQDNItem() = default;
    explicit TDztKvFQDNItem(TObjectStream& S);
    TDztKvFQDNItem(TObjectStream& S, TLoad16 t) : TDztDNItem0(S, t) {}
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    double A[7] = {EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal};
    // The polynomial at q, q limited to Qmax; empty coefficients are skipped.
    double KvAtFlow(double Q) const;
};

// The presets of a row kind: a new empty preset, or one read from its current record.
using TDztPresetMaker = TDztDNOrPresetItem0* (*)(TObjectStream* S);

template <class T>
TDztDNOrPresetItem0* DztMakePreset(TObjectStream* S)
{
    return S ? new T(*S) : new T;
}

// Selects the loading constructor that reads a row's plain DN part and leaves its presets to
// the kind, whose own fields come between.
struct TDztDNPartOnly {};

class TDztDNPresetItem0 : public TDztDNItem0 {
public:
    TDztDNPresetItem0();
    explicit TDztDNPresetItem0(TObjectStream& S) : TDztDNPresetItem0(S, &DztMakePreset<TKvPresetItem>) {}
    TDztDNPresetItem0(TObjectStream& S, TDztPresetMaker Make);
    TDztDNPresetItem0(TObjectStream& S, TDztDNPartOnly);
    TDztDNPresetItem0(TObjectStream& S, TLoad16 t);
    ~TDztDNPresetItem0() override;
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    // Empty presets are dropped.
    void Pack() override;

    int32_t GetPresetCount() const;
    // The preset of a row whose presets are Kv presets.
    TKvPresetItem* GetPreset(int32_t Index) const;
    // The preset of any row kind.
    TDztDNOrPresetItem0* GetPresetRow(int32_t Index) const;
    // Inserts at the index (appends at or past the end); the row owns the preset.
    void PutPreset(int32_t Index, TDztDNOrPresetItem0* Preset);
    void DeletePreset(int32_t Index);
    void FreePresets();
    int32_t IndexOfPreset(const TDztDNOrPresetItem0* Preset) const;

protected:
    // The preset count and the presets' current records.
    void LoadPresets(TObjectStream& S, TDztPresetMaker Make);
    void StorePresets(TObjectStream& S);
    // Every stored field of the row empty and no presets: an older record starts so.
    void ResetDnRow();

    std::unique_ptr<TObjectCollection> FPresets;
};

class TDztDNPresetItem : public TDztDNPresetItem0 {
public:
    TDztDNPresetItem() = default;
    explicit TDztDNPresetItem(TObjectStream& S) : TDztDNPresetItem0(S) {}
    TDztDNPresetItem(TObjectStream& S, TLoad16 t);
    void GetCopy(TStreamableObject*& Target) const override;
    void Store16(TObjectStream& S) override;
    // The older record, the row reset first; the short form has a 15-byte catalog symbol.
    void Load16(TObjectStream& S);
    void Load16Short(TObjectStream& S);

    double GetKvmax() override;
    double GetKvmin() override;

private:
    void ReadOlder(TObjectStream& S, int32_t SymbolBytes);
};

// The count a stored header may ask for: no more records than the bytes left can hold.
int32_t DztRowBoundedCount(TObjectStream& S, int64_t Count, int64_t RecordBytes);
// A zero-terminated text in a field of fixed width of the older records.
std::string DztRowReadFixedText(TObjectStream& S, int32_t Bytes);
void DztRowWriteFixedText(TObjectStream& S, const std::string& Text, int32_t Bytes);

// A numeric preset symbol is its value; any other symbol packs its characters (code - 32,
// limited to 0..99) base 100, lowest first, as a negative number; blank gives the empty real.
void TextToPresetNumber(const std::string& Text, double& Number);
// The symbol back, trimmed and padded (or cut) to the width; the empty real gives blanks.
std::string PresetNumberToText(int32_t Width, double Number);
