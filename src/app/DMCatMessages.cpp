#include "app/DMCatMessages.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <unistd.h>

#include "catalogs/Edition.h"
#include "app/CatMessages.h"
#include "app/FMessages.h"
#include "app/Fmain.h"
#include "datafw/CustomCat.h"
#include "foundation/Internet.h"
#include "foundation/MsgBox.h"
#include "foundation/ScopeExit.h"
#include "platform/gui/Bars.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/MainThread.h"
#include "platform/gui/Shell.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/WebBrowser.h"
#include "platform/net/Http.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Files.h"

TDM_CatMessages* DM_CatMessages = nullptr;

namespace {

constexpr int DownloadMs = 1000;
constexpr int32_t EmptyId = static_cast<int32_t>(0x80000001u);
// A stalled download is given up after this long without data.
constexpr int IdleTimeoutMs = 3000;

}  // namespace

// What the worker thread shares with the module. The thread itself never touches the module:
// its answer is handed over by a call queued to the main thread, dropped when the module is gone.
struct TDM_CatMessages::TWorker {
    std::atomic<bool> Stop{false};
    std::atomic<bool> ModuleGone{false};
};

TDM_CatMessages::TDM_CatMessages(bool testing) : Testing(testing)
{
    Options.Load();
    if (EditionFirmId != EmptyId) {
        Options.DisplayMsg = true;
        DisplayMsgLocked = true;
    }
    NextMessageTimer = new TTimer(nullptr);
    NextMessageTimer->SetEnabled(false);
    NextMessageTimer->OnTimer = [this](TObject*) { ShowNextMessage(); };
    FWatchTimer = new TTimer(nullptr);
    FWatchTimer->SetEnabled(false);
    FWatchTimer->SetInterval(1000);
    FWatchTimer->OnTimer = [this](TObject*) { WatchWindows(); };
    const std::string catalogFile = CatalogFileName();
    try {
        if (!catalogFile.empty() && !LoadMessagesCatalog(catalogFile, Catalog, true)) Catalog.Items.clear();
    } catch (const std::exception&) {
        Catalog.Items.clear();
    }
    FStopTimer = new TTimer(nullptr);
    FStopTimer->SetEnabled(false);
    FStopTimer->SetInterval(DownloadMs);
    FStopTimer->OnTimer = [this](TObject*) {
        FStopTimer->SetEnabled(false);
        if (FWorker) FWorker->Stop = true;
    };
    Connected = IsInternetAvailable(true);
}

TDM_CatMessages::~TDM_CatMessages()
{
    if (FWorker) {
        FWorker->Stop = true;
        FWorker->ModuleGone = true;
    }
    // A download still running ends within its idle time-out.
    if (FThread.joinable()) FThread.join();
    FreeWindows();
    SaveCatalog();
    delete FStopTimer;
    delete FWatchTimer;
    delete NextMessageTimer;
}

std::string TDM_CatMessages::CatalogFileName()
{
    if (EditionFolders.LocalCatalog.empty()) return {};
    return IncludeTrailingPathDelimiter(EditionFolders.LocalCatalog) + "Messages.mes";
}

void TDM_CatMessages::SaveCatalog()
{
    const std::string file = CatalogFileName();
    if (file.empty() || CatUsageDataMode) return;
    try {
        SaveMessagesCatalog(file, Catalog);
    } catch (const std::exception&) {
        // The marks are kept in memory; the next save tries again.
    }
}

std::string TDM_CatMessages::NewMessagesRequest() const
{
    return InternetServiceUrl("MessagesService") + "/messages/messages.php?rt=0&firm=" + std::to_string(EditionFirmId) +
           "&language=" + std::to_string(EditionLanguageId) + "&program=" + std::to_string(EditionProgramId) +
           "&lastmsgid=" + std::to_string(Catalog.HighestId()) + "&days=400&limit=100" + (Testing ? "&testing=1" : "");
}

std::string TDM_CatMessages::MessagePageRequest(int32_t id) const
{
    return InternetServiceUrl("MessagesService") + "/messages/messages.php?rt=1&idsmsgs=" + std::to_string(id) +
           "&language=" + std::to_string(EditionLanguageId) + (Testing ? "&testing=1" : "");
}

std::string TDM_CatMessages::ArchiveRequest(const std::string& ids) const
{
    return InternetServiceUrl("MessagesService") + "/messages/messages.php?rt=2&idsmsgs=" + ids +
           "&sort=" + std::to_string(Options.SortMsg) + "&msgmax4page=" + std::to_string(Options.Msg4Page) +
           "&language=" + std::to_string(EditionLanguageId) + (Testing ? "&testing=1" : "");
}

