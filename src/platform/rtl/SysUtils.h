#pragma once
// Text and number routines of the runtime: integer and float readers, trimming,
// case mapping and comparison. Text is UTF-8.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// Settings the formatting and reading routines use. The program formats with "." and puts
// the user's separator in afterwards, so the defaults are the neutral ones.
struct TFormatSettings {
    std::string DecimalSeparator = ".";
    std::string ThousandSeparator = ",";
    std::string CurrencyString;
    uint8_t CurrencyFormat = 0;   // 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $"
    uint8_t NegCurrFormat = 1;    // 0..15 as the class library numbers them
    uint8_t CurrencyDecimals = 2;
    char DateSeparator = '.';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd.mm.yyyy";
    std::string LongDateFormat = "d mmmm yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string TimeAMString = "AM";
    std::string TimePMString = "PM";
    std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> LongMonthNames = {"January", "February", "March", "April", "May", "June", "July",
                                                  "August", "September", "October", "November", "December"};
    std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday",
                                               "Thursday", "Friday", "Saturday"};
    // Two-digit years fall within this many years before the current one and the rest after.
    int TwoDigitYearCenturyWindow = 50;
};

// The program-wide settings.
extern TFormatSettings FormatSettings;
// Fills FormatSettings from the user's locale (separators, date format, month and day names).
void LoadLocaleFormatSettings();

// Integers. The readers accept leading blanks, a sign, decimal digits or "$"/"0x" hexadecimal
// (hexadecimal may use the type's whole unsigned range); anything else fails.
std::string IntToStr(int64_t value);
std::string IntToHex(int64_t value, int digits);
bool TryStrToInt(std::string_view s, int32_t& value);
bool TryStrToInt64(std::string_view s, int64_t& value);
int32_t StrToInt(std::string_view s);   // EConvertError on failure
int64_t StrToInt64(std::string_view s);
int32_t StrToIntDef(std::string_view s, int32_t def);

// Floats: optional blanks around, sign, digits with the decimal separator, optional exponent.
bool TryStrToFloat(std::string_view s, double& value);
bool TryStrToFloat(std::string_view s, double& value, std::string_view decimalSeparator);
double StrToFloat(std::string_view s);  // EConvertError on failure
double StrToFloat(std::string_view s, std::string_view decimalSeparator);

// Trimming removes blanks and control characters (bytes up to 0x20).
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

// ASCII-only case mapping and ordinal comparison.
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
int CompareStr(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);
bool SameText(std::string_view a, std::string_view b);

// Unicode-aware case mapping (Latin, Polish, Cyrillic, Greek letters).
std::string AnsiUpperCase(std::string_view s);
std::string AnsiLowerCase(std::string_view s);
char32_t UnicodeUpper(char32_t c);
char32_t UnicodeLower(char32_t c);
// Linguistic comparison as a user would sort: letters in alphabet order with accented
// letters after their base letter, lower case before upper case only when all else is equal.
// Answers -1, 0 or 1.
int AnsiCompareStr(std::string_view a, std::string_view b);
// The same, ignoring case.
int AnsiCompareText(std::string_view a, std::string_view b);
bool AnsiSameText(std::string_view a, std::string_view b);
// A key that two texts share exactly when AnsiSameText finds them equal: for hashing texts
// that are compared so.
std::string AnsiSameTextKey(std::string_view s);
bool AnsiSameStr(std::string_view a, std::string_view b);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
// Replaces the first (or every) occurrence of from; rfIgnoreCase compares with AnsiUpperCase.
std::string StringReplace(std::string_view s, std::string_view from, std::string_view to, unsigned flags);
