#pragma once
// While a scope lives, the receivers' circuit tracing (TOdbiornik::TraceCircuit, each receiver in
// turn) remembers where a walk towards the source may stop: at a place from which an earlier walk
// went on without changing anything, when nothing that rest of the walk reads has changed since.
// The rest would then change nothing again, so the pairs and the mismatch marks come out as a full
// walk leaves them. Outside a scope every walk goes to the end.
#include <cstdint>
#include <memory>

class TCircuitTraceScope {
public:
    // The run's sections numbered 1 to lastNumber keep what is learnt of them in one table by number,
    // in drawing order; others (numbered 0, or as another) in a table by address.
    explicit TCircuitTraceScope(int32_t lastNumber = 0);
    ~TCircuitTraceScope();
    TCircuitTraceScope(const TCircuitTraceScope&) = delete;
    TCircuitTraceScope& operator=(const TCircuitTraceScope&) = delete;

    struct TState;
    // The innermost live scope's state; null outside any.
    static TState* Current();

private:
    std::unique_ptr<TState> FState;
    TState* FOuter = nullptr;
};
