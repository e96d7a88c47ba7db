/*
 * Decides which addresses may be fetched and which redirects followed, and makes forms of an
 * address fit to be shown. Each decision starts in read_url, which has libcurl parse the text;
 * parts_of then takes out scheme, host and port for comparing. An address that cannot be read
 * gives empty parts or an empty string, which allowed refuses and the readable functions turn into
 * a message.
 */
#include "url_policy.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>

#include "curl_library.h"
#include "utf8.h"

namespace http {

namespace {

// An address longer than this is no address Lystrel fetches.
constexpr std::size_t MAX_URL = 4096;

struct Parts {
    bool ok = false;
    std::string scheme;  // in lower case
    std::string host;    // in lower case; an IPv6 address in brackets
    std::string port;    // as written, or the scheme's own
};

// A unique_ptr does not call this for a null handle, so nothing is called in a library that failed
// to load.
struct UrlFree {
    void operator()(CURLU* u) const { curl().url_cleanup(u); }
};
using Url = std::unique_ptr<CURLU, UrlFree>;

// The address as libcurl reads it, so that what is checked is what is fetched.
Url read_url(std::string_view text) {
    if (!curl().loaded || text.size() > MAX_URL) {
        return nullptr;
    }
    Url url(curl().url());
    // The copy adds the closing zero a string_view may lack. Without flags libcurl guesses no
    // scheme, so "example.com/a" is refused.
    if (!url ||
        curl().url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), 0) != CURLUE_OK) {
        return nullptr;
    }
    return url;
}

// A part the address lacks comes back empty. The text is libcurl's own allocation, so it is copied
// and then freed through libcurl.
std::string part(CURLU* url, CURLUPart which) {
    char* value = nullptr;
    std::string text;
    if (curl().url_get(url, which, &value, 0) == CURLUE_OK && value) {
        text = value;
    }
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
    if (curl().url_get(url.get(), CURLUPART_PORT, &port, CURLU_DEFAULT_PORT) == CURLUE_OK && port) {
        port_text = port;
    }
    curl().free(port);
    return {true, utf8::lower_bytes(part(url.get(), CURLUPART_SCHEME)),
            utf8::lower_bytes(part(url.get(), CURLUPART_HOST)), port_text};
}

// 127.0.0.0/8 written as four numbers.
bool ipv4_loopback(const std::string& host) {
    // The prefix alone would let in names: "127.0.0.1.example.com" fails on its dots,
    // "127.0.0.example" on its letters.
    if (host.rfind("127.", 0) != 0 || std::count(host.begin(), host.end(), '.') != 3) {
        return false;
    }
    return std::all_of(host.begin(), host.end(),
                       [](char c) { return c == '.' || (c >= '0' && c <= '9'); });
}

bool loopback(const std::string& host) {
    return host == "localhost" || host == "[::1]" || ipv4_loopback(host);
}

}  // namespace

bool allowed(std::string_view url) {
    const Parts p = parts_of(url);
    return p.ok && (p.scheme == "https" || (p.scheme == "http" && loopback(p.host)));
}

std::string readable_url(std::string_view text) {
    const Url url = read_url(text);
    if (!url) {
        return {};
    }
    for (const CURLUPart which : {CURLUPART_QUERY, CURLUPART_FRAGMENT, CURLUPART_USER,
                                  CURLUPART_PASSWORD, CURLUPART_OPTIONS}) {
        curl().url_set(url.get(), which, nullptr, 0);
    }
    return part(url.get(), CURLUPART_URL);
}

Arg readable_address(std::string_view url) {
    std::string shown = readable_url(url);
    return shown.empty() ? Arg(Message(Code::UnreadableAddress)) : Arg(std::move(shown));
}

Arg readable_host(std::string_view url) {
    const Parts p = parts_of(url);
    return p.host.empty() ? Arg(Message(Code::ServerUnnamed)) : Arg(p.host);
}

// An empty result means the redirect may be followed. `to` must be a full address, since it is
// read without `from` as its base.
std::optional<Message> redirect_refusal(std::string_view from, std::string_view to,
                                        bool same_host) {
    const Parts was = parts_of(from);
    const Parts next = parts_of(to);
    // Never from a secure connection down to a plain one.
    if (was.scheme == "https" && next.scheme != "https") {
        return Message(Code::RedirectNotHttps);
    }
    if (same_host &&
        (next.scheme != was.scheme || next.host != was.host || next.port != was.port)) {
        return Message(Code::RedirectElsewhere);
    }
    return std::nullopt;
}

}  // namespace http
