/*
 * Builds error entries from a message code, texts, arguments and a location, and hands them to the
 * writer. The AddError variants build the item through one helper and pass it to PostEntry; a
 * concrete writer supplies Post, and the list writer stores the item there. One global pointer
 * holds the installed writer, and the default writer stands in while that pointer is null.
 */
#include "foundation/ErrorsWriter.h"

#include <algorithm>

#include "foundation/ErrorWriters.h"

namespace {
// The writer of the program's start: without a stream it shows every entry in an error box.
TCalcErrorsWriter& DefaultErrorsWriter()
{
    static TCalcErrorsWriter writer;
    return writer;
}

TCustomErrorsWriter* gErrorsWriter = nullptr;

// The arguments come first (the message's own parameters); the text follows them.
std::unique_ptr<TErrorItem> NewErrorItem(int32_t Code, const std::string& Text, const TFormatArgs& Args, int32_t Row,
                                         uint32_t FieldKey, uint8_t Column)
{
    auto item = std::make_unique<TErrorItem>(Code);
    item->Locate1 = Row;
    // The cast keeps all 32 bits and GetFieldKey casts them back: key 0xFFFFFFFF is held as -1.
    item->Locate2 = static_cast<int32_t>(FieldKey);
    item->FieldTag = Column;
    item->AddParams(Args);
    if (!Text.empty() && Text != "~~") item->AddText(Text);
    return item;
}
}  // namespace

TCustomErrorsWriter* GetErrorsWriter() { return gErrorsWriter ? gErrorsWriter : &DefaultErrorsWriter(); }

TCustomErrorsWriter* SetErrorsWriter(TCustomErrorsWriter* Writer)
{
    // Read through GetErrorsWriter, so the answer is the default writer and not nullptr when none
    // was installed; passing it back later restores the same behaviour.
    TCustomErrorsWriter* old = GetErrorsWriter();
    gErrorsWriter = Writer;
    return old;
}

TErrorItem* TErrorsListWriter::Post(std::unique_ptr<TErrorItem> Item)
{
    FItems.push_back(std::move(Item));
    // The vector holds pointers, so the item stays at its address while the list grows, until
    // Clear or the writer's end.
    return FItems.back().get();
}

TErrorItem* TCustomErrorsWriter::AddError(int32_t Code, int32_t, const std::string& Text, const TItemRef* Element,
                                          int32_t Row, uint32_t FieldKey, int32_t, uint8_t Column)
{
    auto item = NewErrorItem(Code, Text, {}, Row, FieldKey, Column);
    if (Element) item->AddItemRef(*Element);
    return PostEntry(std::move(item));
}

TErrorItem* TCustomErrorsWriter::AddErrorArgs(int32_t Code, int32_t, const std::string& Text, const TFormatArgs& Args,
                                              int32_t Row, uint32_t FieldKey, int32_t, uint8_t Column)
{
    return PostEntry(NewErrorItem(Code, Text, Args, Row, FieldKey, Column));
}

TErrorItem* TCustomErrorsWriter::AddErrorArgs1(int32_t Code, int32_t Reserved, const std::string& Text,
                                               const TFormatArgs& Args, const TItemRef& Element1, int32_t Row,
                                               uint32_t FieldKey, int32_t Reserved2, uint8_t Column)
{
    TErrorItem* item = AddErrorArgs(Code, Reserved, Text, Args, Row, FieldKey, Reserved2, Column);
    // The writer has taken the item over by now; a null answer means it was dropped, which leaves
    // nothing to attach the reference to.
    if (item) item->AddItemRef(Element1);
    return item;
}

TErrorItem* TCustomErrorsWriter::AddErrorArgs2(int32_t Code, int32_t Reserved, const std::string& Text,
                                               const TFormatArgs& Args, const TItemRef& Element1,
                                               const TItemRef& Element2, int32_t Row, uint32_t FieldKey,
                                               int32_t Reserved2, uint8_t Column)
{
    TErrorItem* item = AddErrorArgs(Code, Reserved, Text, Args, Row, FieldKey, Reserved2, Column);
    if (item) {
        item->AddItemRef(Element1);
        item->AddItemRef(Element2);
    }
    return item;
}
