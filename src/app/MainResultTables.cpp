#include "app/MainResultTables.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/Fmain.h"
#include "app/Fmainadd.h"
#include "catalog/CustomCat.h"
#include "foundation/EmptyValues.h"
#include "foundation/Lines16.h"
#include "model/Dzialka.h"
#include "model/Przew.h"
#include "platform/rtl/SysUtils.h"
#include "results/Materialy.h"
#include "results/ResultCompare.h"
#include "results/ResultFormats.h"
#include "catalog16/Dzt0.h"
#include "results/WNast.h"
#include "results/WOgol.h"
#include "results/WPompa.h"
#include "results/Wyniki.h"
#include "tables/Tab16.h"

TMainResultTables* MainResultTables = nullptr;

namespace mrt {

// Lines of the general results of a cooling installation.
constexpr int32_t CoolingGeneralLines = 24;

TResultItemNumber NumberOf(const TSectionId16& id)
{
    return {id.Prefix < 0 ? uint16_t(0xFFFF) : static_cast<uint16_t>(id.Prefix), id.Number};
}

// One header line of the table's column names.
std::string ColumnsHeader(TResultTable table)
{
    std::string line;
    for (const std::string& column : ResultTableColumns(table)) {
        if (!line.empty()) line += "¦";
        std::string caption;
        for (char c : column)
            if (c != '&') caption += c;
        line += " " + caption + " ";
    }
    return line;
}

// The materials tables' unit line shows the currency in its price column.
std::string WithCurrency(std::string units)
{
    const size_t at = UpperCase(units).find(" [  ]");
    if (at == std::string::npos) return units;
    std::string unit = Trim("[" + CurrencyText + "]");
    if (unit.size() < 5) unit.append(5 - unit.size(), ' ');
    return units.replace(at, 5, unit);
}

TResultSortKeys PipeKeys(TDzialka& pipe)
{
    auto* p = dynamic_cast<TPrzewod*>(&pipe);
    return {static_cast<double>(pipe.ObjectKind),
            static_cast<double>(p ? static_cast<unsigned char>(p->TypeLetter) : ' '),
            NumberOf(pipe.Designation),
            pipe.Length(),
            p ? static_cast<double>(p->ResultDn) : EmptyReal,
            pipe.DesignHeat,
            pipe.Flow,
            p ? p->Velocity : EmptyReal,
            p ? p->UnitLoss : EmptyReal,
            p ? p->LocalLoss : EmptyReal,
            pipe.PressureLossValue};
}

TResultSortKeys PresetKeys(TWNastawa& preset)
{
    TDzialka* pipe = preset.Pipe;
    const double none = EmptyReal;
    return {pipe ? static_cast<double>(pipe->ObjectKind) : none,
            pipe ? NumberOf(pipe->Designation) : TResultItemNumber{},
            preset.RoomText,
            preset.Data ? preset.Data->GetSymbol() : std::string(),
            none,
            none,
            none,
            pipe ? pipe->Flow : none,
            preset.Kv,
            preset.DP};
}

std::string PresetLocation(TWNastawa& preset) { return preset.Pipe ? preset.Pipe->GetPresetDescription() : std::string(); }

// The preset holding the row's line; nil past the end.
TWNastawa* PresetAt(int32_t row, bool firstOnly)
{
    if (!Wyniki || row < 0) return nullptr;
    for (const auto& p : Wyniki->Presets) {
        const int32_t n = firstOnly ? std::min<int32_t>(1, p->GetLineCount()) : p->GetLineCount();
        if (row < n) return p.get();
        row -= n;
    }
    return nullptr;
}

TResultSortKeys PumpKeys(const TWPompa& pump)
{
    return {NumberOf(pump.Section), pump.DP, pump.G, pump.Head, pump.VolumeFlow, pump.T, pump.Ro};
}

// The line of the pipes' lines at the row, and the line inside it; false past the end.
bool PipeLineAt(int32_t row, bool firstOnly, TDzialka*& pipe, int32_t& index)
{
    if (!Wyniki || row < 0) return false;
    for (TDzialka* p : Wyniki->PipeLines) {
        const int32_t n = firstOnly ? 1 : std::max<int32_t>(1, p->GetLineCount());
        if (row < n) {
            pipe = p;
            index = row;
            return true;
        }
        row -= n;
    }
    return false;
}

} // namespace mrt

int TMainResultTables::ComparePipes(int32_t key, TDzialka& a, TDzialka& b)
{
    return CompareResultSortKeys(key, mrt::PipeKeys(a), mrt::PipeKeys(b), {0, 2});
}

int TMainResultTables::ComparePresets(int32_t key, TWNastawa& a, TWNastawa& b)
{
    if (key == 10) {
        const int r = mrt::PresetLocation(a).compare(mrt::PresetLocation(b));
        if (r != 0) return r < 0 ? -1 : 1;
    }
    return CompareResultSortKeys(key == 10 ? 1 : key, mrt::PresetKeys(a), mrt::PresetKeys(b), {1, 0});
}

