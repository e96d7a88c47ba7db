// Which addresses Lystrel connects to, and how an address is shown. Each is read as libcurl reads
// it, so that what is checked is what is fetched.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "message.h"

namespace http {

// Whether Lystrel may connect to the address: HTTPS anywhere, plain HTTP to a loopback address
// (localhost, 127.0.0.0/8, ::1) alone.
bool allowed(std::string_view url);

// The address as it may be shown: without its query and fragment, or its user and password.
// Empty when it cannot be read.
std::string readable_url(std::string_view url);

// The address as a message names it: readable_url, or UnreadableAddress.
Arg readable_address(std::string_view url);

// What to call the address's place in a message: its host, or ServerUnnamed.
Arg readable_host(std::string_view url);

// Why a redirect from one address to another is not followed (RedirectNotHttps), or nothing when
// it may be: never from HTTPS down to HTTP, and with `same_host` never to another scheme, host or
// port (RedirectElsewhere). Whether the address redirected to is allowed at all is allowed()'s to
// say.
std::optional<Message> redirect_refusal(std::string_view from, std::string_view to, bool same_host);

}  // namespace http
