#pragma once
// Gives a variable a value for the life of the scope and puts the old one back when it ends, also
// when it ends by an exception: flags that switch a mode on, a "current" pointer a routine sets for
// the code it calls.
#include <utility>

template <typename T>
class TValueScope {
public:
    TValueScope(T& Var, T Value) : FVar(Var), FSaved(std::exchange(Var, std::move(Value))) {}
    ~TValueScope() { FVar = std::move(FSaved); }
    TValueScope(const TValueScope&) = delete;
    TValueScope& operator=(const TValueScope&) = delete;

private:
    T& FVar;
    T FSaved;
};
