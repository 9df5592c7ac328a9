#include "foundation/Errors16.h"

#include "foundation/ErrorItem16.h"
#include "foundation/FileRoutines.h"
#include "foundation/HvFileStream.h"
#include "foundation/MessageIds.h"
#include "foundation/MsgBox.h"
#include "foundation/MsgBox16.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/Exceptions.h"

namespace {
constexpr int Errors16MsgCaption = 50001;
constexpr int Errors16MsgWriting = 50573;
constexpr int64_t Errors16HeaderSize = 12;
// Records gathered in memory before they go to the file in one write.
constexpr int64_t Errors16PendingBlock = 1 << 20;
}  // namespace

int ErrorsMode() { return CurrentActivity16; }

void SetErrorsMode(int mode) { CurrentActivity16 = mode; }

TErrors::TErrors() = default;

TErrors::~TErrors() = default;

TErrorItem16& TErrors::NewItem(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId)
{
    Item = std::make_unique<TErrorItem16>(place, objectNo, row, column, messageId);
    return *Item;
}

void TErrors::AddMessage(uint16_t messageId)
{
    NewItem(0, 0, 0, 0, messageId);
    Post();
}

void TErrors::AddMessageName(uint16_t messageId, const std::string& name)
{
    NewItem(0, 0, 0, 0, messageId).Name1 = name;
    Post();
}

void TErrors::AddError(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId)
{
    NewItem(place, objectNo, row, column, messageId);
    Post();
}

void TErrors::AddErrorValue(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                            double value)
{
    NewItem(place, objectNo, row, column, messageId).Value1 = value;
    Post();
}

void TErrors::AddErrorValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                             double value1, double value2)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Value1 = value1;
    item.Value2 = value2;
    Post();
}

void TErrors::AddErrorObject(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                             const TSectionId16& section)
{
    NewItem(place, objectNo, row, column, messageId).Section1 = section;
    Post();
}

void TErrors::AddErrorObjectInt(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                const TSectionId16& section, int32_t value)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Section1 = section;
    item.IntValue = value;
    Post();
}

void TErrors::AddErrorObjectIntName(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                    const TSectionId16& section, int32_t value, const std::string& name)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Section1 = section;
    item.IntValue = value;
    item.Name1 = name;
    Post();
}

void TErrors::AddErrorObjectName(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                 const std::string& name, const TSectionId16& section)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Name1 = name;
    item.Section1 = section;
    Post();
}

void TErrors::AddErrorNameObject(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                 const TSectionId16& section, const std::string& name)
{
    AddErrorObjectName(place, objectNo, row, column, messageId, name, section);
}

void TErrors::AddErrorObjectValue(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                  const TSectionId16& section, double value)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Section1 = section;
    item.Value1 = value;
    Post();
}

void TErrors::AddErrorObjectValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                   const TSectionId16& section, double value1, double value2)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Section1 = section;
    item.Value1 = value1;
    item.Value2 = value2;
    Post();
}

void TErrors::AddErrorObjectValueInt(uint8_t place, int32_t objectNo, int32_t row, uint8_t column,
                                     uint16_t messageId, const TSectionId16& section, double value, int32_t intValue)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Section1 = section;
    item.Value1 = value;
    item.IntValue = intValue;
    Post();
}

void TErrors::AddErrorNameObjectValue(uint8_t place, int32_t objectNo, int32_t row, uint8_t column,
                                      uint16_t messageId, const std::string& name, const TSectionId16& section,
                                      double value)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Name1 = name;
    item.Section1 = section;
    item.Value1 = value;
    Post();
}

void TErrors::AddErrorObjectTwoNames(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                     const TSectionId16& section, const std::string& name1, const std::string& name2)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Section1 = section;
    item.Name1 = name1;
    item.Name2 = name2;
    Post();
}

