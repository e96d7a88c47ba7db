/*
 * Runs one HTTP GET to its end and hands back a Reply holding either what came or a fault with its
 * message. get() walks the redirects itself: it checks an address, has transfer() make that one
 * request, and checks the next address before going on. transfer() uses a fresh libcurl handle
 * whose callbacks write into one Gathered on its stack. A callback can only tell libcurl to stop,
 * so the reason is left there as a flag, which transfer() reads once easy_perform() has returned.
 */
#include "http.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "curl_library.h"
#include "utf8.h"

namespace http {

namespace {

// A reply past the bound: the bound in whole MiB from one MiB up, else in bytes.
Message too_large(std::size_t bytes) {
    // The shift drops any part of a MiB: 67108864 bytes give 64, and 1572864 give 1. A bound of
    // 1048575 is still told in bytes.
    return bytes >= (std::size_t{1} << 20) ? Message(Code::ReplyLargerThanMiB, {bytes >> 20})
                                           : Message(Code::ReplyLargerThanBytes, {bytes});
}

// No reply within the bound: in seconds when it is whole ones, else in milliseconds.
Message no_reply(Arg host, std::chrono::milliseconds t) {
    // 60000 ms are told as 60 seconds, while 1500 ms stay 1500 milliseconds, so no fraction is
    // lost.
    return t.count() % 1000 == 0
               ? Message(Code::NoReplyWithinSeconds, {std::move(host), t.count() / 1000})
               : Message(Code::NoReplyWithinMilliseconds, {std::move(host), t.count()});
}

// What one transfer gathers.
struct Gathered {
    std::string body;
    std::size_t cap = 0;
    // Set by on_body(). libcurl reports a stop from there as a write error, which fault_of() would
    // turn into Fault::Other, so this flag has to be looked at first.
    bool too_large = false;
    std::string etag;
    std::string last_modified;
    std::optional<long> retry_after;
    // Borrowed from the caller of get(). on_progress() reads it without a null test, so it must be
    // set before the transfer starts.
    const std::atomic<bool>* cancel = nullptr;
    // Counts the header lines of the whole transfer: a new status line clears the values gathered
    // below, but not this sum, so many interim responses cannot add up past the bound.
    std::size_t header_bytes = 0;
    bool in_headers = true;  // the last response's header lines are still coming
    bool headers_too_large = false;
};

// libcurl hands over the body in pieces. Any return value other than the number of bytes given
// ends the transfer with an error.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* g = static_cast<Gathered*>(user);
    const std::size_t n = size * count;
    g->in_headers = false;
    // The sum is tested before the piece is added, so the body never holds more than `cap` bytes,
    // whether or not the reply states its length. A body of exactly `cap` bytes passes.
    if (g->body.size() + n > g->cap) {
        g->too_large = true;
        return 0;  // stops the transfer
    }
    g->body.append(data, n);
    return n;
}

std::string trimmed(std::string_view text) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && space(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && space(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

// libcurl calls this once for each header line, the status line and the closing blank line
// included. The line is not null-terminated, hence the view made with its length.
std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* g = static_cast<Gathered*>(user);
    const std::size_t n = size * count;
    g->header_bytes += n;
    if (g->header_bytes > MAX_HEADER_BYTES) {
        g->headers_too_large = true;
        return 0;  // stops the transfer
    }
    const std::string_view line(data, n);
    if (line == "\r\n" || line == "\n") {
        g->in_headers = false;
        return n;
    }
    g->in_headers = true;
    if (line.rfind("HTTP/", 0) == 0) {
        // A new response (after a 100 Continue, say): its headers alone count.
        g->etag.clear();
        g->last_modified.clear();
        g->retry_after.reset();
        return n;
    }
    const std::size_t colon = line.find(':');
    // A line that is not read as a header still returns its full size, because a smaller number
    // would end the transfer.
    if (colon == std::string_view::npos || n > 8192) {
        return n;
    }
    const std::string name = utf8::lower_bytes(std::string(line.substr(0, colon)));
    const std::string value = trimmed(line.substr(colon + 1));
    if (name == "etag") {
        g->etag = value;
    } else if (name == "last-modified") {
        g->last_modified = value;
    } else if (name == "retry-after" && !value.empty() && value.size() <= 9 &&
               std::all_of(value.begin(), value.end(),
                           [](char c) { return c >= '0' && c <= '9'; })) {
        // At most nine digits get here, so the largest value is 999999999, which fits a 32-bit
        // long: stol() can neither overflow nor throw. The date form of Retry-After fails the
        // digit test and sets nothing.
        g->retry_after = std::stol(value);
    }
    return n;
}

// libcurl calls this during the transfer, also while no data moves. A return of 1 makes
// easy_perform() end with CURLE_ABORTED_BY_CALLBACK, which fault_of() maps to Fault::Cancelled.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Gathered*>(user)->cancel->load() ? 1 : 0;
}

// Sorts libcurl's codes into the kinds of fault callers tell apart. What falls to the default
// keeps its detail in the message, as transfer() looks at the code again for Fault::Other.
Fault fault_of(CURLcode rc) {
    switch (rc) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SEND_ERROR:
        case CURLE_RECV_ERROR:
        case CURLE_GOT_NOTHING:
        case CURLE_WEIRD_SERVER_REPLY:
            return Fault::NoConnection;
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_INVALIDCERTSTATUS:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_CRL_BADFILE:
        case CURLE_SSL_SHUTDOWN_FAILED:
        case CURLE_USE_SSL_FAILED:
            return Fault::Tls;
        case CURLE_OPERATION_TIMEDOUT:
            return Fault::Timeout;
        case CURLE_FILESIZE_EXCEEDED:
            return Fault::TooLarge;
        case CURLE_ABORTED_BY_CALLBACK:
            return Fault::Cancelled;
        default:
            return Fault::Other;
    }
}

