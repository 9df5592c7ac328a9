#pragma once
// The messages from the maker as the messages catalog keeps them, the reader of the service's
// list of new messages, the choice of the message to pop up, the archive's list and the rules
// for the addresses the message pages open.
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/EmptyValues.h"

struct TMessageItem {
    int32_t Id = -1;          // the item's symbol; -1 none
    int MsgType = 0;          // 0 basic, 1 central, 2 side, 3 priority
    std::string MsgTitle;     // UTF-8
    int32_t PublishDate = 0;  // yyyymmdd, first day of showing
    int32_t ValidDate = 0;    // yyyymmdd, last day of showing
    int Width = 0;
    int Height = 0;
    int Interval = 0;         // minutes before the next message
    bool Closed = false;
    bool Displayed = false;
};

// The messages catalog's items in catalog order.
struct TMessagesCatalog {
    std::vector<TMessageItem> Items;
    // The largest id held, -1 when there is none.
    int32_t HighestId() const;
    TMessageItem* Find(int32_t id);
};

struct TMessagesOptions {
    bool DisplayMsg = true;
    int SortMsg = 0;
    int CheckMsg = 1;
    int Msg4Page = 5;
    bool ShowUrgent = true, ShowCentral = true, ShowSide = true, ShowBasic = true;
    bool ShowClosed = false;
    int ArchiveRange = 3;              // days
    double LastDateCheckMsg = EmptyReal;   // the last manual check, empty -1e17
    // "Messages\Options" of the user's edition store; a value out of its list takes the default
    // (an unset sort 0).
    void Load();
    void Save() const;
};


// The day of a yyyymmdd integer; one that makes no date gives today.
double MessageDay(int32_t value, double today);

// Reads the new-messages document into the catalog: items above the highest id held are added,
// the others updated. Answers the new ids joined by ",", the list ending once it is longer
// than 1800 characters; empty for a document that cannot be read (bytes that are no UTF-8
// among them). Window sizes are clamped to maxWidth x maxHeight.
std::string ReadNewMessages(const std::string& xml, TMessagesCatalog& catalog, int maxWidth = 4096,
                            int maxHeight = 4096);

// The message to pop up next on the day: a priority message in its showing days not displayed
// yet, else one of any type but basic (none but priority with displayOn off); -1 for none.
int NextMessageCandidate(const TMessagesCatalog& catalog, bool displayOn, double today);

// The ids of the archive page by the options on the day, joined by "," and cut as above.
std::string ArchiveIds(const TMessagesCatalog& catalog, const TMessagesOptions& options, double today);

enum class TNavigation { Allow, Cancel, OpenOutside };
// What a browser does with an address it is about to open. "$$$id,action" links act on the
// message (action 2 closes it) and stay; addresses off the messages service open in the user's
// browser when they are http or https and are dropped otherwise. reload tells that the archive
// page is to be reloaded.
TNavigation MessagesNavigation(const std::string& url, TMessagesCatalog& catalog, bool& reload);
