#pragma once
// Pump modules: a ready-made heating-circuit assembly with its two connections and Kv values, an
// optional mixing valve of the fittings catalog, and the pumps that may be fitted to it, each
// with the module's own catalog number for that variant.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/CatDnConnData.h"
#include "catalogs/CatPumps.h"
#include "controls/EditTypes.h"

class TControl;
class TSymbolAndDztCatItem;

// A pump of the pump catalog by symbol, and the catalog number of the module with that pump.
class TModulePumpSymbol : public TPumpSymbolAndCatItem {
public:
    TModulePumpSymbol() = default;
    explicit TModulePumpSymbol(TObjectStream& S);
    // The older form keeps the symbol text whole.
    TModulePumpSymbol(TObjectStream& S, TLoad16 t);
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;

    // The pump of that symbol in the pump catalog; none when it has none.
    TCatPumpItem* PumpItem();

    std::string ModulePumpCatSymbol;
};

class TCatPumpModuleItem : public TCatDnConnDataItemCommon {
public:
    TCatPumpModuleItem();
    explicit TCatPumpModuleItem(TObjectStream& S);
    ~TCatPumpModuleItem() override;
    static int32_t GetRegistrationCode() { return 864; }
    int32_t RegistrationCode() const override { return GetRegistrationCode(); }
    void Store(TObjectStream& S) override;
    void GetCopy(TStreamableObject*& Target) const override;
    bool IsEmpty() const override;
    void Pack() override;

    std::string GetMixingValveSymbol() const;
    void SetMixingValveSymbol(const std::string& Value);
    std::string GetMixingValveDisplaySymbol() const;

    // --- the module's pumps, in the order they were inserted
    int32_t GetPumpCount() const { return static_cast<int32_t>(FPumps.size()); }
    TModulePumpSymbol* GetPump(int32_t Index) const;
    // A new empty reference at Index (appended at or past the end).
    TModulePumpSymbol* InsertPump(int32_t Index);
    void DeletePump(int32_t Index);

    // The pump item of the first module pump whose symbol is the text, case ignored.
    TCatPumpItem* FindPump(const std::string& Text) const;
    // The automatic-choice text, or a text FindPump finds.
    bool IsValidPump(const std::string& Text) const;
    // The first module pump that resolves to that pump.
    TModulePumpSymbol* ContainsPump(const TCatPumpItem* Pump) const;
    // Fills the pump catalog's list of pumps with the symbols of the module's pumps that are not
    // blank (those the catalog holds) and pulls it down at X, Y as wide as the control; the
    // choice goes to OnSetText.
    void ShowPumpPullDown(TControl* Control, int X, int Y, const std::string& Text,
                          const TSetTextEvent& OnSetText) const;
    // A given text names the pump; an empty one takes the best ranked pump for the design flow Qd
    // (m3/h) and head Hd (m); failing both, the first module pump the pump catalog knows.
    TCatPumpItem* SelectPump(const std::string& Text, double Qd, double Hd) const;

    double KvBoiler = EmptyReal;        // m3/h
    double KvInstallation = EmptyReal;  // m3/h

private:
    std::unique_ptr<TSymbolAndDztCatItem> FMixingValve;
    std::vector<std::unique_ptr<TModulePumpSymbol>> FPumps;
};

// The module kinds an item's basic type names, with their captions; the heating kinds are every
// kind but the two that mix by pump.
struct TPumpModuleKind {
    int32_t Id;
    const char* Caption;
    bool Heating;
};
const std::vector<TPumpModuleKind>& PumpModuleKinds();
class TCustomCat;
// After loading: each heating kind that no item of the catalog names by its caption in upper
// case gets a hidden predefined item of that symbol, type and caption.
void AddPumpModuleKindItems(TCustomCat& Catalog);

// The item class registered and the catalog file's signatures ("TDQCDPMO1.61", the older
// "TDQCDPMO1.60") made; the shut-down frees them.
void InitCatPumpModulesUnit();
void DoneCatPumpModulesUnit();
class TFileVerInfo;
TFileVerInfo* PumpModulesFileVerInfo();
