#pragma once
// One page served over HTTP for a monitoring system to fetch (`ombrix watch --metrics`): a GET of
// its path gets the page last published, a GET of / a fixed index page that points to it; any
// other path, method or malformed request gets an error status, and nothing else is served. The
// server runs on a thread of its own, so a slow or hostile client never delays the caller.
#include "protocol/ipv4.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace ombrix::platform {

class PageServer {
public:
    virtual ~PageServer() = default;
    // The page from now on. The one point where the caller's thread meets the server's: the text
    // is handed over whole under a lock, and requests being answered keep the page they began with.
    virtual void publish(std::string page) = 0;
    // The address and port listened on, as "A.B.C.D:PORT" (the port the system picked for port 0).
    virtual std::string listening() const = 0;
};

struct ServedPages {
    std::string path;        // of the published page, e.g. "/metrics"
    std::string contentType; // of the published page
    std::string index;       // HTML for "/"; none when empty
};

class PageServerMaker {
public:
    virtual ~PageServerMaker() = default;
    // Serves the pages on the IPv4 address and TCP port; throws SocketError when it cannot listen
    // there.
    virtual std::unique_ptr<PageServer> serve(const protocol::Ipv4& address, std::uint16_t port,
                                              const ServedPages& pages) = 0;
};

// The status a request's head (up to and without its empty line) gets, for the served path:
// 200 for GET or HEAD of the path (a query after it is ignored), 404 for another path, 405 for
// another method, 400 for what is not an HTTP/1 request line.
int statusFor(std::string_view head, std::string_view path);

// The request line's target without its query ("" when there is no request line).
std::string_view targetOf(std::string_view head);

// Whether a request may be answered by a server on a loopback address: its Host header, when it
// has one, names "localhost" or an IP literal (with or without a port). A web page the user opens
// may point a name of its own at 127.0.0.1 (DNS rebinding) and read what it gets; its requests
// carry that name.
bool hostAllowedOnLoopback(std::string_view head);

} // namespace ombrix::platform