std::string TDM_CatMessages::NewMessagesFileName() const
{
    return InternetTempFolder() + "NewMessages_" + std::to_string(EditionProgramId) + ".xml";
}

void TDM_CatMessages::StartMessagesCheck(bool usageDataMode, bool silentMode)
{
    if (usageDataMode || silentMode || !Connected || FDownloading) return;
    const std::string url = NewMessagesRequest();
    if (InternetServiceUrl("MessagesService").empty()) return;
    EnsureApplicationExists();
    FWorker = std::make_shared<TWorker>();
    FDownloading = true;
    auto worker = FWorker;
    const std::string agent = ProgramAgentName();
    if (FThread.joinable()) FThread.join();
    FThread = std::thread([this, worker, url, agent] {
        std::string body, error;
        try {
            if (!HttpGet(url, agent, body, error, [worker](int64_t, int64_t) { return !worker->Stop; }, nullptr,
                         IdleTimeoutMs))
                body.clear();
        } catch (...) {
            body.clear();
        }
        QueueMainThreadCall([this, worker, body] {
            if (!worker->ModuleGone) DownloadDone(body);
        });
    });
    FStopTimer->SetEnabled(true);
}

void TDM_CatMessages::DownloadDone(const std::string& data)
{
    FDownloading = false;
    FStopTimer->SetEnabled(false);
    FWorker.reset();
    std::string file;
    try {
        file = NewMessagesFileName();
        WriteFileAtomic(file, data);
    } catch (const std::exception&) {
        return;
    }
    // A message window never gets larger than the screen.
    ReadNewMessages(data, Catalog, Screen ? Screen->Width() : 4096, Screen ? Screen->Height() : 4096);
    SaveCatalog();
    NextMessageTimer->SetInterval(1000);
    NextMessageTimer->SetEnabled(true);
}

std::string TDM_CatMessages::CheckNewMessages()
{
    TWaitCursor wait;
    if (!IsInternetAvailable(true)) {
        ShowErrorById(MsgMessagesNoConnection);
        return {};
    }
    std::string ids;
    try {
        const std::string file = NewMessagesFileName();
        ::unlink(file.c_str());
        if (DownloadUrlToFile(NewMessagesRequest(), file)) {
            std::string data;
            if (ReadFileBytes(file, data))
                ids = ReadNewMessages(data, Catalog, Screen ? Screen->Width() : 4096, Screen ? Screen->Height() : 4096);
        }
    } catch (const std::exception&) {
        ids.clear();
    }
    if (ids.empty())
        ShowInfoById(MsgNoNewMessages);
    else
        SaveCatalog();
    Options.LastDateCheckMsg = Now();
    Options.Save();
    if (!ids.empty() && FArchive) FArchive->WebBrowser->Navigate(ArchiveRequest(ids));
    return ids;
}

void TDM_CatMessages::PrepareBrowser(TWebBrowser* browser)
{
    browser->UserAgent = ProgramAgentName();
    bool basic = true;
    browser->UseProxy = ReadProxySettings(basic, browser->Proxy.Password, browser->Proxy.Server,
                                          browser->Proxy.UserName, browser->Proxy.Port);
    browser->OnBeforeNavigate2 = [this](TObject*, const std::string& url, bool& cancel) { BeforeNavigate(url, cancel); };
}

void TDM_CatMessages::BeforeNavigate(const std::string& url, bool& cancel)
{
    bool reload = false;
    switch (MessagesNavigation(url, Catalog, reload)) {
    case TNavigation::Allow:
        cancel = false;
        break;
    case TNavigation::Cancel:
        cancel = true;
        break;
    case TNavigation::OpenOutside:
        cancel = true;
        ShellOpenUrl(url);
        break;
    }
    if (reload) {
        SaveCatalog();
        if (FArchive) LoadArchivePage();
    }
}

