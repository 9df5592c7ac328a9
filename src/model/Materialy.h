#pragma once
// The bill of materials as the network sees it: pipe lengths by series and size row, and
// fittings by series, row and catalog item, kept in the order they were added.
#include <cstdint>
#include <string>
#include <vector>

class TDKDzt0;
class TDKGrz0;
class TKatItem;
class TVectPicture16;

class TMaterialy {
public:
    struct TPipeEntry {
        uint8_t Series;
        uint8_t Row;
        double Length;
        bool operator==(const TPipeEntry&) const = default;
    };
    struct TFittingEntry {
        uint8_t Series;
        uint8_t Row;
        const TDKDzt0* Item;
        int Count;
        // -1e17 for none.
        double Length;
        std::string Text;
        bool operator==(const TFittingEntry&) const = default;
    };
    // A material line of its own: a placed system symbol (its quantity is left empty).
    struct TMaterialLine {
        std::string Symbol;
        std::string Description;
        std::string CatNumber;
        std::string Size;
        std::string Producer;
        bool operator==(const TMaterialLine&) const = default;
    };
    void AddPipe(uint8_t series, uint8_t row, double length) { Pipes.push_back({series, row, length}); }
    void AddFitting(uint8_t series, uint8_t& row, const TDKDzt0* item, int count, double length,
                    const std::string& text = {})
    {
        Fittings.push_back({series, row, item, count, length, text});
    }
    // A radiator with its connection's pipe type and size row, the symbol shown, the connection
    // code, the size row and the catalog item. Only recorded so far: the sums come with the
    // bill of materials' tables.
    struct TRadiatorEntry {
        uint8_t Series;
        uint8_t Row;
        std::string DisplaySymbol;
        uint8_t Connection;
        uint16_t SizeRow;
        const TDKGrz0* Item;
        bool operator==(const TRadiatorEntry&) const = default;
    };
    // The fittings a valve's catalog item brings along, on a section of that pipe type. Only
    // recorded so far, as radiators.
    struct TLinkedFittingsEntry {
        const TKatItem* Item;
        uint8_t Series;
        bool operator==(const TLinkedFittingsEntry&) const = default;
    };
    void AddRadiator(uint8_t series, uint8_t row, const std::string& displaySymbol, uint8_t connection,
                     uint16_t sizeRow, const TDKGrz0* item)
    {
        Radiators.push_back({series, row, displaySymbol, connection, sizeRow, item});
    }
    void AddLinkedFittings(const TKatItem* item, uint8_t series) { LinkedFittings.push_back({item, series}); }
    // One line for every system group of the picture's groups layer that has its catalog item.
    void AddSysGroups(TVectPicture16& picture);
    std::vector<TPipeEntry> Pipes;
    std::vector<TFittingEntry> Fittings;
    std::vector<TMaterialLine> Lines;
    std::vector<TRadiatorEntry> Radiators;
    std::vector<TLinkedFittingsEntry> LinkedFittings;
};
