#pragma once
// Conversion of typed input to values, range checks, and the program-wide check result.
#include <cstdint>
#include <string>

// Every "," read as "."; the plain number reader; no formulas, no messages.
// Failure gives the empty real (-1e17).
bool StrToFloatPlain(const std::string& text, double& value);
// The same for a 64-bit integer (decimal or "$" hexadecimal); failure gives 0x8000000000000001.
bool StrToInt64Plain(const std::string& text, int64_t& value);
