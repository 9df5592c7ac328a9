#pragma once
// Utilities of the older generation: formatting with the program's empty values, text
// routines, range tests, numeric and bit routines, grey levels for monochrome output,
// file routines and three small classes.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Files.h"
#include "platform/rtl/System.h"

class TObjectStream16;
class TStrings;
class TWinControl;

// --- number and text formatting ---

// Right-aligned in the width; the type's empty value gives width blanks.
std::string IntToStrWidth(int32_t value, int width);
std::string SmallIntToStrWidth(int16_t value, int width);
std::string ByteToStrWidth(uint8_t value, int width);
// Fixed-point in the width; a wider text gets fewer decimals (not below 0). The empty
// real gives width blanks.
std::string FloatToStrW(int width, int decimals, double value);
std::string FloatToStrWTrim(int width, int decimals, double value);
// A 6-byte real's value; the second pass only for a width above 0.
std::string FloatToStrWidth(int width, int decimals, double value);
// Width 15 with 5 decimals, trimmed, trailing zeros and point removed; empty for the empty real.
std::string FloatToStrAuto(double value);
// The number right-aligned in the width with as many decimals as fit (none when even the whole
// number is wider); the empty real gives width blanks.
std::string FloatToStrFit(int width, double value);
// The number in at most width characters, the last decimal cut rather than rounded.
std::string FloatToPCharFit16(int width, double value);
// The power of ten of the number's first digit (3 for 1234.5, -3 for 0.00123).
int DecimalExponent16(double value);

// Trimmed, then padded with blanks on the left, right or both sides (the odd blank on the
// right); a longer text is cut; width 0 leaves the trimmed text.
std::string PadStrLeft(std::string_view text, int width);
std::string PadStrRight(std::string_view text, int width);
std::string PadStrCenter(std::string_view text, int width);
// Blanks on the right up to the width, at most 100 added.
std::string StrPadRight(std::string_view text, int width);
std::string PCharPadRight(const char* text, int width);
std::string BlankStr(int n);

void TrimStrInPlace(std::string& s);
// Trims a null-terminated text in place and answers it.
char* StrTrimZ(char* s);
std::string TrimToStr(const char* s);
// Trimmed, at most 32767 characters.
std::string CopyTrimmed(std::string_view s);
// The first line up to the width and, as the answer, the rest: the line ends after the
// last blank that fits, at a blank just past the width, or hard at the width.
std::string WrapText16(const std::string& text, int width, int& length);

bool IsBlankStr(std::string_view s);
bool IsBlankPChar(const char* s);
std::string PCharToStr(const char* s);
// A new null-terminated copy; nil for an empty text.
std::unique_ptr<char[]> StrNewFromStr(const std::string& s);
void StrReplaceNew(std::unique_ptr<char[]>& p, const std::string& s);
// Trimmed, at most 255 characters.
void StrAssignTrimmed16(std::string& dest, std::string_view src);
void AppendStr(std::string& dest, std::string_view src);
// Removes the text where it is and inserts it first.
void MoveToTop(TStrings& list, const std::string& text);
// The user's collation: -1, 0 or 1; nil sorts first.
int StrCompareLocale16(const char* a, const char* b);
int CompareStrLocale16(std::string_view a, std::string_view b);

// --- range tests ---

bool RealInRange(double value, double min, double max);
bool RealInRangeRel(double value, double min, double max);
bool RealValueInRange(double value, double min, double max);
// Shows message id (unless 0) with value, min and max when the value is outside.
bool RealInRangeMsg(int messageId, double value, double min, double max);
// The same, and an empty value shows message 50523 and fails.
bool RealRequiredInRange(int messageId, double value, double min, double max);
bool StrRealInRangeMsg(const std::string& text, int messageId, double min, double max);
// min <= value <= max; an empty value passes and becomes -32768.0, -2147483647.0 or 255.0.
bool RealInRangeStrict(double& value, double min, double max);
bool RealInRangeInt(double& value, double min, double max);
bool RealInRangeByte(double& value, double min, double max);

// --- numeric routines ---