void TErrors::AddErrorObjectNameValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column,
                                       uint16_t messageId, const TSectionId16& section, const std::string& name,
                                       double value1, double value2)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Section1 = section;
    item.Name1 = name;
    item.Value1 = value1;
    item.Value2 = value2;
    Post();
}

void TErrors::AddErrorTwoObjectsTwoNamesValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column,
                                               uint16_t messageId, const TSectionId16& section1,
                                               const TSectionId16& section2, const std::string& name1,
                                               const std::string& name2, double value1, double value2)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Section1 = section1;
    item.Section2 = section2;
    item.Name1 = name1;
    item.Name2 = name2;
    item.Value1 = value1;
    item.Value2 = value2;
    Post();
}

void TErrors::AddErrorNumberValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                   int32_t elementNo, double value1, double value2)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.ElementNo = elementNo;
    item.Value1 = value1;
    item.Value2 = value2;
    Post();
}

void TErrors::AddErrorValuesObjectName(uint8_t place, int32_t objectNo, int32_t row, uint8_t column,
                                       uint16_t messageId, const std::string& name, const TSectionId16& section,
                                       double value1, double value2)
{
    AddErrorObjectNameValues(place, objectNo, row, column, messageId, section, name, value1, value2);
}

void TErrors::AddErrorName(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                           const std::string& name)
{
    NewItem(place, objectNo, row, column, messageId).Name1 = name;
    Post();
}

void TErrors::AddErrorTwoNames(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                               const std::string& name1, const std::string& name2)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Name1 = name1;
    item.Name2 = name2;
    Post();
}

void TErrors::AddErrorNameValue(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                const std::string& name, double value)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Name1 = name;
    item.Value1 = value;
    Post();
}

void TErrors::AddErrorNameValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column, uint16_t messageId,
                                 const std::string& name, double value1, double value2)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Name1 = name;
    item.Value1 = value1;
    item.Value2 = value2;
    Post();
}

void TErrors::AddErrorTwoNamesValues(uint8_t place, int32_t objectNo, int32_t row, uint8_t column,
                                     uint16_t messageId, const std::string& name1, const std::string& name2,
                                     double value1, double value2)
{
    TErrorItem16& item = NewItem(place, objectNo, row, column, messageId);
    item.Name1 = name1;
    item.Name2 = name2;
    item.Value1 = value1;
    item.Value2 = value2;
    Post();
}

// --- from a check context

void TErrors::AddErrorObjectNameValues(const TCheckContext& context, uint16_t messageId, const std::string& name,
                                       double value1, double value2)
{
    AddErrorObjectNameValues(context.Place, context.ObjectNo, 0, context.Column, messageId, context.Section1, name,
                             value1, value2);
}

void TErrors::AddErrorNameObject(const TCheckContext& context, uint16_t messageId, const std::string& name)
{
    AddErrorNameObject(context.Place, context.ObjectNo, 0, context.Column, messageId, context.Section1, name);
}

void TErrors::AddErrorObjectValueInt(const TCheckContext& context, uint16_t messageId, double value, int32_t intValue)
{
    AddErrorObjectValueInt(context.Place, context.ObjectNo, 0, context.Column, messageId, context.Section1, value,
                           intValue);
}

void TErrors::AddErrorObjectIntName(const TCheckContext& context, uint16_t messageId, const std::string& name,
                                    int32_t value)
{
    AddErrorObjectIntName(context.Place, context.ObjectNo, 0, context.Column, messageId, context.Section1, value,
                          name);
}

void TErrors::AddErrorTwoObjectsTwoNamesValues(const TCheckContext& context, uint16_t messageId,
                                               const std::string& name1, const std::string& name2, double value1,
                                               double value2)
{
    AddErrorTwoObjectsTwoNamesValues(context.Place, context.ObjectNo, 0, context.Column, messageId, context.Section1,
                                     context.Section2, name1, name2, value1, value2);
}

