#include "model/WObieg.h"

#include <cmath>

#include "foundation/Formatting.h"
#include "foundation/StreamValues16.h"
#include "foundation/Utils16.h"
#include "model/Dzialka.h"
#include "model/Odbior.h"
#include "model/Wyniki.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/Utf8.h"

bool CircuitTableMode = false;

namespace {

// A walk along a chain of sections never takes more steps than this: a damaged tree with a loop
// in it must not hang the table.
constexpr int WObiegMostSteps = 100000;

// Padded with blanks or cut to the width in characters.
std::string WObiegFit(const std::string& text, int width)
{
    const size_t n = Utf8Length(text);
    if (n >= static_cast<size_t>(width)) return Utf8Left(text, static_cast<size_t>(width));
    return text + std::string(static_cast<size_t>(width) - n, ' ');
}

// The receiver's section on the return side.
TDzialka* WObiegReturnOf(TDzialka* start) { return start && start->ChildCount() > 0 ? start->GetChild(0) : nullptr; }

bool WObiegListed(const TDzialka* s) { return (s->StateFlags & sfListedByCircuit) != 0; }

// Walks from the first section toward the source, marking and counting the lines of the sections
// passed; with stopAtListed the walk ends at a section listed before and gives its path
// resistance as the common one.
int32_t WObiegWalk(TDzialka* first, bool stopAtListed, double& common)
{
    int32_t lines = 0;
    common = EmptyReal;
    int steps = 0;
    for (TDzialka* s = first; s && steps < WObiegMostSteps; s = s->Parent, ++steps) {
        if (stopAtListed && WObiegListed(s)) {
            common = s->CumulativeLoss;
            break;
        }
        s->StateFlags |= sfListedByCircuit;
        lines += s->GetLineCount();
    }
    return lines;
}

double WObiegChainLength(TDzialka* first)
{
    double sum = 0;
    int steps = 0;
    for (TDzialka* s = first; s && steps < WObiegMostSteps; s = s->Parent, ++steps) {
        const double l = s->Length();
        if (!IsEmptyReal(l)) sum += l;
    }
    return sum;
}

} // namespace

void TWObieg::Load(TObjectStream16& s)
{
    ReceiverNumber = ReadValue16<int32_t>(s);
    for (double* v : {&Height, &CircuitPressureDrop, &GravityPressure, &FlowChange}) *v = ReadReal48Value16(s);
}

void TWObieg::Store(TObjectStream16& s)
{
    // The results record is the one the run writes.
    StoreResults(s);
}

void TWObieg::Resolve(const TWyniki& results)
{
    StartSection = dynamic_cast<TDzialka*>(results.FindObjectById(ReceiverNumber));
    auto* receiver = dynamic_cast<TOdbiornik*>(StartSection);
    if (receiver) receiver->Circuit = this;
    Excess = receiver ? receiver->PressureExcess() : EmptyReal;
    if (!StartSection) {
        CircuitLength = EmptyReal;
        return;
    }
    double own = StartSection->Length();
    if (IsEmptyReal(own)) own = 0;
    CircuitLength = own + WObiegChainLength(StartSection->Parent) + WObiegChainLength(WObiegReturnOf(StartSection));
}

bool TWObieg::HasWarning() const
{
    const bool excess = !IsEmptyReal(Excess) && std::abs(Excess) > 5;
    const bool change = !IsEmptyReal(FlowChange) && (FlowChange > 10 || FlowChange < -10);
    return excess || change;
}

int32_t TWObieg::TopLines() const
{
    return 2 + (HasWarning() ? 1 : 0) + (IsEmptyReal(CommonSupplyResistance) ? 0 : 1);
}

void TWObieg::Recount(bool firstLineOnly)
{
    TCircuitTableModeScope mode;
    SupplyLineTotal = 0;
    CommonSupplyResistance = CommonReturnResistance = EmptyReal;
    if (!StartSection) {
        FLineCount = 3 + (HasWarning() ? 1 : 0);
        return;
    }
    int32_t count = 3 + StartSection->GetLineCount() + (HasWarning() ? 1 : 0);
    SupplyLineTotal = WObiegWalk(StartSection->Parent, !firstLineOnly, CommonSupplyResistance);
    count += SupplyLineTotal;
    count += WObiegWalk(WObiegReturnOf(StartSection), !firstLineOnly, CommonReturnResistance);
    if (!IsEmptyReal(CommonReturnResistance)) ++count;
    if (!IsEmptyReal(CommonSupplyResistance)) ++count;
    FLineCount = count;
}

