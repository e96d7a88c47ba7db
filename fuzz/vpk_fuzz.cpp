// Any bytes as a pack's directory file: what its list gives lies within the bounds and within
// the bytes given, a broken list gives no file at all, and a file of a whole list is found again
// by its path.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "vpk.h"

namespace {

bool within(std::string_view whole, std::string_view part) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

char folded(char c) {
    return c == '\\' ? '/' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
}

bool same(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (folded(a[i]) != folded(b[i])) {
            return false;
        }
    }
    return true;
}

// Whether the path made of a file's names splits back into them.
bool plain(const vpk::File& f) {
    const auto has = [](std::string_view s, std::string_view any) {
        return s.find_first_of(any) != std::string_view::npos;
    };
    return !has(f.name, "/\\") && !has(f.extension, "/\\.") &&
           (f.extension != " " || !has(f.name, "."));
}

// Files looked up again at most, each lookup reading the whole list.
constexpr std::size_t LOOKED_UP = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    vpk::Limits small;
    small.max_tree = 4096;
    small.max_files = 16;
    small.max_name = 32;
    for (const vpk::Limits& limits : {vpk::Limits{}, small}) {
        const auto header = vpk::header(bytes, limits);
        if (header) {
            CHECK(header->version == 1 || header->version == 2);
            CHECK(header->size == (header->version == 1 ? 12u : 28u));
            CHECK(header->size <= size && header->tree <= limits.max_tree);
        }
        std::vector<vpk::File> files;
        const bool whole = vpk::each_file(
            bytes,
            [&](const vpk::File& f) {
                CHECK(header);
                const std::string_view tree = bytes.substr(header->size, header->tree);
                for (const std::string_view name : {f.extension, f.folder, f.name}) {
                    CHECK(!name.empty() && name.size() <= limits.max_name);
                    CHECK(within(tree, name));
                    CHECK(name.find('\0') == std::string_view::npos);
                }
                CHECK(within(tree, f.preload));
                files.push_back(f);
                return true;
            },
            limits);
        CHECK(!whole || header);
        CHECK(files.size() <= limits.max_files);
        for (std::size_t i = 0; i < files.size() && i < LOOKED_UP; ++i) {
            const std::string path = files[i].path();
            const auto found = vpk::find(bytes, path, limits);
            CHECK(whole || !found);
            if (found) {
                CHECK(same(found->path(), path));
            } else {
                CHECK(!whole || !plain(files[i]));
            }
        }
    }
    return 0;
}
