#pragma once
// The fitting kinds whose size rows own presets of their own kind: flow limiters (with the
// temperature-dependent variant), differential-pressure controllers (with the variant that has
// a presettable valve in the same body) and one-pipe radiator valves; their current and older
// records.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/DztKinds.h"
#include "catalogs/DztRows.h"

// ---------------------------------------------------------------------------------------------
// Flow limiters

class TRQPresetItem : public TDztDNOrPresetItem0 {
public:
    TRQPresetItem() = default;
    explicit TRQPresetItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    // Never offered without a Kv.
    bool IsSelectable() override;

    double Kv = EmptyReal;  // m3/h at 1 bar
};

class TRQTPresetItem : public TRQPresetItem {
public:
    TRQTPresetItem() = default;
    explicit TRQTPresetItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    double Tmin = EmptyReal;  // deg C
    double TNastmin = EmptyReal;
    double Tmax = EmptyReal;
    double TNastmax = EmptyReal;
};

class TRQDnItem : public TDztDNPresetItem0 {
public:
    TRQDnItem() = default;
    explicit TRQDnItem(TObjectStream& S) : TRQDnItem(S, &DztMakePreset<TRQPresetItem>) {}
    void Store(TObjectStream& S) override;
    void Store16(TObjectStream& S) override;
    // The older record, the row reset first.
    void Load16(TObjectStream& S);
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    virtual TDztPresetMaker GetPresetClass() const { return &DztMakePreset<TRQPresetItem>; }
    // The presets are read back as temperature presets.
    virtual bool HasTemperaturePresets() const { return false; }
    TRQPresetItem* GetRQPreset(int32_t Index) const;
    void InsertRQPreset(int32_t Index, TRQPresetItem* Preset) { PutPreset(Index, Preset); }

    // The stored limits, else those the presets give.
    double GetQmax() const override;
    double GetQmin() const override;
    // The stored loss, else the last preset's, else 60 kPa for a thermostatic valve with a
    // flow regulator and 400 kPa for any other limiter with presets.
    double GetdPmax() const override;

    // Two presets may define a range instead: the first setting with its flow negated and
    // its Kv, the last setting with its flow and the step in its Kv. The range becomes
    // evenly spaced presets of the same loss; a row that defines no range (no step, a step
    // beyond the range, no Kv) or one of more than 1000 presets keeps what it holds.
    void ExpandPresetRange();
    // The older form keeps the insert count in the price field.
    void DecodeInsertCount16();

    int32_t NInserts = EmptyInt;
    bool NeedAllInserts = false;

protected:
    TRQDnItem(TObjectStream& S, TDztPresetMaker Make);
    // Expands a stored range and states the flow range the presets give.
    void FinishReading();
};

class TRQTDnItem : public TRQDnItem {
public:
    TRQTDnItem() = default;
    explicit TRQTDnItem(TObjectStream& S) : TRQDnItem(S, &DztMakePreset<TRQTPresetItem>) {}
    void GetCopy(TStreamableObject*& Target) const override;
    TDztPresetMaker GetPresetClass() const override { return &DztMakePreset<TRQTPresetItem>; }
    bool HasTemperaturePresets() const override { return true; }
};

// The pressure classes of flow-limiter series the older records leave out: every size of a
// limiter whose product symbol is in a list gets its class. The catalog data fill the lists.
struct TDztRQPressureClass {
    double kPa;
    std::vector<std::string> Symbols;
};
std::array<TDztRQPressureClass, 3>& DztRQPressureClasses();

