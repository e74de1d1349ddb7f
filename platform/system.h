#pragma once
// The real platform, for the programs: the system's adapter listing, neighbour probe, a pause that sleeps and
// the system's URL and document openers (xdg-open on Linux, the shell on Windows).
// The endpoint is platform/sockets/socket_udp_endpoint.h. Libraries never include this file;
// they take the interfaces and leave the choice to the program that builds them.
#include "platform/adapter_listing.h"
#include "platform/document_opener.h"
#include "platform/neighbour_probe.h"
#include "platform/pause.h"
#include "platform/url_opener.h"

#include <memory>

namespace ombrix::platform {

std::unique_ptr<AdapterListing> makeSystemAdapterListing();
// Netlink's neighbour table on Linux, SendARP on Windows.
std::unique_ptr<NeighbourProbe> makeSystemNeighbourProbe();
// Hands on only the addresses that isWebPageAddress accepts.
std::unique_ptr<UrlOpener> makeSystemUrlOpener();
// Hands on only the files that isOpenableDocument accepts.
std::unique_ptr<DocumentOpener> makeSystemDocumentOpener();

class SleepingPause final : public Pause {
public:
    void sleepMs(int milliseconds) override;
};

} // namespace ombrix::platform
