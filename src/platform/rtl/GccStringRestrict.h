#pragma once
// Read before anything else by every source of an optimised build with GCC 12 (CMakeLists.txt).
// GCC 12's optimiser reports false -Wrestrict overlaps inside the standard library's string
// copies that it inlines into ordinary string assignments and concatenations (GCC bug 105329).
// The warning is silenced for the text of <string> alone: a location inside that header is then
// exempt, while an overlapping copy in the program's own code is still reported.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include <string>
#pragma GCC diagnostic pop
