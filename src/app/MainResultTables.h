#pragma once
// The main window's result tables: table data sources over the line collections of the loaded
// results (general results, rooms, radiators, floor heating and its constructions, other
// receivers, pipes, presets, circuits, pumps, fittings and the three bills of materials), the
// table formats the result windows and the results drawing window show them in, their sort
// orders, and the print server's tables bound to them.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "model/ResultFormats.h"
#include "model/ResultWindows.h"
#include "platform/gui/Forms.h"

class TArmObject;
class TDzialka;
class TGraphObject16;
class TFWResult;
class TObject;
class TTabData16;
class TTabFormat16;
class TWNastawa;
class TWPompa;

class TMainResultTables : public TComponent {
public:
    explicit TMainResultTables(TComponent* AOwner);
    ~TMainResultTables() override;

    TTabData16* TD_WOgol = nullptr;
    TTabData16* TD_WPom = nullptr;
    TTabData16* TD_WPom_Rozw = nullptr;
    TTabData16* TD_WGrz = nullptr;
    TTabData16* TD_WGrz_Rozw = nullptr;
    TTabData16* TD_WGrzPodl = nullptr;
    TTabData16* TD_WGrzPodl_Rozw = nullptr;
    TTabData16* TD_WDKGrzPodl = nullptr;
    TTabData16* TD_WInneOdb = nullptr;
    TTabData16* TD_WInneOdb_Rozw = nullptr;
    TTabData16* TD_WObieg = nullptr;
    TTabData16* TD_WObieg_Rozw = nullptr;
    TTabData16* TD_WArm_Rozw = nullptr;
    TTabData16* TD_WPrz = nullptr;
    TTabData16* TD_WPrz_Rozw = nullptr;
    TTabData16* TD_WNast = nullptr;
    TTabData16* TD_WNast_Rozw = nullptr;
    TTabData16* TD_WPompy = nullptr;
    TTabData16* TD_WPompy_Rozw = nullptr;
    TTabData16* TD_WMRur = nullptr;
    TTabData16* TD_WMGrz = nullptr;
    TTabData16* TD_WMArm = nullptr;

    TTabFormat16* TabForm_WPom = nullptr;
    TTabFormat16* TabForm_WPomRozw = nullptr;
    TTabFormat16* TabForm_WGrz = nullptr;
    TTabFormat16* TabForm_WGrzRozw = nullptr;
    TTabFormat16* TabForm_WGrzPodl = nullptr;
    TTabFormat16* TabForm_WGrzPodlRozw = nullptr;
    TTabFormat16* TabForm_WDKGrzPodl = nullptr;
    TTabFormat16* TabForm_WOdb = nullptr;
    TTabFormat16* TabForm_WOdbRozw = nullptr;
    TTabFormat16* TabForm_WObi = nullptr;
    TTabFormat16* TabForm_WObiRozw = nullptr;
    TTabFormat16* TabForm_WArm = nullptr;
    TTabFormat16* TabForm_WPrz = nullptr;
    TTabFormat16* TabForm_WPrzRozw = nullptr;
    TTabFormat16* TabForm_WNast = nullptr;
    TTabFormat16* TabForm_WNastRozw = nullptr;
    TTabFormat16* TabForm_WPompy = nullptr;
    TTabFormat16* TabForm_WPompyRozw = nullptr;

    // The table's source; nil for a table these sources do not serve.
    TTabData16* SourceOf(TResultWindow kind) const;
    // Opens the result window of the table with its source, the results loaded first: without
    // results the missing file is reported and nothing opens; an open window comes to the front.
    TFWResult* OpenTable(TResultWindow kind);

    // Pipes ordered as the table sorts them by key: -1, 0 or 1.
    static int ComparePipes(int32_t key, TDzialka& a, TDzialka& b);
    // Keys 4 to 6 (setting, authority, dn) are not compared yet: their lines tie on them.
    static int ComparePresets(int32_t key, TWNastawa& a, TWNastawa& b);
    static int ComparePumps(int32_t key, const TWPompa& a, const TWPompa& b);
    // Other receivers, circuits and fittings of the results, by the key of their sort dialogs.
    static int CompareOtherReceivers(int32_t key, TObject& a, TObject& b);
    static int CompareCircuits(int32_t key, TObject& a, TObject& b);
    static int CompareFittings(int32_t key, TArmObject& a, TArmObject& b);

    // Results just read take the orders the tables show: pipes, presets and circuits sorted by
    // the keys of the main window's formats, the circuits counted again in their new order.
    void SortLoadedResults();

    // The tables of the results drawing window's tab (and their main-window twins) to the result
    // object's first line; a table that does not list it stays where it is.
    void GotoObject(int32_t tab, TGraphObject16& object);
    // The object's first row in the table; -1 when the table does not list it.
    int32_t FirstRowOf(const TTabData16* data, TObject& object) const;
    // The older table of an equipment tab (flat stations, low-loss headers, heat buffers, pump
    // modules, other equipment), made when first asked for; nil for another tab.
    static TTabData16* EquipmentTableOf(int32_t tab);
    // The object's row in the equipment tab's table (its place in the module's list); -1 when
    // the module does not list it.
    static int32_t EquipmentRowOf(int32_t tab, TObject& object);

    // After a project is opened or created: the print server's tables of rooms, pipes, radiators,
    // floor heating, other receivers, pumps and presets show the columns of the matching
    // formats here (at least one column).
    void SetResultColumnMasks();

    // The sorts run since the start (a sort key that does not change sorts nothing).
    int32_t Sorts = 0;

    // A table over a list of result objects kept in its own sorted order (the results' own order
    // stays): how many lines an object shows, its lines and the sort comparison.
    struct TObjectTable {
        TResultTable Table;
        std::function<std::vector<TObject*>()> Collect;
        std::function<int32_t(TObject&, bool firstOnly)> LineCount;
        std::function<void(TObject&, int32_t line, std::string&)> Line;
        std::function<int(int32_t key, TObject&, TObject&)> Compare;
    };

private:
    void BindObjects(TTabData16* data, TTabFormat16* format, TTabFormat16* twin, TObjectTable table);
    void BindCircuits(TTabData16* data, TTabFormat16* format, TTabFormat16* twin);
    void SortCircuits(int32_t key);
    // The format's columns also go to the print server's table of it, when it has one.
    void EditFormat(TResultTable table, uint8_t kind, TTabFormat16& format, TTabFormat16* twin);
    void BindPipes(TTabData16* data, TTabFormat16* format, TTabFormat16* twin);
    void BindPresets(TTabData16* data, TTabFormat16* format, TTabFormat16* twin);
    void BindPumps(TTabData16* data, TTabFormat16* format, TTabFormat16* twin);
    void SortPipes(int32_t key);
    void SortPresets(int32_t key);
    // Per table: the first row of an object in the table's present order.
    std::map<const TTabData16*, std::function<int32_t(TObject&)>> FFirstRow;
    // The program's module of other receivers, made with the tables.
    TDM_ResOtherReceivers* FOtherReceivers = nullptr;
};

// The main window's result tables while it exists.
extern TMainResultTables* MainResultTables;
