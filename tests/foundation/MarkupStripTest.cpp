#include <gtest/gtest.h>

#include "foundation/SharedUtils.h"

TEST(ExpandLinkMarkup, LinksAndHiddenSpans)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"see !Lhttp://x.org/a¤the page!l now", "see the page now"},
        {"!La¤A!l and !Lb¤B!l", "A and B"},
        {"a¤hidden¤b", "ab"},
        {"a¤b", "ab"},                  // a lone "¤" goes
        {"x¤¤y", "x¤¤y"},               // a doubled one stays
        {"end¤", "end¤"},               // so does a final one
        {"1¤a¤2¤b¤3¤c¤4¤d¤5", "1234¤d¤5"},  // at most three hidden spans
        {"!Lno target!l", "!Lno target"},
        // The marker that goes with a link is the first "!l" of the text, wherever it stands.
        {"x!ly !Lt¤z!l w", "xy z!l w"},
        {"plain !text", "plain !text"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExpandLinkMarkup(c.text), c.expected) << c.text;
}

TEST(StripTextMarkup, RemovesMarkers)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"!Bword!b !!", "word !"},
        {"!C255¤red!c", "red"},
        {"!G65535¤!FArial¤!P12¤x!p!f!g", "x"},
        {"H!-2!=O, m!+3!=", "H2O, m3"},
        {"!I!U!S!_a!s!u!i", "a"},
        {"a!!B", "a!B"},                // a literal "!" never starts a marker
        {"!!!!", "!!"},
        {"!Cno value", "!Cno value"},   // a value marker without its "¤" stays
        {"!Q and !7", "!Q and !7"},
        {"trailing!", "trailing!"},
        {"go !Lhttp://x¤there!l.", "go there."},
        {"a¤hidden¤b", "ab"},
        {"!^abc!~ d", "abc d"},
        {"Łączniki !Bгруппы!b", "Łączniki группы"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripTextMarkup(c.text), c.expected) << c.text;
}

TEST(StripTextMarkup, SymbolFontStretch)
{
    struct Case { const char* text; const char* expected; };
    const Case cases[] = {
        {"!^abc!~ d", "αβχ d"},
        {"t!^J!~", "tϑ"},               // the font's own chart, not the plain-font substitute
        {"!^D!~t = 5", "Δt = 5"},
        {"!^a!Bb!b!~", "αβ"},
        {"!^Ж!~", "Ж"},                 // beyond the font's codes
        {"!^a", "α"},
    };
    for (const auto& c : cases) EXPECT_EQ(StripTextMarkup(c.text, true), c.expected) << c.text;
}
