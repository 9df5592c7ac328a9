#pragma once
// The tool palettes of the drawing window: one catalog pull-down list per tool button (and a few
// for table cells), kept with the project; and the current choice of every element tool.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TComponent;
class TControl;
class THvVectPicture;
class TKat0;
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
    // Puts the radiator type of that symbol on the first radiator list that offers its kind,
    // unless it is listed there already or the list is full. False when no list took it.
    bool ListRadiatorType(const std::string& symbol);

    // The sizes of the pipe series of that symbol as a list under the control, with a first
    // line "0" (the program chooses) when withChoice; the chosen DN goes to onSelect. An empty
    // or unknown symbol is reported and opens nothing.
    static void ShowDiameterList(TControl* control, bool withChoice,
                                 const std::function<void(TObject*, const char*)>& onSelect,
                                 const std::string& pipeSymbol);

    // ---- the pickers and value lists: each closes the one open before (at most one is open)
    using TSelect = std::function<void(TObject*, const char*)>;
    // The pipe types under a tool button: it takes the chosen tag and hint, then onChosen runs.
    // Kind 1 shows the return-pipe glyph, 2 the one-pipe glyph, others the supply-pipe glyph.
    void ShowPipeTypes(TComponent* owner, TControl* button, int pipeKind, const std::function<void()>& onChosen);
    // The pipe types under a cell editor, the letter to onSelect; the glyph by kind as above.
    void ShowPipeTypesFor(TControl* owner, const TSelect& onSelect, int pipeKind = 0);
    void ShowBendKinds(TControl* owner, const TSelect& onSelect);
    void ShowAlignments(TControl* owner, const TSelect& onSelect);
    void ShowBranchKinds(TControl* owner, const TSelect& onSelect);
    // The picture sources under the picture tool; onChosen runs after a choice.
    void ShowPictureSource(TComponent* owner, TControl* button, const std::function<void()>& onChosen);
    // The catalog list n under the control; the chosen symbol to onSelect.
    void ShowCatalogPullDown(TControl* control, int list, const TSelect& onSelect);
    // The project's floor-heating constructions.
    void ShowFloorHeatingConstructions(TControl* control, const TSelect& onSelect);
    // The constructions of the two collections (either may be nil), then the project's; a
    // symbol listed twice shows once.
    void ShowFloorHeatingConstructionsOf(TControl* control, TKat0* first, TKat0* second, const TSelect& onSelect);
    // A fitting's nominal sizes (with a first line "0" when withChoice); an empty or unknown
    // symbol is reported and opens nothing.
    static void ShowFittingSizeList(TControl* control, bool withChoice, const TSelect& onSelect,
                                    const std::string& fittingSymbol);
    // A radiator type's sizes, by length or by sections, after a first line "0".
    static void ShowRadiatorSizeList(TControl* control, const std::string& radiatorSymbol, const TSelect& onSelect);
    static void ShowNumberList(TControl* control, const TSelect& onSelect);
    static void ShowRoomNames(TControl* control, const TSelect& onSelect);
    // The symbols of the picture's rooms, each with its description as hint. False, and nothing
    // opens, when no room has a symbol.
    static bool ShowRoomSymbols(TControl* control, const THvVectPicture& picture, const TSelect& onSelect);
    static void ShowYesNo(TControl* control, const TSelect& onSelect);
    // Closes and frees the picker or list open now.
    static void CloseOpenPicker();

    // Set by a complete read.
    bool ReadComplete = false;
    // Why list 9 could not be read (the reader's message), after an incomplete read.
    std::string ReadFailure;

private:
    std::array<std::unique_ptr<TPullDownKatalog>, ListCount> FLists;
    // The floor-heating constructions' list, made on demand.
    std::unique_ptr<TPullDownKatalog> FFloorConstructions;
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

// The keyword a shaped-fitting tool of that kind records as fitting symbol (empty for none). Its
// letters Ј and Њ stand for the catalog's Ł and Ś as the older files read them.
std::string FittingKindKeyword(int kind);
