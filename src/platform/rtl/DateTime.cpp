#include "platform/rtl/DateTime.h"

#include <cmath>
#include <ctime>
#include <sys/time.h>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"

namespace {

// Days from 0001-01-01 (day 1) to 1899-12-30.
constexpr int64_t DateDelta = 693594;

constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// The date as a day number counted from 0001-01-01 = 1, and the milliseconds of the day.
struct TTimeStamp {
    int64_t Date;
    int64_t Time;
};

TTimeStamp ToTimeStamp(TDateTime dt)
{
    if (!std::isfinite(dt) || std::fabs(dt) > 2958466.0 + DateDelta) throw EConvertError(LoadStr(SDateTimeRange));
    const double whole = std::trunc(dt);
    TTimeStamp ts{DateDelta + static_cast<int64_t>(whole), std::llround(std::fabs(dt - whole) * MSecsPerDay)};
    if (ts.Time >= MSecsPerDay) {  // rounded up to midnight: the next day
        ts.Time -= MSecsPerDay;
        ++ts.Date;
    }
    return ts;
}

void DecodeDays(int64_t t, int& year, int& month, int& day)
{
    if (t <= 0) {
        year = month = day = 0;
        return;
    }
    --t;
    int y = 1;
    const int64_t d400 = 146097, d100 = 36524, d4 = 1461;
    y += static_cast<int>(t / d400) * 400;
    t %= d400;
    int64_t i = t / d100, d = t % d100;
    if (i == 4) { --i; d += d100; }
    y += static_cast<int>(i) * 100;
    i = d / d4;
    d %= d4;
    y += static_cast<int>(i) * 4;
    i = d / 365;
    d %= 365;
    if (i == 4) { --i; d += 365; }
    y += static_cast<int>(i);
    const int* md = kMonthDays[IsLeapYear(y) ? 1 : 0];
    int m = 0;
    while (d >= md[m]) d -= md[m++];
    year = y;
    month = m + 1;
    day = static_cast<int>(d) + 1;
}

int CurrentYear()
{
    int y, m, d;
    DecodeDate(Date(), y, m, d);
    return y;
}

}  // namespace

bool IsLeapYear(int Year) { return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0); }

int DaysInAMonth(int Year, int Month)
{
    if (Month < 1 || Month > 12) return 0;
    return kMonthDays[IsLeapYear(Year) ? 1 : 0][Month - 1];
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime& Date)
{
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > DaysInAMonth(Year, Month)) return false;
    const int64_t y = Year - 1;
    int64_t days = y * 365 + y / 4 - y / 100 + y / 400 + Day;
    for (int m = 1; m < Month; ++m) days += DaysInAMonth(Year, m);
    Date = static_cast<double>(days - DateDelta);
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    TDateTime d;
    if (!TryEncodeDate(Year, Month, Day, d)) throw EConvertError(LoadStr(SDateEncodeError));
    return d;
}

void DecodeDate(TDateTime Date, int& Year, int& Month, int& Day) { DecodeDays(ToTimeStamp(Date).Date, Year, Month, Day); }

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime& Time)
{
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 || MSec > 999) return false;
    Time = static_cast<double>(((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    TDateTime t;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, t)) throw EConvertError(LoadStr(STimeEncodeError));
    return t;
}

void DecodeTime(TDateTime Time, int& Hour, int& Min, int& Sec, int& MSec)
{
    int64_t ms = ToTimeStamp(Time).Time;
    MSec = static_cast<int>(ms % 1000);
    ms /= 1000;
    Sec = static_cast<int>(ms % 60);
    ms /= 60;
    Min = static_cast<int>(ms % 60);
    Hour = static_cast<int>(ms / 60);
}

int DayOfWeek(TDateTime Date)
{
    const int64_t d = ToTimeStamp(Date).Date;
    return static_cast<int>(((d % 7) + 7) % 7) + 1;
}

