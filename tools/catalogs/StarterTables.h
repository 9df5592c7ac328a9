// The text tables the starter catalogs are written from: comma-separated values, lines starting
// with "#" name the standard or handbook table the values come from, the first other line names
// the columns. A bad value raises an Exception naming the file, line and column.
#pragma once

#include <string>
#include <vector>

struct TStarterCatalogs;

class TStarterTable {
public:
    // Reads DataFolder/Name.
    TStarterTable(const TStarterCatalogs& Out, const std::string& Name);

    int RowCount() const { return static_cast<int>(FRows.size()); }
    // The text of a column in a row, blanks around it removed; empty for an empty cell.
    const std::string& Text(int Row, const std::string& Column) const;
    // A number written with a decimal point; an empty cell raises unless Optional, which gives
    // Default then.
    double Real(int Row, const std::string& Column) const;
    double Real(int Row, const std::string& Column, double Default) const;
    int Integer(int Row, const std::string& Column) const;
    // A list of numbers: "a;b;c", or the range "first-last/step".
    std::vector<int> IntegerList(int Row, const std::string& Column) const;
    // A list of texts "a;b;c".
    std::vector<std::string> TextList(int Row, const std::string& Column) const;
    // A list of numbers "a;b;c".
    std::vector<double> RealList(int Row, const std::string& Column) const;
    // Rows whose column holds the text.
    std::vector<int> RowsWhere(const std::string& Column, const std::string& Value) const;
    // The rows of each text of the column, the texts and the rows in the order of the table.
    std::vector<std::vector<int>> Groups(const std::string& Column) const;
    // An Exception naming the file and the row's line.
    [[noreturn]] void Fail(int Row, const std::string& What) const;

private:
    struct TRow {
        int Line;
        std::vector<std::string> Cells;
    };
    int ColumnIndex(const std::string& Column) const;
    std::string FName;
    std::vector<std::string> FColumns;
    std::vector<TRow> FRows;
};
