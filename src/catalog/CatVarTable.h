#pragma once
// What the variables table checks and writes: a variable's symbol, and the value cell whose text
// becomes the variable's formula and its evaluation the value.
#include <cstdint>
#include <string>

class TCatVarItem;
class TVarCat;

// 0 when Symbol suits a variable of Cat (Item is the one being edited, may be nullptr):
// a letter first, then letters, digits and "_", no other variable with it. Otherwise the
// message code (2657, 2658 for a character, 2656 for a repeated symbol) with its text in Err.
int32_t CheckVarSymbol(TVarCat* Cat, TCatVarItem* Item, const std::string& Symbol, std::string& Err);
// The typed text becomes the formula; its value (plain numbers and operators: no variables) the
// Value, the empty value when it does not evaluate (ErrText says why). Whether it evaluated.
bool SetVarFormula(TCatVarItem* Item, const std::string& Text, std::string& ErrText);
