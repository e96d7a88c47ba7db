#include "safe_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <random>
#include <system_error>
#include <utility>

#include "file_words.h"
#include "safe_file_os.h"

namespace fs = std::filesystem;

namespace safe_file {

namespace {

constexpr std::size_t TAG_DIGITS = 12;

fs::path with_suffix(const fs::path& path, const std::string& suffix) {
    fs::path p = path;
    p += suffix;
    return p;
}

bool is_temporary_of(const std::string& name, const std::string& base) {
    const std::size_t size = base.size() + 1 + TAG_DIGITS + 4;
    if (name.size() != size || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != '.' || name.compare(size - 4, 4, ".tmp") != 0) {
        return false;
    }
    const auto tag = name.begin() + static_cast<std::ptrdiff_t>(base.size() + 1);
    return std::all_of(tag, tag + TAG_DIGITS,
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Why the target may not be replaced, or nothing when it may.
Message refusal(const fs::path& target) {
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(target, ec);
    if (st.type() == fs::file_type::not_found) {
        // A plain create there needs the folder.
        const fs::path folder = target.parent_path();
        if (!folder.empty() && !fs::is_directory(folder, ec)) {
            return Message(Code::NoSuchFolder, {readable_path(folder)});
        }
        return {};
    }
    if (ec) {
        return failure(ec.value(), target);
    }
    if (st.type() != fs::file_type::regular) {
        return not_a_file(target, st.type());
    }
    constexpr fs::perms WRITE =
        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((st.permissions() & WRITE) == fs::perms::none) {
        return Message(Code::FileReadOnly, {readable_path(target)});
    }
    // Writable by others but not by this user: as read-only to us as a file can be.
    if (const int err = os::write_denied(target); err != 0) {
        return err == EROFS ? failure(EROFS, target)
                            : Message(Code::FileReadOnly, {readable_path(target)});
    }
    return {};
}

// Writes the new contents beside the target, as the platform's half does.
Outcome write_file(const fs::path& target, std::string_view text, os::Into into,
                   Access access = Access::Shared) {
    int err = 0;
    if (!os::write_file(target, text, into, access, err)) {
        return Outcome::failed(failure(err, target));
    }
    return Outcome::done();
}

// The highest N of the names "<base>.N" in the folder.
unsigned long highest_number(const fs::path& folder, const std::string& base) {
    unsigned long highest = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().u8string();
        if (name.size() <= base.size() + 1 || name.compare(0, base.size(), base) != 0 ||
            name[base.size()] != '.') {
            continue;
        }
        const std::string digits = name.substr(base.size() + 1);
        if (digits.size() <= 9 && digits.find_first_not_of("0123456789") == std::string::npos) {
            highest = std::max(highest, std::stoul(digits));
        }
    }
    return highest;
}

}  // namespace

// Unique enough that two programs, or two saves, seldom pick the same name; the exclusive
// create settles the rest.
fs::path temporary_name(const fs::path& target) {
    static std::mt19937_64 random{
        std::random_device{}() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint64_t>(os::process_id())};
    static constexpr char HEX[] = "0123456789abcdef";
    std::string tag = ".";
    std::uint64_t bits = random();
    for (std::size_t i = 0; i < TAG_DIGITS; ++i, bits >>= 4) {
        tag += HEX[bits & 0xF];
    }
    return with_suffix(target, tag + ".tmp");
}

Stamp stamp(const fs::path& path) {
    return os::stamp(resolve(path));
}

fs::path resolve(const fs::path& path) {
    fs::path p = path;
    std::error_code ec;
    // A bound on the chain, as the system has one: a loop of links stops here, still a link.
    for (int i = 0; i < 40 && fs::is_symlink(p, ec); ++i) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) {
            break;
        }
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return p;
}

namespace {

// Opens the regular file there (the target of a link) for reading; `fd` is left below 0 when
// the result says why not.
Read open_regular(const fs::path& path, int& fd) {
    fd = -1;
    const fs::path file = resolve(path);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (st.type() == fs::file_type::not_found) {
        return Read::Missing;
    }
    if (st.type() != fs::file_type::regular) {
        return ec ? Read::Failed : Read::NotAFile;
    }
    fd = os::open_to_read(file);
    return fd < 0 ? Read::Failed : Read::Done;
}

}  // namespace

Read read(const fs::path& path, std::string& text, std::size_t cap, Stamp* stamp) {
    int fd = -1;
    if (const Read opened = open_regular(path, fd); opened != Read::Done) {
        return opened;
    }
    os::Opened opened;
    const bool looked = os::look_at(fd, opened);
    if (stamp && looked) {
        *stamp = os::stamp_of_open(fd);
    }
    Read result = Read::Done;
    if (!looked) {
        result = Read::Failed;
    } else if (!opened.regular) {
        result = Read::NotAFile;
    } else if (opened.size > cap) {
        result = Read::TooLarge;
    } else {
        // The file may grow while it is read: at most one byte over the cap is taken.
        text.assign(static_cast<std::size_t>(opened.size) + 1, '\0');
        std::size_t got = 0;
        while (result == Read::Done) {
            if (got == text.size()) {
                text.resize(std::min(text.size() * 2, cap + 1));
            }
            const std::ptrdiff_t n = os::read_some(fd, &text[got], text.size() - got);
            if (n < 0) {
                result = Read::Failed;
            } else if (n == 0) {
                break;
            } else if ((got += static_cast<std::size_t>(n)) > cap) {
                result = Read::TooLarge;
            }
        }
        text.resize(got);
    }
    os::close(fd);
    if (result != Read::Done) {
        text.clear();
    }
    return result;
}

Read read_part(const fs::path& path, std::uint64_t offset, std::size_t length, std::string& bytes) {
    bytes.clear();
    int fd = -1;
    if (const Read opened = open_regular(path, fd); opened != Read::Done) {
        return opened;
    }
    os::Opened opened;
    Read result = Read::Done;
    if (!os::look_at(fd, opened)) {
        result = Read::Failed;
    } else if (!opened.regular) {
        result = Read::NotAFile;
    } else if (offset > opened.size || length > opened.size - offset ||
               (length > 0 && !os::seek(fd, offset))) {
        // Only bytes the file has are made room for: a length a file claims for another
        // costs nothing.
        result = Read::Failed;
    } else {
        bytes.assign(length, '\0');
        std::size_t got = 0;
        while (got < length) {
            const std::ptrdiff_t n = os::read_some(fd, &bytes[got], length - got);
            if (n <= 0) {
                // Cut short: the file shrank while it was read.
                result = Read::Failed;
                break;
            }
            got += static_cast<std::size_t>(n);
        }
    }
    os::close(fd);
    if (result != Read::Done) {
        bytes.clear();
    }
    return result;
}

Outcome replace(const fs::path& path, std::string_view text, Access access) {
    const fs::path target = resolve(path);
    if (Message why = refusal(target); !why.empty()) {
        return Outcome::failed(std::move(why));
    }
    return write_file(target, text, os::Into::Replace, access);
}

Outcome create(const fs::path& path, std::string_view text) {
    std::error_code ec;
    const fs::file_type there = fs::symlink_status(path, ec).type();
    // A name the system cannot look up (too long, say) is told as that, not as taken.
    if (ec && there != fs::file_type::not_found) {
        return Outcome::failed(ec == std::errc::filename_too_long
                                   ? Message(Code::NameTooLong)
                                   : Message(Code::FileSystemSaid, {ec.message()}));
    }
    if (there != fs::file_type::not_found) {
        return Outcome::failed(failure(EEXIST, path));
    }
    if (Message why = refusal(path); !why.empty()) {
        return Outcome::failed(std::move(why));
    }
    return write_file(path, text, os::Into::NewName);
}

std::string platform_line_ends(std::string text) {
    return os::line_ends(std::move(text));
}

Moved move_aside(const fs::path& path, const std::string& suffix, Message* why,
                 fs::path* moved_to) {
    const fs::path file = resolve(path);
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (st.type() == fs::file_type::not_found) {
        return Moved::Gone;
    }
    auto failed = [&](Message reason) {
        if (why) {
            *why = std::move(reason);
        }
        return Moved::Failed;
    };
    // What may not be replaced is not moved away for another file to take its place either.
    if (Message why_not = refusal(file); !why_not.empty()) {
        return failed(std::move(why_not));
    }
    const std::string base = file.filename().u8string() + suffix;
    // "<name><suffix>" first; when it is taken, numbers after the highest one there. A race
    // with another program can take a number; the next one is tried then.
    unsigned long next = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const fs::path aside = next == 0 ? with_suffix(file, suffix)
                                         : with_suffix(file, suffix + "." + std::to_string(next));
        if (os::move_to_free_name(file, aside)) {
            if (moved_to) {
                *moved_to = aside;
            }
            return Moved::Aside;
        }
        if (errno == ENOENT && !fs::exists(file, ec)) {
            return Moved::Gone;
        }
        if (errno != EEXIST) {
            return failed(failure(errno, file));
        }
        next = next == 0 ? highest_number(file.parent_path(), base) + 1 : next + 1;
    }
    return failed(failure(EEXIST, file));
}

