#pragma once
// The results of the last calculation as the program reads them back from the project's results
// file: the general results, the catalogs the results use, the circuits and the results pictures
// whose objects are the result variants of the model's objects; the settings of regulating
// fittings the network hands over and the look-up of an object on the first results picture.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <string>
#include <vector>

#include "drawing16/Materialy.h"

class TArmObject;
class TDKDzt0;
class TDzialka;
class TWArmObject;
class TWNastawa;
class TGraphObject16;
class THvVectPicture;
class TKatalog;
class TObiegi;
class TPrzewod;
class TWOgol;
class TWPompa;

class TWyniki {
public:
    struct TSettingEntry {
        const TDKDzt0* Item;
        const TPrzewod* Pipe;
        bool operator==(const TSettingEntry&) const = default;
    };
    TWyniki();
    ~TWyniki();
    TWyniki(const TWyniki&) = delete;
    TWyniki& operator=(const TWyniki&) = delete;

    // Reads the results file that belongs to the project file (its extension ".grr"). Any
    // failure (no file, a signature or record it does not know, a record cut short) is kept
    // inside: everything read so far goes, Loaded stays false and FileDamaged tells a file that
    // is there from one that is not.
    void ReadResults(const std::string& projectFileName);

    // The steps after a successful read, in their order; progress (when given) hears 95, 97, 98
    // and 99 per cent. Without a project picture the results pictures keep their own view and
    // layer order.
    void Finish(const THvVectPicture* project, const std::function<void(int)>& progress);
    // Every receiver hangs below its supply section again, its return section below it.
    void LinkReceivers();
    // The supply and return trees from the first heat source's sections, through pipes of the
    // tree's kind and across mixing systems; every node and section is taken once, so rings
    // and long chains in a damaged file end. Then the pipe and fitting lines.
    void BuildSectionTrees();
    // The section carrying the installation's pump, and a pump line per pump of the equipment.
    void CollectPumps();
    // Every pipe's accumulated value: its own value plus its parent's, down from the roots.
    void AccumulateFromSource();
    // Each circuit finds its receiver and counts its lines, no section listed from before.
    void FinishCircuits();
    // The receivers complete their results and the system groups their materials.
    void ComputeTotals();
    // The flag words of the network objects cleared; the circuits count again.
    void ResetMarks();
    // The circuits count their lines: with CircuitsFirstLineOnly each lists all its sections,
    // else a section an earlier circuit listed shows as a common part.
    bool CircuitsFirstLineOnly = false;
    // The results pictures take the project picture's layer settings and origin, then the order
    // of its layers.
    void AdoptProjectView(const THvVectPicture& project);
    void AdoptLayerOrder(const THvVectPicture& project);

    // Every results picture drawn again in its windows (after the label formats changed).
    void RefreshPictures();

    // The setting of a regulating item (kinds 31 to 33, 181 to 183, 188) on the pipe.
    void AddSettingItem(const TDKDzt0* item, const TPrzewod* pipe) { Settings.push_back({item, pipe}); }
    // The first object of the first results picture with that object number, looked for layer by
    // layer: heat sources, radiators, floor heating, other receivers, one-pipe installations,
    // supply, return and one-pipe pipes, rooms, fittings. None without a picture.
    TGraphObject16* FindObjectById(int32_t number) const;
    // Every object of those layers by its number, the first one winning as above.
    std::unordered_map<int32_t, TGraphObject16*> ObjectsById() const;

    // A preset line for a fitting (or a radiator's valve) whose data carry a setting.
    void AddPresetFromFitting(TArmObject& fitting);
    // Links the fittings of mixing systems to the pipes the systems give them.
    void FinishPendingFittings();
    // The same for valve data of a pipe, named by the pipe.
    void AddPresetFromPipeData(TDKDzt0& data, TDzialka& pipe, const std::string& name);

    std::vector<TSettingEntry> Settings;
    std::vector<std::unique_ptr<TWNastawa>> Presets;
    std::vector<std::unique_ptr<TWPompa>> Pumps;
    // Supply, return and one-pipe pipes of the first picture in that layer order; its fittings
    // but the pieces of subtypes 82 to 84.
    std::vector<TDzialka*> PipeLines;
    std::vector<TGraphObject16*> FittingLines;
    // The roots of the rebuilt trees: the heat source's supply and return sections.
    TDzialka* SupplyRoot = nullptr;
    TDzialka* ReturnRoot = nullptr;
    // The first section from the roots that carries a pump.
    TDzialka* MainPumpSection = nullptr;
    int MixingPumpCount = 0;
    // Fittings of mixing systems, linked once the systems are read.
    std::vector<TWArmObject*> PendingFittings;
    // The file was read completely.
    bool Loaded = false;
    // The last read failed on a file that is there: damaged, of no known kind, or unreadable.
    bool FileDamaged = false;
    // The signature index of the file read (0 the newest).
    uint8_t Version = 0;
    // A cooling installation: the supply temperature of the general results is below 19.
    bool Cooling = false;
    std::unique_ptr<TWOgol> General;
    // The floor-heating constructions, the layered materials and the materials as stored.
    std::unique_ptr<TKatalog> FloorHeatingCat;
    std::unique_ptr<TKatalog> LayerMatCat;
    std::unique_ptr<TKatalog> MatCat;
    std::unique_ptr<TObiegi> Circuits;
    // Every results picture in file order.
    std::vector<std::unique_ptr<THvVectPicture>> Pictures;
    // The bill of materials the result objects report to.
    TMaterialy Materials;
    // The first results picture (owned by Pictures, or set by the caller); none when the file held
    // no picture.
    THvVectPicture* Picture = nullptr;

private:
    void Reset();
    // The equipment, other-receiver and added-material modules emptied.
    static void ClearResultModules();
    // The first picture's equipment, mixing systems and other receivers into their modules.
    void DistributeEquipment();
    void WalkTree(TDzialka* root, uint8_t pipeKind);
    void RecountCircuits();

    // Nodes and sections the tree walks took.
    std::unordered_set<const void*> FMarked;
};

// The results the program shows; nil until results are loaded.
extern TWyniki* Wyniki;
