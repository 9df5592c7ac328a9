// Reads the user's number and date settings into the runtime's format settings.
#include <QLocale>
#include <QString>

#include "platform/rtl/SysUtils.h"

namespace {

// Qt's date pattern letters to the runtime's ("M" months become "m", quotes become double).
std::string ToRuntimeDateFormat(const QString& qt)
{
    std::string r;
    for (const QChar ch : qt) {
        const char16_t c = ch.unicode();
        if (c == u'M') r += 'm';
        else if (c == u'\'') r += '"';
        else if (c < 0x80) r += static_cast<char>(c);
        else r += QString(ch).toStdString();
    }
    return r;
}

// A numeric short date format in the locale's field order and separator: the readers take
// numbers only, so month names of the locale's short form become numbers.
void SetShortDateFormat(const QString& qt)
{
    std::string fields[3];
    int count = 0;
    char sep = 0;
    bool quoted = false;
    for (int i = 0; i < qt.size();) {
        const QChar ch = qt[i];
        if (ch == u'\'') { quoted = !quoted; ++i; continue; }
        int run = 1;
        while (i + run < qt.size() && qt[i + run] == ch) ++run;
        if (!quoted && (ch == u'd' || ch == u'M' || ch == u'y') && count < 3) {
            if (ch == u'd' && run <= 2) fields[count++] = std::string(static_cast<size_t>(run), 'd');
            else if (ch == u'M') fields[count++] = run == 1 ? "m" : "mm";
            else if (ch == u'y') fields[count++] = run <= 2 ? "yy" : "yyyy";
        } else if (!quoted && !sep && !ch.isLetterOrNumber() && !ch.isSpace() && ch.unicode() < 0x80) {
            sep = static_cast<char>(ch.unicode());
        }
        i += run;
    }
    if (count != 3) return;
    if (!sep) sep = '.';
    FormatSettings.DateSeparator = sep;
    FormatSettings.ShortDateFormat = fields[0] + "/" + fields[1] + "/" + fields[2];
}

}  // namespace

void LoadLocaleFormatSettings()
{
    const QLocale loc = QLocale::system();
    const std::string dec = loc.decimalPoint().toStdString();
    FormatSettings.DecimalSeparator = dec.empty() ? "." : dec;
    FormatSettings.ThousandSeparator = loc.groupSeparator().toStdString();
    for (int m = 1; m <= 12; ++m) {
        FormatSettings.ShortMonthNames[static_cast<size_t>(m - 1)] = loc.monthName(m, QLocale::ShortFormat).toStdString();
        FormatSettings.LongMonthNames[static_cast<size_t>(m - 1)] = loc.standaloneMonthName(m, QLocale::LongFormat).toStdString();
    }
    for (int d = 0; d < 7; ++d) {
        const int qtDay = d == 0 ? 7 : d;  // Qt counts from Monday, the runtime from Sunday
        FormatSettings.ShortDayNames[static_cast<size_t>(d)] = loc.dayName(qtDay, QLocale::ShortFormat).toStdString();
        FormatSettings.LongDayNames[static_cast<size_t>(d)] = loc.dayName(qtDay, QLocale::LongFormat).toStdString();
    }
    const std::string timeFmt = ToRuntimeDateFormat(loc.timeFormat(QLocale::LongFormat));
    for (char c : timeFmt)
        if (c == ':' || c == '.') { FormatSettings.TimeSeparator = c; break; }
    SetShortDateFormat(loc.dateFormat(QLocale::ShortFormat));
    const std::string longDate = ToRuntimeDateFormat(loc.dateFormat(QLocale::LongFormat));
    if (!longDate.empty()) FormatSettings.LongDateFormat = longDate;
}
