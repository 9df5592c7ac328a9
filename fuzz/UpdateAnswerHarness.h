#pragma once
// The update service's answer, the setup-information line and the list of new messages, read
// from arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/MessageItems.h"
#include "autoupdate/UpdateAnswer.h"

namespace fuzzupdate {

inline void RunInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    TUpdateAnswer answer;
    if (ParseUpdateAnswer(text, answer)) {
        volatile size_t sink = answer.Url.size() + answer.NewDate.size();
        (void)sink;
    }
    for (int n = 0; n < 8; ++n) (void)SetupInfoField(text, n);
    // The same bytes as a list of new messages, read twice (new, then known ids), then chosen
    // from and listed.
    TMessagesCatalog catalog;
    ReadNewMessages(text, catalog);
    ReadNewMessages(text, catalog);
    (void)NextMessageCandidate(catalog, true, 46000);
    (void)ArchiveIds(catalog, TMessagesOptions{}, 46000);
    bool reload = false;
    for (const auto& m : catalog.Items) (void)MessagesNavigation(m.MsgTitle, catalog, reload);
}

}  // namespace fuzzupdate
