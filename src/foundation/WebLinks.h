#pragma once
// Web links for texts of the program: a web search, a street map, a telephone call.
// Links are opened through the desktop's URL handler, never through a command line.
#include <string>

// Quoted: the text between two "%22"; otherwise every "-", blank and "/" becomes "+".
std::string EncodeSearchText(const std::string& Text, bool Quoted);
// Trimmed and lower-cased, the Polish letters as their ISO 8859-2 codes in per-cent form,
// and every "-", blank and "/" as "+".
std::string EncodeMapText(const std::string& Text);

void OpenWebSearch(const std::string& Text, bool Quoted);
void OpenCityMap(const std::string& Town, const std::string& Street);
void OpenMap(const std::string& Town, const std::string& Street);
void CallBySkype(const std::string& Number);
