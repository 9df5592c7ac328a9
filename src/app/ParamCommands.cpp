/*
 * Moves the program parameters between Config() and the file named in ParamsFileName. Start-up
 * sets that name before reading; opening and saving as replace it, so later saves, on exit too, go
 * to the file last chosen.
 */
#include "app/ParamCommands.h"

#include "app/FProgConfig.h"
#include "app/FileKindDialogs.h"
#include "app/Fmain.h"
#include "catalogs/Edition.h"
#include "drawing16/Config.h"
#include "platform/rtl/Files.h"

std::string ParamsFileName;

void LoadStartUpParams(const std::string& programFolder)
{
    // Saved parameters go to the user's file; the program folder's file gives the defaults.
    ParamsFileName = UserSettingsFile("Hv.GRP");
    Config().ReadFile(UserOrDefaultFile(ParamsFileName, IncludeTrailingPathDelimiter(programFolder) + "Hv.GRP"), false);
}

void SaveParamsOnExit()
{
    // Before LoadStartUpParams the name is empty and nothing is written.
    if (Config().SaveParamsOnExit && !ParamsFileName.empty()) Config().WriteFile(ParamsFileName);
}

void ParamParamCommand(TF_MainForm& form)
{
    if (EditProgConfig(Config(), &form)) form.ApplyConfig();
}

void ParamOpenCommand(TF_MainForm& form)
{
    // Works on a copy, so a cancelled dialog leaves ParamsFileName as it was.
    std::string name = ParamsFileName;
    if (!OpenParamsFileDialog(name)) return;
    ParamsFileName = name;
    Config().ReadFile(ParamsFileName, true);
    form.ApplyConfig();
}

void ParmSaveCommand() { Config().WriteFile(ParamsFileName); }

void ParamSaveAsCommand()
{
    std::string name = ParamsFileName;
    if (!SaveParamsFileDialog(name)) return;
    ParamsFileName = name;
    Config().WriteFile(ParamsFileName);
}
