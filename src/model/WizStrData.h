#pragma once
// The settings of the storeys wizard: the number of storeys, the slab length, the default storey
// height and slab thickness, the preview's switches and scale, and one entry per storey.
#include <cstdint>
#include <memory>

#include "foundation/Collections16.h"

// One storey: its height axis to axis and its slab thickness, in metres.
class TKondInfoItem : public TStreamableObject16 {
public:
    static constexpr uint16_t ClassCode = 713;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    double Height = 3.0;
    double Thickness = 0.3;
};

class TWizStrData : public TStreamableObject16 {
public:
    static constexpr uint16_t ClassCode = 714;
    TWizStrData();
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;

    void SetDefaults();
    // Count new storeys, each with the default height and thickness.
    void RebuildItems();
    int32_t ItemCount() const { return Items->GetCount(); }
    TKondInfoItem* Item(int32_t index) const { return static_cast<TKondInfoItem*>(Items->At(index)); }

    int32_t Count = 5;
    double Length = 50.0;
    double Height = 3.0;
    double Thickness = 0.3;
    bool AddMarks = true;
    bool AutoScale = true;
    double Scale = 1.0;
    std::unique_ptr<TCollection16> Items;
};

void RegisterWizStrData();
