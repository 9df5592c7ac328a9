/*
 * Loads a whole comma-separated table in the constructor, which checks only its shape: a header
 * and rows of equal width. Cells stay text until a getter converts them, so a malformed number
 * raises when it is asked for, not at load. Callers address rows by a zero-based index over the
 * data rows, while each row keeps its line in the file for the messages Fail builds.
 */
#include "StarterTables.h"

#include <charconv>
#include <fstream>

#include "StarterCatalogs.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

// The pieces of a text between the separators, blanks around them removed.
std::vector<std::string> Split(const std::string& Text, char Separator)
{
    // Starting with one piece means empty text yields one empty piece, not none, and "a;;b" yields
    // three.
    std::vector<std::string> pieces(1);
    for (const char c : Text) {
        if (c == Separator)
            pieces.emplace_back();
        else
            pieces.back() += c;
    }
    for (std::string& piece : pieces) piece = Trim(piece);
    return pieces;
}

// The whole text as a number.
template <class T>
bool Parse(const std::string& Text, T& Value)
{
    const char* end = Text.data() + Text.size();
    // from_chars skips no leading blanks and accepts no plus sign. The at == end test refuses
    // leftovers: "2.5" read as an int stops at the point and fails. Empty or out-of-range text
    // fails through ec.
    const auto [at, ec] = std::from_chars(Text.data(), end, Value);
    return ec == std::errc() && at == end;
}

}  // namespace

TStarterTable::TStarterTable(const TStarterCatalogs& Out, const std::string& Name) : FName(Name)
{
    std::ifstream in(Out.DataFolder + "/" + Name, std::ios::binary);
    if (!in) throw Exception(Name + ": the table cannot be read");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // Skipped lines still advance number, so messages give the true line in the file.
        if (Trim(line).empty() || Trim(line)[0] == '#') continue;
        // There is no quoting: every comma splits, so a cell cannot contain one, and lists inside
        // a cell use ";".
        std::vector<std::string> cells = Split(line, ',');
        if (FColumns.empty()) {
            FColumns = std::move(cells);
            continue;
        }
        // Equal widths let Text use a header index on any row's cells without a further check.
        if (cells.size() != FColumns.size())
            throw Exception(Name + ":" + std::to_string(number) + ": " + std::to_string(cells.size()) +
                            " cells where the header names " + std::to_string(FColumns.size()));
        FRows.push_back({number, std::move(cells)});
    }
    if (FColumns.empty()) throw Exception(Name + ": the table has no header line");
}

void TStarterTable::Fail(int Row, const std::string& What) const
{
    throw Exception(FName + ":" + std::to_string(FRows.at(static_cast<size_t>(Row)).Line) + ": " + What);
}

int TStarterTable::ColumnIndex(const std::string& Column) const
{
    // The match is case-sensitive, and the first of two equal names wins.
    for (size_t i = 0; i < FColumns.size(); ++i)
        if (FColumns[i] == Column) return static_cast<int>(i);
    throw Exception(FName + ": no column " + Column);
}

const std::string& TStarterTable::Text(int Row, const std::string& Column) const
{
    return FRows.at(static_cast<size_t>(Row)).Cells[static_cast<size_t>(ColumnIndex(Column))];
}

double TStarterTable::Real(int Row, const std::string& Column) const
{
    double value = 0;
    if (!Parse(Text(Row, Column), value)) Fail(Row, Column + ": not a number: \"" + Text(Row, Column) + "\"");
    return value;
}

double TStarterTable::Real(int Row, const std::string& Column, double Default) const
{
    // Only an empty cell gives Default; a malformed one still raises.
    return Text(Row, Column).empty() ? Default : Real(Row, Column);
}

int TStarterTable::Integer(int Row, const std::string& Column) const
{
    int value = 0;
    if (!Parse(Text(Row, Column), value))
        Fail(Row, Column + ": not a whole number: \"" + Text(Row, Column) + "\"");
    return value;
}

std::vector<int> TStarterTable::IntegerList(int Row, const std::string& Column) const
{
    const std::string& text = Text(Row, Column);
    std::vector<int> values;
    const size_t dash = text.find('-');
    const size_t slash = text.find('/');
    // A dash before a slash marks a range: "15-50/10" gives 15, 25, 35, 45, leaving out a last
    // value the step does not hit. Other text is read as a list, so "-5;10" works but "10-20"
    // raises.
    if (dash != std::string::npos && slash != std::string::npos && dash < slash) {
        int first = 0, last = 0, step = 0;
        if (!Parse(text.substr(0, dash), first) ||
            !Parse(text.substr(dash + 1, slash - dash - 1), last) ||
            !Parse(text.substr(slash + 1), step) || step <= 0 || last < first)
            Fail(Row, Column + ": not a range first-last/step: \"" + text + "\"");
        for (int v = first; v <= last; v += step) values.push_back(v);
        return values;
    }
    // An empty cell raises here, because Split returns one empty item that Parse refuses.
    for (const std::string& item : Split(text, ';')) {
        int value = 0;
        if (!Parse(item, value)) Fail(Row, Column + ": not a list of whole numbers: \"" + text + "\"");
        values.push_back(value);
    }
    return values;
}

std::vector<std::string> TStarterTable::TextList(int Row, const std::string& Column) const
{
    // An empty cell gives a list holding one empty text, not an empty list.
    return Split(Text(Row, Column), ';');
}

std::vector<double> TStarterTable::RealList(int Row, const std::string& Column) const
{
    const std::string& text = Text(Row, Column);
    std::vector<double> values;
    for (const std::string& item : Split(text, ';')) {
        double value = 0;
        if (!Parse(item, value)) Fail(Row, Column + ": not a list of numbers: \"" + text + "\"");
        values.push_back(value);
    }
    return values;
}

std::vector<int> TStarterTable::RowsWhere(const std::string& Column, const std::string& Value) const
{
    std::vector<int> rows;
    for (int i = 0; i < RowCount(); ++i)
        if (Text(i, Column) == Value) rows.push_back(i);
    return rows;
}

std::vector<std::vector<int>> TStarterTable::Groups(const std::string& Column) const
{
    std::vector<std::vector<int>> groups;
    for (int row = 0; row < RowCount(); ++row) {
        // Each group is recognised by its first row, so equal texts need not be adjacent: A, B, A
        // gives {0, 2} and {1}.
        auto at = groups.begin();
        while (at != groups.end() && Text(at->front(), Column) != Text(row, Column)) ++at;
        if (at == groups.end())
            groups.push_back({row});
        else
            at->push_back(row);
    }
    return groups;
}
