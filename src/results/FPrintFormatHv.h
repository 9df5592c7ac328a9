#pragma once
// The page of the result print's format dialog that chooses the result tables and bills of
// materials printed, with a format and a sort button for each table that has them.
#include <array>
#include <cstdint>

#include "platform/gui/Forms.h"

class TBitBtn;
class TCheckBoxGroup16;
class TTabFormat16;

// The tables of the format page's buttons, in the page's order.
enum class TPrintFormatTable : uint8_t {
    Rooms, Pipes, Radiators, OtherReceivers, Circuits, Presets, FloorConstructions, FloorHeating, Pumps,
    FlatStations, HeatBuffers, LowLossHeaders, PumpModules, OtherEquipment
};
constexpr int PrintFormatTableCount = 14;

// The table formats the buttons edit (not owned; the tables' owners set them, nil: none).
std::array<TTabFormat16*, PrintFormatTableCount>& PrintFormatTableFormats();

class TF_PrintFormatHv : public TForm {
public:
    explicit TF_PrintFormatHv(TComponent* AOwner);

    TCheckBoxGroup16* CBGr_Wyniki = nullptr;
    TCheckBoxGroup16* CBGr_Materialy = nullptr;
    // Format and sort buttons of each table (BitBtn2 and BitBtn3 for the rooms ...).
    std::array<TBitBtn*, PrintFormatTableCount> FormatButtons{};
    std::array<TBitBtn*, PrintFormatTableCount> SortButtons{};

    // Stores the ticked sets in the parameters; closing is always allowed.
    bool CloseQuery() override;

protected:
    void DoClose(TCloseAction& Action) override;
    void Resize() override;

private:
    void StoreSets();
    void PlaceButtons();
};
