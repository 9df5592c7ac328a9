#pragma once
// The error collection: every Add builds one error record and posts it at once, to the errors
// file while a calculation runs, as an error box otherwise.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/EmptyValues.h"
#include "foundation/ErrorItem16.h"
#include "platform/rtl/Files.h"

class THvFileStream;
class TObjectStream16;

// Where a check after the calculation found a problem: the place of the record and the section's
// object references.
struct TCheckContext {
    uint8_t Place = 0;
    int32_t ObjectNo = 0;
    TSectionId16 Section1;
    TSectionId16 Section2;
    // The column of the property table to focus.
    uint8_t Column = 0;
};

// The program mode: 0 editing, 1 a calculation writes the errors file, 2 the results file is
// read, 3 result tables are printed. Only mode 1 sends records to the file.
constexpr int ErrorsCalculationMode = 1;
int ErrorsMode();
void SetErrorsMode(int mode);

class TErrors {
public:
    TErrors();
    ~TErrors();
    TErrors(const TErrors&) = delete;
    TErrors& operator=(const TErrors&) = delete;

    // Every Add takes the place, the object's number, the row and column of its property table and
    // the message, then its extras. A name longer than 32 characters is cut.
    void AddMessage(uint16_t messageId);
    void AddMessageName(uint16_t messageId, const std::string& name);
    void AddError(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId);
    void AddErrorValue(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                       double value);
    void AddErrorValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                        double value1, double value2);
    void AddErrorObject(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                        const TSectionId16& section);
    void AddErrorObjectInt(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                           const TSectionId16& section, int32_t value);
    void AddErrorObjectIntName(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                               const TSectionId16& section, int32_t value, const std::string& name);
    void AddErrorObjectName(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                            const std::string& name, const TSectionId16& section);
    void AddErrorNameObject(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                            const TSectionId16& section, const std::string& name);
    void AddErrorObjectValue(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                             const TSectionId16& section, double value);
    void AddErrorObjectValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                              const TSectionId16& section, double value1, double value2);
    void AddErrorObjectValueInt(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                const TSectionId16& section, double value, int32_t intValue);
    void AddErrorNameObjectValue(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                 const std::string& name, const TSectionId16& section, double value);
    void AddErrorObjectTwoNames(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                const TSectionId16& section, const std::string& name1, const std::string& name2);
    void AddErrorObjectNameValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                  const TSectionId16& section, const std::string& name, double value1, double value2);
    void AddErrorTwoObjectsTwoNamesValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column,
                                          uint16_t messageId, const TSectionId16& section1,
                                          const TSectionId16& section2, const std::string& name1,
                                          const std::string& name2, double value1, double value2);
    void AddErrorNumberValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                              int32_t elementNo, double value1, double value2);
    void AddErrorValuesObjectName(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                  const std::string& name, const TSectionId16& section, double value1, double value2);
    void AddErrorName(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                      const std::string& name);
    void AddErrorTwoNames(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                          const std::string& name1, const std::string& name2);
    void AddErrorNameValue(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                           const std::string& name, double value);
    void AddErrorNameValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                            const std::string& name, double value1, double value2);
    void AddErrorTwoNamesValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                const std::string& name1, const std::string& name2, double value1, double value2);

    // --- the same records from a check context (place, object, column and sections of a check)
    void AddErrorObjectNameValues(const TCheckContext& context, uint16_t messageId, const std::string& name,
                                  double value1, double value2 = EmptyReal);
    void AddErrorNameObject(const TCheckContext& context, uint16_t messageId, const std::string& name);
    void AddErrorObjectValueInt(const TCheckContext& context, uint16_t messageId, double value, int32_t intValue);
    void AddErrorObjectIntName(const TCheckContext& context, uint16_t messageId, const std::string& name,
                               int32_t value);
    void AddErrorTwoObjectsTwoNamesValues(const TCheckContext& context, uint16_t messageId, const std::string& name1,
                                          const std::string& name2, double value1, double value2);
    void AddErrorObjectTwoNames(const TCheckContext& context, uint16_t messageId, const std::string& name1,
                                const std::string& name2);
    // A field of the general data or a form: row the line of a table, column the field code.
    void AddFieldError(uint8_t place, int32_t row, uint8_t column, uint16_t messageId, const std::string& name = {},
                       double value1 = EmptyReal, double value2 = EmptyReal);

    // Starts a new errors file for the project's errors file name: the records go to a temporary
    // file until CloseFile puts it in place. They are gathered in memory and written in blocks (a
    // run posts thousands). Stream errors, and a target or folder that may not be written
    // (EFileReplaceError), reach the caller.
    void OpenFile(const std::string& fileName);
    // Writes the records still in memory, closes the temporary file and renames it over the errors
    // file in one step. False when that failed: a file that could not be replaced keeps the
    // temporary file, and message 50661 names the errors file (a full disk is said so with the
    // name). Raises nothing (a run's scope calls it when it ends).
    bool CloseFile();

    // Writes the record being built to the errors file while a calculation runs (when enabled),
    // else shows its text in an error box.
    void Post();

    std::unique_ptr<TErrorItem16> Item;
    uint8_t Enabled = 1;
    uint8_t HasErrors = 0;
    std::string FileName;
    std::string TempName;
    // The stream records are written to: the errors file's memory block between OpenFile and
    // CloseFile.
    TObjectStream16* Stream = nullptr;

private:
    TErrorItem16& NewItem(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId);
    // Moves the records gathered in memory to the temporary file.
    void WritePending();
    std::unique_ptr<TFileReplacement> FReplacement;
    std::unique_ptr<THvFileStream> FFile;
    std::unique_ptr<TObjectStream16> FPending;
};

TErrors& Errors16();

// Records of an errors file as the error lists read it: (size - 12) / 245, a partial record at the
// end dropped. A signature none of the accepted ones raises EFVersionError (50568).
int ErrorsFileRecordCount(const std::string& fileName);
// Record index of the file; EReadError past the last record.
std::unique_ptr<TErrorItem16> ReadErrorsFileRecord(const std::string& fileName, int index);
