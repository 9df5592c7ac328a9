#pragma once
// The heat source read back from the results file: the results hold its own record.
#include "model/ZCObject.h"

class TWZCObject : public TZCObject {
public:
    static constexpr uint16_t ClassCode = 10810;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
};
