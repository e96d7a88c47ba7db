/*
 * Fetches a web address through libcurl within limits on time, size, headers and redirects, and
 * turns what goes wrong into a fault and a short message. get() checks an address with allowed(),
 * has transfer() make a single request, then judges the redirect itself and goes round again, all
 * under one deadline. During a request the callbacks fill a Gathered on transfer()'s stack, and
 * their return values are what stops it early. libcurl's functions are reached through the table
 * curl() returns, whose pointers may be null unless loaded is true.
 */
#include "http.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <type_traits>

#include <curl/curl.h>

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace http {

namespace {

// libcurl, loaded the first time Lystrel goes online: most starts never do, and on Linux the
// library brings some twenty more with it (TLS, Kerberos, LDAP...). The Windows build links its
// own static copy.
struct Curl {
    // True only when every pointer below is set.
    bool loaded = false;
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_perform) easy_perform = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_slist_append) slist_append = nullptr;
    decltype(&::curl_slist_free_all) slist_free_all = nullptr;
    decltype(&::curl_url) url = nullptr;
    decltype(&::curl_url_set) url_set = nullptr;
    decltype(&::curl_url_get) url_get = nullptr;
    decltype(&::curl_url_cleanup) url_cleanup = nullptr;
    decltype(&::curl_free) free = nullptr;
};

// The local static is filled once, even if several threads come here first together. A failed load
// is therefore not tried again during the run.
const Curl& curl() {
    static const Curl api = [] {
        Curl c;
#ifdef _WIN32
        c.global_init = &::curl_global_init;
        c.easy_init = &::curl_easy_init;
        c.easy_setopt = &::curl_easy_setopt;
        c.easy_perform = &::curl_easy_perform;
        c.easy_getinfo = &::curl_easy_getinfo;
        c.easy_strerror = &::curl_easy_strerror;
        c.easy_cleanup = &::curl_easy_cleanup;
        c.slist_append = &::curl_slist_append;
        c.slist_free_all = &::curl_slist_free_all;
        c.url = &::curl_url;
        c.url_set = &::curl_url_set;
        c.url_get = &::curl_url_get;
        c.url_cleanup = &::curl_url_cleanup;
        c.free = &::curl_free;
        c.loaded = true;
#else
        // The handle stays open for the rest of the run because the pointers lead into the
        // library. RTLD_LOCAL keeps its symbols from serving libraries loaded later.
        void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            return c;
        }
        // Takes the function's type from the member it fills, so the cast cannot drift from the
        // declaration. The chain below stops at the first name not found and leaves loaded false.
        const auto find = [lib](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)> >(::dlsym(lib, name));
            return function != nullptr;
        };
        c.loaded = find(c.global_init, "curl_global_init") && find(c.easy_init, "curl_easy_init") &&
                   find(c.easy_setopt, "curl_easy_setopt") &&
                   find(c.easy_perform, "curl_easy_perform") &&
                   find(c.easy_getinfo, "curl_easy_getinfo") &&
                   find(c.easy_strerror, "curl_easy_strerror") &&
                   find(c.easy_cleanup, "curl_easy_cleanup") &&
                   find(c.slist_append, "curl_slist_append") &&
                   find(c.slist_free_all, "curl_slist_free_all") && find(c.url, "curl_url") &&
                   find(c.url_set, "curl_url_set") && find(c.url_get, "curl_url_get") &&
                   find(c.url_cleanup, "curl_url_cleanup") && find(c.free, "curl_free");
#endif
        // Has to come before the first easy handle; inside the static's initialiser it runs just
        // once.
        if (c.loaded) {
            c.global_init(CURL_GLOBAL_DEFAULT);
        }
        return c;
    }();
    return api;
}

// An address longer than this is no address Lystrel fetches.
constexpr std::size_t MAX_URL = 4096;

// With ok false the address could not be read and the texts are empty.
struct Parts {
    bool ok = false;
    std::string scheme;  // in lower case
    std::string host;    // in lower case; an IPv6 address in brackets
    std::string port;    // as written, or the scheme's own
};