TDateTime Now()
{
    struct timeval tv {};
    ::gettimeofday(&tv, nullptr);
    struct tm local {};
    const time_t t = tv.tv_sec;
    ::localtime_r(&t, &local);
    TDateTime d = 0, tm = 0;
    TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, d);
    TryEncodeTime(local.tm_hour, local.tm_min, std::min(local.tm_sec, 59), static_cast<int>(tv.tv_usec / 1000), tm);
    return d + tm;
}

TDateTime Date() { return std::floor(Now()); }
TDateTime Time() { const TDateTime n = Now(); return n - std::floor(n); }

// ---------------------------------------------------------------- formatting

namespace {

std::string Pad2(int v) { return v < 10 ? "0" + std::to_string(v) : std::to_string(v); }

char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool StartsNoCase(std::string_view s, size_t p, std::string_view what)
{
    if (p + what.size() > s.size()) return false;
    for (size_t i = 0; i < what.size(); ++i)
        if (Up(s[p + i]) != Up(what[i])) return false;
    return true;
}

// Does the format use a 12-hour clock (am/pm, a/p or ampm outside quotes)?
bool HasAmPm(std::string_view f)
{
    char quote = 0;
    for (size_t i = 0; i < f.size(); ++i) {
        if (quote) { if (f[i] == quote) quote = 0; continue; }
        if (f[i] == '"' || f[i] == '\'') { quote = f[i]; continue; }
        if (StartsNoCase(f, i, "am/pm") || StartsNoCase(f, i, "a/p") || StartsNoCase(f, i, "ampm")) return true;
    }
    return false;
}

void AppendFormatted(std::string& out, std::string_view f, TDateTime dt, const TFormatSettings& fs, int depth)
{
    if (depth > 2) return;  // "c" inside a date format inside "c": nothing more to expand
    int year, month, day, hour, min, sec, msec;
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
    const bool ampm = HasAmPm(f);
    char lastLetter = 0;  // "m" right after an hour (other characters between) means minutes
    size_t i = 0;
    while (i < f.size()) {
        const char c = f[i];
        const char u = Up(c);
        size_t run = 1;
        while (i + run < f.size() && Up(f[i + run]) == u) ++run;
        switch (u) {
        case '"':
        case '\'': {
            const size_t end = f.find(c, i + 1);
            const size_t stop = end == std::string_view::npos ? f.size() : end;
            out.append(f.substr(i + 1, stop - i - 1));
            i = end == std::string_view::npos ? f.size() : end + 1;
            continue;
        }
        case 'C':
            AppendFormatted(out, fs.ShortDateFormat, dt, fs, depth + 1);
            if (hour || min || sec || msec) {
                out += ' ';
                AppendFormatted(out, fs.LongTimeFormat, dt, fs, depth + 1);
            }
            run = 1;
            break;
        case 'D':
            run = std::min<size_t>(run, 6);
            if (run == 1) out += std::to_string(day);
            else if (run == 2) out += Pad2(day);
            else if (run == 3) out += fs.ShortDayNames[static_cast<size_t>(DayOfWeek(dt) - 1)];
            else if (run == 4) out += fs.LongDayNames[static_cast<size_t>(DayOfWeek(dt) - 1)];
            else if (run == 5) AppendFormatted(out, fs.ShortDateFormat, dt, fs, depth + 1);
            else AppendFormatted(out, fs.LongDateFormat, dt, fs, depth + 1);
            break;
        case 'M':
            run = std::min<size_t>(run, 4);
            if (lastLetter == 'H') {
                run = std::min<size_t>(run, 2);
                out += run == 1 ? std::to_string(min) : Pad2(min);
            } else if (run == 1) out += std::to_string(month);
            else if (run == 2) out += Pad2(month);
            else if (run == 3) out += fs.ShortMonthNames[static_cast<size_t>(month - 1)];
            else out += fs.LongMonthNames[static_cast<size_t>(month - 1)];
            break;
        case 'Y':
            run = std::min<size_t>(run, 4);
            out += run <= 2 ? Pad2(year % 100) : std::to_string(year);
            break;
        case 'H': {
            int h = hour;
            if (ampm) {
                h %= 12;
                if (h == 0) h = 12;
            }
            run = std::min<size_t>(run, 2);
            out += run == 1 ? std::to_string(h) : Pad2(h);
            break;
        }
        case 'N':
            run = std::min<size_t>(run, 2);
            out += run == 1 ? std::to_string(min) : Pad2(min);
            break;
        case 'S':
            run = std::min<size_t>(run, 2);
            out += run == 1 ? std::to_string(sec) : Pad2(sec);
            break;
        case 'Z': {
            run = std::min<size_t>(run, 3);
            std::string z = std::to_string(msec);
            if (run == 3) z.insert(0, 3 - z.size(), '0');
            out += z;
            break;
        }
        case 'T':
            run = std::min<size_t>(run, 2);
            AppendFormatted(out, run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, dt, fs, depth + 1);
            break;
        case 'A':
            // "am/pm" and "a/p" answer in the case they are written; "ampm" gives the settings' texts.
            if (StartsNoCase(f, i, "am/pm")) {
                out.append(f.substr(hour < 12 ? i : i + 3, 2));
                run = 5;
            } else if (StartsNoCase(f, i, "a/p")) {
                out += f[hour < 12 ? i : i + 2];
                run = 3;
            } else if (StartsNoCase(f, i, "ampm")) {
                out += hour < 12 ? fs.TimeAMString : fs.TimePMString;
                run = 4;
            } else {
                out += c;
                run = 1;
            }
            break;
        case '/':
            out += fs.DateSeparator;
            run = 1;
            break;
        case ':':
            out += fs.TimeSeparator;
            run = 1;
            break;
        default:
            out += c;
            run = 1;
            break;
        }
        if (u >= 'A' && u <= 'Z') lastLetter = u;
        i += run;
    }
}

}  // namespace

