// libcurl, loaded the first time Lystrel goes online: most starts never do, and on Linux the
// library brings some twenty more with it (TLS, Kerberos, LDAP...). The Windows build links its
// own static copy.
#pragma once

#include <curl/curl.h>

namespace http {

// The library's file, as it is looked for on Linux.
inline constexpr char CURL_LIBRARY[] = "libcurl.so.4";

// The functions Lystrel calls.
struct Curl {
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

// The library, loaded and set up on the first call; `loaded` is false when it could not be.
const Curl& curl();

}  // namespace http
