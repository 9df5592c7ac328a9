#pragma once
// A project document over a catalog holder with one steel series in slots "A" and "R", for the tests of
// the pipes' work in the calculation; the errors go to a stream as during a calculation run.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalog16/DaneKat.h"
#include "catalog16/DztFixtures.h"
#include "catalog16/PipeFixtures.h"
#include "common/TestUtil.h"
#include "model/ArmAkces.h"
#include "model/Dane.h"
#include "model/Przew.h"
#include "platform/rtl/Files.h"

class PipeCalcProject {
public:
    // files writes catalog files into the holder's folder before the holder opens them.
    explicit PipeCalcProject(const std::function<bool(const std::string& folder)>& files = {})
    {
        static int folders = 0;
        const std::string folder = IncludeTrailingPathDelimiter(TempPath("pipecalc-" + std::to_string(++folders)));
        ForceDirectories(folder);
        if (files && !files(folder)) ADD_FAILURE() << "catalog files in " << folder;
        Holder = std::make_unique<TDaneKat>(folder);
        Holder->OpenFiles();
        FSavedHolder = DaneKat;
        DaneKat = Holder.get();
        // A new project fills the slots from its pipe types: the test's series come after it.
        Doc = std::make_unique<TDane>();
        // DN 15 to 40, rows 0 to 4.
        Series = MakePipeSeries("STAL", 1,
                                {{15, 0.0213, 0.016, 0.5},
                                 {20, 0.0269, 0.0216, 0.6},
                                 {25, 0.0337, 0.0273, 0.8},
                                 {32, 0.0424, 0.036, 1.0},
                                 {40, 0.0483, 0.0419, 1.2}});
        Holder->SetSlotSeries(0, Series.get());
        Holder->SetSlotSeries(17, Series.get());
        Holder->HighestRow.fill(4);
        Holder->MinVelocityFactor.fill(1.0);
        Holder->MaxVelocityFactor.fill(1.0);
    }
    ~PipeCalcProject()
    {
        Fittings.clear();
        Doc.reset();
        DaneKat = FSavedHolder;
    }
    PipeCalcProject(const PipeCalcProject&) = delete;
    PipeCalcProject& operator=(const PipeCalcProject&) = delete;

    // A catalog fitting of the series: its kind, its flags (4: on supply and return pipes) and
    // the description line it shows in the results table.
    TPipeTestFitting* AddCatalogFitting(const std::string& symbol, uint16_t kind, uint32_t flags = 4)
    {
        TPipeTestFitting* f = AddPipeTestFitting(*Series->FittingsCatalog, symbol);
        f->TypeCode = kind;
        f->FittingFlags = flags;
        return f;
    }

    // A fitting with the symbol placed on the pipe, as the drawing holds it.
    TArmObject* Place(TPrzewod& pipe, const std::string& symbol, int16_t dn = -32768)
    {
        auto fitting = std::make_unique<TArmObject>(pipe.X, pipe.Y);
        fitting->Symbol = symbol;
        fitting->Dn = dn;
        fitting->ObjectNumber = static_cast<int32_t>(Fittings.size()) + 100;
        pipe.AttachObject(fitting.get());
        Fittings.push_back(std::move(fitting));
        return Fittings.back().get();
    }

    // Message ids posted since the last call.
    std::vector<int> Messages()
    {
        std::vector<int> ids;
        for (auto& item : Errors.Items()) ids.push_back(item->MessageId);
        return ids;
    }

    std::unique_ptr<TDaneKat> Holder;
    std::unique_ptr<TDKRur> Series;
    std::unique_ptr<TDane> Doc;
    std::vector<std::unique_ptr<TArmObject>> Fittings;
    TKvTestErrors Errors;

private:
    TDaneKat* FSavedHolder = nullptr;
};

// A supply pipe of type "A" ready for the calculation.
inline std::unique_ptr<TPrzewod> MakeCalcPipe(int32_t dx = 300, int32_t dy = 400, bool supply = true)
{
    std::unique_ptr<TPrzewod> pipe;
    if (supply)
        pipe = std::make_unique<TPrzewodZ>(0, 0, dx, dy);
    else
        pipe = std::make_unique<TPrzewodP>(0, 0, dx, dy);
    pipe->TypeLetter = 'A';
    pipe->InsulationSoundness = 80;
    pipe->ResetCalculation();
    pipe->SeriesIndex = 0;
    return pipe;
}
