#pragma once
// The runtime's own texts: the messages of its exceptions and the captions of its standard
// buttons, kept in the program's string tables (numbers below), and the operating system's error
// texts in the program's language.
#include <cstdint>
#include <string>

constexpr uint32_t SFOpenErrorEx = 50700;     // file "%s" cannot be opened, %s the reason
constexpr uint32_t SFCreateErrorEx = 50701;   // file "%s" cannot be created, %s the reason
constexpr uint32_t SReadError = 50702;
constexpr uint32_t SWriteError = 50703;
constexpr uint32_t SStreamSetSize = 50704;
constexpr uint32_t SFWriteErrorEx = 50705;    // file "%s" cannot be written, %s the reason
constexpr uint32_t SFReadErrorEx = 50706;     // file "%s" cannot be read, %s the reason
constexpr uint32_t SFolderErrorEx = 50707;    // folder "%s" cannot be made or used, %s the reason
constexpr uint32_t SFolderNotWritable = 50850;  // this user may not write into folder "%s"
constexpr uint32_t SInvalidInteger = 50708;   // '%s'
constexpr uint32_t SInvalidFloat = 50709;     // '%s'
constexpr uint32_t SInvalidDate = 50710;      // '%s'
constexpr uint32_t SInvalidTime = 50711;      // '%s'
constexpr uint32_t SInvalidDateTime = 50712;  // '%s'
constexpr uint32_t SDateTimeRange = 50713;
constexpr uint32_t SDateEncodeError = 50714;
constexpr uint32_t STimeEncodeError = 50715;
constexpr uint32_t SInvalidOp = 50716;
constexpr uint32_t SOverflow = 50717;
constexpr uint32_t SZeroDivide = 50718;
constexpr uint32_t SDivByZero = 50719;
constexpr uint32_t SIntOverflow = 50720;
constexpr uint32_t SRangeError = 50721;
constexpr uint32_t SListIndexError = 50722;     // %d
constexpr uint32_t SListCapacityError = 50723;  // %d
constexpr uint32_t SListCountError = 50724;     // %d
constexpr uint32_t SSortedListError = 50744;
constexpr uint32_t SDuplicateString = 50745;
constexpr uint32_t SDataDamaged = 50746;
constexpr uint32_t SInvalidCast = 50747;
constexpr uint32_t SFileMessage = 50748;        // "%s" the file, %s the message
constexpr uint32_t SInvalidPropertyValue = 50725;
constexpr uint32_t SXmlError = 50726;           // %s the parser's text
constexpr uint32_t SXmlNoRoot = 50727;
constexpr uint32_t SXmlTooDeep = 50728;
constexpr uint32_t SInvalidImage = 50729;
constexpr uint32_t SInvalidMetafile = 50730;
constexpr uint32_t SPrinting = 50731;
constexpr uint32_t SNotPrinting = 50732;
constexpr uint32_t SInvalidPrinter = 50733;
constexpr uint32_t SPrintFailed = 50734;
constexpr uint32_t SRunError = 50735;           // %d
constexpr uint32_t SNoTempName = 50736;         // %s
constexpr uint32_t SOutOfMemory = 50737;
constexpr uint32_t SStartError = 50738;         // %s the program, %s the reason
constexpr uint32_t STransferCut = 50739;

constexpr uint32_t SOKButton = 50740;
constexpr uint32_t SCancelButton = 50741;
constexpr uint32_t SHelpButton = 50742;
constexpr uint32_t SCloseButton = 50743;

// The text of an operating-system error number (errno), in the program's language; a number
// without a text of its own gives the general system error text with the number.
std::string SysErrorMessage(int code);
// The text id formatted with the file or folder name and the reason of the error code.
std::string FileErrorText(uint32_t id, const std::string& name, int code);
// Why a file cannot be read (or written): the system's reason when the file system refuses the
// access, else the text id (the file's content is at fault). For readers that give no reason.
std::string FileFailureReason(const std::string& fileName, bool writing, uint32_t otherwise);
// A failure's message with the file: as it is when it names the file, else after the file's name.
std::string FileMessage(const std::string& fileName, const std::string& message);
// Raises EInOutError with the code and that text.
[[noreturn]] void RaiseInOutError(uint32_t id, const std::string& name, int code);
