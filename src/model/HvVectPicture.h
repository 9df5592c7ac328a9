#pragma once
// The installation picture: a picture of the older drawing engine with the typed layers that the
// installation objects live on and the list of the rooms its room rectangles belong to.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "drawing16/GraphCon.h"
#include "drawing16/VectPicture16.h"
#include "foundation/Lines16.h"

class TDOgol;
class TDane;
class TLayer16;
class TOdbiornik;
class TPomObject;

// Label switches of rooms in the project document's masks: data and result drawings.
enum : int { PomDataLabelMask = 0, PomResultLabelMask = 6 };

// A room of the picture's room list.
class TPom : public TLinesItem16 {
public:
    static constexpr uint16_t ClassCode = 809;
    // Its rectangles lose their room.
    ~TPom() override;
    uint16_t GetRegistrationCode() const override { return ClassCode; }
    void Load(TObjectStream16& s) override;
    void Store(TObjectStream16& s) override;
    // The record, then the heat delivered and the gains counted in the run.
    void StoreResults(TObjectStream16& s) override;
    void GetText(int32_t line, int32_t column, std::string& text) override { text = Symbol; }
    // The rectangle joins the room (once) and names it as its room.
    void AddRoomObject(TPomObject* rect);
    // The rectangle leaves the room and has no room.
    void RemoveRoomObject(TPomObject* rect);
    // No symbol, no values, no description and no rectangle.
    bool IsEmpty() override;
    // The first rectangle's element number; empty without rectangles.
    int32_t FirstElementNumber() const;
    // The element kind of the room's error entries: 30 drawn, 35 without rectangles.
    uint8_t ErrorElementKind() const { return Rectangles.empty() ? 35 : 30; }

    std::string Symbol;
    int16_t DesignTemperature = -32768;
    int32_t HeatLoss = static_cast<int32_t>(0x80000001u);
    int32_t HeatGains = static_cast<int32_t>(0x80000001u);
    std::string Description;
    // Set when the symbol was changed (typed in the rooms form or read from heat-load results);
    // such a room stays in the list when its last rectangle leaves it.
    uint8_t Imported = 0;
    double DeliveredHeat = 0;
    // The room's rectangles (references).
    std::vector<TGraphObject16*> Rectangles;
    // Pipes that found the room in their connection check (references).
    std::vector<TGraphObject16*> Pipes;

    // ---- the room in a calculation run (PomBalance.cpp)
    // The receivers standing in the room (references), filled by the run.
    std::vector<TOdbiornik*> Receivers;
    // The receiver joins the list once, whatever the number of its data checks.
    void AddReceiver(TOdbiornik* receiver);
    // DeliveredHeat 0 and both per-run lists empty; after the run the lists are emptied.
    void BeginCalculation();
    void EndCalculation();
    // Missing symbol, temperature or loss; empty gains count as 0.
    void CheckData();
    // The receivers' shares must sum to 100 %.
    void CheckShares();
    // The output passes: each receiver not yet worked out gets its share of the demand. The
    // general data are the run's (nil: none).
    void DistributeDesignOutput(const TDOgol* general);
    void DistributeActualOutput(const TDOgol* general);
    // The final pass: the rest of the receivers, surpluses and deficits, the summary in the run's
    // general data.
    void CheckBalance(TDOgol* general);
    // W given off by the pipes in the room (one-pipe valve-set bypasses give none).
    double PipeHeat() const;
    // W of the receivers worked out so far, rounded.
    double ReceiversOutput() const;
    // The pipe gains the balance counts: the general data's share of PipeHeat; capped, when
    // asked, at the share of the heat loss the general data allow.
    double CountedPipeGains(const TDOgol* general, bool capped) const;

    // ---- the final pass's own sum (PomBalance.cpp)
    // The pipe gains the balance counts, from the pipes' heat already summed.
    double CountedPipeGainsOf(const TDOgol* general, double pipeHeat, bool capped) const;
};

class THvVectPicture : public TVectPicture16 {
public:
    explicit THvVectPicture(TComponent* AOwner);
    ~THvVectPicture() override;

