#include "foundation/FileRoutines.h"

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/Formatting.h"
#include "foundation/MsgBox.h"
#include "foundation/TextToValue.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Notebooks.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Utf8.h"

namespace fs = std::filesystem;

bool IsWin9x = false;
bool IsWin95 = false;
bool IsWin98OrNT5 = false;

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b)
{
    return a == b || AnsiLowerCase(a) == AnsiLowerCase(b);
}

// The existing file as stored, found without regard to case; empty when there is none.
std::string ExistingPath(const std::string& path)
{
    return FindFileNoCase(path);
}

size_t NameStart(const std::string& fileName)
{
    const size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The position of the extension's dot in the last component, npos without an extension.
size_t ExtensionDot(const std::string& fileName)
{
    const size_t dot = fileName.rfind('.');
    return dot == std::string::npos || dot < NameStart(fileName) ? std::string::npos : dot;
}

void ReportFileMessage(int32_t code, const std::string& fileName)
{
    ShowErrorFmtById(static_cast<uint32_t>(code), {fileName});
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Files

std::string BackupFileName(const std::string& fileName)
{
    const size_t dot = ExtensionDot(fileName);
    if (dot == std::string::npos) return fileName + ".~";
    return fileName.substr(0, dot + 1) + "~" + Utf8Left(fileName.substr(dot + 1), 3);
}

TReplaceOptions BackupOptions(const std::string& fileName)
{
    TReplaceOptions options;
    std::string real;
    RealPathName(fileName, real);
    options.BackupName = BackupFileName(FollowLinks(real));
    return options;
}

void UniqueFileNameWithExt(const std::string& fileName, const std::string& ext, std::string& name)
{
    const size_t dot = ExtensionDot(fileName);
    const std::string base = (dot == std::string::npos ? fileName : fileName.substr(0, dot)) + ext;
    name = base;
    const size_t start = NameStart(base);
    for (int n = 1; !ExistingPath(name).empty(); ++n) {
        const std::string digits = std::to_string(n);
        const size_t length = Utf8Length(base.substr(start));
        if (digits.size() > length) break;  // the whole name is a number already
        name = base.substr(0, start) + Utf8Left(base.substr(start), length - digits.size()) + digits;
    }
}

namespace {

bool Reported(const std::function<void()>& replace, const std::function<void(bool readOnly, const std::string& message)>& report)
{
    try {
        replace();
        return true;
    } catch (const EFileReplaceError& e) {
        report(e.ReadOnly(), e.Message);
    } catch (const Exception& e) {
        report(false, e.Message);
    }
    return false;
}

}  // namespace

bool ReplaceFileOrReport(const std::string& fileName, const std::function<void(const std::string& tempName)>& write,
                         const std::function<void(bool readOnly, const std::string& message)>& report,
                         TReplaceOptions options)
{
    return Reported([&] { ReplaceFile(fileName, write, std::move(options)); }, report);
}

bool WriteFileOrReport(const std::string& fileName, std::string_view data,
                       const std::function<void(bool readOnly, const std::string& message)>& report,
                       TReplaceOptions options)
{
    return Reported([&] { WriteFileAtomic(fileName, data, std::move(options)); }, report);
}

bool ReplaceFileChecked(const std::string& fileName, const std::function<void(const std::string& tempName)>& write,
                        int readOnlyId, TReplaceOptions options)
{
    return ReplaceFileOrReport(
        fileName, write,
        [&](bool readOnly, const std::string& message) {
            if (readOnly)
                ReportFileMessage(readOnlyId, fileName);
            else
                ShowError(message);
        },
        std::move(options));
}

bool GetFileAttr(const std::string& fileName, uint32_t& attributes)
{
    const int attr = FileGetAttr(ExistingPath(fileName));
    attributes = attr < 0 ? 0 : static_cast<uint32_t>(attr);
    return attr >= 0;
}

bool IsReadOnlyFile(const std::string& fileName)
{
    uint32_t attributes = 0;
    return GetFileAttr(fileName, attributes) && (attributes & faReadOnly) != 0;
}

bool ReportUnwritableFile(const std::string& fileName, int readOnlyId)
{
    const std::string path = ExistingPath(fileName);
    const int refusal = path.empty() ? 0 : FileWriteRefusal(path);
    if (!refusal) return false;
    // A disk mounted read-only is said so: no file attribute would help there.
    if (refusal == EROFS)
        ShowError(FileErrorText(SFWriteErrorEx, fileName, refusal));
    else
        ReportFileMessage(readOnlyId, fileName);
    return true;
}

bool ReportReadOnlyFile(const std::string& fileName) { return ReportUnwritableFile(fileName, 2953); }

bool DeleteFileChecked(const std::string& fileName)
{
    if (IsReadOnlyFile(fileName)) {
        ReportFileMessage(2954, fileName);
        return false;
    }
    return DeleteFile(fileName);
}

int64_t GetFileSize64(const std::string& fileName)
{
    const std::string path = ExistingPath(fileName);
    return path.empty() ? -1 : FileSize(path);
}

void RealPathName(const std::string& path, std::string& text)
{
    const std::string stored = FindFileNoCase(path);
    text = stored.empty() ? path : stored;
}

void SpecialFolderPath(int32_t csidl, std::string& text)
{
    switch (csidl) {
    case CSIDL_APPDATA:
    case CSIDL_LOCAL_APPDATA:
    case CSIDL_COMMON_APPDATA:
    case CSIDL_PROGRAM_FILES_COMMON:
        text = ExcludeTrailingPathDelimiter(UserDataFolder());
        break;
    case CSIDL_PERSONAL:
    case CSIDL_COMMON_DOCUMENTS: {
        const std::string home = GetEnvironmentVariable("HOME");
        text = home.empty() ? ExcludeTrailingPathDelimiter(GetCurrentDir()) : home;
        break;
    }
    default:
        text.clear();
    }
}

void CommonFilesFolder(std::string& text)
{
    SpecialFolderPath(CSIDL_PROGRAM_FILES_COMMON, text);
    std::error_code ec;
    fs::create_directories(text, ec);
    if (!fs::is_directory(text, ec)) text.clear();
}

// ---------------------------------------------------------------------------------------------
// Command line and environment

std::vector<std::string> CommandLineArguments()
{
    std::vector<std::string> args;
    for (int i = 1; i <= ParamCount(); ++i) args.push_back(ParamStr(i));
    return args;
}

bool FindCommandLineSwitch(const std::string& sw, std::string& value, const std::vector<std::string>& args)
{
    if (sw.empty()) return false;
    for (const auto& arg : args) {
        if (arg.size() < sw.size() || !SameNameIgnoringCase(arg.substr(0, sw.size()), sw)) continue;
        if (arg.size() == sw.size()) {
            value.clear();
            return true;
        }
        const char sep = arg[sw.size()];
        if (sep == ':' || sep == '=') {
            value = arg.substr(sw.size() + 1);
            return true;
        }
    }
    return false;
}

void GetProjectFileFromCommandLine(std::string& fileName, const std::vector<std::string>& args)
{
    std::string joined;
    for (const auto& arg : args) joined += arg + " ";
    const size_t at = LowerCase(joined).find(".grd");
    if (at != std::string::npos)
        joined.resize(at + 4);
    else
        while (!joined.empty() && joined.back() == ' ') joined.pop_back();
    RealPathName(joined, fileName);
}

bool IsAppDataCommandLine(bool onlySend, const std::vector<std::string>& args)
{
    if (args.empty()) return false;
    const std::string first = LowerCase(args[0]);
    return first == "sendappdata" || (!onlySend && first == "getappdata");
}

void GetEnvVar(const std::string& name, std::string& value)
{
    value = GetEnvironmentVariable(name);
}

// ---------------------------------------------------------------------------------------------
// System

int32_t GetWindowsPlatform()
{
    return 2;
}

void WindowsVersionFlags()
{
    // Neither the 9x line nor the 2000/XP generation.
    IsWin9x = false;
    IsWin95 = false;
    IsWin98OrNT5 = false;
}

int32_t MinMonitorWidth()
{
    int32_t result = INT32_MAX;
    if (!Screen) return result;
    for (int i = 0; i < Screen->MonitorCount(); ++i) result = std::min(result, Screen->Monitors(i)->Width());
    return result;
}

// ---------------------------------------------------------------------------------------------
// Forms and controls

TCustomForm* ParentForm(TControl* control)
{
    for (TControl* c = control; c; c = c->GetParent())
        if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
    return nullptr;
}

bool ShowControlPages(TControl* control)
{
    if (!control) return false;
    for (TControl* c = control->GetParent(); c; c = c->GetParent()) {
        if (auto* page = dynamic_cast<TPage*>(c))
            if (auto* notebook = dynamic_cast<TNotebook*>(page->GetParent())) notebook->ShowControl(page);
    }
    return true;
}

bool ShowAndFocusControl(TControl* control)
{
    try {
        if (!ShowControlPages(control)) return false;
        if (Application) Application->ProcessMessages();
        if (auto* w = dynamic_cast<TWinControl*>(control); w && w->CanFocus()) w->SetFocus();
        return true;
    } catch (...) {
        return false;
    }
}

void DockFormInto(TCustomForm* form, TWinControl* host, bool show)
{
    if (!form || !host || form->GetParent() == host) return;
    form->SetBorderStyle(bsNone);
    form->SetBorderIcons(0);
    form->SetFormStyle(fsNormal);
    form->SetWindowState(wsNormal);
    static_cast<TControl*>(form)->SetParent(host);
    form->SetBoundsRect(host->GetClientRect());
    form->SetAlign(alClient);
    if (show) form->Show();
}

// ---------------------------------------------------------------------------------------------
// Texts

void PolishToAscii(const std::string& text, std::string& out)
{
    static const std::u32string from = U"ąćęłńóśżźĄĆĘŁŃÓŚŻŹ";
    static const std::u32string to = U"acelnoszzACELNOSZZ";
    std::u32string u = Utf8Decode(text);
    for (char32_t& c : u)
        if (const size_t at = from.find(c); at != std::u32string::npos) c = to[at];
    out = Utf8Encode(u);
}

void IdentifierChars(const std::string& text, std::string& out)
{
    std::u32string u = Utf8Decode(text);
    for (char32_t& c : u)
        if (!((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_')) c = U'_';
    out = Utf8Encode(u);
}

void FileNameFromText(const std::string& text, std::string& out)
{
    static const std::u32string kept = U"abcdefghijklmnoprstuwvxyz0123456789_$^~!{}%&-()@";
    static const std::u32string from = U"źóąćęłń";
    static const std::u32string to = U"zoaceln";
    std::u32string u = Utf8Decode(AnsiLowerCase(Trim(text)));
    for (char32_t& c : u) {
        if (kept.find(c) != std::u32string::npos) continue;
        const size_t at = from.find(c);
        c = at != std::u32string::npos ? to[at] : U'_';
    }
    out = Utf8Encode(u);
}

namespace {

bool IsWordChar(char32_t c)
{
    if ((c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || c == U'_') return true;
    return c >= 0x80 && UnicodeUpper(c) != UnicodeLower(c);
}

}  // namespace

bool TextMatches(const std::string& word, const std::string& text, int flags)
{
    std::string t = (flags & 1) ? text : AnsiUpperCase(text);
    if (flags & 4) RemoveBlanks(std::string(t), t);
    const size_t at = t.find(word);
    if (at == std::string::npos) return false;
    if (!(flags & 2)) return true;
    // Word boundaries on both sides of the first occurrence; a later one is not tried.
    bool before = true, after = true;
    if (at > 0) {
        size_t p = at;
        do --p;
        while (p > 0 && (static_cast<unsigned char>(t[p]) & 0xC0) == 0x80);
        size_t q = p;
        before = !IsWordChar(Utf8Next(t, q));
    }
    if (at + word.size() < t.size()) {
        size_t q = at + word.size();
        after = !IsWordChar(Utf8Next(t, q));
    }
    return before && after;
}

void RemoveBlanks(const std::string& text, std::string& out)
{
    out.clear();
    for (char c : text)
        if (c != ' ') out += c;
}

void MakeSentence(std::string& text)
{
    if (text.empty()) return;
    if (text.back() == ',' || text.back() == ':')
        text.back() = '.';
    else if (text.back() != '.')
        text += '.';
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 32) c = ' ';
}

int32_t CountOccurrences(const std::string& part, const std::string& text)
{
    if (part.empty()) return 0;
    int32_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

double NthFieldReal(char separator, const std::string& text, int32_t n)
{
    size_t start = 0;
    for (int32_t i = 0; i < n; ++i) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) return 0;
        start = at + 1;
    }
    const size_t end = text.find(separator, start);
    return TextToRealValue(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

void ChooseText(bool flag, const std::string& a, const std::string& b, std::string& out)
{
    out = flag ? a : b;
}

void PrefixText(const std::string& prefix, const std::string& text, std::string& out)
{
    const bool both = !Trim(prefix).empty() && !Trim(text).empty();
    out = both && text.find(prefix) != std::string::npos ? prefix + text : text;
}

void SetTextIfEmpty(std::string& text, int32_t decimals, double value)
{
    if (Trim(text).empty()) text = RealToText(0, decimals, value);
}

void ShowCheckResult()
{
    if (!MessagesEnabled || !CheckResult) return;
    const std::string text = CheckResult->GetText();
    switch (CheckResult->Level) {
    case 1: case 5: ShowInfo(text); break;
    case 2: ShowHelpText(text); break;
    case 3: case 6: ShowWarning(text); break;
    case 7: ShowSeriousWarning(text); break;
    case 0: case 4: case 8: ShowError(text); break;
    default: break;
    }
}

void AddToHistory(const std::string& text, TStrings& list)
{
    const int at = list.IndexOf(text);
    if (at >= 0) list.Delete(at);
    list.Insert(0, text);
}

void RunErrorCode(int code)
{
    throw ERunError(code);
}
