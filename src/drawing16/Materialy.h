#pragma once
// The bill of materials of a calculated installation: radiators, pipes and fittings gathered from
// the result objects, equal entries merged, then turned into the lines of three text tables with
// a header per catalog item, subtotals and a grand total. Columns are separated by "¦"; a line may
// begin with a code of the older table engine ("%H" highlighted, "%E" a series line, "%B" no rule
// under the line).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"
#include "foundation/Lines16.h"

class TDKDzt0;
class TDKGrz0;
class TDKRur0;
class TKatItem;

// The lines of the bill are never stored: they live only while results are shown.
class TMLineItem : public TLinesItem16 {
public:
    uint16_t GetRegistrationCode() const override { return 0; }
    void Load(TObjectStream16&) override {}
    void Store(TObjectStream16&) override {}
};

// A material with a pipe size: the pipe series index, a size code and a second one (255 none).
class TMDn : public TMLineItem {
public:
    uint8_t Series = 0;
    uint8_t Size = 0;
    uint8_t Size2 = 255;
};

class TMGrz : public TMDn {
public:
    void GetText(int32_t line, int32_t column, std::string& text) override;
    const TDKGrz0* Item = nullptr;
    // The row of the radiator's size table.
    int32_t SizeIndex = 0;
    uint8_t Connection = 0;
    int32_t Count = 1;
    std::string TypeText;
};

class TMRury : public TMDn {
public:
    void GetText(int32_t line, int32_t column, std::string& text) override;
    double Length = 0;
};

class TMDzt : public TMDn {
public:
    void GetText(int32_t line, int32_t column, std::string& text) override;
    const TDKDzt0* Item = nullptr;
    // The empty real when the item has none.
    double Parameter = EmptyReal;
    int32_t Count = 0;
    // Overrides the item's catalog number for the size when not empty.
    std::string CatNumber;
};

// Introduces the fittings on the pipes of one series.
class TMDztRuryLine : public TMLineItem {
public:
    void GetText(int32_t line, int32_t column, std::string& text) override;
    int32_t GetMinPrnLines(int32_t) override { return 2; }
    uint8_t Series = 0;
};

// The header block of one catalog item: symbol and producer, then the description wrapped at
// the table's width.
class TItemHeader : public TMLineItem {
public:
    TItemHeader(const TKatItem* item, int32_t width);
    void GetText(int32_t line, int32_t column, std::string& text) override;
    int32_t GetLineCount() override { return 1 + static_cast<int32_t>(FChunks.size()); }
    int32_t GetMinPrnLines(int32_t line) override { return GetLineCount() - line + 2; }
    const TKatItem* Item;
    int32_t Width;

private:
    std::vector<std::string> FChunks;
};

// Sums keep their counts in 32 bits: a bill of 65536 pieces must not read 0.
class TMGrzSumLocal : public TMLineItem {
public:
    void GetText(int32_t line, int32_t column, std::string& text) override;
    int32_t GetLineCount() override { return 2; }
    int32_t GetMinPrnLines(int32_t line) override { return line == 0 ? 1 : -1; }
    void Add(double v, double m, double price, int32_t count);
    const TDKGrz0* Item = nullptr;
    double SizeTotal = 0;
    int32_t CountTotal = 0;
    double V = EmptyReal;
    double M = EmptyReal;
    double Price = EmptyReal;
};

class TMGrzSumGlobal : public TMGrzSumLocal {
public:
    void GetText(int32_t line, int32_t column, std::string& text) override;
    int32_t GetLineCount() override { return 1; }
    int32_t GetMinPrnLines(int32_t) override { return 1; }
};

class TMRurySumLocal : public TMLineItem {
public:
    void GetText(int32_t line, int32_t column, std::string& text) override;
    int32_t GetLineCount() override { return 2; }
    int32_t GetMinPrnLines(int32_t line) override { return line == 0 ? 1 : -1; }
    void Add(double v, double m, double price, double length);
    uint8_t Series = 0;
    double V = EmptyReal;
    double M = EmptyReal;
    double Price = EmptyReal;
    double Length = 0;
};

class TMRurySumGlobal : public TMRurySumLocal {
public:
    int32_t GetLineCount() override { return 1; }
    int32_t GetMinPrnLines(int32_t) override { return 1; }
};

