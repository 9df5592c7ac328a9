#pragma once
// The main window's result tables: table data sources over the line collections of the loaded
// results (general results, pipes, pumps and the three bills of materials), the table formats
// the result windows and the results drawing window show them in, and their sort orders.
#include <cstdint>

#include "platform/gui/Forms.h"
#include "results/ResultWindows.h"

class TDzialka;
class TFWResult;
class TTabData16;
class TTabFormat16;
class TWNastawa;
class TWPompa;

class TMainResultTables : public TComponent {
public:
    explicit TMainResultTables(TComponent* AOwner);
    ~TMainResultTables() override;

    TTabData16* TD_WOgol = nullptr;
    TTabData16* TD_WPrz = nullptr;
    TTabData16* TD_WPrz_Rozw = nullptr;
    TTabData16* TD_WNast = nullptr;
    TTabData16* TD_WNast_Rozw = nullptr;
    TTabData16* TD_WPompy = nullptr;
    TTabData16* TD_WPompy_Rozw = nullptr;
    TTabData16* TD_WMRur = nullptr;
    TTabData16* TD_WMGrz = nullptr;
    TTabData16* TD_WMArm = nullptr;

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

    // The sorts run since the start (a sort key that does not change sorts nothing).
    int32_t Sorts = 0;

private:
    void BindPipes(TTabData16* data, TTabFormat16* format, TTabFormat16* twin);
    void BindPresets(TTabData16* data, TTabFormat16* format, TTabFormat16* twin);
    void BindPumps(TTabData16* data, TTabFormat16* format, TTabFormat16* twin);
    void SortPipes(int32_t key);
};

// The main window's result tables while it exists.
extern TMainResultTables* MainResultTables;
