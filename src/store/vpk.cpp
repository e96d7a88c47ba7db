#include "vpk.h"

#include <algorithm>
#include <cstring>

#include "safe_file.h"
#include "utf8.h"

namespace fs = std::filesystem;

namespace vpk {

namespace {

constexpr std::size_t HEADER_1 = 12;
constexpr std::size_t HEADER_2 = 28;
// An entry after its name: CRC, preload bytes, archive, offset, length and the end mark.
constexpr std::size_t ENTRY = 4 + 2 + 2 + 4 + 4 + 2;
constexpr std::uint16_t ENTRY_END = 0xffff;

std::uint32_t u32(const char* p) {
    const auto b = [p](int i) { return std::uint32_t{static_cast<unsigned char>(p[i])}; };
    return b(0) | b(1) << 8 | b(2) << 16 | b(3) << 24;
}

std::uint16_t u16(const char* p) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                      static_cast<unsigned char>(p[1]) << 8);
}

// Reads the list front to back; every read is checked against its end.
class Cursor {
  public:
    Cursor(std::string_view tree, std::size_t max_name) : rest(tree), max_name(max_name) {}

    // A name up to its NUL, which is passed; none when there is no NUL within the bound.
    std::optional<std::string_view> name() {
        const std::size_t most = std::min(rest.size(), max_name + 1);
        const void* nul = std::memchr(rest.data(), '\0', most);
        if (!nul) {
            return std::nullopt;
        }
        const auto n = static_cast<std::size_t>(static_cast<const char*>(nul) - rest.data());
        const std::string_view got = rest.substr(0, n);
        rest.remove_prefix(n + 1);
        return got;
    }

    std::optional<std::string_view> take(std::size_t n) {
        if (n > rest.size()) {
            return std::nullopt;
        }
        const std::string_view got = rest.substr(0, n);
        rest.remove_prefix(n);
        return got;
    }

  private:
    std::string_view rest;
    std::size_t max_name;
};

// A path's character as the game compares it on Windows: a backslash is a slash, ASCII's case
// is ignored.
char folded(char c) {
    return c == '\\' ? '/' : utf8::ascii_lower(c);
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

// Bytes of a file: all of them, or none.
std::optional<std::string> part(const fs::path& file, std::uint64_t offset, std::size_t length) {
    std::string bytes;
    if (safe_file::read_part(file, offset, length, bytes) != safe_file::Read::Done) {
        return std::nullopt;
    }
    return bytes;
}

// The archive of that number beside the directory file: "x_dir.vpk" to "x_007.vpk". None for a
// directory file of another name, whose archives cannot be known.
std::optional<fs::path> archive_of(const fs::path& directory_file, std::uint16_t number) {
    const std::string name = directory_file.filename().u8string();
    constexpr std::string_view DIR = "_dir.vpk";
    if (number > MAX_ARCHIVE || name.size() <= DIR.size() ||
        !same(std::string_view(name).substr(name.size() - DIR.size()), DIR)) {
        return std::nullopt;
    }
    const std::string digits = {static_cast<char>('0' + number / 100),
                                static_cast<char>('0' + number / 10 % 10),
                                static_cast<char>('0' + number % 10)};
    return directory_file.parent_path() /
           fs::u8path(name.substr(0, name.size() - DIR.size()) + "_" + digits + ".vpk");
}

}  // namespace

std::optional<Header> header(std::string_view bytes, const Limits& limits) {
    if (bytes.size() < HEADER_1 || u32(bytes.data()) != SIGNATURE) {
        return std::nullopt;
    }
    Header h;
    h.version = u32(bytes.data() + 4);
    h.tree = u32(bytes.data() + 8);
    if (h.version == 1) {
        h.size = HEADER_1;
    } else if (h.version == 2 && bytes.size() >= HEADER_2) {
        h.size = HEADER_2;
        h.data = u32(bytes.data() + 12);
    } else {
        return std::nullopt;
    }
    if (h.tree > limits.max_tree) {
        return std::nullopt;
    }
    return h;
}

std::string File::path() const {
    std::string out;
    if (folder != " ") {
        out.append(folder).append("/");
    }
    out.append(name);
    if (extension != " ") {
        out.append(".").append(extension);
    }
    return out;
}