int TMainResultTables::ComparePumps(int32_t key, const TWPompa& a, const TWPompa& b)
{
    return CompareResultSortKeys(key, mrt::PumpKeys(a), mrt::PumpKeys(b), {0});
}

TMainResultTables::TMainResultTables(TComponent* AOwner) : TComponent(AOwner)
{
    SetName("MainResultTables");
    auto source = [this](const std::vector<std::string>& header) {
        auto* data = new TTabData16(this);
        data->SetHeaderLines(header);
        data->LoadFromStrings();
        return data;
    };
    auto format = [this]() {
        auto* f = new TTabFormat16(this);
        f->SetFirstLineOnly(true);
        return f;
    };

    TD_WOgol = source({" "});
    TD_WOgol->OnGetCount = [](TObject*, int32_t& count) {
        count = Wyniki && Wyniki->General ? (Wyniki->Cooling ? mrt::CoolingGeneralLines : TWOgol::LineCount) : 0;
    };
    TD_WOgol->OnGetLine = [](TObject*, int32_t row, std::string& line) {
        line.clear();
        if (Wyniki && Wyniki->General && row >= 0 && row < TWOgol::LineCount)
            line = Wyniki->General->GeneralLine(row, Wyniki->Cooling, Wyniki->MixingPumpCount);
    };
    TD_WOgol->OnGetMinPrnLines = [](int32_t row, int32_t& count) { count = std::max(1, TWOgol::KeepTogether(row)); };

    TabForm_WPrz = format();
    TabForm_WPrzRozw = format();
    TD_WPrz = source({mrt::ColumnsHeader(TResultTable::Pipes)});
    TD_WPrz_Rozw = source({mrt::ColumnsHeader(TResultTable::Pipes)});
    BindPipes(TD_WPrz, TabForm_WPrz, TabForm_WPrzRozw);
    BindPipes(TD_WPrz_Rozw, TabForm_WPrzRozw, TabForm_WPrz);

    TabForm_WNast = format();
    TabForm_WNastRozw = format();
    TD_WNast = source({mrt::ColumnsHeader(TResultTable::Presets)});
    TD_WNast_Rozw = source({mrt::ColumnsHeader(TResultTable::Presets)});
    BindPresets(TD_WNast, TabForm_WNast, TabForm_WNastRozw);
    BindPresets(TD_WNast_Rozw, TabForm_WNastRozw, TabForm_WNast);

    TabForm_WPompy = format();
    TabForm_WPompyRozw = format();
    TD_WPompy = source({mrt::ColumnsHeader(TResultTable::Pumps)});
    TD_WPompy_Rozw = source({mrt::ColumnsHeader(TResultTable::Pumps)});
    BindPumps(TD_WPompy, TabForm_WPompy, TabForm_WPompyRozw);
    BindPumps(TD_WPompy_Rozw, TabForm_WPompyRozw, TabForm_WPompy);

    // The bills of materials: pipes, radiators and fittings.
    struct TMaterialTable {
        TTabData16** Data;
        const char* const* Header;
        int Which;
    };
    const TMaterialTable tables[] = {{&TD_WMRur, MRuryHeader, 0}, {&TD_WMGrz, MGrzHeader, 1}, {&TD_WMArm, MDztHeader, 2}};
    for (const TMaterialTable& t : tables) {
        TTabData16* data = source({t.Header[0], mrt::WithCurrency(t.Header[1])});
        const int which = t.Which;
        auto collection = [which]() -> TLinesColl16* {
            if (!Wyniki) return nullptr;
            TMaterialy& m = Wyniki->Materials;
            return which == 0 ? static_cast<TLinesColl16*>(m.Pipes.get())
                 : which == 1 ? static_cast<TLinesColl16*>(m.Radiators.get())
                              : static_cast<TLinesColl16*>(m.Fittings.get());
        };
        data->OnGetCount = [collection](TObject*, int32_t& count) {
            TLinesColl16* c = collection();
            count = c ? c->GetLineCount() : 0;
        };
        data->OnGetLine = [collection](TObject*, int32_t row, std::string& line) {
            line.clear();
            if (TLinesColl16* c = collection(); c && row >= 0 && row < c->GetLineCount()) c->GetLineText(row, 0, line);
        };
        data->OnGetMinPrnLines = [collection](int32_t row, int32_t& count) {
            TLinesColl16* c = collection();
            count = c ? c->GetMinPrnLines(row) : 1;
        };
        *t.Data = data;
    }
    MainResultTables = this;
}

TTabData16* TMainResultTables::SourceOf(TResultWindow kind) const
{
    switch (kind) {
    case TResultWindow::General: return TD_WOgol;
    case TResultWindow::Pipes: return TD_WPrz;
    case TResultWindow::Pumps: return TD_WPompy;
    case TResultWindow::Presets: return TD_WNast;
    case TResultWindow::PipeMaterials: return TD_WMRur;
    case TResultWindow::RadiatorMaterials: return TD_WMGrz;
    case TResultWindow::FittingMaterials: return TD_WMArm;
    default: return nullptr;
    }
}

