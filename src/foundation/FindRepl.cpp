/*
 * Keeps the texts, options and histories of the last search and finds the search text in a single
 * line. Execute hands the engine to the installed dialog routine, which writes its answers into
 * the public fields; a result other than 2 then updates histories and mode. SearchIn passes those
 * stored fields to FindTextInLine, which itself keeps no state between calls.
 */
#include "foundation/FindRepl.h"

#include <algorithm>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace {

TFindReplDialog& FindReplDialogRoutine()
{
    static TFindReplDialog dialog;
    return dialog;
}

bool FindReplIsColumnMark(char32_t c) { return c == U'|' || c == U'\u00A6'; }

bool FindReplIsWordChar(char32_t c)
{
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')) return true;
    // These signs join words too, so a whole-word search for 10 passes over "10*20".
    if (c == U'*' || c == U'-' || c == U'/' || c == U'\\') return true;
    // Accented Latin, Greek and Cyrillic letters; 0xD7 and 0xF7 are the multiplication and
    // division signs inside the Latin range.
    return (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x0370 && c <= 0x052F);
}

void FindReplRemember(std::vector<std::string>& history, const std::string& text)
{
    // Cutting before the insert keeps a list of ten entries at ten at most; an older copy of the
    // text is removed, so it moves to the front.
    if (history.size() > 9) history.pop_back();
    history.erase(std::remove(history.begin(), history.end(), text), history.end());
    history.insert(history.begin(), text);
}

std::u32string FindReplUpper(const std::u32string& s)
{
    std::u32string r = s;
    for (char32_t& c : r) {
        if (c < 0x80) {
            if (c >= U'a' && c <= U'z') c -= 32;
            continue;
        }
        // Each character is converted alone and replaced only by a single character, so the result
        // keeps its length and an index found in it also fits the original line.
        const std::u32string u = Utf8Decode(AnsiUpperCase(Utf8Encode(std::u32string(1, c))));
        if (u.size() == 1) c = u[0];
    }
    return r;
}

} // namespace

TFindRepl& FindRepl()
{
    static TFindRepl engine;
    return engine;
}

void SetFindReplDialog(TFindReplDialog Dialog) { FindReplDialogRoutine() = std::move(Dialog); }

void TSearchEngineState::TakeDialogResult(bool replace, int result)
{
    FindReplRemember(SearchHistory, SearchText);
    if (replace) {
        FindReplRemember(ReplaceHistory, ReplaceText);
        ReplaceAll = result == 8;
    }
    ReplaceMode = replace;
}

int TFindRepl::Execute(bool replace, const std::string& text)
{
    // A blank proposal falls back to the last search text.
    const std::string proposed = Trim(text).empty() ? SearchText : text;
    const TFindReplDialog& dialog = FindReplDialogRoutine();
    const int result = dialog ? dialog(*this, replace, proposed) : 2;
    if (result != 2) TakeDialogResult(replace, result);
    return result;
}

int TFindRepl::ExecuteFind(const std::string& Text) { return Execute(false, Text); }

int TFindRepl::ExecuteReplace(const std::string& Text) { return Execute(true, Text); }

int32_t TFindRepl::SearchIn(const std::u32string& LineText, int32_t Position) const
{
    // With the offset -1 an upward search from 10 accepts matches starting at 8 or before.
    return FindTextInLine(LineText, Position, SearchText, CASESens, WordsOnly, SearchDown, -1);
}

int32_t FindTextInLine(const std::u32string& LineText, int32_t Position, const std::string& SearchText, bool CaseSens,
                       bool WordsOnly, bool Down, int32_t UpOffset)
{
    const int32_t len = static_cast<int32_t>(LineText.size());
    int32_t p = Position;
    if (p >= 0 && p < len && LineText[p] == U'%' && p + 1 < len && !FindReplIsColumnMark(LineText[p + 1])) p += 2;
    // Only this test trims; the search itself keeps the blanks around the text.
    if (Trim(SearchText).empty()) return -1;
    const std::u32string s = CaseSens ? Utf8Decode(SearchText) : FindReplUpper(Utf8Decode(SearchText));
    const std::u32string t = CaseSens ? LineText : FindReplUpper(LineText);
    const int32_t sl = static_cast<int32_t>(s.size());
    auto occurrence = [&](int32_t from) -> int32_t {
        if (Down) {
            if (from < 0 || from >= len) return -1;
            const size_t i = t.find(s, static_cast<size_t>(from));
            return i == std::u32string::npos ? -1 : static_cast<int32_t>(i);
        }
        // The last occurrence whose index is below from + UpOffset.
        const int32_t last = from + UpOffset - 1;
        if (last < 0) return -1;
        const size_t i = t.rfind(s, static_cast<size_t>(last));
        return i == std::u32string::npos ? -1 : static_cast<int32_t>(i);
    };
    int32_t i = occurrence(p);
    if (!WordsOnly) return i;
    while (i >= 0) {
        const int32_t after = i + sl;
        const bool endOk = after >= len || !FindReplIsWordChar(t[after]) || FindReplIsColumnMark(t[after]);
        // A match right behind a "%" code at a column start counts as a word start, although the
        // code's letter is a word character: in "|%bText" the match at 3 passes.
        const bool startOk = i == 0 || !FindReplIsWordChar(t[i - 1]) || FindReplIsColumnMark(t[i - 1]) ||
                             t[0] == U'%' || (i > 2 && FindReplIsColumnMark(t[i - 3]) && t[i - 2] == U'%');
        if (endOk && startOk) return i;
        const int32_t next = Down ? i + sl : i - 1;
        if (next < 0 || next >= len) return -1;
        i = occurrence(next);
    }
    return -1;
}
