#pragma once
// What every session runs on from the platform besides its sockets: the adapter listing, the
// pause, the desktop's opener, the search's pace, the journal and the adapter choice. A window's
// session adds its one endpoint, the command line's a maker of one endpoint per local address.
#include "discovery/discovery_cycle.h"
#include "journal/change_journal.h"
#include "platform/adapter_listing.h"
#include "platform/pause.h"
#include "platform/url_opener.h"
#include "session/adapter_choice.h"

namespace ombrix::session {

struct PlatformServices {
    platform::AdapterListing& adapters;
    platform::Pause& pause;
    platform::UrlOpener& urlOpener;
    discovery::CyclePacing pacing{};
    journal::ChangeJournal* journal = nullptr; // where every request sent is recorded and read back; none in some tests
    // The adapters and addresses to search and send from; the windows keep every one. The others
    // still count as the PC's own subnets.
    AdapterChoice adapterChoice{};
};

} // namespace ombrix::session