std::string FormatDateTime(std::string_view Format, TDateTime DateTime)
{
    return FormatDateTime(Format, DateTime, FormatSettings);
}

std::string FormatDateTime(std::string_view Format, TDateTime DateTime, const TFormatSettings& Settings)
{
    std::string out;
    AppendFormatted(out, Format.empty() ? std::string_view("c") : Format, DateTime, Settings, 0);
    return out;
}

std::string DateToStr(TDateTime Date) { return FormatDateTime("ddddd", Date); }
std::string TimeToStr(TDateTime Time) { return FormatDateTime("tt", Time); }
std::string DateTimeToStr(TDateTime DateTime) { return FormatDateTime("c", DateTime); }

// ---------------------------------------------------------------- reading

namespace {

struct TScanner {
    std::string_view s;
    size_t p = 0;

    void Blanks() { while (p < s.size() && s[p] == ' ') ++p; }
    bool Char(char c)
    {
        Blanks();
        if (p < s.size() && s[p] == c) { ++p; return true; }
        return false;
    }
    // Digits; false when none. digits answers how many.
    bool Number(int& value, int& digits)
    {
        Blanks();
        const size_t start = p;
        long v = 0;
        while (p < s.size() && s[p] >= '0' && s[p] <= '9' && p - start < 9) v = v * 10 + (s[p++] - '0');
        digits = static_cast<int>(p - start);
        if (digits == 0 || (p < s.size() && s[p] >= '0' && s[p] <= '9')) return false;
        value = static_cast<int>(v);
        return true;
    }
    bool Text(std::string_view t)
    {
        Blanks();
        if (t.empty() || !StartsNoCase(s, p, t)) return false;
        p += t.size();
        return true;
    }
    bool AtEnd() { Blanks(); return p >= s.size(); }
};

enum TDateOrder { doMDY, doDMY, doYMD };

TDateOrder DateOrder(const std::string& shortDateFormat)
{
    for (char c : shortDateFormat) {
        switch (Up(c)) {
        case 'D': return doDMY;
        case 'M': return doMDY;
        case 'Y': return doYMD;
        default: break;
        }
    }
    return doDMY;
}

bool ScanDate(TScanner& sc, TDateTime& value, const TFormatSettings& fs)
{
    int n1, n2, n3 = 0, l1, l2, l3 = 0;
    if (!sc.Number(n1, l1) || !sc.Char(fs.DateSeparator) || !sc.Number(n2, l2)) return false;
    const bool three = sc.Char(fs.DateSeparator);
    if (three && !sc.Number(n3, l3)) return false;
    const TDateOrder order = DateOrder(fs.ShortDateFormat);
    int y, m, d, yLen;
    if (!three) {
        y = CurrentYear();
        yLen = 4;
        if (order == doMDY) { m = n1; d = n2; }
        else if (order == doDMY) { d = n1; m = n2; }
        else { m = n1; d = n2; }
    } else if (order == doMDY) { m = n1; d = n2; y = n3; yLen = l3; }
    else if (order == doDMY) { d = n1; m = n2; y = n3; yLen = l3; }
    else { y = n1; m = n2; d = n3; yLen = l1; }
    if (yLen <= 2) {
        const int window = fs.TwoDigitYearCenturyWindow;
        const int century = CurrentYear() - window;
        y += century / 100 * 100;
        if (window > 0 && y < century) y += 100;
    }
    return TryEncodeDate(y, m, d, value);
}

bool ScanTime(TScanner& sc, TDateTime& value, const TFormatSettings& fs)
{
    int hour, min = 0, sec = 0, msec = 0, len;
    if (!sc.Number(hour, len)) return false;
    if (sc.Char(fs.TimeSeparator)) {
        if (!sc.Number(min, len)) return false;
        if (sc.Char(fs.TimeSeparator)) {
            if (!sc.Number(sec, len)) return false;
            const std::string& dec = fs.DecimalSeparator;
            if (dec.size() == 1 && sc.Char(dec[0]) && !sc.Number(msec, len)) return false;
        }
    }
    // A 12-hour clock marker.
    int half = -1;
    if (sc.Text(fs.TimeAMString) || sc.Text("AM")) half = 0;
    else if (sc.Text(fs.TimePMString) || sc.Text("PM")) half = 1;
    if (half >= 0) {
        if (hour == 0 || hour > 12) return false;
        if (hour == 12) hour = 0;
        hour += half * 12;
    }
    return TryEncodeTime(hour, min, sec, msec, value);
}

[[noreturn]] void Invalid(uint32_t what, std::string_view s) { throw EConvertError(FmtLoadStr(what, {std::string(s)})); }

}  // namespace

