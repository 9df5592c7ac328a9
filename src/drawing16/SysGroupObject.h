#pragma once
// A placed system symbol: a group that remembers the symbol of its catalog item. For now it
// keeps its record and otherwise behaves as a group.
#include <string>

#include "drawing16/BasgrobjGroup.h"

namespace v16 {

class TSysGroupObject : public TGroupObject {
public:
    static constexpr uint16_t ClassCode = 722;
    TSysGroupObject() = default;
    explicit TSysGroupObject(const std::vector<TGraphObject16*>& members) : TGroupObject(members) {}

    // Trimmed and in upper case.
    std::string Symbol;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    void CopyTo(std::vector<TLayer16*>* layers, TLayer16* refLayer, TGraphObject16*& copy) override;
    void SetSymbol(const std::string& text);
};

void RegisterSysGroupObject();

} // namespace v16
