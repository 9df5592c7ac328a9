#pragma once
#include <array>
// What the calculation asks of pipes beside their members: the error context of a pipe, the
// fittings' values, angles between pipes, the branch and bend codes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/Errors16.h"

class TDKDzt0;
class TDKRur;
class TDzialka;
class TGraphObject16;
class TPrzewod;
struct TDztInfoItem;

// Set while the results table of pipes leaves the fittings out (a main-window option).
extern bool PipeResultsHideFittings;

// The pipe's check context: its identifier as the section, the level, the object's number and
// the extra code.
TCheckContext PipeCheckContext(const TPrzewod& pipe, uint8_t level, int32_t objectNo, uint8_t code = 0);
// A taken fitting's checks against the pipe's kind and, for an entry that follows the pipe's
// size (255), against the pipe's size.
void CheckFittingPlacement(TPrzewod& pipe, TDKDzt0& item, int32_t number, int entrySize);
// The series of the pipe's type letter into SeriesIndex (255 without one); false, with the error
// posted, for a blank or unknown letter or a type without a catalog series.
bool CheckPipeSeries(TPrzewod& pipe);
// A fitting that offers no size for the pipe's size: names the fitting and the pipe's DN (59169).
void ReportFittingWithoutSize(const TPrzewod& pipe, const TDKDzt0& item, int32_t number);
// While one lives (on this thread), each pipe's admissible sizes are worked out at the first
// question and kept for the later ones: for a walk that changes no pipe's series, size mask or
// fittings, such as the selection of the rows. The last one to end forgets them.
class TAdmissibleSizesKept {
public:
    TAdmissibleSizesKept();
    ~TAdmissibleSizesKept();
    TAdmissibleSizesKept(const TAdmissibleSizesKept&) = delete;
    TAdmissibleSizesKept& operator=(const TAdmissibleSizesKept&) = delete;
};
// The row the series picks among rows for a flow of flow kg/s at t degrees (asked as volume flow,
// which comes along in m3/s): while sizes are kept, worked out once for the same inputs.
struct TSizeChoice {
    uint8_t Row = 0;
    double Volume = 0;
};
TSizeChoice ChooseSize(const TDKRur& series, uint32_t rows, int lowest, double flow, double t, double roughness,
                       double scale, double maxFactor, double rMax, int highest);
// Entry i's Kv at the flow; size receives the size it was taken at.
double SectionFittingValue(TPrzewod& pipe, int index, int& size, double flow);
// The size a fitting entry's fitting is asked at on the section (the entry following the
// section's size), kept in the entry with the Kv's size.
int SectionFittingSize(const TDzialka& section, TDztInfoItem& entry);

// Degrees 0 to 360 of the direction (dx, dy); the second always by the arc tangent, the first
// without it along the x axis, to the same bits.
double DirectionAngle(double dx, double dy);
double DirectionAngleByArcTangent(double dx, double dy);
// Degrees 0 to 180 between two pipes at their shared node; 180 without one.
double AngleBetweenPipes(const TPrzewod& a, const TPrzewod& b);
// The pipe unit's branch and bend codes (at most four characters each), filled at start-up
// from the string table of the program's language.
extern std::array<std::string, 5> PipeBranchCodes;
extern std::array<std::string, 2> PipeBendCodes;
void FillPipeCodeTables();
// 255 for a blank text, -1 for a text that is none of the codes.
int BranchCodeIndex(const std::string& text);
int BendCodeIndex(const std::string& text);
// The code padded to 4 (branch) or 5 (bend) characters; blanks for 255.
std::string BranchCodeText(int index);
std::string BendCodeText(int index);
TPrzewod* FirstAttachedPipe(TGraphObject16& obj);
