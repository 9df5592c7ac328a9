/*
 * Converts pipe connections between text such as a type symbol with a size and one integer code,
 * and looks up the standard sizes behind them. A code holds the type in its high word and the size
 * in its low word: type 100 with size 50 is 100 * 65536 + 50 = 6553650. ParseConnectionEx builds
 * codes and FormatConnection writes them out; both take the type symbols from the connection type
 * table of DM_CatPipes. The type also decides where a size belongs: to the given pipe's own
 * diameters, or to one of the fixed tables of standard diameters, metric threads and copper pipes.
 */
#include "catalogs/Connections.h"

#include <string_view>

#include "datafw/CatItems.h"
#include "catalogs/CatPipeItem.h"
#include "catalogs/DMCatPipes.h"
#include "datafw/LookUp.h"
#include "foundation/EmptyValues.h"
#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The position in a table is the index that callers hold, so inserting or reordering entries
// changes what an existing index means.
constexpr int32_t kStandardDn[StandardDnCount] = {10,  15,  20,  25,  32,  40,  50,  65,  80, 100,
                                                  125, 150, 200, 250, 300, 350, 400, 450, 500};
constexpr int32_t kThreadSize[MetricThreadCount] = {14, 16, 18, 22, 24, 26, 30, 36, 45, 52};
// Paired with kThreadSize by position: size 30 at index 6 has pitch 2.0.
constexpr double kThreadPitch[MetricThreadCount] = {1.5, 1.5, 1.5, 1.5, 1.5, 1.5, 2.0, 2.0, 2.0, 2.0};
constexpr int32_t kCopperOd[CopperPipeOdCount] = {8,  10, 12, 15,  18,  22,  28,  35,  42,
                                                  54, 64, 76, 89, 108, 133, 159, 219, 267};
// Paired with kCopperOd by position: diameter 108 at index 13 has wall 2.5.
constexpr double kCopperWall[CopperPipeOdCount] = {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.5, 1.5, 1.5,
                                                   2.0, 2.0, 2.0, 2.0, 2.5, 3.0, 3.0, 3.0, 3.0};

constexpr int32_t kMsgNoTypeSymbol = 67341;
constexpr int32_t kMsgBadTypeSymbol = 67342;
constexpr int32_t kMsgBadSize = 67343;
constexpr int32_t kMsgPipeTypeGlobal = 67344;

// Linear search for an exact match: 25 in kStandardDn gives 3. A table must stay short enough that
// no valid index equals EmptyByte, the answer for "not found".
template <size_t N>
uint8_t ConnTableIndex(const int32_t (&Table)[N], int32_t Value)
{
    for (size_t i = 0; i < N; ++i)
        if (Table[i] == Value) return static_cast<uint8_t>(i);
    return EmptyByte;
}

TCatPipeItem* ConnAsPipe(TCatItem* Pipe) { return dynamic_cast<TCatPipeItem*>(Pipe); }

// Held in the check result and shown through the message routine.
void ConnReport(int32_t Code, const TFormatArgs& Args)
{
    if (CheckResult) {
        CheckResult->Reset();
        CheckResult->SetMessage(CheckResult->ValueType, Code, Args);
    }
    ShowErrorFmtById(static_cast<uint32_t>(Code), Args);
}

TCustomLookUpItem* ConnTypeRow(int32_t Type)
{
    // Without the pipes module there is no row, and names and glyphs come out empty or null.
    return DM_CatPipes ? DM_CatPipes->LUp_ConnTypes()->FindItemById(Type) : nullptr;
}

// A size is a word below the "no size" value.
bool ConnSizeFits(int32_t Size) { return Size >= 0 && Size < NoConnSize; }

}  // namespace

int32_t StandardDn(int32_t Index) { return Index >= 0 && Index < StandardDnCount ? kStandardDn[Index] : EmptyInt; }

int32_t MetricThreadSize(int32_t Index)
{
    return Index >= 0 && Index < MetricThreadCount ? kThreadSize[Index] : EmptyInt;
}

int32_t CopperPipeOd(int32_t Index) { return Index >= 0 && Index < CopperPipeOdCount ? kCopperOd[Index] : EmptyInt; }

double MetricThreadPitch(int32_t Index)
{
    return Index >= 0 && Index < MetricThreadCount ? kThreadPitch[Index] : -2147483647.0;
}

double CopperPipeWall(int32_t Index)
{
    return Index >= 0 && Index < CopperPipeOdCount ? kCopperWall[Index] : EmptyReal;
}

uint8_t StandardDnIndex(int32_t Value) { return ConnTableIndex(kStandardDn, Value); }
uint8_t MetricThreadIndex(int32_t Value) { return ConnTableIndex(kThreadSize, Value); }
uint8_t CopperPipeOdIndex(int32_t Value) { return ConnTableIndex(kCopperOd, Value); }
bool IsStandardDn(int32_t Value) { return StandardDnIndex(Value) != EmptyByte; }
bool IsMetricThreadSize(int32_t Value) { return MetricThreadIndex(Value) != EmptyByte; }
bool IsCopperPipeOd(int32_t Value) { return CopperPipeOdIndex(Value) != EmptyByte; }

