#pragma once
// The one-pipe part of the connection stage: the chains of loop pipes and bypasses made into
// installations hung between the supply and return trees, the receivers' pipes traced from
// each bypass, and every connection a one-pipe system does not allow reported.
#include <cstdint>
#include <functional>
#include <vector>

class TDane;
class TDzialka;
class TOnePipeOdb;

// The traces of the connection stage: each takes the pipe off its work list and traces it as a
// root of its own (depth 0).
struct TOnePipeTraces {
    std::function<void(TDzialka&)> Supply, Return;
};

// Supply and return pipes that the traces reached at a bypass node inside a loop.
void CheckOnePipeBypassNodes(const std::vector<TDzialka*>& loopPipes);

// Every chain of the loop-pipe work list starting at a bypass becomes an installation on the
// installations layer of its picture (numbered on from number), hung below its feeding supply
// pipe and above its return pipe; the bypasses' receiver pipes are traced and paired. Takes every
// chain section off the work list.
void BuildOnePipeInstallations(TDane& document, std::vector<TDzialka*>& loopPipes, const TOnePipeTraces& traces,
                               int32_t& number);

// The installation's own preparation, once its pipes have taken the data left open: every loop
// pipe and drawn bypass is prepared as a pipe (series, length, fittings), and the valves of each
// valve set whose bypass stands in the chain join the fittings of the loop pipe last met before it.
void PrepareOnePipeLoop(TOnePipeOdb& loop);