bool each_file(std::string_view directory, const std::function<bool(const File&)>& visit,
               const Limits& limits) {
    const std::optional<Header> h = header(directory, limits);
    if (!h || directory.size() - h->size < h->tree) {
        return false;
    }
    Cursor at(directory.substr(h->size, h->tree), limits.max_name);
    std::size_t files = 0;
    // Extensions, each with its folders, each with its files; an empty name ends each level.
    for (;;) {
        const auto extension = at.name();
        if (!extension) {
            return false;
        }
        if (extension->empty()) {
            return true;
        }
        for (;;) {
            const auto folder = at.name();
            if (!folder) {
                return false;
            }
            if (folder->empty()) {
                break;
            }
            for (;;) {
                const auto name = at.name();
                if (!name) {
                    return false;
                }
                if (name->empty()) {
                    break;
                }
                const auto entry = at.take(ENTRY);
                if (!entry || ++files > limits.max_files || u16(entry->data() + 16) != ENTRY_END) {
                    return false;
                }
                File f;
                f.extension = *extension;
                f.folder = *folder;
                f.name = *name;
                f.crc = u32(entry->data());
                f.archive = u16(entry->data() + 6);
                f.offset = u32(entry->data() + 8);
                f.length = u32(entry->data() + 12);
                const auto preload = at.take(u16(entry->data() + 4));
                if (!preload) {
                    return false;
                }
                f.preload = *preload;
                if (!visit(f)) {
                    return true;
                }
            }
        }
    }
}

std::optional<File> find(std::string_view directory, std::string_view path, const Limits& limits) {
    // "resource/tf_german.txt": the folder before the last slash, the extension after the
    // name's last dot.
    std::string wanted(path);
    for (char& c : wanted) {
        c = folded(c);
    }
    const std::size_t slash = wanted.rfind('/');
    const std::string_view whole(wanted);
    const std::string_view folder = slash == std::string::npos ? " " : whole.substr(0, slash);
    const std::string_view base = slash == std::string::npos ? whole : whole.substr(slash + 1);
    const std::size_t dot = base.rfind('.');
    const std::string_view name = dot == std::string::npos ? base : base.substr(0, dot);
    const std::string_view extension = dot == std::string::npos ? " " : base.substr(dot + 1);

    std::optional<File> found;
    // The whole list is read even past the file: a list broken anywhere is trusted nowhere.
    const bool whole_list = each_file(
        directory,
        [&](const File& f) {
            if (!found && same(f.extension, extension) && same(f.folder, folder) &&
                same(f.name, name)) {
                found = f;
            }
            return true;
        },
        limits);
    return whole_list ? found : std::nullopt;
}

std::optional<std::string> read(const fs::path& directory_file, std::string_view path,
                                std::size_t cap, const Limits& limits) {
    // The header's start says its version, and so how long the whole header is; that says how
    // long the list after it is.
    std::optional<std::string> start = part(directory_file, 0, HEADER_1);
    if (start && u32(start->data() + 4) == 2) {
        start = part(directory_file, 0, HEADER_2);
    }
    const std::optional<Header> told = start ? header(*start, limits) : std::nullopt;
    const std::optional<std::string> directory =
        told ? part(directory_file, 0, told->size + told->tree) : std::nullopt;
    // Taken again from the bytes the list is read from, should the file have changed between.
    const std::optional<Header> h = directory ? header(*directory, limits) : std::nullopt;
    const std::optional<File> file = h ? find(*directory, path, limits) : std::nullopt;
    if (!file || file->preload.size() > cap || file->length > cap - file->preload.size()) {
        return std::nullopt;
    }
    std::string bytes(file->preload);
    if (file->length == 0) {
        return bytes;
    }
    std::optional<std::string> rest;
    if (file->archive == IN_DIRECTORY) {
        // Version 2 says how many bytes follow the list: the file's must be among them.
        if (h->version == 1 || std::uint64_t{file->offset} + file->length <= h->data) {
            rest =
                part(directory_file, std::uint64_t{h->size} + h->tree + file->offset, file->length);
        }
    } else if (const std::optional<fs::path> archive = archive_of(directory_file, file->archive)) {
        rest = part(*archive, file->offset, file->length);
    }
    if (!rest) {
        return std::nullopt;
    }
    return bytes + *rest;
}

}  // namespace vpk