std::string lower(std::string text) {
    // Goes through unsigned char because tolower is undefined for negative values other than EOF,
    // which a plain char above 127 can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// unique_ptr does not call this for a null pointer, so it is not reached when libcurl did not
// load.
struct UrlFree {
    void operator()(CURLU* u) const { curl().url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlFree>;

// The address as libcurl reads it, so that what is checked is what is fetched.
Url read_url(std::string_view text) {
    // This check lets parts_of(), allowed() and shown() be called without libcurl: they then get
    // no address rather than a call through a null pointer.
    if (!curl().loaded || text.size() > MAX_URL) {
        return nullptr;
    }
    Url url(curl().url());
    // The copy gives libcurl the closing zero that a string_view may lack. With no flags set, an
    // address without a scheme is refused instead of guessed at.
    if (!url ||
        curl().url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) {
        return nullptr;
    }
    return url;
}

// A part the address does not have comes back as an empty text.
std::string part(CURLU* url, CURLUPart which) {
    char* value = nullptr;
    std::string text;
    if (curl().url_get(url, which, &value, 0) == CURLUE_OK && value) {
        text = value;
    }
    // libcurl allocated the text, so libcurl must free it; null, after a failed call, is accepted.
    curl().free(value);
    return text;
}

Parts parts_of(std::string_view text) {
    const Url url = read_url(text);
    if (!url) {
        return {};
    }
    char* port = nullptr;
    std::string port_text;
    // The flag fills in the scheme's port when none is written, so an https address with :443 and
    // one without compare as equal.
    if (curl().url_get(url.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port) {
        port_text = port;
    }
    curl().free(port);
    return {true, lower(part(url.get(), CURLUPART_SCHEME)), lower(part(url.get(), CURLUPART_HOST)),
            port_text};
}

// 127.0.0.0/8 written as four numbers.
bool ipv4_loopback(const std::string& host) {
    // Counting the dots keeps out names that merely begin like a loopback address:
    // 127.0.0.1.example has four. The digit check below keeps out 127.a.b.c, which has three.
    if (host.rfind("127.", 0) != 0 || std::count(host.begin(), host.end(), '.') != 3) {
        return false;
    }
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

// Compares whole names, so the host must already be in lower case, with brackets round IPv6, as
// parts_of() gives it.
bool loopback(const std::string& host) {
    return host == "localhost" || host == "[::1]" || ipv4_loopback(host);
}

// What to call the place in a message: its host.
std::string where(const std::string& url) {
    const Parts p = parts_of(url);
    return p.host.empty() ? std::string("the server") : p.host;
}

// Whole MiB from 1 MiB up, rounded down: 1572864 bytes give "1 MiB", 1000 give "1000 bytes".
std::string size_text(std::size_t bytes) {
    return bytes >= (std::size_t{1} << 20) ? std::to_string(bytes >> 20) + " MiB"
                                           : std::to_string(bytes) + " bytes";
}

// 30000 ms give "30 s", but 1500 ms stay "1500 ms", so no fraction is lost.
std::string time_text(std::chrono::milliseconds t) {
    return t.count() % 1000 == 0 ? std::to_string(t.count() / 1000) + " s"
                                 : std::to_string(t.count()) + " ms";
}

// What one transfer gathers.
struct Gathered {
    std::string body;
    std::size_t cap = 0;
    // Set by on_body() when it stops the transfer, since libcurl itself reports just a failed
    // write.
    bool too_large = false;
    std::string etag;
    std::string last_modified;
    std::optional<long> retry_after;
    // Must be set before the transfer starts: on_progress() reads through it without a check.
    const std::atomic<bool>* cancel = nullptr;
    // Runs on over all responses of one transfer; a new status line does not reset it.
    std::size_t header_bytes = 0;
    bool in_headers = true;  // the last response's header lines are still coming
    bool headers_too_large = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* g = static_cast<Gathered*>(user);
    const std::size_t n = size * count;
    g->in_headers = false;
    // Checked before appending, so the body never grows past cap. Returning fewer bytes than were
    // given is how a callback makes libcurl stop.
    if (g->body.size() + n > g->cap) {
        g->too_large = true;
        return 0;  // stops the transfer
    }
    g->body.append(data, n);
    return n;
}

// Header lines arrive with their line end, which is taken off here along with the blanks round the
// value.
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

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* user) {
    auto* g = static_cast<Gathered*>(user);
    const std::size_t n = size * count;
    g->header_bytes += n;
    if (g->header_bytes > MAX_HEADER_BYTES) {
        g->headers_too_large = true;
        return 0;  // stops the transfer
    }
    const std::string_view line(data, n);
    // The empty line ends a response's headers. in_headers lets transfer() tell a failure among
    // the headers from one in the body.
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
    // Lines without a colon or over 8192 bytes are passed over, not treated as errors; their bytes
    // have been counted above.
    if (colon == std::string_view::npos || n > 8192) {
        return n;
    }
    // Header names are matched without regard to case. The split is at the first colon, so a value
    // may hold more of them.
    const std::string name = lower(std::string(line.substr(0, colon)));
    const std::string value = trimmed(line.substr(colon + 1));
    if (name == "etag") {
        g->etag = value;
    } else if (name == "last-modified") {
        g->last_modified = value;
    } else if (name == "retry-after" && !value.empty() && value.size() <= 9 &&
               std::all_of(value.begin(), value.end(),
                           [](char c) { return c >= '0' && c <= '9'; })) {
        g->retry_after = std::stol(value);
    }
    return n;
}

// A value other than 0 makes libcurl end with CURLE_ABORTED_BY_CALLBACK, which fault_of() turns
// into Cancelled.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return static_cast<Gathered*>(user)->cancel->load() ? 1 : 0;
}

// A stop by on_body() arrives as CURLE_WRITE_ERROR and would be Other here, so transfer() looks at
// its own flags first.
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
        reply.why = "the connection could not be set up";
        return reply;
    }
    CURL* c = easy.get();
    Gathered g;
    g.cap = limits.max_bytes;
    g.cancel = &cancel;
    Headers headers;
    const auto add_header = [&headers](const std::string& line) {
        // slist_append returns the head of the whole list, normally the same pointer as before, so
        // the old one is released, not freed. On failure it returns null and headers still owns
        // the list.
        if (curl_slist* more = curl().slist_append(headers.get(), line.c_str())) {
            headers.release();
            headers.reset(more);
        }
    };
    // Header values from a file: no line ends may reach the request.
    const auto one_line = [](const std::string& v) {
        return v.find_first_of("\r\n") == std::string::npos && v.size() <= 1024;
    };
    // With these two headers the server can answer 304 without a body if nothing has changed.
    if (!request.etag.empty() && one_line(request.etag)) {
        add_header("If-None-Match: " + request.etag);
    }
    if (!request.last_modified.empty() && one_line(request.last_modified)) {
        add_header("If-Modified-Since: " + request.last_modified);
    }
    // setopt takes its value as a variable argument, so numbers must have exactly the type libcurl
    // reads: long, or curl_off_t for the LARGE options. Hence the casts and the L.
    curl().easy_setopt(c, CURLOPT_URL, url.c_str());
    curl().easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are left to get(), which checks every new address before anything is sent to it.
    curl().easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for timeouts, which would not do in a program with several
    // threads.
    curl().easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl().easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    // 0 would mean no time limit, so a deadline already reached, with left at 0 or below, becomes
    // 1 ms.
    curl().easy_setopt(c, CURLOPT_TIMEOUT_MS,
                       static_cast<long>(std::max<long long>(1, left.count())));
    // Turns away a reply that announces too large a size; on_body() counts for those that announce
    // none.
    curl().easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.max_bytes));
    curl().easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
    curl().easy_setopt(c, CURLOPT_USERAGENT, "Lystrel");
    curl().easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
    curl().easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
    curl().easy_setopt(c, CURLOPT_WRITEDATA, &g);
    curl().easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
    curl().easy_setopt(c, CURLOPT_HEADERDATA, &g);
    // libcurl calls the progress function only with this at 0; without it cancel would go
    // unnoticed.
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
    if (rc != CURLE_OK && huge_headers) {
        reply.fault = Fault::TooLarge;
        reply.why = "the reply's headers were too large";
        return reply;
    }
    if (rc != CURLE_OK) {
        reply.fault = g.too_large ? Fault::TooLarge : fault_of(rc);
        const std::string host = where(url);
        switch (reply.fault) {
            case Fault::NoConnection:
                reply.why = "no connection to " + host;
                break;
            case Fault::Tls:
                reply.why =
                    std::string("a TLS error with ") + host + " (" + curl().easy_strerror(rc) + ")";
                break;
            case Fault::Timeout:
                reply.why = "no reply from " + host + " within " + time_text(limits.total);
                break;
            case Fault::TooLarge:
                reply.why = "the reply is larger than " + size_text(limits.max_bytes);
                break;
            case Fault::Cancelled:
                reply.why = "stopped";
                break;
            default:
                // libcurl's words where none of the program's say what happened better.
                switch (rc) {
                    case CURLE_PARTIAL_FILE:
                        reply.why = "the reply from " + host + " ended too soon";
                        break;
                    case CURLE_UNSUPPORTED_PROTOCOL:
                        reply.why = host + " gave no reply Lystrel reads";
                        break;
                    case CURLE_BAD_CONTENT_ENCODING:
                        reply.why = "the reply's compression could not be read";
                        break;
                    default:
                        reply.why = std::string(curl().easy_strerror(rc));
                        break;
                }
                break;
        }
        return reply;
    }
    // From here fault stays None whatever the status; a 404 is a complete reply, and failure()
    // judges it.
    curl().easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
    char* next = nullptr;
    // libcurl gives the target as a full address, even for a relative Location. The text belongs
    // to the handle, so it is copied before the handle goes.
    if (curl().easy_getinfo(c, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next) {
        redirect = next;
    }
    reply.body = std::move(g.body);
    reply.etag = std::move(g.etag);
    reply.last_modified = std::move(g.last_modified);
    reply.retry_after = g.retry_after;
    return reply;
}

