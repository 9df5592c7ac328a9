#pragma once
// What the results-file fuzz target does with one input, shared with the tests that replay the
// inputs it found: the input is read as a project's results file (*.grr). A file that reads runs
// every step that follows a read; one that does not leaves nothing loaded, nothing allocated and
// no results manager in the program's global.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "calc/Obieg.h"
#include "catalog16/Units.h"
#include "drawing16/Units.h"
#include "model/Units.h"
#include "model/Wyniki.h"
#include "results/ResultsUnit.h"

namespace fuzzresults {

inline std::string& Folder()
{
    static std::string folder;
    return folder;
}

inline void Setup(const std::string& folder)
{
    Folder() = folder;
    InitDrawing16Units();
    InitCatalog16Units();
    InitModelUnits();
    InitObiegUnit();
    InitResultsUnit();
}

inline void RunInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(Folder() + "/in.grr", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    {
        TWyniki results;
        results.ReadResults(Folder() + "/in.grd");
        if (results.Loaded) {
            int last = 0;
            results.Finish(nullptr, [&last](int percent) {
                if (percent < last) std::abort();
                last = percent;
            });
            if (results.Picture != (results.Pictures.empty() ? nullptr : results.Pictures.front().get()))
                std::abort();
        } else if (results.General || results.Circuits || !results.Pictures.empty() || results.Picture) {
            std::abort();
        }
    }
    if (Wyniki) std::abort();
}

}  // namespace fuzzresults
