#pragma once
// Dates and times as TDateTime: days since 1899-12-30, the time of day as the fraction.
// Before 1899-12-30 the whole part counts back while the fraction still counts forward
// (-1.25 is 1899-12-29 06:00), as the class library has it.
#include <cstdint>
#include <string>
#include <string_view>

struct TFormatSettings;

using TDateTime = double;

constexpr int64_t MSecsPerDay = 86400000;

bool IsLeapYear(int Year);
int DaysInAMonth(int Year, int Month);

// Year 1..9999, month 1..12, day within the month; otherwise EConvertError (or false).
TDateTime EncodeDate(int Year, int Month, int Day);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date);
void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day);
// Hour 0..23, minute and second 0..59, millisecond 0..999.
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time);
void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec);
// 1 = Sunday .. 7 = Saturday.
int DayOfWeek(TDateTime Date);

// The local date and time.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Format tokens (either case): c, d, dd, ddd, dddd, ddddd (short date), dddddd (long date),
// m, mm, mmm, mmmm (minutes right after an hour), yy, yyyy, h, hh, n, nn, s, ss, z, zzz,
// t, tt, am/pm, a/p, ampm, "/" (date separator), ":" (time separator), quoted literals.
std::string FormatDateTime(std::string_view Format, TDateTime DateTime);
std::string FormatDateTime(std::string_view Format, TDateTime DateTime, const TFormatSettings& Settings);
std::string DateToStr(TDateTime Date);
std::string TimeToStr(TDateTime Time);
std::string DateTimeToStr(TDateTime DateTime);

// Readers under the short date format's order of day, month and year and the date separator;
// a missing year is the current one, a two-digit year falls in the century window.
// Failures raise EConvertError "'<text>' is not a valid date" (time, date and time).
bool TryStrToDate(std::string_view S, TDateTime& Value);
bool TryStrToDate(std::string_view S, TDateTime& Value, const TFormatSettings& Settings);
TDateTime StrToDate(std::string_view S);
bool TryStrToTime(std::string_view S, TDateTime& Value);
TDateTime StrToTime(std::string_view S);
bool TryStrToDateTime(std::string_view S, TDateTime& Value);
TDateTime StrToDateTime(std::string_view S);