void TErrors::AddErrorObjectTwoNames(const TCheckContext& context, uint16_t messageId, const std::string& name1,
                                     const std::string& name2)
{
    AddErrorObjectTwoNames(context.Place, context.ObjectNo, 0, context.Column, messageId, context.Section1, name1,
                           name2);
}

void TErrors::AddFieldError(uint8_t place, int32_t row, uint8_t column, uint16_t messageId, const std::string& name,
                            double value1, double value2)
{
    AddErrorNameValues(place, 0, row, column, messageId, name, value1, value2);
}

// --- the errors file

void TErrors::OpenFile(const std::string& fileName)
{
    FFile.reset();
    FPending.reset();
    Stream = nullptr;
    Item.reset();
    Enabled = 1;
    HasErrors = 0;
    FileName = fileName;
    SetFileVersionIndex16(ErrorsFileTable16, 0);
    FReplacement.reset();
    FReplacement = std::make_unique<TFileReplacement>(fileName, TReplaceOptions{{}, true});
    TempName = FReplacement->TempName();
    FFile = std::make_unique<THvFileStream>(Errors16MsgWriting, fmCreate, ErrorsFileTable16, TempName);
    FPending = std::make_unique<TObjectStream16>();
    Stream = FPending.get();
}

void TErrors::WritePending()
{
    auto& memory = static_cast<TMemoryStream&>(FPending->Stream());
    const auto size = static_cast<int32_t>(memory.GetSize());
    if (size == 0) return;
    FFile->WriteBuffer(memory.Memory(), size);
    memory.Clear();
}

bool TErrors::CloseFile()
{
    const bool open = FFile != nullptr;
    bool written = true;
    if (open && FPending) {
        try {
            WritePending();
        } catch (const Exception&) {
            written = false;
        }
    }
    FFile.reset();
    FPending.reset();
    Stream = nullptr;
    const std::unique_ptr<TFileReplacement> file = std::move(FReplacement);
    if (!open || !file) return true;
    // A temporary file short of records does not replace the old one; an old file that cannot go
    // keeps the new records in the temporary file instead of passing as this run's.
    try {
        if (!written) {
            file->Options().KeepTempOnFailure = false;
            file->RaiseIfDiskFull();
            ShowErrorFmtById(MsgCannotWrite, {FileName});
            return false;
        }
        file->Commit();
    } catch (const EFileReplaceError& e) {
        if (e.ReadOnly())
            ShowErrorFmtById(MsgCannotWrite, {FileName});
        else
            ShowError(e.Message);
        return false;
    }
    return true;
}

void TErrors::Post()
{
    std::unique_ptr<TErrorItem16> item = std::move(Item);
    if (!item) return;
    if (ErrorsMode() != ErrorsCalculationMode) {
        // The text is shown as built: a "%" in a name or a "%%" of the message stays as it is.
        std::string text;
        item->GetText(text);
        ShowErrorCaption(Errors16MsgCaption, text);
        HasErrors = 1;
        return;
    }
    if (!Enabled) return;
    if (Stream) {
        item->Store(*Stream);
        if (Stream == FPending.get() && FPending->GetSize() >= Errors16PendingBlock) WritePending();
    }
    HasErrors = 1;
}

TErrors& Errors16()
{
    static TErrors errors;
    return errors;
}

int ErrorsFileRecordCount(const std::string& fileName)
{
    THvFileStream s(0, fmOpenRead, ErrorsFileTable16, fileName);
    const int64_t size = s.GetSize();
    return size <= Errors16HeaderSize
               ? 0
               : static_cast<int>((size - Errors16HeaderSize) / TErrorItem16::RecordSize);
}

std::unique_ptr<TErrorItem16> ReadErrorsFileRecord(const std::string& fileName, int index)
{
    THvFileStream s(0, fmOpenRead, ErrorsFileTable16, fileName);
    s.SetPosition(Errors16HeaderSize + static_cast<int64_t>(index) * TErrorItem16::RecordSize);
    auto item = std::make_unique<TErrorItem16>();
    item->Load(s);
    return item;
}
