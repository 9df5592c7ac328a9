#pragma once
// The errors writer that data checks post their error items into, and the error item that
// tables locate. The least the record framework uses; the error checking completes them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/ParamsObject.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Format.h"

class TObjectStream;

// One error-list entry: message code and parameters, plus where it points. The record
// framework keeps the table row in Locate1, the field key (CRC-32 of the owner class name and
// the field name) in Locate2 and the column id in FieldTag (255: the whole row). Element
// references are its item references.
class TErrorItem : public TParamsObject {
public:
    explicit TErrorItem(int32_t ACode) : Code(ACode) { MessageCode = ACode; }
    int32_t Code;
    int32_t SubCode = 0;
    int32_t ObjectRef = -1;
    uint16_t FieldTag = 0xFFFF;
    int32_t Locate1 = 0;
    int32_t Locate2 = 0;
    int32_t GroupRef = -1;
    int32_t HelpContext = 0;
    // 2 ticked off (drawn grey), 4 numbered, 8 has a tick box.
    uint16_t Flags = 13;
    // Indentation level in the list.
    uint16_t Indent = 0;
    // Message kind; 0 takes it from the class of Code.
    uint8_t Kind = 0;

    // 10-byte values of the message texts.
    std::vector<double> Extendeds;

    // The own kind, else the kind of the code's class.
    uint8_t GetKind() const;
    // The stream form; Kind and GroupRef only in files of the current version.
    void Store(TObjectStream& s) const;
    void Load(TObjectStream& s, bool currentVersion);

    int32_t GetRow() const { return Locate1; }
    uint32_t GetFieldKey() const { return static_cast<uint32_t>(Locate2); }
    uint8_t GetColumnId() const { return static_cast<uint8_t>(FieldTag); }
};

constexpr uint8_t ErrorColumnWholeRow = 255;

// Message kind of a code's class (code shr 16); codes of 0x90000 and above give 0.
uint8_t ErrorKindOfCode(int32_t Code);
// 0 information, 1 warning, 2 serious warning, 3 error.
uint8_t ErrorLevelOfKind(uint8_t Kind);
// The colour an entry of the kind is drawn with in the diagnostics list.
TColor ErrorKindColor(uint8_t Kind);

class TCheckResult;
// Gives the entry the check result's kind, and its message and parameters: its own message when
// its code is 128 or more, else the message of the field-check kind.
void FillErrorFromCheckResult(TErrorItem& Item, const TCheckResult& Result);

class TCustomErrorsWriter : public TObject {
public:
    // The entry builders: each builds one entry, applies the writer's settings and posts it.
    TErrorItem* AddCodeText(int32_t Code, const std::string& Text);
    TErrorItem* AddCodeTwoTexts(int32_t Code, const std::string& Text1, const std::string& Text2);
    TErrorItem* AddFieldEntry(int32_t Object, const std::string& Text, uint8_t Kind, const TFormatArgs& Args);
    TErrorItem* AddLocated(uint16_t FieldTag, int32_t Object, int32_t Locate1, int32_t Locate2, int32_t Code,
                           const std::string& Text1, const std::string& Text2);
    TErrorItem* AddLocatedFromCheck(uint16_t FieldTag, int32_t Object, int32_t Locate1, int32_t Locate2,
                                    int32_t Code, const std::string& Text1, const std::string& Text2);
    TErrorItem* AddFromCheck(uint16_t FieldTag, int32_t Object, int32_t Locate1, int32_t Locate2, int32_t Code,
                             const TFormatArgs& Args, const std::string& Text);
    // AddFromCheck with one or two 10-byte values of the caller's before the parameters.
    TErrorItem* AddFromCheckValue(uint16_t FieldTag, int32_t Object, int32_t Locate1, int32_t Locate2, int32_t Code,
                                  double Value, const TFormatArgs& Args, const std::string& Text);
    TErrorItem* AddFromCheckTwoValues(uint16_t FieldTag, int32_t Object, int32_t Locate1, int32_t Locate2,
                                      int32_t Code, double Value1, double Value2, const TFormatArgs& Args,
                                      const std::string& Text);
    // Applies the settings (flags, indent, the check result when asked), then keeps the entry
    // unless Accept is off; answers the entry kept.
    TErrorItem* PostEntry(std::unique_ptr<TErrorItem> Item);

