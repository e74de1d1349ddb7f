#pragma once
// What every program entry runs on, made in one place: the system's endpoint, adapter listing,
// pause, web-page opener, neighbour probe and the journal of changes in the user's data folder.
// The Linux window hands web pages to Qt's desktop services instead of the system opener, so it
// names its own.
#include "journal/file_journal.h"
#include "platform/sockets/socket_endpoint_maker.h"
#include "platform/system.h"
#include "platform/user_files.h"
#include "session/session.h"

#include <functional>
#include <memory>

namespace ombrix::app {

struct SystemServices {
    // How the entry tells that the journal cannot be written (once).
    explicit SystemServices(std::function<void(const std::string&)> reportJournalProblem)
        : journal({platform::userDataFolder(), platform::computerName(), platform::flushToDisk,
                   std::move(reportJournalProblem)}) {}

    platform::SocketUdpEndpoint endpoint;
    platform::SocketEndpointMaker endpoints; // for searches and changes from every address at once
    std::unique_ptr<platform::AdapterListing> adapters = platform::makeSystemAdapterListing();
    platform::SleepingPause pause;
    std::unique_ptr<platform::UrlOpener> urlOpener = platform::makeSystemUrlOpener();
    std::unique_ptr<platform::NeighbourProbe> neighbours = platform::makeSystemNeighbourProbe();
    journal::FileJournal journal;

    session::SessionServices session(platform::UrlOpener& opener) {
        return {{*adapters, pause, opener, {}, &journal}, &endpoint, &endpoints, neighbours.get()};
    }
    session::SessionServices session() { return session(*urlOpener); }
    // The user's data folder: the journal's, where the windows keep the site file opened last too.
    std::filesystem::path dataFolder() const { return journal.path().parent_path(); }
};

} // namespace ombrix::app
