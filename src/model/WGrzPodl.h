#pragma once
// A floor heater read back from the results file, with its lines in the floor-heating table, the
// circulation-ring and one-pipe tables and under its room, its hint on the drawing, its share of
// the room's heat and its loop pipe in the bill of materials; and its area on a floor plan.
#include <cstdint>
#include <string>

#include "model/GrzPodl.h"

class TDKGrzPodl0;
class TWyniki;

class TWGrzPodl : public TGrzPodl0 {
public:
    static constexpr uint16_t ClassCode = 10818;
    // Flag of a construction that a heater of the results uses.
    static constexpr uint32_t ConstructionUsed = 0x400;
    TWGrzPodl();

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    // The heater's record and then the results record; a heater without border zone (its area
    // below 0.0001) keeps the border's area, length and spacing empty.
    void Load(TObjectStream16& s) override;
    // Writes what Load read, so that a result heater saved again reads back the same.
    void Store(TObjectStream16& s) override;

    // Line 0: the floor-heating table line; other lines are empty.
    void GetLine(int32_t line, std::string& text);
    void GetText(int32_t line, int32_t, std::string& text) override { GetLine(line, text); }
    // Picked on the results drawing, or by its label: the results window shows the floor-heating table
    // at its first line. None of the data receiver's selection notices is given.
    void OnSelect() override;
    void DoUnselect() override {}
    void AttachedSelected(TGraphObject16* obj) override;
    // The three lines of the drawing's hint: construction and dn, then the whole area and the
    // border zone (empty without a border zone).
    void GetHintLine(int32_t line, std::string& text);
    void GetResultTableLine(int32_t line, std::string& text) override;
    void GetRoomTableLine(std::string& text);
    void GetCircuitHeaderText(std::string& text) override;
    // The heater's share (%) of the room's required output and of its gains.
    void SetRoomShare(double required, double gains);
    // Finds its construction (marked used), joins its room and takes its share, and puts its
    // loop pipe into one of the results' pipe-type slots and into the bill of materials.
    void CompleteResults(TWyniki& results) override;
    double WaterVolume() override { return 0; }
    // The pipe catalog's dn for the heater's pipe type and size row.
    int16_t GetNominalDiameter() const;
    const std::string& GetRoomSymbol() const { return RoomName; }
    double RequiredOutput() const;
    double OutputDeficit() const;
    double OutputShare() const;
    double HydraulicCharacteristic() const;

    // The room's demand falling on the heater and its share of the gains; empty until the
    // results are completed.
    double RequiredHeat = EmptyReal;
    double GainsShare = EmptyReal;
    // The construction of the results' catalog (not owned); none until completed or when the
    // catalog lacks it.
    TDKGrzPodl0* ConstructionItem = nullptr;

private:
    // The results' pipe-type slot (18 ... 35) holding the construction's pipe, loading it into the
    // first free slot; -1 when every slot holds another pipe or the catalog lacks it (54183).
    int ResultsPipeSlot(const std::string& pipe);
};

// A floor heater's plan area read back from the results file: its loop is laid out at the
// spacings the calculation used.
class TWGrzPodlRzut : public TGrzPodlRzut {
public:
    static constexpr uint16_t ClassCode = 10821;
    TWGrzPodlRzut() { UseCalculatedSpacing = 1; }

    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    // Links the result heater named by LinkedId; an id naming none leaves the link empty.
    void ResolveLinks() override;
    // Selected as on the data drawing; then the floor-heating tables go to its heater's first line.
    void OnSelect() override;
};
