#pragma once
// The print data of a table and the forms that preview, print and export it; the least the
// tables use: the forms keep what they are given and show nothing yet.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Classes.h"

#include "printing/PrintData.h"

class TPrintForm : public TObject {
public:
    // Settings are kept under SettingsName, "SysPrint" when it is empty.
    TPrintForm(TComponent* AOwner, const std::string& ASettingsName);
    ~TPrintForm() override;
    TPrintForm(const TPrintForm&) = delete;
    TPrintForm& operator=(const TPrintForm&) = delete;

    TPrintData& GetPrintData() { return *FPrintData; }
    const std::string& GetSettingsName() const { return FSettingsName; }
    // Answers the modal result: 2 (cancelled), since nothing is shown yet.
    int ShowModal() { return 2; }

private:
    std::unique_ptr<TPrintData> FPrintData;
    std::string FSettingsName;
};

// The table print preview.
class TF_PrintPrev : public TPrintForm {
public:
    using TPrintForm::TPrintForm;
};

// The spreadsheet export.
class TF_ExcelExport : public TPrintForm {
public:
    using TPrintForm::TPrintForm;
};
