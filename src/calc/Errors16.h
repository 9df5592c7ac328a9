#pragma once
// The older error collection: every Add builds one error record and posts it at once, to the
// errors file while a calculation runs, as an error box otherwise. The least the catalog data use;
// the error checking completes it with its other Add operations and the errors file.
#include <cstdint>
#include <memory>
#include <string>

#include "foundation/ErrorItem16.h"

class TErrorItem16;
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

// The errors writer's mode: ErrorsCalculationMode while a calculation runs and its errors go to
// the errors file (pipes are not deleted then). It is the activity the older framework keeps.
constexpr int ErrorsCalculationMode = 1;
int ErrorsMode();
void SetErrorsMode(int mode);

class TErrors {
public:
    TErrors();
    ~TErrors();
    TErrors(const TErrors&) = delete;
    TErrors& operator=(const TErrors&) = delete;

    // A message on an element, without names or values.
    void AddError(uint8_t level, int32_t objectNo, uint16_t messageId);
    // A message on a section: its element number, its identifier and up to two values for %R.
    void AddErrorObject(uint8_t level, int32_t objectNo, const TSectionId16& id, uint16_t messageId,
                        double value1 = -1e17, double value2 = -1e17);
    // A bare message with one name for %S, without place or objects.
    void AddMessageName(uint16_t messageId, const std::string& name);
    // A problem of an object in a section: its name for %S and up to two values for %R.
    void AddErrorObjectNameValues(const TCheckContext& context, uint16_t messageId, const std::string& name,
                                  double value1, double value2 = -1e17);
    void AddErrorNameObject(const TCheckContext& context, uint16_t messageId, const std::string& name);
    // The section, a value and an integer (a DN), and a name when given.
    void AddErrorObjectValueInt(const TCheckContext& context, uint16_t messageId, double value, int32_t intValue,
                                const std::string& name = {});
    // A name, the section and an integer (a DN).
    void AddErrorObjectIntName(const TCheckContext& context, uint16_t messageId, const std::string& name,
                               int32_t value);
    // Two names and two values; the context's second section is named too.
    void AddErrorTwoObjectsTwoNamesValues(const TCheckContext& context, uint16_t messageId, const std::string& name1,
                                   const std::string& name2, double value1, double value2);
    // The same with two names for the two %S.
    void AddErrorObjectTwoNames(const TCheckContext& context, uint16_t messageId, const std::string& name1,
                                const std::string& name2);
    // --- entries of the catalog checks: the level byte, the object's number, the row (a layer's
    // number, or the code of the field the edit dialog focuses) and the column to show.
    void AddErrorName(uint8_t level, uint16_t messageId, int32_t objectNo, int32_t row, uint8_t column,
                      const std::string& name);
    void AddErrorTwoNames(uint8_t level, uint16_t messageId, int32_t objectNo, int32_t row, uint8_t column,
                          const std::string& name1, const std::string& name2);
    void AddErrorNameValues(uint8_t level, uint16_t messageId, int32_t objectNo, int32_t row, uint8_t column,
                            const std::string& name, double value1, double value2);
    // Checks of the project's input data: a message on a field of a form (place the object group,
    // row the line of a table, column the field code) with a name for %S and two values for %R.
    void AddFieldError(uint8_t place, int32_t row, uint8_t column, uint16_t messageId, const std::string& name = {},
                       double value1 = -1e17, double value2 = -1e17);

    // Writes the record being built to the errors file while a calculation runs (when enabled),
    // else shows its text in an error box.
    void Post();

    std::unique_ptr<TErrorItem16> Item;
    uint8_t Enabled = 1;
    uint8_t HasErrors = 0;
    // The open errors file of a calculation run; nil outside one.
    TObjectStream16* Stream = nullptr;
};

TErrors& Errors16();