// base ^ exponent for a base of 0 or more.
double Power(double base, double exponent);
double RoundToStep16(double x, double step);
double RoundToDecimals16(int n, double x);
double LinearInterpolate(double x, double x1, double x2, double y1, double y2);
double TableInterpolate16(std::span<const double> xs, std::span<const double> ys, int n, double x);
double MinFloat(double a, double b);
double MaxFloat(double a, double b);
int32_t MinInt(int32_t a, int32_t b);
int CompareInt16(int32_t a, int32_t b);
int CompareReal(double a, double b);
// A magnitude above the bound becomes the rounded bound with the value's sign.
void ClampAbsInt(int32_t& value, double bound);
int16_t SmallIntEmptyToMinus1(int16_t value);
uint8_t LowByte16(uint16_t value);

#pragma pack(push, 1)
// A stored date and time: the day number and the time.
struct TDateTimeRec16 {
    uint16_t Date;
    int32_t Time;
};
#pragma pack(pop)
static_assert(sizeof(TDateTimeRec16) == 6);
int CompareDateTime16(const TDateTimeRec16& a, const TDateTimeRec16& b);

// --- bit sets ---

bool BitIsSet(uint32_t value, int n);
void SetBit16(uint16_t& value, int n);
void SetBit32(uint32_t& value, int n);
void ClearBit32(uint32_t& value, int n);
// The position itself when set, else the nearest set bit (above first); 255 for mask 0.
uint8_t NearestSetBit(uint16_t mask, int position);

// --- grey levels for monochrome output (colours as 0x00BBGGRR) ---

// The newer drawing routines have a ColorToGray16 of their own; this is the older one.
namespace v16 {
int32_t ColorToGray16(int32_t color);
}
int32_t ColorToMono16(int32_t color);
int32_t PaletteColorToGray(int32_t color);

// --- files ---

// The file's attributes (faReadOnly for one the program may not write); -1 when missing.
int GetFileAttr16(const std::string& name);
// Shows message 50661 with the name for a read-only file and answers true.
bool CheckFileReadOnly(const std::string& name);
// Replaces the file through the platform's one routine (ReplaceFileOrReport of FileRoutines.h),
// with the older messages: a target or folder that may not be written gives message 50661 with
// the name, any other failure an error box captioned by captionId with the failure's text.
bool ReplaceFile16(const std::string& fileName, int captionId,
                   const std::function<void(const std::string& tempName)>& write, TReplaceOptions options = {});

// --- classes ---

class TIntvector : public TObject {
public:
    TIntvector(int32_t capacity, int32_t step);
    void Add(int32_t value);
    // An index out of range raises EListError.
    int32_t Get(int32_t index) const;
    int32_t GetCount() const { return FCount; }

private:
    std::vector<int32_t> FElements;  // size() is the capacity
    int32_t FCount = 0;
    int32_t FStep;
};

// Fixed-size records in one block, up to a capacity set at creation.
class TDynArray : public TObject {
public:
    TDynArray(int16_t capacity, uint16_t elementSize);
    TDynArray() = default;

    // An index not below the count raises EListError (message 50500).
    void* ItemPtr(int32_t index);
    void SetItem(int32_t index, const void* element);
    // A full array raises EListError (message 50501).
    void Add(const void* element);
    void Shrink(int16_t n);
    void Store(TObjectStream16& s) const;
    void Load(TObjectStream16& s);

    int16_t GetCount() const { return FCount; }
    int16_t GetCapacity() const { return FCapacity; }
    uint16_t GetElementSize() const { return FElementSize; }

private:
    std::vector<uint8_t> FBlock;
    int16_t FCount = 0;
    int16_t FCapacity = 0;
    uint16_t FElementSize = 0;
};

namespace v16 {

// A date stamp of the older files: six words.
class TDateTime : public TObject {
public:
    TDateTime() = default;
    // The current moment, seconds dropped.
    static TDateTime CreateNow();
    void Store(TObjectStream16& s) const;
    void Load(TObjectStream16& s);
    // "Weekday, 5 month-name 2024, 14:05".
    std::string GetText() const;

    uint16_t Year = 0;
    uint16_t Month = 0;
    uint16_t Day = 0;
    uint16_t DayOfWeek = 0;  // 1 Sunday .. 7 Saturday
    uint16_t Hour = 0;
    uint16_t Minute = 0;
};

}  // namespace v16

// --- other routines ---

// Gives the control the focus; a control that cannot take it is left as it is.
void SetFocusSafe(TWinControl* control);
// The first word of a 6-byte block header.
uint16_t ReadBlockHeader16(TObjectStream16& s);
// Raises the run-time error of that code (its low 8 bits).
[[noreturn]] void RaiseRunError16(int code);

void InitUtils16Unit();
