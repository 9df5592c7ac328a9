#pragma once
// Connection codes of the fitting, radiator and pipe catalogs: the connection type (the id of a
// row of the pipe module's connection-type look-up) in the high word, the size in the low word.
// 0x80000001 and any code whose type word is 0xFFFF mean no connection; a size word of 0xFFFF
// is a type given without a size. Size indexes are bytes into the size tables, 255 for none.
// The pipe arguments may be nil; an item that is no pipe series counts as none.
#include <cstdint>
#include <string>

class TBitmap;
class TCatItem;

constexpr int32_t NoConnSize = 0xFFFF;

// The standard tables: 19 DNs, 10 metric threads, 18 copper outside diameters.
constexpr int32_t StandardDnCount = 19;
constexpr int32_t MetricThreadCount = 10;
constexpr int32_t CopperPipeOdCount = 18;

// The entry at an index; the empty integer beyond the table.
int32_t StandardDn(int32_t Index);
int32_t MetricThreadSize(int32_t Index);
int32_t CopperPipeOd(int32_t Index);
// The pitch; -2147483647.0 beyond the table.
double MetricThreadPitch(int32_t Index);
// The wall thickness of an outside diameter; the empty real beyond the table.
double CopperPipeWall(int32_t Index);
// The first index holding the value; 255 when none.
uint8_t StandardDnIndex(int32_t Value);
uint8_t MetricThreadIndex(int32_t Value);
uint8_t CopperPipeOdIndex(int32_t Value);
bool IsStandardDn(int32_t Value);
bool IsMetricThreadSize(int32_t Value);
bool IsCopperPipeOd(int32_t Value);
void StandardDnText(int32_t Index, int32_t Width, std::string& Text);
void MetricThreadText(int32_t Index, bool WithPitch, std::string& Text);
void CopperPipeOdText(int32_t Index, bool WithWall, std::string& Text);

// The type word; the empty integer for 0x80000001 and any code from 0xFFFF0000 up.
int32_t ConnectionTypeOf(int32_t Code);
// True for the types of a pipe series' own joints (0, 5, 10, 15).
bool IsPipeConnectionType(int32_t Type);
void ConnectionTypeName(int32_t Type, std::string& Text);
// The picture of the type's row; nil without a row.
TBitmap* ConnectionTypeGlyph(int32_t Type);
uint8_t ConnectionDnIndex(TCatItem* Pipe, int32_t Code);
bool IsStandardConnectionSize(int32_t Size, int32_t Type);
// Answers whether the text is valid; always writes a code. A fault is held in the check result
// and shown through the message routine.
bool ParseConnectionEx(const std::string& Text, TCatItem* Pipe, int32_t& Code);
int32_t ParseConnection(const std::string& Text, TCatItem* Pipe);
// ParseConnectionEx's answer with messages switched to ShowMessages for the call.
bool CheckConnectionText(const std::string& Text, TCatItem* Pipe, bool ShowMessages, bool EmptyIsError);
void FormatConnection(int32_t Code, TCatItem* Pipe, bool WithSizes, std::string& Text);
// The one-byte connection kinds of the older records; 255 = none.
uint8_t ConnectionTypeFrom16(uint8_t Kind);
uint8_t ConnectionTypeTo16(uint8_t Type);
// The text trimmed, with the prefix in front when it starts with a digit.
void PrefixIfDigit(const std::string& Prefix, const std::string& Text, std::string& Result);
