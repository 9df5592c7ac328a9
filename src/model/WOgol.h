#pragma once
// The general results: the general data as the calculation left them, with the run's summary
// block, the source outputs, the date of the calculation and the Kv factors it used.
#include <cstdint>
#include <string>

#include "foundation/EmptyValues.h"
#include "foundation/FileVersionScope16.h"
#include "foundation/Utils16.h"
#include "model/DOgol.h"

class TDzialka;
class TObjectStream16;

class TWOgol : public TDOgol {
public:
    // Lines of the general results table.
    static constexpr int LineCount = 41;

    // Reads the general results of a results file of the version index the results table holds
    // (0 newest). The general data read in that version too; the pipe types are looked up in the
    // pipe catalog and their series put in the results' slots (type + 18); a symbol the catalog
    // does not know posts 54183 and leaves its type without series.
    void LoadResults(TObjectStream16& s);

    // Line i (0 ... 40) of the general results table: cooling for a cooling installation, the
    // count of pumps found on mixing systems.
    std::string GeneralLine(int line, bool cooling, int mixingPumps) const;
    // Lines that printing keeps on one page with line i; -1 for the blank lines.
    static int KeepTogether(int line);
    // Once the trees are rebuilt: with either optional value given, the winter output is the
    // supply root's heat plus the buffer reserve when there is one.
    void AfterLoad();

    // The supply root section of the results (its design heat is the installation's output).
    TDzialka* SupplyRoot = nullptr;

    // W; the output kept back for filling a buffer (0 once read when the file has none).
    double BufferReserve = EmptyReal;
    // W; the source output needed in summer.
    double QSummer = EmptyReal;
    double ValueA = EmptyReal;
    double ValueB = EmptyReal;
    v16::TDateTime CalcDate;
    double Factor = 1.0;
    double Factor2 = 1.0;
    // W; the source output needed in winter.
    double QWinter = EmptyReal;
    // l; the installation's water volume, worked out after reading.
    double InstallationWaterVolume = EmptyReal;
};
