#pragma once
// A catalog valve of fixed Kv for result tests; flag 0x100 makes it a valve with a setting.
#include <cstdint>
#include <string>

#include "catalog16/Dzt0.h"

class TTestValveItem : public TDKDzt {
public:
    explicit TTestValveItem(const std::string& symbol, double kv = 1.2, uint32_t flags = 0x100, uint16_t kind = 14)
        : KvValue(kv)
    {
        Symbol = symbol;
        FittingFlags = flags;
        TypeCode = kind;
    }
    uint16_t GetRegistrationCode() const override { return 9921; }
    double Kv(int, double) override { return KvValue; }
    double LossOffset() const override { return 0.45; }
    double KvValue;
};
