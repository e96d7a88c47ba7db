// HTTP GET with libcurl, within the rules of Lystrel's online side: HTTPS with its certificate
// verified, plain HTTP to a loopback address only, a few redirects and none down to plain HTTP,
// bounded in time and size, and stoppable at any moment from another thread.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "url_policy.h"

namespace http {

struct Limits {
    std::chrono::milliseconds connect{std::chrono::seconds(10)};
    std::chrono::milliseconds total{std::chrono::seconds(60)};
    std::size_t max_bytes = std::size_t{64} << 20;
    int max_redirects = 5;
    // Redirects only within the first address's scheme, host and port: for requests that carry
    // a secret in their address.
    bool same_host = false;
};

// A reply's header lines are read up to this many bytes in all.
inline constexpr std::size_t MAX_HEADER_BYTES = 64 * 1024;

struct Request {
    std::string url;
    // Sent as If-None-Match and If-Modified-Since, when given.
    std::string etag;
    std::string last_modified;
};

enum class Fault {
    None,          // a reply came; see its status
    NotAllowed,    // an address Lystrel does not connect to
    NoConnection,  // the host could not be found or reached
    Tls,           // the secure connection failed, or its certificate did not hold
    Timeout,
    TooLarge,
    TooManyRedirects,
    Cancelled,
    Other,
};

struct Reply {
    Fault fault = Fault::None;
    long status = 0;
    std::string body;
    std::string etag;
    std::string last_modified;
    // Retry-After in seconds, when the reply says.
    std::optional<long> retry_after;
    // What went wrong; never holds the address's query, where a key may be.
    Message why;
};

// Fetches the address, following up to `limits.max_redirects` redirects, each of which must be
// allowed (url_policy.h), none from HTTPS down to HTTP, and none elsewhere with `limits.same_host`.
// A reply whose headers run past MAX_HEADER_BYTES is too large. Waits on the network: never call it
// on the window's thread. Stops soon once `cancel` holds.
Reply get(const Request& request, const std::atomic<bool>& cancel, const Limits& limits = {});

// What a failed reply says: its fault's reason, or HttpStatus. Empty for a reply of status 2xx
// or 304.
Message failure(const Reply& reply);

}  // namespace http
