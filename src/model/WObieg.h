#pragma once
// A circuit read back from the results file: the receiver's number and the circuit's figures as
// the run wrote them, and the circuit as one item of the circulation-ring table: a header, a
// summary line, a warning line when the ring is out of balance, the sections from the source
// down to the receiver and back, the common parts and a blank separator line.
#include <cstdint>
#include <string>

#include "calc/Obieg.h"
#include "foundation/EmptyValues.h"
#include "foundation/ValueScope.h"

class TDzialka;
class TGraphObject16;
class TWyniki;

// On while a circuit counts or builds its lines: receivers then answer with their circuit-table
// line counts.
extern bool CircuitTableMode;

// Switches CircuitTableMode on for its life and puts the old value back, also when an exception
// passes.
class TCircuitTableModeScope : public TValueScope<bool> {
public:
    TCircuitTableModeScope() : TValueScope(CircuitTableMode, true) {}
};

// State bit of a section that a circuit has listed already.
constexpr uint32_t sfListedByCircuit = 0x8000;

class TWObieg : public TObieg {
public:
    static constexpr uint16_t ClassCode = 10811;
    // Every line of the item is this wide, the section lines excepted.
    static constexpr int LineWidth = 87;

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // Receiver number, dH, circuit pressure drop, gravitational pressure, flow change.
    void Load(TObjectStream16& s) override;
    // Writes what Load reads.
    void Store(TObjectStream16& s) override;

    // Finds the receiver on the results' picture (it then refers back to the circuit), sums the
    // circuit's length up the supply and the return chain and takes the receiver's excess.
    void Resolve(const TWyniki& results);
    // Counts the lines and marks the sections listed. With firstLineOnly off a walk stops at a
    // section an earlier circuit listed, whose path resistance then shows as a common line.
    void Recount(bool firstLineOnly);
    int32_t GetLineCount() override { return FLineCount; }
    void GetLine(int32_t line, std::string& text);
    void GetText(int32_t line, int32_t, std::string& text) override { GetLine(line, text); }
    // Lines to keep on one page from that line on; -1 on the last line.
    int32_t GetMinPrnLines(int32_t line) override;
    // The object the line shows: the section of a section line, else the receiver.
    TGraphObject16* ObjectAtLine(int32_t line);
    // Excess beyond 5 Pa either way, or the flow changed by more than 10 %.
    bool HasWarning() const;

    // The receiver (on the picture; not owned).
    TDzialka* StartSection = nullptr;
    // Pa; negative for a deficit.
    double Excess = EmptyReal;
    // m; the circuit's length.
    double CircuitLength = EmptyReal;
    // Pa; the path resistance where the supply or return walk met a listed section.
    double CommonSupplyResistance = EmptyReal;
    double CommonReturnResistance = EmptyReal;
    // Lines of the supply sections listed.
    int32_t SupplyLineTotal = 0;

private:
    // Lines before the first section line.
    int32_t TopLines() const;
    // The section showing the line and the line inside it; nil past the sections.
    TDzialka* SectionAtLine(int32_t line, int32_t& inner);

    int32_t FLineCount = 0;
};
