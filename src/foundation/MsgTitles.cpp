#include "foundation/MsgTitles.h"

#include "foundation/MessageTexts.h"
#include "foundation/Imprint.h"
#include "foundation/MsgBox.h"
#include "platform/gui/Forms.h"

std::string SiblingProgramTitle;

void InitMessageTitles()
{
    const std::string firm = LoadMessage(700), program = LoadMessage(720);
    const std::vector<std::string> names{"{Firm}", firm, "{Program}", program};
    const int numbers[6] = {741, 743, 744, 745, 746, 747};
    for (int i = 0; i < 6; ++i) MessageTitles[i] = LoadMessageWithNames(numbers[i], names);
    SiblingProgramTitle = LoadMessageWithNames(742, {"{Firm}", firm, "{Program}", LoadMessage(769)});
    ImprintTexts[0] = LoadMessageWithNames(748, names) + " " + LoadMessage(721);
    ImprintTexts[1] = LoadMessage(1001);
    AppFirmText = firm;
    AppTitleText = ImprintTexts[0];
    if (Application) Application->Title = ImprintTexts[0];
}

std::string GetProgramTitle() { return LoadMessage(700) + " " + LoadMessage(720) + " " + LoadMessage(721); }
