#pragma once
// Program texts by number. The tables are the UTF-8 files strings/*.txt beside the executable,
// one "<number><TAB><text>" a line, read once on first use.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/rtl/Format.h"

// The text with the low 16 bits of id as its number; "" when there is none.
std::string LoadStr(uint32_t id);
// LoadStr formatted with the arguments.
std::string FmtLoadStr(uint32_t id, std::initializer_list<TFormatArg> args);
std::string FmtLoadStr(uint32_t id, const TFormatArgs& args);

// The folder the tables are read from by default.
std::string StringTablesFolder();
// Replaces the loaded tables with the files of another folder (used by tools and tests).
void LoadStringTables(const std::string& folder);
