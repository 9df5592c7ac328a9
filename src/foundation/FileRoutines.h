#pragma once
// Small routines for files, the command line and the environment, system facts, text
// transformations, and forms and controls.
#include "platform/rtl/Files.h"
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"

class TControl;
class TWinControl;
class TCustomForm;
class TStrings;

// ---- Files
// Paths use "/" between folders. Names are looked up as stored first and then without regard to
// case, since names the program writes may come back spelled differently.

// file.grd -> file.~grd, file.docx -> file.~doc, file -> file.~
std::string BackupFileName(const std::string& fileName);
// Replacing options that keep the old file under its backup name (beside the file a link
// refers to).
TReplaceOptions BackupOptions(const std::string& fileName);
// The name with its extension changed; while such a file exists its last characters are
// replaced by 1, 2, 3 ... keeping the length (x.TMP, x.TM1, ..., x.T10).
void UniqueFileNameWithExt(const std::string& fileName, const std::string& ext, std::string& name);

// Replaces the file through the one routine of the platform (ReplaceFile of Files.h), Write
// putting the content into the temporary file it is given. A failure answers false after
// Report was called: with readOnly for a target or folder that may not be written (the
// caller's read-only message applies), else with the failure's own text (it names the file,
// and says so when the disk is full).
bool ReplaceFileOrReport(const std::string& fileName, const std::function<void(const std::string& tempName)>& write,
                         const std::function<void(bool readOnly, const std::string& message)>& report,
                         TReplaceOptions options = {});
// The same with the bytes to be written.
bool WriteFileOrReport(const std::string& fileName, std::string_view data,
                       const std::function<void(bool readOnly, const std::string& message)>& report,
                       TReplaceOptions options = {});
// ReplaceFileOrReport with the newer messages: a read-only target gives message readOnlyId (2953 unless
// given) with the name, any other failure an error box with its text.
bool ReplaceFileChecked(const std::string& fileName, const std::function<void(const std::string& tempName)>& write,
                        int readOnlyId = 2953, TReplaceOptions options = {});

// The attributes (faReadOnly, faDirectory ... of the runtime) of the file, found without regard
// to case; false and 0 when there is none.
bool GetFileAttr(const std::string& fileName, uint32_t& attributes);
// Found, and not writable (no write permission at all, or none for this user).
bool IsReadOnlyFile(const std::string& fileName);
// A file that may not be written is reported and gives true: a read-only file with message
// readOnlyId and the name, a file on a disk mounted read-only with the disk's reason.
bool ReportUnwritableFile(const std::string& fileName, int readOnlyId);
// ReportUnwritableFile with message 2953.
bool ReportReadOnlyFile(const std::string& fileName);
// A read-only file is reported with message 2954 and not deleted.
bool DeleteFileChecked(const std::string& fileName);
// The size of the file, -1 when there is none.
int64_t GetFileSize64(const std::string& fileName);
// The path with every component spelled as stored (found without regard to case); the input
// unchanged when a component is missing.
void RealPathName(const std::string& path, std::string& text);

// Shell folder numbers that the program asks for.
enum : int32_t {
    CSIDL_PERSONAL = 0x05,
    CSIDL_APPDATA = 0x1A,
    CSIDL_LOCAL_APPDATA = 0x1C,
    CSIDL_COMMON_APPDATA = 0x23,
    CSIDL_PROGRAM_FILES_COMMON = 0x2B,
    CSIDL_COMMON_DOCUMENTS = 0x2E
};
// The folder for the number, empty for an unknown one.
void SpecialFolderPath(int32_t csidl, std::string& text);
// The shared program files folder, created when missing; empty on failure.
void CommonFilesFolder(std::string& text);

// ---- Command line and environment
// The program's arguments (without the program itself).
std::vector<std::string> CommandLineArguments();
// The first argument that is the switch, or the switch followed by ":" or "=" and a value
// (compared without regard to case), gives true and the value after the separator. A switch
// merely contained in an argument (as "/s" in a path) does not count.
bool FindCommandLineSwitch(const std::string& sw, std::string& value,
                           const std::vector<std::string>& args = CommandLineArguments());
// The arguments joined by blanks (a path with blanks given without quotes comes back whole),
// cut after the first ".grd", spelled as stored.
void GetProjectFileFromCommandLine(std::string& fileName, const std::vector<std::string>& args = CommandLineArguments());
// The first argument is "sendappdata" (or, unless onlySend, "getappdata").
bool IsAppDataCommandLine(bool onlySend, const std::vector<std::string>& args = CommandLineArguments());
// The whole value of an environment variable, empty when undefined.
void GetEnvVar(const std::string& name, std::string& value);

// ---- System
// Windows platform ids: the program runs as on the NT line.
int32_t GetWindowsPlatform();
extern bool IsWin9x;
extern bool IsWin95;
extern bool IsWin98OrNT5;
void WindowsVersionFlags();
// The smallest monitor width; the largest integer without monitors.
int32_t MinMonitorWidth();

// ---- Forms and controls
// The nearest form among the control and its parents.
TCustomForm* ParentForm(TControl* control);
// Brings every notebook page and tab sheet that holds the control to the front; false for none.
bool ShowControlPages(TControl* control);
// ShowControlPages, one pass of the message loop, then the focus when the control can take it;
// any error gives false.
bool ShowAndFocusControl(TControl* control);
// Makes the form a borderless child filling the host's client area (nothing when it is one already).
void DockFormInto(TCustomForm* form, TWinControl* host, bool show);

// ---- Texts
void PolishToAscii(const std::string& text, std::string& out);
void IdentifierChars(const std::string& text, std::string& out);
void FileNameFromText(const std::string& text, std::string& out);
void RemoveBlanks(const std::string& text, std::string& out);
void MakeSentence(std::string& text);
// Flags: 1 case-sensitive, 2 whole word (tested at the first occurrence only), 4 ignore blanks.
// Without flag 1 the caller passes the word upper-cased.
bool TextMatches(const std::string& word, const std::string& text, int flags);
int32_t CountOccurrences(const std::string& part, const std::string& text);
// The real of the field after n separators (fields from 0), read as TextToRealValue does;
// 0 when the text has fewer separators.
double NthFieldReal(char separator, const std::string& text, int32_t n);
void ChooseText(bool flag, const std::string& a, const std::string& b, std::string& out);
void PrefixText(const std::string& prefix, const std::string& text, std::string& out);
// A blank text becomes the value with the given decimals.
void SetTextIfEmpty(std::string& text, int32_t decimals, double value);
// Shows the check result's text in the box its level chooses (nothing above level 8).
void ShowCheckResult();
// Moves (or puts) the text to the top of the list.
void AddToHistory(const std::string& text, TStrings& list);

// The runtime error of a code (211: an abstract method was called).
class ERunError : public Exception {
public:
    explicit ERunError(int code) : Exception("Runtime error " + std::to_string(code)), ErrorCode(code) {}
    int ErrorCode;
};
[[noreturn]] void RunErrorCode(int code);