class TCatDztRQItem : public TCatDztDnItemsItem {
public:
    TCatDztRQItem();
    explicit TCatDztRQItem(TObjectStream& S) : TCatDztRQItem(S, GetRowClassOf()) {}
    TCatDztRQItem(TObjectStream& S, TLoad16 t) : TCatDztRQItem(S, t, GetRowClassOf()) {}
    static int32_t GetRegistrationCode() { return 313; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    TDztRowMaker GetRowClass() const override { return GetRowClassOf(); }
    static TDztRowMaker GetRowClassOf() { return &DztMakeRow<TRQDnItem>; }
    TRQDnItem* GetRQRow(int32_t Index) const;
    // Every size gets the pressure class of the product symbol, or none.
    void DoSetDpmaxfor16Bit();

protected:
    TCatDztRQItem(TObjectStream& S, TDztRowMaker Make);
    TCatDztRQItem(TObjectStream& S, TLoad16 t, TDztRowMaker Make);
};

class TCatDztRQTItem : public TCatDztRQItem {
public:
    TCatDztRQTItem() = default;
    explicit TCatDztRQTItem(TObjectStream& S) : TCatDztRQItem(S, GetRowClassOf()) {}
    TCatDztRQTItem(TObjectStream& S, TLoad16 t) : TCatDztRQItem(S, t, GetRowClassOf()) {}
    static int32_t GetRegistrationCode() { return 407; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void GetCopy(TStreamableObject*& Target) const override;

    TDztRowMaker GetRowClass() const override { return GetRowClassOf(); }
    static TDztRowMaker GetRowClassOf() { return &DztMakeRow<TRQTDnItem>; }
};

// ---------------------------------------------------------------------------------------------
// Differential-pressure controllers

class TdPContrPresetItem : public TDztDNItem0 {
public:
    TdPContrPresetItem() = default;
    explicit TdPContrPresetItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    bool IsSelectable() override;

    double dPst = EmptyReal;  // kPa
    double A[5] = {EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal};
};

class TdPContrDnItem : public TDztDNPresetItem0 {
public:
    TdPContrDnItem() = default;
    explicit TdPContrDnItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    // The older record: the size part, the setting count and the settings.
    void Store16(TObjectStream& S) override;
    void Load16(TObjectStream& S);
    // The size part alone, the row reset first; the short form has a 15-byte catalog symbol.
    void Load16Row(TObjectStream& S);
    void Load16Short(TObjectStream& S);
    void StoreDnPart16(TObjectStream& S);
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    bool HasData() const override;

    TdPContrPresetItem* GetdPContrSetting(int32_t Index) const;
    void InsertSetting(int32_t Index, TdPContrPresetItem* Setting) { PutPreset(Index, Setting); }
    // The Kv the controller throttles to at the flow.
    double GetControlKv(double Q) const;
    double GetKvmax() override { return Kvmax; }
    double GetKvmin() override { return Kvmin; }

    double Kvmin = EmptyReal;
    // A negative value is a fixed loss of its size in kPa.
    double KvOpt = EmptyReal;
    double Kvmax = EmptyReal;
    double A[10] = {EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal,
                    EmptyReal, EmptyReal, EmptyReal, EmptyReal, EmptyReal};

private:
    void ReadDnPart16(TObjectStream& S, int32_t SymbolBytes);
};

class TdPContrRKvDNItem : public TdPContrDnItem {
public:
    TdPContrRKvDNItem();
    explicit TdPContrRKvDNItem(TObjectStream& S);
    ~TdPContrRKvDNItem() override;
    void Store(TObjectStream& S) override;
    // Only the size part.
    void Store16(TObjectStream& S) override { StoreDnPart16(S); }
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    void Pack() override;

    int32_t GetKvPresetCount() const;
    TKvPresetItem* GetKvPreset(int32_t Index) const;
    void InsertKvPreset(int32_t Index, TKvPresetItem* Preset);
    void DeleteKvPreset(int32_t Index);
    // The Kv presets become copies of the given row's presets.
    void CopyKvPresetsFrom(const TDztDNPresetItem0& Row);

private:
    std::unique_ptr<TObjectCollection> FKvPresets;
};

class TCustomCatDZTdPContrItem : public TCatDztDnItemsItem {
public:
    void GetCopy(TStreamableObject*& Target) const override;

    TdPContrDnItem* GetdPContrRow(int32_t Index) const;
    double GetdPFullOpen(uint8_t Dn, uint8_t B, double Q) override;
    double GetdPMostClosed(uint8_t Dn, uint8_t Mode, double Q, uint8_t B, int32_t Reserved) override;
    double GetdPRealised(uint8_t Dn, uint8_t Mode, double Required, double Q, uint8_t B) override;