// 304 is left out on purpose of the list: it answers the conditional headers and leads nowhere.
bool is_redirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

// Plain http passes only to this computer itself. An address that cannot be read is refused.
bool allowed(std::string_view url) {
    const Parts p = parts_of(url);
    return p.ok && (p.scheme == "https" || (p.scheme == "http" && loopback(p.host)));
}

std::string shown(std::string_view text) {
    const Url url = read_url(text);
    if (!url) {
        return "an address that cannot be read";
    }
    // Queries and user parts can carry keys or passwords, which must not get into messages.
    // Setting a part to null removes it.
    for (const CURLUPart which : {CURLUPART_QUERY, CURLUPART_FRAGMENT, CURLUPART_USER,
                                  CURLUPART_PASSWORD, CURLUPART_OPTIONS}) {
        curl().url_set(url.get(), which, nullptr, 0);
    }
    return part(url.get(), CURLUPART_URL);
}

Reply get(const Request& request, const std::atomic<bool>& cancel, const Limits& limits) {
    // Tested first, as allowed() would otherwise refuse every address and the message would blame
    // the address.
    if (!curl().loaded) {
        Reply none;
        none.fault = Fault::Other;
        none.why = "libcurl (libcurl.so.4) could not be loaded";
        return none;
    }
    // One deadline for the whole chain: each request gets only the time the earlier ones left.
    const auto deadline = std::chrono::steady_clock::now() + limits.total;
    std::string url = request.url;
    for (int redirects = 0;; ++redirects) {
        // Runs for the first address and again for each redirect target.
        if (!allowed(url)) {
            Reply refused;
            refused.fault = Fault::NotAllowed;
            refused.why = shown(url) + " is not an https:// address";
            return refused;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        std::string next;
        Reply reply = transfer(request, url, cancel, limits, left, next);
        // A redirect status without a target is returned as it is, and failure() then reports its
        // number.
        if (reply.fault != Fault::None || !is_redirect(reply.status) || next.empty()) {
            return reply;
        }
        // redirects counts those already followed: with a maximum of 3, the fourth is the one
        // refused, and with 0 the first.
        if (redirects == limits.max_redirects) {
            reply.fault = Fault::TooManyRedirects;
            reply.why = "more than " + std::to_string(limits.max_redirects) + " redirects";
            return reply;
        }
        // Never from a secure connection down to a plain one.
        const Parts from = parts_of(url);
        const Parts to = parts_of(next);
        // allowed() alone would not do here, since it lets plain http through to a loopback host.
        if (from.scheme == "https" && to.scheme != "https") {
            reply.fault = Fault::NotAllowed;
            reply.why = "a redirect to " + shown(next) + " was refused: it is not https://";
            return reply;
        }
        // Scheme and port count as well as the name, so another port on the same machine is
        // refused too.
        if (limits.same_host &&
            (to.scheme != from.scheme || to.host != from.host || to.port != from.port)) {
            reply.fault = Fault::NotAllowed;
            reply.why = "a redirect to " + shown(next) + " was refused: it is another host";
            return reply;
        }
        url = std::move(next);
    }
}

// An empty text means success. 304 is included, as it says that the copy the caller has is still
// current.
std::string failure(const Reply& reply) {
    if (reply.fault != Fault::None) {
        return reply.why;
    }
    if ((reply.status >= 200 && reply.status < 300) || reply.status == 304) {
        return {};
    }
    return "HTTP " + std::to_string(reply.status);
}

}  // namespace http
