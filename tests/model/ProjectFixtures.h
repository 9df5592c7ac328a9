#pragma once
// Project files and general-data records of every version, made byte by byte in the layout each
// version had, for the readers to read.
#include <cstdint>
#include <string>
#include <vector>

class TObjectStream16;

// The values a hand-made general-data record carries.
struct TOgolFixture {
    std::string ProjectName = "Dom";
    int16_t Variant = 1;
    int16_t Zone = 2;
    uint8_t Carrier = 1;
    double Concentration = 30;
    int16_t GainsShare = 45;
    int16_t Tp = 70;
    int16_t dT = 20;
    double MinAuthority = 0.5;
    int16_t OutputIncrease = 12;
    // Symbols of the pipe types written, "A" first.
    std::vector<std::string> PipeSymbols = {"CU", "FE", "PEX", "ALU"};
};

// The record as a file of that version index holds it.
void WriteOgolRecord(TObjectStream16& s, uint8_t version, const TOgolFixture& f);

// A whole project file of that version index: the sections that version has, its general
// data from the fixture, and pictureCount pictures (one only, without a count, for 2.10 and
// 2.00); the first picture holds one room whose symbol is stored in that version's form.
void WriteProjectFixture(const std::string& fileName, uint8_t version, const TOgolFixture& f, int pictureCount);
