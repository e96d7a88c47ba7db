/*
 * Turns errno values and file types into messages for the user. Each known case picks its own
 * message code, with the path, name or folder that it concerns; other errno values fall back to
 * the system's own description, and other file types to a general message. Nothing here touches
 * the disk: both functions judge only by what the caller passes in.
 */
#include "file_words.h"

#include <cerrno>
#include <system_error>

namespace fs = std::filesystem;

namespace safe_file {

std::string readable_path(const fs::path& p) {
    return p.u8string();
}

Message failure(int err, const fs::path& target) {
    switch (err) {
        case ENOSPC:
            return Message(Code::DiskFull);
#ifdef EDQUOT
        case EDQUOT:
            return Message(Code::DiskQuotaUsedUp);
#endif
        case EROFS:
            return Message(Code::DiskReadOnly);
        case EFBIG:
            return Message(Code::FileTooLargeForSystem);
        case EEXIST:
            return Message(Code::NameTaken, {readable_path(target.filename())});
        case EACCES:
        case EPERM: {
            // The folder is named, not the file. For "/data/a.txt" that is "/data"; a bare "a.txt"
            // has no parent path, so the message without a folder is used.
            const fs::path folder = target.parent_path();
            return folder.empty() ? Message(Code::NoWritePermissionHere)
                                  : Message(Code::NoWritePermission, {readable_path(folder)});
        }
        default:
            // The generic category describes errno values, so a Windows error code must not be
            // passed here.
            return Message(Code::FileSystemSaid, {std::generic_category().message(err)});
    }
}

Message not_a_file(const fs::path& p, fs::file_type type) {
    const std::string path = readable_path(p);
    switch (type) {
        case fs::file_type::directory:
            return Message(Code::FolderInTheWay, {path});
        case fs::file_type::fifo:
            return Message(Code::PipeInTheWay, {path});
        case fs::file_type::block:
        case fs::file_type::character:
            return Message(Code::DeviceInTheWay, {path});
        case fs::file_type::socket:
            return Message(Code::SocketInTheWay, {path});
        case fs::file_type::symlink:
            // resolve() stopped in a loop of links, or in too long a chain.
            return Message(Code::LinkInACircle, {path});
        default:
            return Message(Code::NoRegularFile, {path});
    }
}

}  // namespace safe_file
