#pragma once
// Whether an object reaches another through the objects attached to it and to those in turn
// (connection points, which link both ways, left out as drawing leaves them out): attaching the
// first to the second would close a ring that every walk over the attached objects runs round
// for ever. Only a damaged file asks for one.
#include <unordered_set>
#include <vector>

#include "drawing16/GraphObject16.h"

inline bool AttachedReaches16(TGraphObject16& from, const TGraphObject16& target)
{
    std::vector<TGraphObject16*> todo{&from};
    std::unordered_set<TGraphObject16*> seen;
    while (!todo.empty()) {
        TGraphObject16* o = todo.back();
        todo.pop_back();
        if (o == &target) return true;
        if (!seen.insert(o).second) continue;
        for (TGraphObject16* a : o->Attached)
            if (a->ObjectKind != okConnector16) todo.push_back(a);
    }
    return false;
}
