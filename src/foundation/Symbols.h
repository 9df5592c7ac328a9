#pragma once
// Symbols: short codes of digits and Latin letters stored as base-36 numbers (at most five
// characters in an integer, three in a 16-bit word), and designations: free texts compared and
// advanced by the number they contain.
#include <cstdint>
#include <string>

constexpr int32_t MaxIntSymbol = 60466175;  // ZZZZZ
constexpr uint16_t MaxWordSymbol = 46655;   // ZZZ

// The catalog editor's insert-before mode: designations then step backwards.
extern bool DesignationInsertBefore;

// 0 on success; the 1-based position of a character that is no symbol digit (Value empty);
// minus the position of a sixth significant character (Value empty). Blanks are skipped.
int32_t SymbolToInt(const std::string& text, int32_t& value);
// SymbolToInt with the check result filled and an error box (2622, 2623) on failure.
int32_t SymbolToIntChecked(const std::string& text, int32_t& value);
// Width blanks (5 for 0) with the base-36 digits written from the start; trimmed for width 0.
void IntToSymbol(int32_t value, int32_t width, std::string& text);
void WordToSymbol(uint16_t value, int32_t width, std::string& text);

void IncrementNumberInText(std::string& text, int32_t step, int32_t maxLength);
void IncSymbolDigits(int32_t& symbol, int32_t step);
void AdvanceSymbol(int32_t& symbol, int32_t step);
void AdvanceWordSymbol(uint16_t& symbol, int32_t step);
int32_t SymbolToDecimal(int32_t symbol);

int32_t DefaultDesignationStep();
int32_t DesignationNumber(const std::string& text);
int32_t CompareDesignations(const std::string& a, const std::string& b, bool byLength);
bool NextDesignation(const std::string& text, int32_t maxLength, std::string& result, int32_t step);
