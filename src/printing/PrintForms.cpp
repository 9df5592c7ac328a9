#include "printing/PrintForms.h"

TPrintForm::TPrintForm(TComponent*, const std::string& ASettingsName)
    : FPrintData(std::make_unique<TPrintData>(nullptr)), FSettingsName(ASettingsName.empty() ? "SysPrint" : ASettingsName)
{
}

TPrintForm::~TPrintForm() = default;