    // The room list, then the picture record; typed layers that the file lacks are created.
    static std::unique_ptr<THvVectPicture> Load(TComponent* AOwner, TObjectStream16& s);
    // Drops the empty rooms and the one-pipe installations (rebuilt from their pipes), numbers
    // the rooms from the engine's object counter, writes the room list and then the picture
    // record.
    void Store(TObjectStream16& s) override;
    // The room list in results form, then the picture's results record.
    void StoreResults(TObjectStream16& s) override;
    // The riser diagram's name begins with "R".
    int PictureKind() const override { return IsPlanPicture() ? 1 : 0; }
    bool IsPlanPicture() const { return NameStr.empty() || NameStr[0] != 'R'; }
    // The riser diagram shows the kinds below 100; plans the drawing primitives (below 52) and
    // the plan-view objects (100 up).
    bool CanPaint(const TGraphObject16* obj) const;
    bool AcceptsObject(TGraphObject16* obj) override { return CanPaint(obj); }
    // Deletions come back with their rooms and room links.
    std::unique_ptr<draw16::TUndoDelete> CreateDeleteUndo() override;

    TPom* FindRoom(const std::string& symbol) const;
    void RemoveEmptyRooms();
    // Gives the rooms and objects the ids the next Store writes, counting on from the engine's
    // object counter.
    void NumberObjects();

private:
    // Drops the objects outside the picture's space and the empty rooms, then numbers the rooms.
    void NumberRooms();

public:
    // The typed layer of that name (its name as this program spells it), or nil.
    TLayer16* TypedLayer(const char* name) const;

    // Searches at a point, with the tolerance, over the layers that such an attachment uses.
    TGraphObject16* FindObjectAt(int32_t X, int32_t Y, int32_t tolerance);
    TGraphObject16* FindCeilingAt(int32_t X, int32_t Y, int32_t tolerance);
    TGraphObject16* FindPipeAt(int32_t X, int32_t Y, int32_t tolerance);
    TGraphObject16* FindSupplyPipeAt(int32_t X, int32_t Y, int32_t tolerance);
    TGraphObject16* FindReturnPipeAt(int32_t X, int32_t Y, int32_t tolerance);
    TGraphObject16* FindSupplyConnectableAt(int32_t X, int32_t Y, int32_t tolerance);
    TGraphObject16* FindReturnConnectableAt(int32_t X, int32_t Y, int32_t tolerance);
    TGraphObject16* FindOnePipeConnectableAt(int32_t X, int32_t Y, int32_t tolerance);
    // Which object a label, level mark, accessory, fitting or pipe being placed meets at the
    // point (the picture's answer to GetObjectFor); false for other kinds, which search nothing.
    bool FindObjectFor(TGraphObject16* obj, int32_t X, int32_t Y, TGraphObject16*& found);

    // The object that error entries and result records name by its element number; a negative
    // number names a connector by its id.
    TGraphObject16* FindByElementNumber(int32_t number) const;

    // The nearest pipe end within the tolerance on the supply layer, the return layer, all three
    // pipe layers or the one-pipe layer; `end` is 1 for a start and 2 for an end point, and a tie
    // goes to the end point. Nil when none lies near.
    TGraphObject16* NearestSupplyPipeEnd(int32_t X, int32_t Y, int32_t tolerance, int& end);
    TGraphObject16* NearestReturnPipeEnd(int32_t X, int32_t Y, int32_t tolerance, int& end);
    TGraphObject16* NearestPipeEnd(int32_t X, int32_t Y, int32_t tolerance, int& end);
    TGraphObject16* NearestOtherPipeEnd(int32_t X, int32_t Y, int32_t tolerance, int& end);
    // The nearest manifold (kind 53) or valve set (kinds 55 to 57) on the fittings layer; of
    // equally near ones the later.
    TGraphObject16* NearestManifold(int32_t X, int32_t Y, int32_t tolerance);
    TGraphObject16* NearestValveSet(int32_t X, int32_t Y, int32_t tolerance);

    // Gives the picture a one-step undo of its own.
    void CreateUndo();

    std::unique_ptr<TLinesColl16> RoomList;
    // The project document the picture is part of, or whose results it shows; nil for a picture
    // of no project (a catalog's, the clipboard's).
    TDane* Document = nullptr;

private:
    std::unique_ptr<draw16::TDrawUndo> FUndo;
    void CreateTypedLayers();
    void AddMissingTypedLayers();
    // Finds the typed layers of a read picture under their older spellings and puts the ones
    // older files lack in their places.
    void MatchTypedLayers();
    // Receivers and heat sources, a valve set, a manifold, then the pipes of that layer.
    TGraphObject16* FindConnectableAt(const char* pipes, int32_t X, int32_t Y, int32_t tolerance);
    TGraphObject16* FindInLayers(std::initializer_list<const char*> names, int32_t X, int32_t Y, int32_t tolerance);
    TGraphObject16* NearestEndIn(std::initializer_list<const char*> names, int32_t X, int32_t Y, int32_t tolerance,
                                 int& end);
    TGraphObject16* NearestOfKinds(int32_t X, int32_t Y, int32_t tolerance, uint8_t low, uint8_t high);
};