void StandardDnText(int32_t Index, int32_t Width, std::string& Text) { Text = IntToText(StandardDn(Index), Width); }

void MetricThreadText(int32_t Index, bool WithPitch, std::string& Text)
{
    Text.clear();
    // MetricThreadIndex returns EmptyByte for an unknown size; the text then stays empty, which
    // FormatConnection takes as its cue to print the plain number.
    if (Index == EmptyByte) return;
    Text = IntToShortText(MetricThreadSize(Index));
    if (WithPitch && Index >= 0 && Index < MetricThreadCount) Text += "x" + RealToShortText(14, kThreadPitch[Index]);
}

void CopperPipeOdText(int32_t Index, bool WithWall, std::string& Text)
{
    Text = IntToShortText(CopperPipeOd(Index));
    if (WithWall && Index >= 0 && Index < CopperPipeOdCount) Text += "x" + RealToShortText(14, kCopperWall[Index]);
}

int32_t ConnectionTypeOf(int32_t Code)
{
    // A high word of 0xFFFF means no type, as in the code ParseConnectionEx builds for an unknown
    // symbol.
    if (Code == EmptyInt || static_cast<uint32_t>(Code) >= 0xFFFF0000u) return EmptyInt;
    return static_cast<int32_t>(static_cast<uint32_t>(Code) >> 16);
}

// For these types the valid sizes come from the pipe itself and not from a fixed table.
bool IsPipeConnectionType(int32_t Type) { return Type == 0 || Type == 5 || Type == 10 || Type == 15; }

void ConnectionTypeName(int32_t Type, std::string& Text)
{
    const TCustomLookUpItem* row = ConnTypeRow(Type);
    Text = row ? row->Caption : std::string();
}

TBitmap* ConnectionTypeGlyph(int32_t Type)
{
    const TCustomLookUpItem* row = ConnTypeRow(Type);
    return row ? row->GetGlyph() : nullptr;
}

// The returned index only makes sense together with the type: 13107230 is type 200 with size 30
// and gives index 6 of the thread table, while a pipe type gives an index into the pipe's own
// diameters, or EmptyByte when Pipe is not a pipe.
uint8_t ConnectionDnIndex(TCatItem* Pipe, int32_t Code)
{
    if (Code == EmptyInt) return EmptyByte;
    const int32_t type = ConnectionTypeOf(Code);
    const int32_t size = Code & 0xFFFF;
    if (type == EmptyInt) return EmptyByte;
    if (IsPipeConnectionType(type)) {
        const TCatPipeItem* pipe = ConnAsPipe(Pipe);
        return pipe ? pipe->DnIndexOf(size) : EmptyByte;
    }
    switch (type) {
    case 100: case 105: case 120: case 125: case 130: return StandardDnIndex(size);
    case 200: case 205: return MetricThreadIndex(size);
    default: return CopperPipeOdIndex(size);
    }
}

// Pipe types answer false here because their sizes need a pipe; ParseConnectionEx asks the pipe
// for those.
bool IsStandardConnectionSize(int32_t Size, int32_t Type)
{
    switch (Type) {
    case 100: case 105: case 120: case 125: case 130: return IsStandardDn(Size);
    case 200: case 205: return IsMetricThreadSize(Size);
    case 220: case 225: return IsCopperPipeOd(Size);
    default: return false;
    }
}

// Code is set on failure too: a known type with a refused size yields the type with no size.
// Callers that care about validity must use the return value and not test Code.
bool ParseConnectionEx(const std::string& Text, TCatItem* Pipe, int32_t& Code)
{
    bool valid = false;
    int32_t type = NoConnSize;
    int32_t size = NoConnSize;
    const std::string text = UpperCase(Trim(Text));
    // The lambda lets each failure return early and still reach the code assembly after it.
    [&] {
        // Empty text is a valid "no connection": type keeps its starting value and Code becomes
        // EmptyInt.
        if (text.empty()) {
            valid = true;
            return;
        }
        std::string typePart, sizePart;
        const size_t blank = text.find(' ');
        if (blank != std::string::npos) {
            typePart = text.substr(0, blank);
            sizePart = text.substr(blank);
        } else {
            // Without a blank the split is found from the end, stepping back over digits and X:
            // "T30X2" becomes "T" and "30X2". A symbol that itself ends in a digit or X therefore
            // needs a blank before the size.
            size_t at = text.size();
            while (at > 0 && ((text[at - 1] >= '0' && text[at - 1] <= '9') || text[at - 1] == 'X')) --at;
            typePart = text.substr(0, at);
            sizePart = text.substr(at);
        }
        if (typePart.empty()) {
            ConnReport(kMsgNoTypeSymbol, {});
            return;
        }
        const int row = DM_CatPipes ? DM_CatPipes->LUp_ConnTypes()->IndexOfCaption(typePart) : -1;
        if (row < 0) {
            // Leads to a negative code with a high word of 0xFFFF, for which ConnectionTypeOf
            // gives EmptyInt and FormatConnection an empty text.
            type = -1;
            ConnReport(kMsgBadTypeSymbol, {typePart});
            return;
        }
        type = DM_CatPipes->LUp_ConnTypes()->GetItem(row)->GetId();
        TCatPipeItem* pipe = ConnAsPipe(Pipe);
        if (!pipe && IsPipeConnectionType(type)) {
            ConnReport(kMsgPipeTypeGlobal, {typePart});
            return;
        }
        const size_t x = sizePart.find('X');
        // A pitch or wall after the X is dropped unchecked, so "30X2" counts as 30.
        if (x != std::string::npos) sizePart.erase(x);
        sizePart = Trim(sizePart);
        // A type symbol on its own is valid; the size stays at NoConnSize.
        if (sizePart.empty()) {
            valid = true;
            return;
        }
        int32_t value = EmptyInt;
        if (!TextToInt(sizePart, value)) return;
        // A type that is neither a pipe type nor listed in IsStandardConnectionSize accepts no
        // size at all.
        valid = ConnSizeFits(value) &&
                (pipe && IsPipeConnectionType(type) ? pipe->HasDn(value) : IsStandardConnectionSize(value, type));
        if (valid)
            size = value;
        else
            ConnReport(kMsgBadSize, {sizePart});
    }();
    // A row without an id (the "none" row) is no connection either.
    if (type == NoConnSize || type == EmptyInt)
        Code = EmptyInt;
    else
        Code = static_cast<int32_t>(static_cast<uint32_t>(type) * 65536u + static_cast<uint32_t>(size));
    return valid;
}

