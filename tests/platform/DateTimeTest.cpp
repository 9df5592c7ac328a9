#include <array>
#include <cmath>

#include <gtest/gtest.h>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

TEST(DateTime, EncodeAndDecodeDates)
{
    const struct { int y, m, d; double serial; } cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 29, -1}, {1900, 1, 1, 2}, {2000, 1, 1, 36526}, {2000, 2, 29, 36585},
        {2024, 12, 31, 45657}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        // The time of day does not move the date (before the base date it is subtracted).
        DecodeDate(c.serial < 0 ? c.serial - 0.75 : c.serial + 0.75, y, m, d);
        EXPECT_EQ(y * 10000 + m * 100 + d, c.y * 10000 + c.m * 100 + c.d) << c.serial;
    }
    for (const auto& bad : {std::array{2001, 2, 29}, {1900, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2000, 13, 1},
                            {2000, 4, 31}, {2000, 1, 0}}) {
        TDateTime out = 7;
        EXPECT_FALSE(TryEncodeDate(bad[0], bad[1], bad[2], out));
        EXPECT_EQ(out, 7);
        try {
            EncodeDate(bad[0], bad[1], bad[2]);
            ADD_FAILURE();
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, "Неправильные данные для построения даты.");
        }
    }
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
}

TEST(DateTime, TimesAndDaysOfWeek)
{
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 0, 0, 1000), EConvertError);
    int h, n, s, z;
    DecodeTime(EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45), h, n, s, z);
    EXPECT_EQ((std::array{h, n, s, z}), (std::array{14, 7, 9, 45}));
    // Before the base date the fraction still counts forward from the day's start.
    int y, m, d;
    DecodeDate(-1.25, y, m, d);
    DecodeTime(-1.25, h, n, s, z);
    EXPECT_EQ((std::array{y, m, d, h, n}), (std::array{1899, 12, 29, 6, 0}));
    // A time a hair before midnight rounds to the next day's start, never to 24:00.
    DecodeDate(1.9999999999, y, m, d);
    DecodeTime(1.9999999999, h, n, s, z);
    EXPECT_EQ((std::array{y, m, d, h, n, s, z}), (std::array{1900, 1, 1, 0, 0, 0, 0}));

    const struct { double date; int dow; } days[] = {
        {EncodeDate(2024, 6, 9), 1}, {EncodeDate(2024, 6, 15), 7}, {0, 7}, {-1, 6}, {EncodeDate(1, 1, 1), 2},
    };
    for (const auto& c : days) EXPECT_EQ(DayOfWeek(c.date), c.dow) << c.date;
    EXPECT_THROW(DayOfWeek(std::nan("")), EConvertError);

    const TDateTime now = Now();
    EXPECT_LE(Date(), now);
    EXPECT_LT(now - Date(), 1.0 + 1e-6);
    EXPECT_GE(Time(), 0.0);
    EXPECT_LT(Time(), 1.0);
}

TFormatSettings Settings()
{
    TFormatSettings fs;
    fs.ShortDateFormat = "dd.mm.yyyy";
    fs.DateSeparator = '.';
    fs.TimeSeparator = ':';
    fs.ShortTimeFormat = "hh:nn";
    fs.LongTimeFormat = "hh:nn:ss";
    return fs;
}

TEST(DateTime, FormatTokens)
{
    const TFormatSettings fs = Settings();
    const TDateTime dt = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);
    const struct { const char* format; const char* text; } cases[] = {
        {"dd.mm.yyyy hh:nn:ss.zzz", "05.03.2024 14:07:09.045"},
        {"d/m/yy", "5.3.24"},
        {"hh:mm", "14:07"},                 // m after an hour is the minute
        {"yyyy-mm-dd", "2024-03-05"},
        {"h:m am/pm", "2:7 pm"},
        {"H:MM A/P", "2:07 P"},
        {"hh AMPM", "02 PM"},
        {"ddd dddd mmm mmmm", "Tue Tuesday Mar March"},
        {"'Date:' dd \"x\"", "Date: 05 x"},
        {"c", "05.03.2024 14:07:09"},
        {"ddddd t tt", "05.03.2024 14:07 14:07:09"},
        {"z zzz", "45 045"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, dt, fs), c.text) << c.format;
    EXPECT_EQ(FormatDateTime("c", EncodeDate(2024, 3, 5), fs), "05.03.2024");
    EXPECT_EQ(FormatDateTime("dd.mm.yyyy hh:nn", -1.25, fs), "29.12.1899 06:00");
    EXPECT_EQ(FormatDateTime("hh:nn am/pm", EncodeTime(0, 5, 0, 0), fs), "12:05 am");
}

