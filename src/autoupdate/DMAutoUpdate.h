#pragma once
// The update check: asks the maker's update service whether a newer setup of this edition
// exists, downloads it into the internet services' private folder and, when the user agrees,
// has the setup run after the program has ended.
#include <cstdint>
#include <string>
#include <vector>

#include "autoupdate/UpdateAnswer.h"
#include "foundation/EmptyValues.h"

struct TAutoUpdateOptions {
    bool AutoAct = true;                  // check automatically
    int AutoActuTime = 1;                 // days between checks, 0 every start
    double LastDateActualization = EmptyReal; // empty
    // "MsgSystem\MsgOptions" of the user's edition store; an interval off the list reads as 1.
    void Load();
    void Save() const;
};

class TDM_AutoUpdate {
public:
    TDM_AutoUpdate();

    bool InstallRequested = false;
    int32_t ProgramIdOverride = static_cast<int32_t>(0x80000001u);
    uint8_t SetupType = 1;
    bool MessageShown = false;
    bool Cancelled = false;
    TAutoUpdateOptions Options;
    // The prepared setup command: the program that waits for this one to end and then runs the
    // setup, and its arguments. Never given to a shell.
    std::vector<std::string> Command;

    // The texts of the check; each raises EConvertError while an id it needs is empty.
    std::string CheckRequest() const;  // path and query on the update service
    std::string AnswerFileName() const;
    std::string SetupInfoFileName() const;
    std::string DownloadedSetupName() const;
    std::string DownloadedDateName() const;
    std::string EditionCode() const;
    // Whether the setup may be fetched from the address: the update service's scheme and host
    // (https unless the administrator configured the service otherwise).
    bool IsTrustedSetupUrl(const std::string& url) const;

    // The update gate of the start-up: true when the user accepted a downloaded setup.
    bool CheckAtStart(bool firstCopy, bool usageDataMode, bool silentMode);
    bool IsCheckDue(double now) const;
    bool CheckForUpdate(bool showNone, bool showExists);
    bool DownloadAndOffer(const std::string& url, bool download, const std::string& newDate);
    void CheckNow();
    // The options dialog, its check-now button only when asked; the options are saved when it
    // is accepted, and it closes itself once a setup was accepted.
    void ShowOptions(bool showCheckNow);
    // Starts the prepared command as a new process; a failure raises EOSError.
    void StartSetup();

private:
    int32_t ProgramId() const;
};

extern TDM_AutoUpdate* DM_AutoUpdate;
