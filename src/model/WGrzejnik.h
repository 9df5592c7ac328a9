#pragma once
// A radiator read back from the results file: the radiator with what the calculation found, its
// catalog item looked up again, its lines in the radiators table, in the circulation-ring and
// one-pipe tables and under its room, and its share of the room's heat.
#include <cstdint>
#include <string>

#include "model/Grzejnik.h"
#include "model/GrzRzut.h"

class TWyniki;

class TWGrzejnik : public TGrzejnik {
public:
    static constexpr uint16_t ClassCode = 10805;
    TWGrzejnik() { IsResult = true; }
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The results record; then the catalog symbol (and the symbol shown, after a tab) taken
    // apart, the connection's pipe type moved to the results' slots and the catalog item looked
    // up (54185 when the catalog lacks it), which sets the drawn height.
    void Load(TObjectStream16& s) override;
    // Writes what Load reads, so that a result radiator saved again reads back the same.
    void Store(TObjectStream16& s) override;

    // Two lines in the circulation-ring table when the one-pipe coefficient is known.
    int32_t GetLineCount() override;
    int32_t GetMinPrnLines(int32_t line) override { return GetLineCount() - line; }
    // Line 0: the radiators table line; other lines are empty.
    void GetLine(int32_t line, std::string& text);
    void GetText(int32_t line, int32_t, std::string& text) override { GetLine(line, text); }
    // The radiator's lines in the circulation-ring and one-pipe tables.
    void GetResultTableLine(int32_t line, std::string& text) override;
    // The radiator's line under its room.
    void GetRoomTableLine(std::string& text);
    void GetCircuitHeaderText(std::string& text) override;
    // Picked on the results drawing, or by its label: the results window shows the radiators table
    // at its first line. Its plan symbol is highlighted. None of the data receiver's selection notices is given.
    void OnSelect() override;
    void DoUnselect() override {}
    void AttachedSelected(TGraphObject16* obj) override;
    // Where its valve sits, for the preset and fitting tables.
    std::string GetPresetDescription() override;
    // The heat the room asks of the radiator and its part of the usable gains: its share (%)
    // of the room's required output and of the gains.
    void SetRoomShare(double required, double gains);
    // Joins its room and takes its share, records its valve's fittings and itself in the bill
    // of materials.
    void CompleteResults(TWyniki& results) override;
    // l of the catalog item at the size row; none without the item.
    double WaterVolume() override;

    // The symbol shown, else the catalog item's symbol.
    std::string GetCatalogSymbol() const;
    // The drawing and the labels show the radiator the run chose and its size.
    std::string ShownSymbol() const override { return GetCatalogSymbol(); }
    double ShownSize() const override;
    const std::string& GetRoomSymbol() const { return RoomName; }
    // Heat figures of the table; empty when a value they need is empty.
    double RequiredOutput() const;
    double OutputDeficit() const;
    double OutputShare() const;
    double HydraulicCharacteristic() const;
    // Elements and length of the catalog item at the size row; empty without item or row.
    double CatalogElements() const;
    double CatalogRowLength() const;
    // A valve that stands for a whole valve set (83, 84) or a branch without a usable Kv gets no
    // fitting result of its own.
    bool TakesValveFittingResult();

    // The catalog symbol as the results name it, and the symbol shown (empty for none).
    std::string CatalogSymbol;
    std::string DisplaySymbol;
    // W the room asks of the radiator and W of the gains it may count; empty until completed.
    double RequiredHeat = EmptyReal;
    double GainsShare = EmptyReal;
    // Length when the radiator is sized by length, else the element count.
    double SizeValue = EmptyReal;

private:
    bool FSeriesShifted = false;
};

// A radiator's plan symbol read back from the results file: linked with its result radiator, it
// takes the length the calculation found.
class TWGrzRzut : public TGrzRzut {
public:
    static constexpr uint16_t ClassCode = 10820;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void ResolveLinks() override;
    // Selected as on the data drawing; then the radiator tables go to its radiator's first line.
    void OnSelect() override;
};