    uint16_t IndentTag = 0;
    bool Numbered = true;
    bool WithCheckBox = true;
    bool Accept = true;
    bool Posted = false;
    uint8_t MaxKind = 0;
    bool FromCheckResult = false;
    // Written into every entry kept when set (FieldTag 0 and the others -1: not set).
    uint16_t OverrideFieldTag = 0;
    int32_t OverrideObjectRef = -1;
    int32_t OverrideLocate1 = -1;
    int32_t OverrideGroupRef = -1;
    int32_t OverrideCode = -1;

    // Forgets the entries written so far and the kinds posted.
    virtual void Clear()
    {
        Posted = false;
        MaxKind = 0;
    }
    // The highest kind posted since the last Clear.
    virtual uint8_t GetMaxKind() const { return MaxKind; }
    // One item with the code, the row, the field key, the element and the text (Reserved
    // arguments are 0).
    TErrorItem* AddError(int32_t Code, int32_t Reserved, const std::string& Text, const TItemRef* Element,
                         int32_t Row, uint32_t FieldKey, int32_t Reserved2, uint8_t Column = ErrorColumnWholeRow);
    // The same with message arguments; the text "~~" means no text.
    TErrorItem* AddErrorArgs(int32_t Code, int32_t Reserved, const std::string& Text, const TFormatArgs& Args,
                             int32_t Row, uint32_t FieldKey, int32_t Reserved2, uint8_t Column = ErrorColumnWholeRow);
    TErrorItem* AddErrorArgs1(int32_t Code, int32_t Reserved, const std::string& Text, const TFormatArgs& Args,
                              const TItemRef& Element1, int32_t Row, uint32_t FieldKey, int32_t Reserved2,
                              uint8_t Column = ErrorColumnWholeRow);
    TErrorItem* AddErrorArgs2(int32_t Code, int32_t Reserved, const std::string& Text, const TFormatArgs& Args,
                              const TItemRef& Element1, const TItemRef& Element2, int32_t Row, uint32_t FieldKey,
                              int32_t Reserved2, uint8_t Column = ErrorColumnWholeRow);

protected:
    // Takes the item; answers it while it lives (nullptr when the writer dropped it).
    virtual TErrorItem* Post(std::unique_ptr<TErrorItem> Item) = 0;

private:
    TErrorItem* AddFromCheckWith(std::vector<double> Values, uint16_t FieldTag, int32_t Object, int32_t Locate1,
                                 int32_t Locate2, int32_t Code, const TFormatArgs& Args, const std::string& Text);
};

// Keeps every item it is given.
class TErrorsListWriter : public TCustomErrorsWriter {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    TErrorItem& Items(int Index) const { return *FItems.at(static_cast<size_t>(Index)); }
    void Clear() override
    {
        TCustomErrorsWriter::Clear();
        FItems.clear();
    }

protected:
    TErrorItem* Post(std::unique_ptr<TErrorItem> Item) override;

private:
    std::vector<std::unique_ptr<TErrorItem>> FItems;
};

// The current errors writer: the one installed last, else the program's calculation writer (no
// stream: entries show in error boxes).
TCustomErrorsWriter* GetErrorsWriter();
// Installs a writer (not owned; nullptr: the program-wide one); answers the previous one.
TCustomErrorsWriter* SetErrorsWriter(TCustomErrorsWriter* Writer);

// Runs a check through the writer installed as the global one for its duration (restored also
// when the check raises), cleared first when asked; SetLevel gets MaxKind - 1, or the empty
// integer when nothing was posted. Answers MaxKind. The item's data check and its calculation
// check both run through it.
uint8_t RunCheck(TCustomErrorsWriter& Writer, bool ClearFirst, const std::function<void()>& Check,
                 const std::function<void(int32_t)>& SetLevel);
// On while a check runs through RunCheck.
bool ErrorCheckRunning();
