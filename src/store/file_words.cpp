#include "file_words.h"

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace safe_file {

std::string readable_path(const fs::path& p) {
    return p.u8string();
}

std::string failure(int err, const fs::path& target) {
    switch (err) {
        case ENOSPC:
            return "the disk is full";
#ifdef EDQUOT
        case EDQUOT:
            return "the disk quota is used up";
#endif
        case EROFS:
            return "the disk is read-only";
        case EFBIG:
            return "the file would be larger than the system allows";
        case EEXIST:
            return "another file named " + readable_path(target.filename()) + " is there already";
        case EACCES:
        case EPERM: {
            const fs::path folder = target.parent_path();
            return "no permission to write in " +
                   (folder.empty() ? std::string("the working folder") : readable_path(folder));
        }
        default:
            return std::generic_category().message(err);
    }
}

std::string not_a_file(const fs::path& p, fs::file_type type) {
    switch (type) {
        case fs::file_type::directory:
            return readable_path(p) + " is a folder, not a file";
        case fs::file_type::fifo:
            return readable_path(p) + " is a named pipe, not a file";
        case fs::file_type::block:
        case fs::file_type::character:
            return readable_path(p) + " is a device, not a file";
        case fs::file_type::socket:
            return readable_path(p) + " is a socket, not a file";
        case fs::file_type::symlink:
            // resolve() stopped in a loop of links, or in too long a chain.
            return readable_path(p) + " is a link that leads in a circle";
        default:
            return readable_path(p) + " is not a regular file";
    }
}

}  // namespace safe_file
