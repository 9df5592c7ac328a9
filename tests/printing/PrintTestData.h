#pragma once
// Print data the printing tests share.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/TestUtil.h"
#include "platform/rtl/Files.h"
#include "printing/PrintData.h"
#include "tables/Tab16.h"
#include "tables/Tab16Interface.h"

// A document of a given number of pages that notes each page it prints.
class TNumberedPages : public TDocPrintData {
public:
    TNumberedPages(int32_t count, TPageLayOut& layout) : TDocPrintData(nullptr), Count(count)
    {
        SetName("PD_Numbered");
        SetPageLayOut(&layout);
    }
    bool BeginPrint(TCanvas& ACanvas, bool PaperOrigin, bool Paginate) override
    {
        if (!TDocPrintData::BeginPrint(ACanvas, PaperOrigin, Paginate)) return false;
        PageCount = Count;
        return true;
    }
    int32_t Count;
    // The pages printed, in the order of the sheets.
    std::vector<int> Sheets;
    std::function<void(int32_t)> OnBody;

protected:
    void PrintBody(int32_t PageIndex) override
    {
        Sheets.push_back(PageIndex + 1);
        if (OnBody) OnBody(PageIndex);
    }
};

// An older table of Count lines under two header lines, printed through its adapter.
struct TPrintTable {
    explicit TPrintTable(int32_t count) : Count(count)
    {
        Data.SetHeaderLines({"Nr   ¦Opis      ¦Moc  ", "     ¦          ¦W    "});
        Data.LoadFromStrings();
        Data.OnGetCount = [this](TObject*, int32_t& c) { c = Count; };
        // Columns of fixed widths, as the older tables lay them out.
        Data.OnGetLine = [](TObject*, int32_t row, std::string& line) {
            char text[64];
            std::snprintf(text, sizeof text, "%5d¦line %-5d¦%d,5  ", row + 1, row + 1, row % 7);
            line = text;
        };
        Source.SetTabData16(&Data);
        Print.SetLinesData(&Source);
        Print.SetPageLayOut(&Layout);
    }
    int32_t Count;
    TTabData16 Data{nullptr};
    TTabData16Interface Source{nullptr};
    TPageLayOut Layout;
    TLinesPrintData Print{nullptr};
};

// Whether the independent spreadsheet reader of the tests (python3-xlrd) is installed.
inline bool HaveSpreadsheetReader() { return std::system("/usr/bin/python3 -c 'import xlrd' 2>/dev/null") == 0; }

// What a python script prints (errors too) when it is run on the file.
inline std::string RunFileScript(const std::string& file, const std::string& script)
{
    const std::string path = TempPath("filescript.py");
    WriteFileAtomic(path, script);
    const std::string command = "/usr/bin/python3 " + path + " '" + file + "' 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
        pclose(p);
    }
    return out;
}
