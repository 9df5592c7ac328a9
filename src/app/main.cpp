// The program's entry point.
#include "app/Edition.h"
#include "app/Units.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    InitProgramUnits();
    InitEdition(true);
    // The application shell is not built yet: the program initialises its units and ends.
    DoneProgramUnits();
    return 0;
}
