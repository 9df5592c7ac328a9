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

}  // namespace

void LoadLocaleFormatSettings()
{
    const QLocale loc = QLocale::system();
    const std::string dec = loc.decimalPoint().toStdString();
    FormatSettings.DecimalSeparator = dec.empty() ? "." : dec;
    FormatSettings.ThousandSeparator = loc.groupSeparator().toStdString();
    const std::string shortDate = ToRuntimeDateFormat(loc.dateFormat(QLocale::ShortFormat));
    if (!shortDate.empty()) {
        FormatSettings.ShortDateFormat = shortDate;
        for (char c : shortDate)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) { FormatSettings.DateSeparator = c; break; }
    }
}
