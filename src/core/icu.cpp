#include "icu.h"

#include <cstdint>

#include "utf8.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>

#include <unicode/uspoof.h>
#include <unicode/ustring.h>
#endif

namespace {

#ifdef _WIN32
// icu.dll's C interface, whose names carry no version; MinGW has no header for it.
struct USpoofChecker;
using UErrorCode = int;  // ICU's enum: 0 is success, above 0 a failure
constexpr UErrorCode U_ZERO_ERROR = 0;
constexpr UErrorCode U_BUFFER_OVERFLOW_ERROR = 15;
constexpr std::uint32_t U_FOLD_CASE_DEFAULT = 0;
inline bool failed(UErrorCode e) {
    return e > 0;
}
using OpenFn = USpoofChecker*(__cdecl*)(UErrorCode*);
using SkeletonFn = std::int32_t(__cdecl*)(const USpoofChecker*, std::uint32_t, const char*,
                                          std::int32_t, char*, std::int32_t, UErrorCode*);
using FoldCaseFn = std::int32_t(__cdecl*)(char16_t*, std::int32_t, const char16_t*, std::int32_t,
                                          std::uint32_t, UErrorCode*);
#else
inline bool failed(UErrorCode e) {
    return U_FAILURE(e);
}
using OpenFn = decltype(&uspoof_open);
using SkeletonFn = decltype(&uspoof_getSkeletonUTF8);
using FoldCaseFn = decltype(&u_strFoldCase);
// ICU's names as Debian's libraries export them: with the version after them (uspoof_open_72).
#define LYSTREL_NAME(x) #x
#define LYSTREL_ICU_NAME(x) LYSTREL_NAME(x)
#endif

// ICU's functions, each null where it could not be had; the libraries stay loaded.
struct Functions {
    OpenFn open = nullptr;
    SkeletonFn get_skeleton = nullptr;
    FoldCaseFn fold_case = nullptr;
};

template <class Fn>
Fn as_function(void* address) {
    return reinterpret_cast<Fn>(address);
}

const Functions& functions() {
    static const Functions loaded = [] {
        Functions f;
#ifdef _WIN32
        // One library holds all of Windows' ICU.
        HMODULE lib = ::LoadLibraryExW(L"icu.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (!lib) {
            return f;
        }
        const auto find = [lib](const char* name) {
            return reinterpret_cast<void*>(::GetProcAddress(lib, name));
        };
        f.open = as_function<OpenFn>(find("uspoof_open"));
        f.get_skeleton = as_function<SkeletonFn>(find("uspoof_getSkeletonUTF8"));
        f.fold_case = as_function<FoldCaseFn>(find("u_strFoldCase"));
#else
        // The case folding is in the common library, the spoof checker in the one beside it:
        // either works without the other.
        if (void* common = ::dlopen("libicuuc.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL)) {
            f.fold_case = as_function<FoldCaseFn>(::dlsym(common, LYSTREL_ICU_NAME(u_strFoldCase)));
        }
        if (void* i18n = ::dlopen("libicui18n.so." U_ICU_VERSION_SHORT, RTLD_NOW | RTLD_LOCAL)) {
            f.open = as_function<OpenFn>(::dlsym(i18n, LYSTREL_ICU_NAME(uspoof_open)));
            f.get_skeleton =
                as_function<SkeletonFn>(::dlsym(i18n, LYSTREL_ICU_NAME(uspoof_getSkeletonUTF8)));
        }
#endif
        return f;
    }();
    return loaded;
}

// The spoof checker, made once, when first needed, and kept: ICU's checks on a checker that is
// no longer changed may run on any number of threads at once.
const USpoofChecker* spoof_checker() {
    static const USpoofChecker* const checker = []() -> const USpoofChecker* {
        const Functions& f = functions();
        if (!f.open || !f.get_skeleton) {
            return nullptr;
        }
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker* made = f.open(&status);
        return made && !failed(status) ? made : nullptr;
    }();
    return checker;
}

// What an ICU function writes into a buffer, `write(buffer, capacity, status)` returning the
// length of the whole text. Most texts keep their length: a first call too short says how long
// one that does not is.
template <class Text, class Write>
std::optional<Text> written(std::size_t likely, Write write) {
    Text out(likely + 16, 0);
    for (int round = 0; round < 2; ++round) {
        UErrorCode status = U_ZERO_ERROR;
        const std::int32_t length =
            write(out.data(), static_cast<std::int32_t>(out.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && round == 0 && length > 0) {
            out.assign(static_cast<std::size_t>(length) + 1, 0);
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

// Longer texts than ICU's lengths (32-bit) can count, with room for their growing.
constexpr std::size_t LONGEST = INT32_MAX / 4;

}  // namespace

std::optional<std::string> icu_skeleton(std::string_view text) {
    const USpoofChecker* checker = spoof_checker();
    if (!checker || text.size() > LONGEST) {
        return std::nullopt;
    }
    // ICU refuses text that is not UTF-8.
    const std::string input = utf8::is_valid(text) ? std::string(text) : utf8::sanitize(text);
    const SkeletonFn get_skeleton = functions().get_skeleton;
    return written<std::string>(
        input.size(), [&](char* out, std::int32_t capacity, UErrorCode* status) {
            return get_skeleton(checker, 0, input.data(), static_cast<std::int32_t>(input.size()),
                                out, capacity, status);
        });
}

std::optional<std::string> icu_fold_case(std::string_view text) {
    const FoldCaseFn fold_case = functions().fold_case;
    if (!fold_case || text.size() > LONGEST) {
        return std::nullopt;
    }
    const std::u16string input = utf8::to_utf16(text);
    const auto folded = written<std::u16string>(
        input.size(), [&](char16_t* out, std::int32_t capacity, UErrorCode* status) {
            return fold_case(out, capacity, input.data(), static_cast<std::int32_t>(input.size()),
                             U_FOLD_CASE_DEFAULT, status);
        });
    if (!folded) {
        return std::nullopt;
    }
    return utf8::from_utf16(*folded);
}
