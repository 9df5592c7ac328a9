#pragma once
// Messages from the maker: the list of new messages is fetched from the messages service on a
// worker thread, kept in the messages catalog (on the main thread only), and the pages of the
// messages and of their archive are requested from the same service.
#include <memory>
#include <string>
#include <thread>

#include "app/MessageItems.h"

class TTimer;
class TWebBrowser;
class TF_WebBrowser;
class TF_MessagesArchive;

enum : uint32_t { MsgMessagesNoConnection = 3060, MsgNoNewMessages = 3061 };

class TDM_CatMessages {
public:
    explicit TDM_CatMessages(bool testing);
    ~TDM_CatMessages();
    TDM_CatMessages(const TDM_CatMessages&) = delete;
    TDM_CatMessages& operator=(const TDM_CatMessages&) = delete;

    TMessagesCatalog Catalog;
    TMessagesOptions Options;
    bool Connected = false;
    bool Testing = false;
    // The edition names its firm: messages are always shown.
    bool DisplayMsgLocked = false;
    // Pops up the next message; created disabled.
    TTimer* NextMessageTimer = nullptr;
    // The message being shown (its id, -1 none) and its window: 0 none, 1 side, 2 central.
    int32_t CurrentMessage = -1;
    int ShownWindow = 0;
    TF_WebBrowser* SideWindow() const { return FSideWindow; }
    TF_WebBrowser* CentralWindow() const { return FCentralWindow; }
    TF_MessagesArchive* Archive() const { return FArchive; }

    // "Messages.mes" in the user's catalog folder.
    static std::string CatalogFileName();
    void SaveCatalog();

    // The service requests (address of the service + path and query).
    std::string NewMessagesRequest() const;
    std::string MessagePageRequest(int32_t id) const;
    std::string ArchiveRequest(const std::string& ids) const;
    // The file the list of new messages is kept in.
    std::string NewMessagesFileName() const;

    // Starts the download of new messages on a worker thread (nothing in usage-data or silent
    // mode or without connection). The worker only downloads: the list reaches the catalog on
    // the main thread.
    void StartMessagesCheck(bool usageDataMode, bool silentMode);
    bool Downloading() const { return FDownloading; }
    // Downloads the list of new messages now (main thread) and answers the new ids; reports
    // 3060 without connection, 3061 when nothing new came, and shows the new ones in the
    // archive when it is open.
    std::string CheckNewMessages();
    // The next-message timer's handler: pops up the next message due, if any.
    void ShowNextMessage();
    // The messages options, then saved; "Архив e-info" opens the archive.
    void ShowMessagesOptions();
    // The archive window, modal; the options are saved after it.
    void ShowArchive();
    // Before every navigation of the three browsers.
    void BeforeNavigate(const std::string& url, bool& cancel);
    // Loads the archive's page for the current options.
    void LoadArchivePage();

private:
    void PrepareBrowser(TWebBrowser* browser);
    void MessageWindowShown(TF_WebBrowser* window, bool side);
    void WatchWindows();
    void SlideIn(TF_WebBrowser* window);
    void FreeWindows();
    struct TWorker;
    void DownloadDone(const std::string& data);
    std::shared_ptr<TWorker> FWorker;
    std::thread FThread;
    TTimer* FStopTimer = nullptr;
    TTimer* FWatchTimer = nullptr;
    bool FDownloading = false;
    TF_WebBrowser* FSideWindow = nullptr;
    TF_WebBrowser* FCentralWindow = nullptr;
    TF_MessagesArchive* FArchive = nullptr;
};

extern TDM_CatMessages* DM_CatMessages;

class TF_MainForm;
// Enables the Help menu's "e-Info": the messages options of DM_CatMessages.
void BindMessagesCommands(TF_MainForm& form);
