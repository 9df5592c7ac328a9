#pragma once
// An other receiver read back from the results file: its lines in the other-receivers table and
// in the circulation-ring and one-pipe tables, its water capacity in the installation's total
// and its catalog data in the table of added materials.
#include <cstdint>
#include <string>

#include "model/OdbInny.h"

class TWyniki;

class TWOdbInny : public TOdbInny {
public:
    static constexpr uint16_t ClassCode = 10815;
    TWOdbInny() { IsResult = true; }
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    // Writes what Load reads, so that a result receiver saved again reads back the same.
    void Store(TObjectStream16& s) override;

    // Line 0: the other-receivers table line; other lines are empty.
    void GetLine(int32_t line, std::string& text);
    void GetText(int32_t line, int32_t, std::string& text) override { GetLine(line, text); }
    void GetResultTableLine(int32_t line, std::string& text) override;
    void GetCircuitHeaderText(std::string& text) override;
    // Picked on the results drawing, or by its label: the results window shows the other-receivers table
    // at its first line. None of the data receiver's selection notices is given.
    void OnSelect() override;
    void DoUnselect() override {}
    void AttachedSelected(TGraphObject16* obj) override;
    // Adds its water to the installation's volume and its catalog data to the added materials.
    void CompleteResults(TWyniki& results) override;
    // l; empty when not given.
    double WaterVolume() override;
};
