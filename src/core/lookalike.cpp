#include "lookalike.h"

#include <cstdint>
#include <type_traits>

#include "name_marks.h"
#include "utf8.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>

#include <unicode/uspoof.h>
#endif

namespace {

#ifdef _WIN32
// icu.dll's C interface, whose names carry no version; MinGW has no header for it.
struct USpoofChecker;
using UErrorCode = int;  // ICU's enum: 0 is success, above 0 a failure
constexpr UErrorCode U_ZERO_ERROR = 0;
constexpr UErrorCode U_BUFFER_OVERFLOW_ERROR = 15;
inline bool failed(UErrorCode e) {
    return e > 0;
}
using OpenFn = USpoofChecker*(__cdecl*)(UErrorCode*);
using SkeletonFn = std::int32_t(__cdecl*)(const USpoofChecker*, std::uint32_t, const char*,
                                          std::int32_t, char*, std::int32_t, UErrorCode*);
#else
inline bool failed(UErrorCode e) {
    return U_FAILURE(e);
}
using OpenFn = decltype(&uspoof_open);
using SkeletonFn = decltype(&uspoof_getSkeletonUTF8);
// ICU's names as Debian's libraries export them: with the version after them (uspoof_open_72).
#define LYSTREL_NAME(x) #x
#define LYSTREL_ICU_NAME(x) LYSTREL_NAME(x)
#endif

// The spoof checker, made once and kept: ICU's checks on a checker that is no longer changed
// may run on any number of threads at once.
struct Icu {
    SkeletonFn get_skeleton = nullptr;
    const USpoofChecker* checker = nullptr;
};

const Icu& spoof_api() {
    static const Icu api = [] {
        Icu icu;
        OpenFn open = nullptr;
#ifdef _WIN32
        HMODULE lib = ::LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!lib) {
            return icu;
        }
        open =
            reinterpret_cast<OpenFn>(reinterpret_cast<void*>(::GetProcAddress(lib, "uspoof_open")));
        icu.get_skeleton = reinterpret_cast<SkeletonFn>(
            reinterpret_cast<void*>(::GetProcAddress(lib, "uspoof_getSkeletonUTF8")));
#else
        void* lib = ::dlopen("libicui18n.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            return icu;
        }
        open = reinterpret_cast<OpenFn>(::dlsym(lib, LYSTREL_ICU_NAME(uspoof_open)));
        icu.get_skeleton =
            reinterpret_cast<SkeletonFn>(::dlsym(lib, LYSTREL_ICU_NAME(uspoof_getSkeletonUTF8)));
#endif
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* checker = open && icu.get_skeleton ? open(&status) : nullptr;
        if (checker && !failed(status)) {
            icu.checker = checker;
        }
        return icu;
    }();
    return api;
}

}  // namespace

std::optional<std::string> skeleton(std::string_view text) {
    const Icu& api = spoof_api();
    if (!api.checker || text.size() > INT32_MAX / 4) {
        return std::nullopt;
    }
    // ICU refuses text that is not UTF-8.
    const std::string input = utf8::is_valid(text) ? std::string(text) : utf8::sanitize(text);
    // Most skeletons are as long as their text; the first call says how long one that is not
    // would be.
    std::string out(input.size() + 16, '\0');
    for (int round = 0; round < 2; ++round) {
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t length =
            api.get_skeleton(api.checker, 0, input.data(), static_cast<std::int32_t>(input.size()),
                             out.data(), static_cast<std::int32_t>(out.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && round == 0 && length > 0) {
            out.assign(static_cast<std::size_t>(length) + 1, '\0');
            continue;
        }
        if (failed(status) || length < 0) {
            return std::nullopt;
        }
        out.resize(static_cast<std::size_t>(length));
        return out;
    }
    return std::nullopt;
}

std::optional<std::string> lookalike_key(std::string_view name) {
    return skeleton(utf8::trim(without_hidden(name)));
}