void TDM_CatMessages::ShowNextMessage()
{
    if (FSideWindow && FSideWindow->GetVisible()) return;
    NextMessageTimer->SetEnabled(false);
    const int index = NextMessageCandidate(Catalog, Options.DisplayMsg, Date());
    if (index < 0) return;
    TMessageItem message = Catalog.Items[static_cast<size_t>(index)];
    const bool side = message.MsgType == 2;
    TF_WebBrowser*& window = side ? FSideWindow : FCentralWindow;
    if (!window) {
        window = side ? static_cast<TF_WebBrowser*>(new TF_NormalMsg(nullptr))
                      : static_cast<TF_WebBrowser*>(new TF_ImportantMsg(nullptr));
        PrepareBrowser(window->WebBrowser);
    }
    // A message without a size still gets a window one can read and close.
    const int width = message.Width > 0 ? message.Width : 400, height = message.Height > 0 ? message.Height : 300;
    // The page gets the message's size; the closing panel comes below it.
    TPanel* panel =
        side ? static_cast<TF_NormalMsg*>(window)->ClosePanel : static_cast<TF_ImportantMsg*>(window)->ClosePanel;
    window->SetClientSize(width, height + panel->GetHeight());
    window->SetCaption(message.MsgTitle);
    CurrentMessage = message.Id;
    ShownWindow = side ? 1 : 2;
    TF_WebBrowser* prepared = window;
    window->WebBrowser->OnDocumentComplete = [this, prepared, side](TObject*) { MessageWindowShown(prepared, side); };
    Catalog.Items[static_cast<size_t>(index)].Displayed = true;
    SaveCatalog();
    if (Options.DisplayMsg) {
        const int next = NextMessageCandidate(Catalog, true, Date());
        if (next >= 0)
            NextMessageTimer->SetInterval(std::max(1000, Catalog.Items[static_cast<size_t>(next)].Interval * 60000));
    }
    prepared->WebBrowser->Navigate(MessagePageRequest(message.Id));
}

void TDM_CatMessages::MessageWindowShown(TF_WebBrowser* window, bool side)
{
    if (window != (side ? FSideWindow : FCentralWindow)) return;
    window->WebBrowser->OnDocumentComplete = nullptr;
    if (side)
        SlideIn(window);
    else
        window->Show();
    FWatchTimer->SetEnabled(true);
}

void TDM_CatMessages::SlideIn(TF_WebBrowser* window)
{
    // On the first monitor when there are several; above the panels of the desktop.
    TRect area = Screen ? Screen->WorkAreaRect() : TRect{0, 0, 1024, 768};
    if (Screen && Screen->MonitorCount() > 1) area = Screen->Monitors(0)->WorkareaRect;
    const int left = area.Right - window->GetWidth();
    const int target = area.Bottom - window->GetHeight();
    int top = area.Bottom;
    window->SetBounds(left, top, window->GetWidth(), window->GetHeight());
    window->Show();
    while (top > target) {
        --top;
        window->SetTop(top);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ProcessPendingMessages();
        // Closed or freed meanwhile.
        if (FSideWindow != window || !window->GetVisible()) return;
    }
    window->SetTop(target);
}

void TDM_CatMessages::WatchWindows()
{
    TF_WebBrowser*& window = ShownWindow == 1 ? FSideWindow : FCentralWindow;
    if (ShownWindow == 0 || (window && window->GetVisible())) {
        if (ShownWindow == 0) FWatchTimer->SetEnabled(false);
        return;
    }
    FWatchTimer->SetEnabled(false);
    delete window;
    window = nullptr;
    ShownWindow = 0;
    CurrentMessage = -1;
    NextMessageTimer->SetEnabled(true);
}

void TDM_CatMessages::FreeWindows()
{
    FWatchTimer->SetEnabled(false);
    delete FSideWindow;
    FSideWindow = nullptr;
    delete FCentralWindow;
    FCentralWindow = nullptr;
    ShownWindow = 0;
}

void TDM_CatMessages::LoadArchivePage()
{
    if (FArchive) FArchive->WebBrowser->Navigate(ArchiveRequest(ArchiveIds(Catalog, Options, Date())));
}

void TDM_CatMessages::ShowArchive()
{
    if (FArchive) return;
    TF_MessagesArchive archive(nullptr, Options);
    FArchive = &archive;
    PrepareBrowser(archive.WebBrowser);
    archive.OnSettingsChange = [this](TObject*) { LoadArchivePage(); };
    archive.b_CheckNew->OnClick = [this](TObject*) { CheckNewMessages(); };
    archive.OnShow = [this](TObject*) { LoadArchivePage(); };
    {
        const TScopeExit finally([&] { FArchive = nullptr; });
        archive.ShowModal();
    }
    Options.Save();
}

void TDM_CatMessages::ShowMessagesOptions()
{
    TF_MessagesOptions form(nullptr, Options, DisplayMsgLocked);
    form.B_HistMsg->OnClick = [this](TObject*) { ShowArchive(); };
    form.Button1->OnClick = [this](TObject*) { BrowseMessagesCatalog(Catalog); };
    form.ShowModal();
    Options.Save();
}

void BindMessagesCommands(TF_MainForm& form)
{
    TdxBarButton* item = form.MenuItem("M_Messages");
    if (!item) return;
    item->Enabled = true;
    item->OnClick = [](TObject*) {
        if (DM_CatMessages) DM_CatMessages->ShowMessagesOptions();
    };
}
