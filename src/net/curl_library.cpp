/*
 * Fills one table of libcurl function pointers on the first call to curl() and hands the same
 * constant table to each later caller. On Windows the pointers come from the linked functions;
 * elsewhere they are looked up by name in a library opened at run time. A caller has to test
 * `loaded` before it calls through the table, since a failed load leaves null pointers in it.
 */
#include "curl_library.h"

#include <type_traits>

#ifndef _WIN32
#include <dlfcn.h>
#endif

namespace http {

const Curl& curl() {
    // A local static is initialised once even if several threads make the first call together, so
    // global_init() runs a single time and before any caller sees the table.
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
        // RTLD_NOW resolves the library's symbols here, so a missing one fails the load and not a
        // later request. The handle is never closed, which keeps the pointers valid until the
        // program ends.
        void* lib = ::dlopen(CURL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            return c;
        }
        const auto find = [lib](auto& function, const char* name) {
            function =
                reinterpret_cast<std::remove_reference_t<decltype(function)> >(::dlsym(lib, name));
            return function != nullptr;
        };
        // The chain stops at the first name not found: the pointers before it are set, those after
        // it stay null, and `loaded` is false.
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
        if (c.loaded) {
            c.global_init(CURL_GLOBAL_DEFAULT);
        }
        return c;
    }();
    return api;
}

}  // namespace http
