#include "app/DMCatMessages.h"

#include <atomic>
#include <fstream>
#include <thread>

#include "app/Edition.h"
#include "foundation/Internet.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/MainThread.h"
#include "platform/net/Http.h"

TDM_CatMessages* DM_CatMessages = nullptr;

namespace {

constexpr int DownloadMs = 1000;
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
    delete FStopTimer;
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
        std::ofstream(file, std::ios::binary | std::ios::trunc) << data;
    } catch (const std::exception&) {
        return;
    }
    // A message window never gets larger than the screen.
    ReadNewMessages(data, Catalog, Screen ? Screen->Width() : 4096, Screen ? Screen->Height() : 4096);
}