TDzialka* TWObieg::SectionAtLine(int32_t line, int32_t& inner)
{
    inner = 0;
    if (!StartSection) return nullptr;
    const int32_t a = line - TopLines();
    if (a < 0) return nullptr;
    if (a < SupplyLineTotal) {
        int32_t b = SupplyLineTotal - a;
        TDzialka* s = StartSection->Parent;
        while (s && b > 0) {
            b -= s->GetLineCount();
            if (b > 0) s = s->Parent;
        }
        inner = -b;
        return s;
    }
    const int32_t own = StartSection->GetLineCount();
    if (a < SupplyLineTotal + own) {
        inner = a - SupplyLineTotal;
        return StartSection;
    }
    int32_t d = a - SupplyLineTotal - own;
    TDzialka* s = WObiegReturnOf(StartSection);
    while (s && d > 0) {
        d -= s->GetLineCount();
        if (d < 0) {
            inner = d + s->GetLineCount();
            return s;
        }
        s = s->Parent;
    }
    return s;
}

void TWObieg::GetLine(int32_t line, std::string& text)
{
    TCircuitTableModeScope mode;
    text.clear();
    if (line < 0 || line >= FLineCount) return;
    if (line == FLineCount - 1) {
        text = WObiegFit("%N", LineWidth);
        return;
    }
    const bool commonReturn = !IsEmptyReal(CommonReturnResistance);
    if (commonReturn && line == FLineCount - 2) {
        text = LoadStr(56231) + "¦%X" + FloatToStrWidth(8, 0, CommonReturnResistance);
        return;
    }
    if (line == 0) {
        if (auto* receiver = dynamic_cast<TOdbiornik*>(StartSection)) receiver->GetCircuitHeaderText(text);
        text = WObiegFit(text, LineWidth);
        return;
    }
    if (line == 1) {
        text = LoadStr(56220) + FloatToStrWidth(9, 0, CircuitPressureDrop) + LoadStr(56221) +
               FloatToStrWidth(7, 0, GravityPressure) + LoadStr(56222) + FloatToStrWidth(6, 2, Height) +
               LoadStr(56223) + FloatToStrWidth(6, 1, CircuitLength) + LoadStr(56224);
        return;
    }
    int32_t next = 2;
    if (HasWarning()) {
        if (line == next) {
            const double excess = IsEmptyReal(Excess) ? 0 : Excess;
            text = "%E";
            if (std::abs(excess) < 1)
                text += LoadStr(56225);
            else if (excess >= 1)
                text += LoadStr(56226) + FloatToStrWidth(7, 0, excess) + LoadStr(51027);
            else
                text += LoadStr(56227) + FloatToStrWidth(7, 0, -excess) + LoadStr(51027);
            if (IsEmptyReal(FlowChange))
                text += std::string(36, ' ');
            else if (FlowChange >= 0)
                text += LoadStr(56229) + FloatToStrWidth(5, 1, FlowChange) + " %";
            else
                text += LoadStr(56228) + FloatToStrWidth(5, 1, -FlowChange) + " %";
            text = WObiegFit(text, LineWidth);
            return;
        }
        ++next;
    }
    if (!IsEmptyReal(CommonSupplyResistance)) {
        if (line == next) {
            text = LoadStr(56230) + "¦%R" + FloatToStrWidth(8, 0, CommonSupplyResistance);
            return;
        }
    }
    int32_t inner = 0;
    if (TDzialka* s = SectionAtLine(line, inner)) s->GetResultTableLine(inner, text);
}

int32_t TWObieg::GetMinPrnLines(int32_t line)
{
    TCircuitTableModeScope mode;
    if (line == FLineCount - 1) return -1;
    if (!IsEmptyReal(CommonReturnResistance) && line == FLineCount - 2) return 1;
    const int32_t top = TopLines();
    int32_t inner = 0;
    if (line < top) {
        TDzialka* s = SectionAtLine(top, inner);
        return (top - line) + (s ? s->GetMinPrnLines(inner) : 1);
    }
    TDzialka* s = SectionAtLine(line, inner);
    return s ? s->GetMinPrnLines(inner) : 1;
}

TGraphObject16* TWObieg::ObjectAtLine(int32_t line)
{
    const bool commonReturn = !IsEmptyReal(CommonReturnResistance) && line == FLineCount - 2;
    int32_t inner = 0;
    TDzialka* s = line >= TopLines() && line < FLineCount - 1 && !commonReturn ? SectionAtLine(line, inner) : nullptr;
    return s ? s : StartSection;
}
