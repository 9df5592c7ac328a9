// The program's entry point.
#include "app/StartProgram.h"
#include "platform/gui/Forms.h"

int main()
{
    TF_MainForm* mainForm = StartProgram();
    if (!mainForm) return 1;
    Application->Run();
    FinishProgram(mainForm);
    return 0;
}