bool TryStrToDate(std::string_view S, TDateTime& Value) { return TryStrToDate(S, Value, FormatSettings); }

bool TryStrToDate(std::string_view S, TDateTime& Value, const TFormatSettings& Settings)
{
    TScanner sc{S};
    TDateTime d;
    if (!ScanDate(sc, d, Settings) || !sc.AtEnd()) return false;
    Value = d;
    return true;
}

TDateTime StrToDate(std::string_view S)
{
    TDateTime d;
    if (!TryStrToDate(S, d)) Invalid(SInvalidDate, S);
    return d;
}

bool TryStrToTime(std::string_view S, TDateTime& Value)
{
    TScanner sc{S};
    TDateTime t;
    if (!ScanTime(sc, t, FormatSettings) || !sc.AtEnd()) return false;
    Value = t;
    return true;
}

TDateTime StrToTime(std::string_view S)
{
    TDateTime t;
    if (!TryStrToTime(S, t)) Invalid(SInvalidTime, S);
    return t;
}

bool TryStrToDateTime(std::string_view S, TDateTime& Value)
{
    TScanner sc{S};
    TDateTime d, t = 0;
    if (!ScanDate(sc, d, FormatSettings)) return TryStrToTime(S, Value);  // a time alone
    if (!sc.AtEnd() && !ScanTime(sc, t, FormatSettings)) return false;
    if (!sc.AtEnd()) return false;
    // Before 1899-12-30 the time still counts forward from the day's start.
    Value = d < 0 ? d - t : d + t;
    return true;
}

TDateTime StrToDateTime(std::string_view S)
{
    TDateTime dt;
    if (!TryStrToDateTime(S, dt)) Invalid(SInvalidDateTime, S);
    return dt;
}
