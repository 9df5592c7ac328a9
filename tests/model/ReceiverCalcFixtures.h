#pragma once
// What the tests of the receivers in a calculation share: an error collector that reads back
// what a run writes to its errors file, and a fitting whose loss range and preset choice the test
// sets.
#include <algorithm>
#include <memory>
#include <vector>

#include "calc/Errors16.h"
#include "catalog16/Dzt0.h"
#include "foundation/ErrorItem16.h"
#include "foundation/HvFileStream.h"
#include "foundation/ObjStream16.h"

// Collects the entries posted while it lives, as a calculation's errors file receives them.
class TCalcErrors {
public:
    TCalcErrors() : FSavedActivity(CurrentActivity16)
    {
        CurrentActivity16 = 1;
        Errors16().Stream = &FStream;
    }
    ~TCalcErrors()
    {
        Errors16().Stream = nullptr;
        CurrentActivity16 = FSavedActivity;
    }
    TCalcErrors(const TCalcErrors&) = delete;
    TCalcErrors& operator=(const TCalcErrors&) = delete;
    // The entries posted since the last call.
    std::vector<std::unique_ptr<TErrorItem16>> Items()
    {
        std::vector<std::unique_ptr<TErrorItem16>> items;
        const int64_t end = FStream.GetPosition();
        FStream.SetPosition(FRead);
        while (FStream.GetPosition() < end) {
            items.push_back(std::make_unique<TErrorItem16>());
            items.back()->Load(FStream);
        }
        FRead = end;
        return items;
    }
    std::vector<int> Messages()
    {
        std::vector<int> ids;
        for (auto& item : Items()) ids.push_back(item->MessageId);
        return ids;
    }

private:
    TObjectStream16 FStream;
    int64_t FRead = 0;
    int FSavedActivity;
};

// A presettable fitting: its loss range at modes 1 and 2 and its fixed loss; its preset takes up
// the wanted drop up to Cap and remembers what it was asked for.
class TCalcTestFitting : public TDKDzt {
public:
    TCalcTestFitting(uint16_t kind, uint32_t flags, double range1, double range2 = -1, double fixed = 0)
        : Range1(range1), Range2(range2 < 0 ? range1 : range2), Fixed(fixed)
    {
        TypeCode = kind;
        FittingFlags = flags;
    }
    uint16_t GetRegistrationCode() const override { return 0; }
    double PresetLoss(int, double mode, double) override { return mode == 2 ? Range2 : Range1; }
    double PressureLoss(int, double) override { return Fixed; }
    TDKDzt0* Select(int, double& pressure, int mode, double) override
    {
        Wanted = pressure;
        const double taken = std::min(pressure, Cap < 0 ? (mode == 2 ? Range2 : Range1) : Cap);
        pressure -= taken;
        return this;
    }
    double Kv(int, double) override { return KvValue; }

    double Range1, Range2, Fixed;
    double Cap = -1;
    double Wanted = -1;
    double KvValue = 1000000.0;
};
