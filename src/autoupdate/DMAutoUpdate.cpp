#include "autoupdate/DMAutoUpdate.h"

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <cstdio>
#include <fstream>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include "foundation/DMFirms.h"
#include "catalogs/Edition.h"
#include "foundation/FAbout.h"
#include "controls/Progress.h"
#include "autoupdate/FActuOptions.h"
#include "autoupdate/FUpdateMsg.h"
#include "foundation/EmptyValues.h"
#include "foundation/Internet.h"
#include "foundation/MessageTexts.h"
#include "foundation/MsgBox.h"
#include "foundation/Settings.h"
#include "platform/gui/MainThread.h"
#include "platform/gui/StdCtrls.h"
#include "platform/net/Http.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/RtlConsts.h"
#include "platform/rtl/StrTables.h"
#include "platform/rtl/SysUtils.h"
#include "platform/xml/XmlDocument.h"

extern char** environ;

TDM_AutoUpdate* DM_AutoUpdate = nullptr;

namespace {

constexpr int32_t EmptyId = static_cast<int32_t>(0x80000001u);
constexpr uint32_t MsgSetupFailed = 3036, MsgNoConnection = 3038, MsgCheckFailed = 3039, MsgDownloading = 3044;
constexpr uint32_t MsgIdsUnknown = 50686, MsgNoLookUpItem = 50687, MsgBadEditionCode = 50688, MsgNoUpdateService = 50689,
                   MsgNoSetup = 50690;

std::string Id4(int32_t id)
{
    if (id == EmptyId) throw EConvertError(LoadStr(MsgIdsUnknown));
    char text[16];
    std::snprintf(text, sizeof text, "%.4d", id);
    return text;
}

bool FileThere(const std::string& name)
{
    struct stat sb {};
    return ::stat(name.c_str(), &sb) == 0 && S_ISREG(sb.st_mode);
}

bool WriteTextFile(const std::string& name, const std::string& text)
{
    try {
        WriteFileAtomic(name, text);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Scheme, host and port of an address, in lower case; false for no address.
bool UrlOrigin(const std::string& url, std::string& scheme, std::string& hostPort)
{
    const size_t sep = url.find("://");
    if (sep == std::string::npos || sep == 0) return false;
    scheme = LowerCase(url.substr(0, sep));
    const size_t start = sep + 3;
    size_t end = url.find_first_of("/?#", start);
    if (end == std::string::npos) end = url.size();
    hostPort = LowerCase(url.substr(start, end - start));
    // No user part: "https://host@elsewhere/" names elsewhere.
    if (hostPort.empty() || hostPort.find('@') != std::string::npos || hostPort.find('\\') != std::string::npos)
        return false;
    if (scheme == "https" && hostPort.size() > 4 && hostPort.compare(hostPort.size() - 4, 4, ":443") == 0)
        hostPort.resize(hostPort.size() - 4);
    if (scheme == "http" && hostPort.size() > 3 && hostPort.compare(hostPort.size() - 3, 3, ":80") == 0)
        hostPort.resize(hostPort.size() - 3);
    return true;
}

}  // namespace

void TAutoUpdateOptions::Load()
{
    const char* key = "MsgSystem\\MsgOptions";
    AutoAct = SettingsReadBool(key, "PF_AOAutoAct", ssUserEdition, true);
    AutoActuTime = SettingsReadInteger(key, "PF_AutoActuTime", ssUserEdition, 1);
    if (std::find(std::begin(CheckIntervalIds), std::end(CheckIntervalIds), AutoActuTime) == std::end(CheckIntervalIds))
        AutoActuTime = 1;
    LastDateActualization = SettingsReadFloat(key, "PF_LastDateActualization", ssUserEdition, EmptyReal);
}

void TAutoUpdateOptions::Save() const
{
    const char* key = "MsgSystem\\MsgOptions";
    SettingsWriteBool(AutoAct, key, "PF_AOAutoAct", ssUserEdition);
    SettingsWriteInteger(AutoActuTime, key, "PF_AutoActuTime", ssUserEdition);
    SettingsWriteFloat(LastDateActualization, key, "PF_LastDateActualization", ssUserEdition);
}

TDM_AutoUpdate::TDM_AutoUpdate() = default;

int32_t TDM_AutoUpdate::ProgramId() const
{
    return ProgramIdOverride != EmptyId ? ProgramIdOverride : EditionProgramId;
}

std::string TDM_AutoUpdate::CheckRequest() const
{
    if (ProgramId() == EmptyId || EditionFirmId == EmptyId || EditionLanguageId == EmptyId)
        throw EConvertError(LoadStr(MsgIdsUnknown));
    return "/messages/check_update.php?program_id=" + std::to_string(ProgramId()) +
           "&firm_id=" + std::to_string(EditionFirmId) + "&lang_id=" + std::to_string(EditionLanguageId) +
           "&setup_type=" + std::to_string(SetupType);
}

std::string TDM_AutoUpdate::AnswerFileName() const
{
    return InternetTempFolder() + Id4(ProgramId()) + "_" + Id4(EditionFirmId) + "_" + Id4(EditionLanguageId) + ".xml";
}

std::string TDM_AutoUpdate::SetupInfoFileName() const
{
    return IncludeTrailingPathDelimiter(ProgramFolder) + Id4(ProgramId()) + "_" + Id4(EditionFirmId) + "_" +
           Id4(EditionLanguageId) + ".txt";
}

std::string TDM_AutoUpdate::DownloadedSetupName() const
{
    return InternetTempFolder() + "Update_" + EditionCode() + ".exe";
}

std::string TDM_AutoUpdate::DownloadedDateName() const
{
    return InternetTempFolder() + Id4(ProgramId()) + "_" + Id4(EditionFirmId) + "_" + Id4(EditionLanguageId) + ".dat";
}

std::string TDM_AutoUpdate::EditionCode() const
{
    auto caption = [](const std::vector<TCodedItem>* items, int32_t id) -> std::string {
        if (items)
            for (const auto& item : *items)
                if (item.Id == id) return item.Caption;
        throw EConvertError(FmtLoadStr(MsgNoLookUpItem, {id}));
    };
    std::string code = caption(DM_Firms ? &DM_Firms->LUp_Firms : nullptr, EditionFirmId) +
                       caption(DM_Programs ? &DM_Programs->LUp_Programs : nullptr, ProgramId());
    std::string packed;
    for (char c : code)
        if (c != ' ') packed += c;
    // The code becomes part of a file name.
    if (packed.find(PathDelim) != std::string::npos || packed == "." || packed == "..")
        throw EConvertError(FmtLoadStr(MsgBadEditionCode, {packed}));
    return packed;
}

bool TDM_AutoUpdate::IsTrustedSetupUrl(const std::string& url) const
{
    std::string scheme, host, serviceScheme, serviceHost;
    const std::string service = InternetServiceUrl("UpdateService");
    if (service.empty() || !UrlOrigin(url, scheme, host) || !UrlOrigin(service, serviceScheme, serviceHost))
        return false;
    if (serviceScheme != "https" && serviceScheme != "http") return false;
    return scheme == serviceScheme && host == serviceHost;
}

bool TDM_AutoUpdate::CheckAtStart(bool firstCopy, bool usageDataMode, bool silentMode)
{
    if (usageDataMode || silentMode) return false;
    Options.Load();
    if (firstCopy && IsCheckDue(Now())) CheckForUpdate(false, true);
    if (InstallRequested) StartSetup();
    return InstallRequested;
}

bool TDM_AutoUpdate::IsCheckDue(double now) const
{
    if (!Options.AutoAct) return false;
    if (Options.AutoActuTime == 0) return true;
    if (Options.LastDateActualization <= EmptyReal) return true;
    return !(Options.LastDateActualization + Options.AutoActuTime > now);
}

bool TDM_AutoUpdate::CheckForUpdate(bool showNone, bool showExists)
{
    bool available = false;
    bool infoThere = false;
    bool failed = false;
    std::string answerFile;
    TUpdateAnswer answer;
    try {
        std::string installed = "0";
        const std::string info = SetupInfoFileName();
        infoThere = FileThere(info);
        if (infoThere) {
            std::string text;
            if (!ReadFileBytes(info, text)) RaiseInOutError(SFReadErrorEx, info, EIO);
            installed = Trim(SetupInfoField(text.substr(0, text.find_first_of("\r\n")), 5));
        }
        answerFile = AnswerFileName();
        std::string xml;
        if (FileThere(answerFile) && ReadFileBytes(answerFile, xml)) {
            if (!ParseUpdateAnswer(xml, answer)) {
                ::unlink(answerFile.c_str());
            } else if (answer.FileExists && !answer.NewDate.empty()) {
                int64_t a = 0, b = 0;
                available = !(TryStrToInt64(installed, a) && TryStrToInt64(answer.NewDate, b)) || a < b;
            }
        }
    } catch (const std::exception&) {
        failed = true;
    }
    if (!infoThere || failed) available = true;
    if (!available && showNone) {
        MessageShown = true;
        TF_UpdateNotExistsMsg form(nullptr);
        RunUpdateMsg(form);
    }
    if (available && showExists && !answerFile.empty() && FileThere(answerFile)) {
        MessageShown = true;
        auto ask = [] {
            TF_UpdateExistsMsg form(nullptr);
            return RunUpdateMsg(form);
        };
        // "Опции..." shows the options (without checking now), then the question again.
        TModalResult answerGiven = ask();
        while (answerGiven == mrUpdateOptions) {
            ShowOptions(false);
            answerGiven = ask();
        }
        if (answerGiven == mrYes) {
            bool already = false;
            try {
                std::string dated;
                int64_t have = 0, wanted = 0;
                already = ReadFileBytes(DownloadedDateName(), dated) && TryStrToInt64(Trim(dated), have) &&
                          TryStrToInt64(answer.NewDate, wanted) && have >= wanted && FileThere(DownloadedSetupName());
            } catch (const std::exception&) {
                already = false;
            }
            DownloadAndOffer(answer.Url, !already, answer.NewDate);
        } else {
            InstallRequested = false;
            ::unlink(answerFile.c_str());
        }
    }
    return available;
}

bool TDM_AutoUpdate::DownloadAndOffer(const std::string& url, bool download, const std::string& newDate)
{
    Cancelled = false;
    std::string setup, dateFile;
    try {
        setup = DownloadedSetupName();
        dateFile = DownloadedDateName();
    } catch (const std::exception&) {
        ShowErrorById(MsgSetupFailed);
        return false;
    }
    if (download) {
        // Only a setup from the update service itself is fetched and offered.
        if (!IsTrustedSetupUrl(url)) {
            ShowErrorById(MsgSetupFailed);
            return false;
        }
        THttpProxy proxy;
        bool basic = true;
        const bool useProxy = ReadProxySettings(basic, proxy.Password, proxy.Server, proxy.UserName, proxy.Port);
        delete SplashWindow;
        SplashWindow = nullptr;
        ShowProgress(MessageTitles[mtPlain] + " - " + LoadMessage(MsgDownloading), true, false);
        ProcessPendingMessages();
        auto cancelled = [this] {
            Cancelled = Cancelled || ProgressCancelled() || !ProgressWindow();
            return Cancelled;
        };
        std::string body, error;
        const bool got = HttpGet(
            url, ProgramAgentName(), body, error,
            [&](int64_t received, int64_t total) {
                if (total > 0) SetProgress(100.0 * static_cast<double>(received) / static_cast<double>(total));
                return !cancelled();
            },
            useProxy ? &proxy : nullptr);
        cancelled();
        CloseProgress();
        if (Cancelled) return false;
        if (!got) {
            ShowErrorById(MsgNoConnection);
            return false;
        }
        if (!WriteTextFile(setup, body)) ::unlink(setup.c_str());
        if (FileThere(setup)) ::chmod(setup.c_str(), 0700);
    }
    if (!FileThere(setup)) {
        ShowErrorById(MsgSetupFailed);
        return false;
    }
    WriteTextFile(dateFile, newDate + "\n");
    TF_UpdateDownloadedMsg offer(nullptr);
    if (RunUpdateMsg(offer) == mrYes) {
        const std::string folder = IncludeTrailingPathDelimiter(ProgramFolder);
        Command = {folder + "CheckRun", ExecutablePath(), setup, "0", EditionCode(), folder};
        InstallRequested = true;
    } else {
        WriteTextFile(dateFile, newDate + "\n");
        InstallRequested = false;
    }
    return true;
}

void TDM_AutoUpdate::CheckNow()
{
    if (!IsInternetAvailable(false)) {
        ShowErrorById(MsgNoConnection);
        return;
    }
    try {
        const std::string service = InternetServiceUrl("UpdateService");
        THttpProxy proxy;
        bool basic = true;
        const bool useProxy = ReadProxySettings(basic, proxy.Password, proxy.Server, proxy.UserName, proxy.Port);
        std::string body, error;
        if (service.empty() || !HttpGet(service + CheckRequest(), ProgramAgentName(), body, error, {}, useProxy ? &proxy : nullptr))
            throw Exception(error.empty() ? LoadStr(MsgNoUpdateService) : error);
        const std::string answerFile = AnswerFileName();
        if (!WriteTextFile(answerFile, body)) RaiseInOutError(SFWriteErrorEx, answerFile, EIO);
        if (FileThere(answerFile)) CheckForUpdate(true, true);
    } catch (const std::exception& e) {
        ShowErrorFmtById(MsgCheckFailed, {std::string(e.what())});
    }
}

void TDM_AutoUpdate::ShowOptions(bool showCheckNow)
{
    // Cancel leaves the options as they were.
    TAutoUpdateOptions edited = Options;
    TF_ActuOptions form(nullptr, edited);
    form.Btn_CheckActuNow->SetVisible(showCheckNow);
    form.Btn_CheckActuNow->OnClick = [this, &form](TObject*) {
        CheckNow();
        if (InstallRequested) form.SetModalResult(mrCancel);
    };
    if (form.ShowModal() == mrOk) Options = edited;
    Options.Save();
}

void TDM_AutoUpdate::StartSetup()
{
    if (Command.empty()) throw EInOutError(LoadStr(MsgNoSetup), ENOENT);
    std::vector<char*> argv;
    for (auto& a : Command) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) RaiseInOutError(SStartError, Command[0], rc);
}
