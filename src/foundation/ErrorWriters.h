#pragma once
// The writers that show, collect or file the error entries of the data checks.
#include <memory>
#include <string>
#include <vector>

#include "foundation/ErrorsWriter.h"

class TObjectStream;
class TFileReplacement;

// The signature of the newer errors file.
extern const char* const CalcErrorsFileSignature;
// The run mode of the newer framework: 0 by default, 3 while printing; at 1 the calculation
// writer files its entries.
uint8_t ErrorsRunMode();
void SetErrorsRunMode(uint8_t mode);

// Files its entries in a diagnostics stream while the run mode is 1, else shows each in an
// error box.
class TCalcErrorsWriter : public TCustomErrorsWriter {
public:
    TCalcErrorsWriter();
    ~TCalcErrorsWriter() override;
    // Resets the writer and opens a temporary file beside the name; a read-only file (or
    // folder) is reported (2953) and nothing is opened.
    void Open(const std::string& fileName);
    // Puts the temporary file in the file's place in one step, after copying the old file to its
    // backup when keep is set. False when that failed: the old file stays under its name, the
    // temporary file stays, and 2953 names the file.
    bool Close(bool keep);
    bool IsOpen() const { return FStream != nullptr; }
    const std::string& TempName() const { return FTempName; }

protected:
    TErrorItem* Post(std::unique_ptr<TErrorItem> Item) override;

private:
    std::unique_ptr<TFileReplacement> FReplacement;
    std::unique_ptr<TObjectStream> FStream;
    std::string FFileName;
    std::string FTempName;
};

// Collects its entries while a check runs, else shows each in an error box.
class TErrorsWriter : public TErrorsListWriter {
public:
    uint8_t GetMaxKind() const override { return Count() == 0 ? 0 : MaxKind; }

protected:
    TErrorItem* Post(std::unique_ptr<TErrorItem> Item) override;
};

// Entries of a newer errors file, until its end; a damaged entry ends the reading.
std::vector<std::unique_ptr<TErrorItem>> ReadCalcErrorsFile(const std::string& fileName, bool& damaged);