Outcome back_up(const fs::path& path, fs::path* moved_to) {
    Message why;
    fs::path aside;
    switch (move_aside(path, ".bak", &why, &aside)) {
        case Moved::Failed:
            return Outcome::failed(
                Message(Code::NotBackedUp, {readable_path(path.filename()), std::move(why)}));
        case Moved::Aside:
            if (moved_to) {
                *moved_to = aside;
            }
            return Outcome::done(Message(
                Code::BackedUp, {readable_path(path.filename()), readable_path(aside.filename())}));
        case Moved::Gone:
            break;
    }
    return Outcome::done();
}

void remove_stale_temporaries(const fs::path& path, std::chrono::seconds age) {
    const fs::path target = resolve(path);
    const std::string base = target.filename().u8string();
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const auto now = fs::file_time_type::clock::now();
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code entry_ec;
        if (!is_temporary_of(it->path().filename().u8string(), base) ||
            !fs::is_regular_file(it->symlink_status(entry_ec))) {
            continue;
        }
        const os::Held held = os::held_by_a_save(it->path());
        if (held == os::Held::Yes) {
            continue;
        }
        if (held == os::Held::No) {
            fs::remove(it->path(), entry_ec);
            continue;
        }
        // Not to be known from a lock: no save takes as long as `age`.
        const auto written = fs::last_write_time(it->path(), entry_ec);
        if (!entry_ec && now - written > age) {
            fs::remove(it->path(), entry_ec);
        }
    }
}

}  // namespace safe_file
