#pragma once
// Fittings, radiator valve sets and manifolds read back from the results file: their room, Kv
// and pressure drop, the data object of their entry in the pipe's fitting list, their line of the
// fittings table and what they add to the bill of materials (manifolds split into catalog
// modules).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/ArmAkces.h"
#include "model/Armakce2.h"

class TDzialka;
class TMaterialy;
class TWyniki;

// The result fields the fitting variants share.
struct TWFittingResult {
    int32_t DiameterIndex = 0x8000;
    int32_t Count = 1;
    uint8_t PipeTypeIndex = 0;
};

// Reads the room (a text before version index 3, else a number shown as a symbol), Kv and dP.
void LoadFittingResults(TObjectStream16& s, TArmObject& fitting);
// Finds the fitting's entry (by object number) in the pipe's fitting list: the fitting takes its
// data object, diameter index, (withCount) count and the pipe's type. False when there is none;
// the fitting keeps no data object then.
bool LinkFittingInfo(TArmObject& fitting, TWFittingResult& result, TDzialka& pipe, bool withCount);

class TWArmObject : public TArmObject {
public:
    static constexpr uint16_t ClassCode = 10803;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    // The pipe's fitting list entry; a fitting on a mixing system waits for FinishOnMixingSystem.
    void ResolveLinks() override;
    bool IsEditable() const override;
    // The line of the fittings table.
    std::string GetLine();
    // The fitting with its count; nothing without a data object.
    void AddToMaterials(TMaterialy& materials);
    // A fitting of a mixing system finds its pipe through the system.
    void FinishOnMixingSystem();

    TWFittingResult Result;
    uint8_t InFlatStation = 0;
};

class TWArmObjectRzut : public TArmObjectRzut {
public:
    static constexpr uint16_t ClassCode = 10824;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
};

class TWZawZespObject : public TZawZespObject {
public:
    static constexpr uint16_t ClassCode = 10813;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void ResolveLinks() override;
    std::string GetLine();
    void AddToMaterials(TMaterialy& materials);

    TWFittingResult Result;
    bool LinksResolved = false;
};

class TWZawZespDolObject : public TWZawZespObject {
public:
    static constexpr uint16_t ClassCode = 10816;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
};

// The manifold families that are assembled from catalog modules: the article prefix of the
// family's catalog symbols and the module article of each size (2, 3 and 4 outlet pairs; empty
// where the family has none). A family whose modules depend on the manifold's size lists them by
// exact catalog symbol instead; a manifold of another symbol gets no article. Only family C has
// modules of 4 pairs. The shipped catalog names them; until then none is known.
struct TManifoldFamily {
    struct TSizedModules {
        std::string Symbol, Module2, Module3;
    };
    char Letter;
    std::string Prefix;
    std::string Module2, Module3, Module4;
    std::vector<TSizedModules> BySymbol;
};
extern std::vector<TManifoldFamily> ManifoldFamilies;

class TWRozdzielaczObject : public TRozdzielaczObject {
public:
    static constexpr uint16_t ClassCode = 10814;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The fitting's results and the id of the first section after it.
    void Load(TObjectStream16& s) override;
    void ResolveLinks() override;
    std::string GetLine();
    // A supply manifold of the module kinds goes in as its modules, any other as one item.
    void AddToMaterials(TMaterialy& materials);

    TWFittingResult Result;
    int32_t StoredPipeId = -1;
};

class TWRozdzielaczGroupObject : public TRozdzielaczGroupObject {
public:
    static constexpr uint16_t ClassCode = 10868;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
};
