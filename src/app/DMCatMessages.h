#pragma once
// Messages from the maker: the list of new messages is fetched from the messages service on a
// worker thread, kept in the messages catalog (on the main thread only), and the pages of the
// messages and of their archive are requested from the same service.
#include <memory>
#include <string>
#include <thread>

#include "app/MessageItems.h"

class TTimer;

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

private:
    struct TWorker;
    void DownloadDone(const std::string& data);
    std::shared_ptr<TWorker> FWorker;
    std::thread FThread;
    TTimer* FStopTimer = nullptr;
    bool FDownloading = false;
};

extern TDM_CatMessages* DM_CatMessages;