// Drops the verdict, so a refused size still returns its type here.
int32_t ParseConnection(const std::string& Text, TCatItem* Pipe)
{
    int32_t code = EmptyInt;
    ParseConnectionEx(Text, Pipe, code);
    return code;
}

bool CheckConnectionText(const std::string& Text, TCatItem* Pipe, bool ShowMessages, bool EmptyIsError)
{
    // Has to stay in scope to the end of the method so that it covers the parsing below.
    TMessagesSwitch messages(ShowMessages);
    // Needed as a separate case because ParseConnectionEx accepts empty text. The message is only
    // stored in CheckResult here, not shown.
    if (EmptyIsError && Trim(Text).empty()) {
        if (CheckResult) {
            CheckResult->Reset();
            CheckResult->SetMessage(CheckResult->ValueType, kMsgNoTypeSymbol, {});
        }
        return false;
    }
    int32_t code = EmptyInt;
    return ParseConnectionEx(Text, Pipe, code);
}

void FormatConnection(int32_t Code, TCatItem* Pipe, bool WithSizes, std::string& Text)
{
    Text.clear();
    if (Code == EmptyInt || Code < 0) return;
    const int32_t type = static_cast<int32_t>(static_cast<uint32_t>(Code) >> 16);
    const int32_t size = Code & 0xFFFF;
    ConnectionTypeName(type, Text);
    // The blank stays even when there is no size. With one, it gives ParseConnectionEx its split
    // point when the text is read back.
    Text += ' ';
    if (size == NoConnSize) return;
    TCatPipeItem* pipe = ConnAsPipe(Pipe);
    std::string sizeText;
    if (WithSizes && pipe && IsPipeConnectionType(type)) {
        pipe->DnText(pipe->DnIndexOf(size), WithSizes, sizeText);
    } else if (WithSizes && (type == 200 || type == 205)) {
        // Adds the pitch, so size 30 is followed by "x" and its pitch of 2.0. A size outside the
        // table falls back to the bare number.
        MetricThreadText(MetricThreadIndex(size), true, sizeText);
        if (sizeText.empty()) sizeText = IntToStr(size);
    } else if (WithSizes && (type == 220 || type == 225)) {
        CopperPipeOdText(CopperPipeOdIndex(size), true, sizeText);
        if (sizeText.empty()) sizeText = IntToStr(size);
    } else {
        sizeText = IntToStr(size);
    }
    Text += sizeText;
}

uint8_t ConnectionTypeFrom16(uint8_t Kind)
{
    switch (Kind) {
    case 0: return 0;
    case 1: return 5;
    case 2: return 10;
    case 3: return 100;
    case 4: return 105;
    case 5: return 125;
    case 6: return 254;
    default: return EmptyByte;
    }
}

// Not a full inverse of ConnectionTypeFrom16, as several types share a kind: 120 becomes 5 and
// comes back as 125, and 225 comes back as 5. Types without a kind, such as 200, give EmptyByte.
uint8_t ConnectionTypeTo16(uint8_t Type)
{
    switch (Type) {
    case 0: return 0;
    case 5: case 225: return 1;
    case 10: return 2;
    case 100: return 3;
    case 105: return 4;
    case 120: case 125: case 130: return 5;
    case 254: return 6;
    default: return EmptyByte;
    }
}

void PrefixIfDigit(const std::string& Prefix, const std::string& Text, std::string& Result)
{
    // Result is overwritten before Prefix is read, so the two must not be the same string. Prefix
    // "G" turns " 1/2" into "G1/2" and leaves "R1" as it is.
    Result = Trim(Text);
    if (!Result.empty() && Result[0] >= '0' && Result[0] <= '9') Result = Prefix + Result;
}