TFWResult* TMainResultTables::OpenTable(TResultWindow kind)
{
    TTabData16* data = SourceOf(kind);
    if (!data) return nullptr;
    if (!Wyniki && !LoadResults()) {
        ReportNoResultsFile();
        return nullptr;
    }
    return OpenResultWindow(kind, Owner(), data, F_MainForm && Owner() == F_MainForm);
}

TMainResultTables::~TMainResultTables()
{
    if (MainResultTables == this) MainResultTables = nullptr;
}

void TMainResultTables::BindPipes(TTabData16* data, TTabFormat16* format, TTabFormat16* twin)
{
    data->SetTabFormat(format);
    data->OnGetCount = [data](TObject*, int32_t& count) {
        count = 0;
        if (!Wyniki) return;
        const bool firstOnly = !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly();
        for (TDzialka* p : Wyniki->PipeLines) count += firstOnly ? 1 : std::max<int32_t>(1, p->GetLineCount());
    };
    data->OnGetLine = [data](TObject*, int32_t row, std::string& line) {
        line.clear();
        TDzialka* pipe = nullptr;
        int32_t index = 0;
        const bool firstOnly = !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly();
        if (mrt::PipeLineAt(row, firstOnly, pipe, index)) pipe->GetResultTableLine(index, line);
    };
    data->OnGetMinPrnLines = [data](int32_t row, int32_t& count) {
        TDzialka* pipe = nullptr;
        int32_t index = 0;
        const bool firstOnly = !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly();
        count = mrt::PipeLineAt(row, firstOnly, pipe, index) && !firstOnly ? pipe->GetMinPrnLines(index) : 1;
    };
    data->OnChangeFormat = [this](TObject*, TTabFormat16* f, uint8_t kind) {
        if (!f || !(Wyniki || LoadResults())) return;
        if (kind == 4) SortPipes(f->GetSortKey());
        else Wyniki->ResetMarks();
    };
    format->OnEditFormat = [this, twin](TObject*, TTabFormat16* f, uint8_t kind) {
        if (f) EditResultTableFormat(this, TResultTable::Pipes, kind, *f, twin);
    };
}

void TMainResultTables::SortPipes(int32_t key)
{
    ++Sorts;
    std::stable_sort(Wyniki->PipeLines.begin(), Wyniki->PipeLines.end(),
                     [key](TDzialka* a, TDzialka* b) { return ComparePipes(key, *a, *b) < 0; });
}

void TMainResultTables::BindPresets(TTabData16* data, TTabFormat16* format, TTabFormat16* twin)
{
    data->SetTabFormat(format);
    auto firstOnly = [data]() { return !data->GetTabFormat() || data->GetTabFormat()->GetFirstLineOnly(); };
    data->OnGetCount = [firstOnly](TObject*, int32_t& count) {
        count = 0;
        if (!Wyniki) return;
        for (const auto& p : Wyniki->Presets)
            count += firstOnly() ? std::min<int32_t>(1, p->GetLineCount()) : p->GetLineCount();
    };
    data->OnGetLine = [firstOnly](TObject*, int32_t row, std::string& line) {
        line.clear();
        if (TWNastawa* preset = mrt::PresetAt(row, firstOnly())) line = preset->GetLine();
    };
    data->OnChangeFormat = [this](TObject*, TTabFormat16* f, uint8_t kind) {
        if (!f || kind != 4 || !(Wyniki || LoadResults())) return;
        ++Sorts;
        const int32_t key = f->GetSortKey();
        std::stable_sort(Wyniki->Presets.begin(), Wyniki->Presets.end(),
                         [key](const auto& a, const auto& b) { return ComparePresets(key, *a, *b) < 0; });
    };
    format->OnEditFormat = [this, twin](TObject*, TTabFormat16* f, uint8_t kind) {
        if (f) EditResultTableFormat(this, TResultTable::Presets, kind, *f, twin);
    };
}

void TMainResultTables::BindPumps(TTabData16* data, TTabFormat16* format, TTabFormat16* twin)
{
    data->SetTabFormat(format);
    data->OnGetCount = [](TObject*, int32_t& count) {
        count = Wyniki ? static_cast<int32_t>(Wyniki->Pumps.size()) : 0;
    };
    data->OnGetLine = [](TObject*, int32_t row, std::string& line) {
        line.clear();
        if (Wyniki && row >= 0 && static_cast<size_t>(row) < Wyniki->Pumps.size())
            line = Wyniki->Pumps[static_cast<size_t>(row)]->GetLine();
    };
    data->OnChangeFormat = [this](TObject*, TTabFormat16* f, uint8_t kind) {
        if (!f || kind != 4 || !(Wyniki || LoadResults())) return;
        ++Sorts;
        const int32_t key = f->GetSortKey();
        std::stable_sort(Wyniki->Pumps.begin(), Wyniki->Pumps.end(),
                         [key](const auto& a, const auto& b) { return ComparePumps(key, *a, *b) < 0; });
    };
    format->OnEditFormat = [this, twin](TObject*, TTabFormat16* f, uint8_t kind) {
        if (f) EditResultTableFormat(this, TResultTable::Pumps, kind, *f, twin);
    };
}