// The readers use the program-wide settings: each test sets them and puts them back.
class DateReaders : public testing::Test {
protected:
    void SetUp() override
    {
        FSaved = FormatSettings;
        FormatSettings = Settings();
    }
    void TearDown() override { FormatSettings = FSaved; }

private:
    TFormatSettings FSaved;
};

TEST_F(DateReaders, DatesUnderTheShortFormat)
{
    int year, m, d;
    DecodeDate(Date(), year, m, d);
    const struct { const char* text; TDateTime date; } good[] = {
        {"5.3.2024", EncodeDate(2024, 3, 5)},
        {" 05 . 03 . 2024 ", EncodeDate(2024, 3, 5)},
        {"5.3.24", EncodeDate(2024, 3, 5)},
        {"1.1.99", EncodeDate(1999, 1, 1)},
        {"1.1.0099", EncodeDate(99, 1, 1)},  // four digits are taken as written
        {"29.2.2024", EncodeDate(2024, 2, 29)},
        {"5.3", EncodeDate(year, 3, 5)},
    };
    for (const auto& c : good) {
        TDateTime v = -7;
        EXPECT_TRUE(TryStrToDate(c.text, v)) << c.text;
        EXPECT_EQ(v, c.date) << c.text;
    }
    for (const char* bad : {"", "5", "5.", "31.2.2024", "29.2.2023", "5-3-2024", "5.3.2024x", "a.b.c",
                            "5.3.2024 12:00", "5..2024", "1234567890.1.2024"}) {
        TDateTime v = -7;
        EXPECT_FALSE(TryStrToDate(bad, v)) << bad;
        EXPECT_EQ(v, -7);
    }
    try {
        StrToDate("x");
        ADD_FAILURE();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'x' не является правильной датой.");
    }
    EXPECT_EQ(DateToStr(EncodeDate(2024, 3, 5)), "05.03.2024");
    EXPECT_EQ(StrToDate(DateToStr(EncodeDate(1987, 11, 30))), EncodeDate(1987, 11, 30));

    // The order of the fields follows the short format.
    TFormatSettings us = Settings();
    us.ShortDateFormat = "m/d/yyyy";
    us.DateSeparator = '/';
    TDateTime v = 0;
    EXPECT_TRUE(TryStrToDate("3/5/2024", v, us));
    EXPECT_EQ(v, EncodeDate(2024, 3, 5));
    TFormatSettings iso = Settings();
    iso.ShortDateFormat = "yyyy-mm-dd";
    iso.DateSeparator = '-';
    EXPECT_TRUE(TryStrToDate("2024-03-05", v, iso));
    EXPECT_EQ(v, EncodeDate(2024, 3, 5));
}

TEST_F(DateReaders, TimesAndDateTimes)
{
    const struct { const char* text; TDateTime time; } good[] = {
        {"14:07", EncodeTime(14, 7, 0, 0)},
        {"14:07:09", EncodeTime(14, 7, 9, 0)},
        {"14:07:09.045", EncodeTime(14, 7, 9, 45)},
        {"2:07:09 PM", EncodeTime(14, 7, 9, 0)},
        {"12 am", 0},
        {"12:30 PM", EncodeTime(12, 30, 0, 0)},
        {"7", EncodeTime(7, 0, 0, 0)},
    };
    for (const auto& c : good) {
        TDateTime v = -7;
        EXPECT_TRUE(TryStrToTime(c.text, v)) << c.text;
        EXPECT_DOUBLE_EQ(v, c.time) << c.text;
    }
    for (const char* bad : {"", "25:00", "14:", "13 PM", "0 AM", "x", "14:60", "1:2:3:4"}) {
        TDateTime v = -7;
        EXPECT_FALSE(TryStrToTime(bad, v)) << bad;
    }
    EXPECT_THROW(StrToTime("x"), EConvertError);

    EXPECT_DOUBLE_EQ(StrToDateTime("5.3.2024 14:07"), EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 0, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("29.12.1899 06:00"), -1.25);
    EXPECT_THROW(StrToDateTime("5.3.2024 x"), EConvertError);
}

}  // namespace

namespace {

// The settings read from the locale (C here) must be ones the readers understand.
TEST(LocaleSettings, DatesRoundTripUnderTheLoadedFormat)
{
    const TFormatSettings saved = FormatSettings;
    LoadLocaleFormatSettings();
    EXPECT_EQ(FormatSettings.DecimalSeparator, ".");
    EXPECT_EQ(FormatSettings.LongMonthNames[0], "January");
    EXPECT_EQ(FormatSettings.ShortDayNames[0], "Sun");
    const TDateTime d = EncodeDate(2031, 7, 14);
    EXPECT_EQ(StrToDate(DateToStr(d)), d) << FormatSettings.ShortDateFormat;
    FormatSettings = saved;
}

}  // namespace
