#include "calc/Errors16.h"

#include "foundation/ErrorItem16.h"
#include "foundation/HvFileStream.h"
#include "foundation/MsgBox16.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {
constexpr int Errors16MsgCaption = 50001;
}  // namespace

int ErrorsMode() { return CurrentActivity16; }

void SetErrorsMode(int mode) { CurrentActivity16 = mode; }

TErrors::TErrors() = default;

TErrors::~TErrors() = default;

void TErrors::AddError(uint8_t level, int32_t objectNo, uint16_t messageId)
{
    Item = std::make_unique<TErrorItem16>(level, objectNo, 0, 0, messageId);
    Post();
}

void TErrors::AddErrorObject(uint8_t level, int32_t objectNo, const TSectionId16& id, uint16_t messageId,
                             double value1, double value2)
{
    Item = std::make_unique<TErrorItem16>(level, objectNo, 0, 0, messageId);
    Item->Section1 = id;
    Item->Value1 = value1;
    Item->Value2 = value2;
    Post();
}

void TErrors::AddMessageName(uint16_t messageId, const std::string& name)
{
    Item = std::make_unique<TErrorItem16>(0, 0, 0, 0, messageId);
    Item->Name1 = name;
    Post();
}

void TErrors::AddErrorObjectNameValues(const TCheckContext& context, uint16_t messageId, const std::string& name,
                                       double value1, double value2)
{
    Item = std::make_unique<TErrorItem16>(context.Place, context.ObjectNo, 0, 0, messageId);
    Item->Name1 = name;
    Item->Value1 = value1;
    Item->Value2 = value2;
    Item->Section1 = context.Section1;
    Item->Section2 = context.Section2;
    Item->Column = context.Column;
    Post();
}

void TErrors::AddErrorNameObject(const TCheckContext& context, uint16_t messageId, const std::string& name)
{
    AddErrorObjectNameValues(context, messageId, name, -1e17);
}

void TErrors::AddErrorObjectValueInt(const TCheckContext& context, uint16_t messageId, double value,
                                     int32_t intValue, const std::string& name)
{
    Item = std::make_unique<TErrorItem16>(context.Place, context.ObjectNo, 0, context.Column, messageId);
    Item->Name1 = name;
    Item->Value1 = value;
    Item->IntValue = intValue;
    Item->Section1 = context.Section1;
    Post();
}

void TErrors::AddErrorObjectIntName(const TCheckContext& context, uint16_t messageId, const std::string& name,
                                    int32_t value)
{
    AddErrorObjectValueInt(context, messageId, -1e17, value, name);
}

void TErrors::AddErrorTwoObjectsTwoNamesValues(const TCheckContext& context, uint16_t messageId, const std::string& name1,
                                        const std::string& name2, double value1, double value2)
{
    Item = std::make_unique<TErrorItem16>(context.Place, context.ObjectNo, 0, 0, messageId);
    Item->Name1 = name1;
    Item->Name2 = name2;
    Item->Value1 = value1;
    Item->Value2 = value2;
    Item->Section1 = context.Section1;
    Item->Section2 = context.Section2;
    Post();
}

void TErrors::AddErrorObjectTwoNames(const TCheckContext& context, uint16_t messageId, const std::string& name1,
                                     const std::string& name2)
{
    Item = std::make_unique<TErrorItem16>(context.Place, context.ObjectNo, 0, 0, messageId);
    Item->Name1 = name1;
    Item->Name2 = name2;
    Item->Section1 = context.Section1;
    Item->Section2 = context.Section2;
    Post();
}

// --- entries of the catalog checks

void TErrors::AddErrorName(uint8_t level, uint16_t messageId, int32_t objectNo, int32_t row, uint8_t column,
                           const std::string& name)
{
    AddErrorNameValues(level, messageId, objectNo, row, column, name, -1e17, -1e17);
}

void TErrors::AddErrorTwoNames(uint8_t level, uint16_t messageId, int32_t objectNo, int32_t row, uint8_t column,
                               const std::string& name1, const std::string& name2)
{
    Item = std::make_unique<TErrorItem16>(level, objectNo, row, column, messageId);
    Item->Name1 = name1;
    Item->Name2 = name2;
    Post();
}

void TErrors::AddErrorNameValues(uint8_t level, uint16_t messageId, int32_t objectNo, int32_t row, uint8_t column,
                                 const std::string& name, double value1, double value2)
{
    Item = std::make_unique<TErrorItem16>(level, objectNo, row, column, messageId);
    Item->Name1 = name;
    Item->Value1 = value1;
    Item->Value2 = value2;
    Post();
}

void TErrors::AddFieldError(uint8_t place, int32_t row, uint8_t column, uint16_t messageId, const std::string& name,
                            double value1, double value2)
{
    AddErrorNameValues(place, messageId, 0, row, column, name, value1, value2);
}

void TErrors::Post()
{
    std::unique_ptr<TErrorItem16> item = std::move(Item);
    if (!item) return;
    if (CurrentActivity16 != ErrorsCalculationMode) {
        std::string text;
        item->GetText(text);
        try {
            text = Format(text, {std::string()});
        } catch (const Exception&) {
            // A stray "%" in a name: the text is shown as it stands.
        }
        ShowErrorCaption(Errors16MsgCaption, text);
        HasErrors = 1;
        return;
    }
    if (!Enabled) return;
    if (Stream) item->Store(*Stream);
    HasErrors = 1;
}

TErrors& Errors16()
{
    static TErrors errors;
    return errors;
}