class TMDztSumLocal : public TMLineItem {
public:
    void GetText(int32_t line, int32_t column, std::string& text) override;
    int32_t GetLineCount() override { return 2; }
    int32_t GetMinPrnLines(int32_t line) override { return line == 0 ? 1 : -1; }
    void Add(double price, double v, int32_t count);
    int32_t CountTotal = 0;
    double Price = EmptyReal;
    double V = EmptyReal;
};

class TMDztSumGlobal : public TMDztSumLocal {
public:
    int32_t GetLineCount() override { return 1; }
    int32_t GetMinPrnLines(int32_t) override { return 1; }
};

// A collection of entries kept sorted without duplicates: an entry equal to one held is merged
// into it and freed. Finish turns the entries into the table's lines.
class TMColl : public TLinesColl16 {
public:
    TMColl();
    bool Insert(TObject* item) override;
    virtual void Merge(TObject* existing, TObject* added) = 0;
    virtual void Finish() = 0;
    // Litres, set by Finish.
    double WaterVolume = 0;
};

class TMGrzColl : public TMColl {
public:
    int Compare(const void* key1, const void* key2) const override;
    void Merge(TObject* existing, TObject* added) override;
    void Finish() override;
};

class TMRuryColl : public TMColl {
public:
    int Compare(const void* key1, const void* key2) const override;
    void Merge(TObject* existing, TObject* added) override;
    void Finish() override;
};

class TMDztColl : public TMColl {
public:
    int Compare(const void* key1, const void* key2) const override;
    void Merge(TObject* existing, TObject* added) override;
    void Finish() override;
};

// The table headers (two lines each) of the three tables.
extern const char* const MGrzHeader[2];
extern const char* const MRuryHeader[2];
extern const char* const MDztHeader[2];

class TMaterialy {
public:
    TMaterialy();
    ~TMaterialy();
    TMaterialy(TMaterialy&&) noexcept;
    TMaterialy& operator=(TMaterialy&&) noexcept;

    // A material line of its own: a placed system symbol (its quantity is left empty).
    struct TMaterialLine {
        std::string Symbol;
        std::string Description;
        std::string CatNumber;
        std::string Size;
        std::string Producer;
        bool operator==(const TMaterialLine&) const = default;
    };

    // A radiator with its connection's pipe series and size row, the type text shown, the
    // connection kind, the row of its size table and the catalog item. An item that is no
    // material (or none) adds nothing.
    void AddRadiator(uint8_t series, uint8_t row, const std::string& typeText, uint8_t connection,
                     uint16_t sizeRow, const TDKGrz0* item);
    // Only series below 35 and positive lengths.
    void AddPipe(uint8_t series, uint8_t row, double length);
    // A fitting on a pipe of the series. The size (and the second size, 255 or the empty integer
    // for none) comes back as the item's size index. A parameter other than the empty real
    // replaces the item's own; a catalog number text overrides the item's.
    void AddFittingSized(uint8_t series, int32_t& size, int32_t& size2, const TDKDzt0* item, int32_t count,
                         double parameter, const std::string& catNumber = {});
    void AddFitting(uint8_t series, uint8_t& row, const TDKDzt0* item, int32_t count, double parameter,
                    const std::string& catNumber = {});
    // The fittings that an item names in its link text (">", optionally "*" and a multiplier
    // digit, then names separated by "|"): the first name the fittings index knows.
    void AddLinkedFittings(const TKatItem* item, uint8_t series, int32_t count = 1);
    // Once every result object has reported: the collections become the tables' lines.
    void Finish();

    std::unique_ptr<TMGrzColl> Radiators;
    std::unique_ptr<TMRuryColl> Pipes;
    std::unique_ptr<TMDztColl> Fittings;
    std::vector<TMaterialLine> Lines;

private:
    // Adds the entry and, recursively, the sub-items of slots 0 and 1.
    void AddFittingEntry(uint8_t series, int32_t& size, int32_t* size2, const TDKDzt0* item, int32_t count,
                         double parameter, const std::string& catNumber, bool subItems);
    // A set's part comes as data of its own when it is made for the placement: the bill keeps it
    // as long as its lines.
    const TDKDzt0* TakePart(TDKDzt0* part);

    std::vector<std::unique_ptr<TDKDzt0>> FParts;
};

// The pipe series of a slot of the holder of the older catalogs; nil for none.
TDKRur0* MaterialSeries(int series);
