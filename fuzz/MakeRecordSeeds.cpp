// Writes the seeds of a record target that the starter catalogs do not give (one item of every
// class its kinds dispatch) into a folder, through the program's own catalog writer.
// Usage: make_record_seeds <target> <folder>
#include <cstdio>
#include <filesystem>

#include "FuzzSetup.h"
#include "RecordSeeds.h"
#include "app/Units.h"
#include "platform/rtl/Exceptions.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_record_seeds <target> <folder>\n");
        return 2;
    }
    fuzzsetup::Prepare();
    InitProgramUnits();
    int rc = 0;
    try {
        std::filesystem::create_directories(argv[2]);
        fuzzseeds::WriteSeeds(argv[1], argv[2]);
    } catch (const Exception& e) {
        std::fprintf(stderr, "make_record_seeds: %s\n", e.Message.c_str());
        rc = 1;
    }
    DoneProgramUnits();
    return rc;
}
