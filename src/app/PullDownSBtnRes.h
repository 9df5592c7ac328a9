#pragma once
// The tool palettes of the drawing window: one catalog pull-down list per tool button (and a few
// for table cells), kept with the project; and the current choice of every element tool.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TControl;
class TObject;
class TObjectStream16;
class TPullDownKatalog;

class TPullDownSBtnRes {
public:
    static constexpr int ListCount = 45;

    // Every list empty, with the item kinds of a new project.
    TPullDownSBtnRes();
    ~TPullDownSBtnRes();
    TPullDownSBtnRes(const TPullDownSBtnRes&) = delete;
    TPullDownSBtnRes& operator=(const TPullDownSBtnRes&) = delete;

    // Reads the stored lists of a project file of that version index and makes the others.
    // False when list 9 could not be read: the parameters that follow it are then not read.
    bool Load(TObjectStream16& s, uint8_t versionIndex);
    // The 30 stored lists.
    void Store(TObjectStream16& s);

    // List n, 1 to 45.
    TPullDownKatalog& List(int n) const { return *FLists[static_cast<size_t>(n - 1)]; }

    // The sizes of the pipe series of that symbol as a list under the control, with a first
    // line "0" (the program chooses) when withChoice; the chosen DN goes to onSelect. An empty
    // or unknown symbol is reported and opens nothing.
    static void ShowDiameterList(TControl* control, bool withChoice,
                                 const std::function<void(TObject*, const char*)>& onSelect,
                                 const std::string& pipeSymbol);

    // Set by a complete read.
    bool ReadComplete = false;

private:
    std::array<std::unique_ptr<TPullDownKatalog>, ListCount> FLists;
    void MakeList(int n);
    void ReadList(TObjectStream16& s, int n);
    void ApplyRemovalsAndExtras();
    // The kinds every project's lists offer, whatever its file stored.
    void ApplyKindRules();
};

// The element tools' current choices, read by the drawing window's object factory.
struct TToolBarSelections {
    std::string RadiatorSymbol, FloorHeatingSymbol, FittingSymbol, HeatSourceSymbol, FlatStationSymbol,
        LowLossHeaderSymbol, HeatBufferSymbol, PumpModuleSymbol;
    char16_t PipeType = u'A';
    uint8_t RadiatorKind = 0;
    uint8_t OtherReceiverKind = 1;
    uint8_t FittingKind = 0;
    uint8_t AccessoryKind = 0;
    uint8_t HeatSourceKind = 0;
    uint8_t MixingSystemKind = 1;
    int32_t FlatStationKind = 0, LowLossHeaderKind = 0, HeatBufferKind = 0, PumpModuleKind = 0, HotWaterTankKind = 0;
    uint8_t Flag1 = 0, Flag2 = 0;
};