    // Some row states a fixed loss; found when the item is read.
    bool HasFixedDropRows = false;

protected:
    TCustomCatDZTdPContrItem();
    TCustomCatDZTdPContrItem(TObjectStream& S, TDztRowMaker Make);
    TCustomCatDZTdPContrItem(TObjectStream& S, TLoad16 t);
    void FindFixedDropRows();
    // The common part of the older record with the marker "^" before the set symbol.
    void StoreMarked16(TObjectStream& S);
    // True when the common part just read carried the marker; the marker is removed.
    bool TakeMarker16();
    // The settings every row shares in the earlier older layout.
    static void ReadCommonSettings16(TObjectStream& S, TObjectCollection& Settings);
    static void WriteCommonSettings16(TObjectStream& S, const TDztDNPresetItem0* Row);
    static void CopySettingsTo(const TObjectCollection& Settings, TdPContrDnItem& Row);
};

class TCatDZTdPContrItem : public TCustomCatDZTdPContrItem {
public:
    TCatDZTdPContrItem() = default;
    explicit TCatDZTdPContrItem(TObjectStream& S) : TCustomCatDZTdPContrItem(S, GetRowClassOf()) {}
    TCatDZTdPContrItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 314; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    TDztRowMaker GetRowClass() const override { return GetRowClassOf(); }
    static TDztRowMaker GetRowClassOf() { return &DztMakeRow<TdPContrDnItem>; }
};

class TCatDztdPContrRKvItem : public TCustomCatDZTdPContrItem {
public:
    TCatDztdPContrRKvItem() = default;
    explicit TCatDztdPContrRKvItem(TObjectStream& S) : TCustomCatDZTdPContrItem(S, GetRowClassOf()) {}
    TCatDztdPContrRKvItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 315; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    TDztRowMaker GetRowClass() const override { return GetRowClassOf(); }
    static TDztRowMaker GetRowClassOf() { return &DztMakeRow<TdPContrRKvDNItem>; }
    TdPContrRKvDNItem* GetdPContrRKvRow(int32_t Index) const;
};

// ---------------------------------------------------------------------------------------------
// One-pipe radiator valves

class T1PipePresetDztItem : public TDztDNOrPresetItem0 {
public:
    T1PipePresetDztItem() = default;
    explicit T1PipePresetDztItem(TObjectStream& S);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    // Never offered without a bypass Kv.
    bool IsSelectable() override;

    double Beta = EmptyReal;  // share of the loop flow through the radiator
    double Kvb = EmptyReal;   // bypass
    double Kvr = EmptyReal;   // radiator path
};

class T1PipePresetDztDNItem : public TDztDNPresetItem0 {
public:
    T1PipePresetDztDNItem() = default;
    explicit T1PipePresetDztDNItem(TObjectStream& S) : TDztDNPresetItem0(S, &DztMakePreset<T1PipePresetDztItem>) {}
    void Store16(TObjectStream& S) override;
    // The older record, the row reset first.
    void Load16(TObjectStream& S);
    void GetCopy(TStreamableObject*& Target) const override;

    T1PipePresetDztItem* GetPresetItem(int32_t Index) const;
    void InsertOnePipePreset(int32_t Index, T1PipePresetDztItem* Preset) { PutPreset(Index, Preset); }
};

class TCatDzt1PipeKvItem : public TCatDztDnItemsItem {
public:
    TCatDzt1PipeKvItem();
    explicit TCatDzt1PipeKvItem(TObjectStream& S) : TCatDztDnItemsItem(S, GetRowClassOf()) {}
    TCatDzt1PipeKvItem(TObjectStream& S, TLoad16 t);
    static int32_t GetRegistrationCode() { return 357; }
    // The older catalog's one-pipe presettable valve.
    static int32_t GetOldRegistrationCode() { return 330; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store16(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;

    TDztRowMaker GetRowClass() const override { return GetRowClassOf(); }
    static TDztRowMaker GetRowClassOf() { return &DztMakeRow<T1PipePresetDztDNItem>; }
    T1PipePresetDztDNItem* GetOnePipeRow(int32_t Index) const;
    // At the position, or appended at or past the end; the item owns the row.
    void InsertOnePipeRow(int32_t Index, T1PipePresetDztDNItem* Row);
};