// Up to this many selected objects single redraws stay cheap enough to run during a mass
// operation that suspended drawing.
constexpr int32_t FewSelectedObjects = 100;
inline bool FewObjectsSelected(const TVectPicture16* picture)
{
    return picture && picture->SelectedCount < FewSelectedObjects;
}

// Drawing runs while an object joins its pipes, unless many objects are selected (the window
// then repaints the area once); the switch is put back however the joining ends.
class TDrawWhileJoining {
public:
    explicit TDrawWhileJoining(const TVectPicture16* picture) : FSaved(DrawingSuspended)
    {
        if (FewObjectsSelected(picture)) DrawingSuspended = false;
    }
    ~TDrawWhileJoining() { DrawingSuspended = FSaved; }
    TDrawWhileJoining(const TDrawWhileJoining&) = delete;
    TDrawWhileJoining& operator=(const TDrawWhileJoining&) = delete;

private:
    bool FSaved;
};

// A label of the owner picked or let go counts as the owner's own selection change; an owner
// that is selected itself is not reported again.
void ReportLabelSelChange(TGraphObject16& owner, TGraphObject16* obj, bool selected);

// Result objects that stand for rows of the results window's equipment tables. Selecting one
// tells the results window, which shows the tab of its table and puts that table's cursor on the
// object's row (ShellServices().ResultObjectSelected).
enum : int32_t {
    FittingsResultTab = 0, RadiatorsResultTab = 1, FloorHeatingResultTab = 2, FlatStationResultTab = 3,
    OtherReceiversResultTab = 4, RoomsResultTab = 5, PipesResultTab = 6, LowLossHeaderResultTab = 7,
    HeatBufferResultTab = 8, PumpModuleResultTab = 9, PumpsResultTab = 10, EquipmentResultTab = 11
};
// Only the window told (pipes and receivers of the results); for a picked label, when it is a
// label.
void TellResultObjectSelected(int32_t tab, TGraphObject16& object);
void TellResultObjectSelectedByLabel(int32_t tab, TGraphObject16& object, TGraphObject16* label);
// The window told, then the object's label (when it has one) highlighted. The data object's own
// selection notice is not given.
void SelectResultObject(TGraphObject16& object, int32_t tab);
// A label of the result object picked selects the object as above.
void SelectResultObjectByLabel(TGraphObject16& object, TGraphObject16* label, int32_t tab);

// Names of the typed layers as this program spells them; a read picture gives its typed layers
// these names whatever spelling its file had.
namespace hvlayer {
extern const char* const HeatSources;
extern const char* const Radiators;
extern const char* const FloorHeating;
extern const char* const Rooms;
extern const char* const Ceilings;
extern const char* const RemoteConnections;
extern const char* const ReturnPipes;
extern const char* const SupplyPipes;
extern const char* const OnePipePipes;
extern const char* const Fittings;
extern const char* const ShapedFittings;
extern const char* const OtherReceivers;
extern const char* const MixingSystems;
extern const char* const Equipment;
extern const char* const RoomLabels;
// Made by the calculation for one run: one object per one-pipe loop.
extern const char* const OnePipeInstallations;
}  // namespace hvlayer

// The pen (and brush) of the named layer of the object's picture (the object's own layer for an
// empty name): its width unless the object is dragged, its colour in the normal state, mapped to
// grey while printing in monochrome.
void SelectLayerTools16(const TGraphObject16& obj, TCanvas& dc, const std::string& layerName, bool brush);
// The pen colour of the named layer (mapped likewise); the current pen's without that layer.
TColor LayerPenColor16(const TGraphObject16& obj, const std::string& layerName);

// Cursor codes of the placing tools from their tool button's tag.
int32_t HeatSourceCursorCode(int32_t tag);
int32_t MixingSystemCursorCode(int32_t tag);
int32_t RadiatorCursorCode(int32_t tag);
int32_t OtherReceiverCursorCode(int32_t tag);
int32_t AccessoryCursorCode(int32_t tag);
int32_t FittingCursorCode(int32_t tag);

void RegisterHvVectPictureClasses();