// unique_ptr calls its deleter for non-null pointers only, so the table's function is not called
// when no handle was made, as when the library did not load.
struct EasyFree {
    void operator()(CURL* c) const { curl().easy_cleanup(c); }
};
struct HeadersFree {
    void operator()(curl_slist* l) const { curl().slist_free_all(l); }
};
using Easy = std::unique_ptr<CURL, EasyFree>;
using Headers = std::unique_ptr<curl_slist, HeadersFree>;

// One request, no redirect followed: the reply, and where it redirects to.
Reply transfer(const Request& request, const std::string& url, const std::atomic<bool>& cancel,
               const Limits& limits, std::chrono::milliseconds left, std::string& redirect) {
    Reply reply;
    Easy easy(curl().loaded ? curl().easy_init() : nullptr);
    if (!easy) {
        reply.fault = Fault::Other;
        reply.why = Message(Code::ConnectionNotSetUp);
        return reply;
    }
    CURL* c = easy.get();
    Gathered g;
    g.cap = limits.max_bytes;
    g.cancel = &cancel;
    // libcurl keeps the pointer to this list and makes no copy, so the list has to live until
    // easy_perform() has returned.
    Headers headers;
    const auto add_header = [&headers](const std::string& line) {
        // slist_append() returns the head of the list, which is the old head unless the list was
        // empty. Ownership is therefore released before the reset, which would otherwise free the
        // very list just extended. On null the old list is still whole, and the request goes out
        // without that line.
        if (curl_slist* more = curl().slist_append(headers.get(), line.c_str())) {
            headers.release();
            headers.reset(more);
        }
    };
    // Header values from a file: no line ends may reach the request.
    const auto one_line = [](const std::string& v) {
        return v.find_first_of("\r\n") == std::string::npos && v.size() <= 1024;
    };
    if (!request.etag.empty() && one_line(request.etag)) {
        add_header("If-None-Match: " + request.etag);
    }
    if (!request.last_modified.empty() && one_line(request.last_modified)) {
        add_header("If-Modified-Since: " + request.last_modified);
    }
    curl().easy_setopt(c, CURLOPT_URL, url.c_str());
    curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are left to get(), which has to check an address before anything connects to it.
    curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its timeouts, which does not suit a program with
    // several threads.
    curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    // Zero would mean no time limit to libcurl. After slow redirects `left` can be 0 or negative;
    // -20 becomes 1, and the request times out almost at once.
    curl().easy_setopt(c, CURLOPT_TIMEOUT_MS,
                       static_cast<long>(std::max<long long>(1, left.count())));
    // Lets libcurl refuse a reply by its stated length before the body is read; on_body() holds
    // the bound for the others.
    curl().easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    curl().easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl().easy_setopt(c, CURLOPT_USERAGENT, "Lystrel");
    curl().easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl().easy_setopt(c, CURLOPT_WRITEDATA, &g);
    curl().easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl().easy_setopt(c, CURLOPT_HEADERDATA, &g);
    // libcurl calls the progress function only with this set to 0. Without it `cancel` would go
    // unseen until the transfer ended by itself.
    curl().easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl().easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
    curl().easy_setopt(c, CURLOPT_XFERINFODATA, &g);
    const CURLcode rc = curl().easy_perform(c);
    // Headers past the bound, ours or libcurl's own for one line, are no lost connection.
    const bool huge_headers =
        g.headers_too_large ||
        (rc != CURLE_OK && rc != CURLE_ABORTED_BY_CALLBACK && g.in_headers &&
         rc != CURLE_OPERATION_TIMEDOUT && g.header_bytes > 0 &&
         (rc == CURLE_OUT_OF_MEMORY || rc == CURLE_RECV_ERROR || rc == CURLE_WEIRD_SERVER_REPLY));
    // This comes before fault_of(), which would call CURLE_RECV_ERROR a missing connection.
    if (rc != CURLE_OK && huge_headers) {
        reply.fault = Fault::TooLarge;
        reply.why = Message(Code::HeadersTooLarge);
        return reply;
    }
    if (rc != CURLE_OK) {
        reply.fault = g.too_large ? Fault::TooLarge : fault_of(rc);
        const Arg host = readable_host(url);
        switch (reply.fault) {
            case Fault::NoConnection:
                reply.why = Message(Code::NoConnection, {host});
                break;
            case Fault::Tls:
                reply.why = Message(Code::TlsFailed, {host, curl().easy_strerror(rc)});
                break;
            case Fault::Timeout:
                // The message names the bound for the whole fetch, not the part of it that was
                // left for this request.
                reply.why = no_reply(host, limits.total);
                break;
            case Fault::TooLarge:
                reply.why = too_large(limits.max_bytes);
                break;
            case Fault::Cancelled:
                reply.why = Message(Code::FetchStopped);
                break;
            default:
                // libcurl's words where none of the program's say what happened better.
                switch (rc) {
                    case CURLE_PARTIAL_FILE:
                        reply.why = Message(Code::ReplyEndedTooSoon, {host});
                        break;
                    case CURLE_UNSUPPORTED_PROTOCOL:
                        reply.why = Message(Code::ReplyNotHttp, {host});
                        break;
                    case CURLE_BAD_CONTENT_ENCODING:
                        reply.why = Message(Code::CompressionUnreadable);
                        break;
                    default:
                        reply.why = Message(Code::CurlSaid, {curl().easy_strerror(rc)});
                        break;
                }
                break;
        }
        return reply;
    }
    curl().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    char* next = nullptr;
    // The string belongs to the handle and is freed with it, so it is copied into `redirect`
    // before `easy` goes out of scope. The pointer stays null when the reply redirects nowhere.
    if (curl().easy_getinfo(c, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next) {
        redirect = next;
    }
    reply.body = std::move(g.body);
    reply.etag = std::move(g.etag);
    reply.last_modified = std::move(g.last_modified);
    reply.retry_after = g.retry_after;
    return reply;
}

// 304 is left out on purpose of meaning: it answers a conditional request and has to reach the
// caller as a reply.
bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

Reply get(const Request& request, const std::atomic<bool>& cancel, const Limits& limits) {
    if (!curl().loaded) {
        Reply none;
        none.fault = Fault::Other;
        none.why = Message(Code::CurlNotLoaded, {CURL_LIBRARY});
        return none;
    }
    // One deadline covers the whole chain of redirects. With a total of 60 s, a first request that
    // takes 25 s leaves 35 s for the second. The steady clock is not moved by changes to the
    // system's time.
    const auto deadline = std::chrono::steady_clock::now() + limits.total;
    std::string url = request.url;
    // `redirects` counts those already followed. With max_redirects at 5 the loop makes at most
    // six requests, and a sixth reply that redirects again ends it below.
    for (int redirects = 0;; ++redirects) {
        if (!allowed(url)) {
            Reply refused;
            refused.fault = Fault::NotAllowed;
            refused.why = Message(Code::NotHttps, {readable_address(url)});
            return refused;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::string next;
        Reply reply = transfer(request, url, cancel, limits, left, next);
        // A redirect status without a target is returned as it is, with no fault; failure() then
        // reports it by its status.
        if (reply.fault != Fault::None || !is_redirect(reply.status) || next.empty()) {
            return reply;
        }
        if (redirects == limits.max_redirects) {
            // From here on the reply keeps the status and body of the redirect along with the
            // fault, so a caller has to look at `fault` before it relies on `status`.
            reply.fault = Fault::TooManyRedirects;
            reply.why = Message(Code::TooManyRedirects, {limits.max_redirects});
            return reply;
        }
        // The target is judged against the address just left, not against request.url.
        if (std::optional<Message> why = redirect_refusal(url, next, limits.same_host)) {
            reply.fault = Fault::NotAllowed;
            reply.why = Message(Code::RedirectRefused, {readable_address(next), std::move(*why)});
            return reply;
        }
        url = std::move(next);
    }
}

// The fault is asked first, since a refused redirect has both a fault and a status such as 302. An
// empty message for 304 means that callers who need a body must test for that status themselves.
Message failure(const Reply& reply) {
    if (reply.fault != Fault::None) {
        return reply.why;
    }
    if ((reply.status >= 200 && reply.status < 300) || reply.status == 304) {
        return {};
    }
    return Message(Code::HttpStatus, {reply.status});
}

}  // namespace http
