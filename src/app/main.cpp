// The program's entry point.
#include "app/Units.h"

int main(int argc, char** argv)
{
    (void)argc;
    (void)argv;
    InitProgramUnits();
    // The application shell is not built yet: the program initialises its units and ends.
    DoneProgramUnits();
    return 0;
}
