// The words of the files codes.
#include <string>

#include "message_text.h"
#include "tr.h"

namespace words {

// Turns a message of the files group into its translated words, or gives nothing when the code
// belongs to another group, as base_words and core_words do. Arguments go in by position, arg(m,
// 0) into %1$s and arg(m, 1) into %2$s, so a translation may reorder them but must keep the
// numbers. The words are fragments without a closing full stop, since they also stand inside other
// messages.
std::optional<std::string> files_words(const Message& m) {
    switch (m.code) {
        case Code::FolderInTheWay:
            return format(_("%1$s is a folder, not a file"), {arg(m, 0)});
        case Code::PipeInTheWay:
            return format(_("%1$s is a named pipe, not a file"), {arg(m, 0)});
        case Code::DeviceInTheWay:
            return format(_("%1$s is a device, not a file"), {arg(m, 0)});
        case Code::SocketInTheWay:
            return format(_("%1$s is a socket, not a file"), {arg(m, 0)});
        case Code::LinkInACircle:
            return format(_("%1$s is a link that leads in a circle"), {arg(m, 0)});
        case Code::NoRegularFile:
            return format(_("%1$s is not a regular file"), {arg(m, 0)});
        case Code::FileReadOnly:
            return format(_("%1$s is read-only"), {arg(m, 0)});
        case Code::NoSuchFolder:
            return format(_("the folder %1$s does not exist"), {arg(m, 0)});

        case Code::DiskFull:
            return _("the disk is full");
        case Code::DiskQuotaUsedUp:
            return _("the disk quota is used up");
        case Code::DiskReadOnly:
            return _("the disk is read-only");
        case Code::FileTooLargeForSystem:
            return _("the file would be larger than the system allows");
        case Code::NameTaken:
            return format(_("another file named %1$s is there already"), {arg(m, 0)});
        case Code::NoWritePermission:
            return format(_("no permission to write in %1$s"), {arg(m, 0)});
        case Code::NoWritePermissionHere:
            return _("no permission to write in the working folder");
        case Code::NameTooLong:
            return _("its name is longer than the system allows");
        case Code::FileSystemSaid:
            // The system's own words, as it gives them.
            return arg(m, 0);

        case Code::FileNotRead:
            return format(_("%1$s could not be read"), {arg(m, 0)});
        case Code::FileNotAFile:
            return format(_("%1$s is not a file"), {arg(m, 0)});
        case Code::FileOverMiB:
            // MiB stays the same for one or many, so no plural form is needed; a size given as a
            // number is written by number().
            return format(_("%1$s is larger than %2$s MiB"), {arg(m, 0), arg(m, 1)});
        case Code::FileOverCapMiB:
            return format(_("%1$s is larger than %2$s MiB, more than such a file holds"),
                          {arg(m, 0), arg(m, 1)});
        // The braces give `bytes` a scope of its own: without them the later case labels would
        // jump past its initialisation, which C++ does not allow.
        case Code::FileOverCapBytes: {
            // A cap in bytes has always been written in plain digits.
            const std::int64_t bytes = count_of(m, 1);
            // The count picks the form and fills %2$s: 1 gives "1 byte", 65536 gives "65536
            // bytes". An argument that is missing or not a number counts as 0.
            return format(P_("%1$s is larger than %2$s byte, more than such a file holds",
                             "%1$s is larger than %2$s bytes, more than such a file holds", bytes),
                          {arg(m, 0), std::to_string(bytes)});
        }
        case Code::InFile:
            return format(_("%1$s: %2$s"), {arg(m, 0), arg(m, 1)});
        case Code::FileNotAnObject:
            return _("not an object");

        case Code::BackedUp:
            return format(_("%1$s could not be read: it is kept as %2$s"), {arg(m, 0), arg(m, 1)});
        // Here the second argument is why the backup failed, while for BackedUp it is the name the
        // file is kept under.
        case Code::NotBackedUp:
            return format(_("%1$s could not be read, and could not be backed up (%2$s), so it was "
                            "left as it is and nothing was saved"),
                          {arg(m, 0), arg(m, 1)});

        case Code::FileKeptBusy:
            return format(_("another copy of Lystrel kept %1$s busy for %2$s s"),
                          {arg(m, 0), arg(m, 1)});

        // "They" has no noun here: the sentence that takes these words in must name what was to be
        // saved.
        case Code::MarksTooLarge:
            return format(_("they would take more than %1$s MiB, more than can be read again, so "
                            "the file was left as it was"),
                          {arg(m, 0)});

        case Code::KeyNotHex:
            return format(_("%1$s: the Steam Web API key is not 32 hexadecimal digits"),
                          {arg(m, 0)});
        case Code::KeyLinkedOutside:
            return format(_("%1$s is a link to a file outside its folder, where your key is not "
                            "written"),
                          {arg(m, 0)});
        case Code::NotAKey:
            return _("a Steam Web API key is 32 hexadecimal digits");

        case Code::DatabaseSaid:
            // SQLite's words, which it has in English only.
            return arg(m, 0);
        case Code::HistoryNotOpened:
            return format(_("%1$s could not be opened (%2$s)"), {arg(m, 0), arg(m, 1)});
        // The version must come as a number argument: given as text, it would show as 0.
        case Code::HistoryOfNewer:
            // A version is a name for a schema, not an amount: plain digits.
            return format(_("%1$s is of a newer Lystrel (its version is %2$s)"),
                          {arg(m, 0), std::to_string(count_of(m, 1))});
        case Code::HistoryNotRead:
            return format(_("%1$s could not be read as a history (%2$s)"), {arg(m, 0), arg(m, 1)});

        case Code::OwnFile:
            return format(_("%1$s is one of Lystrel's own files"), {arg(m, 0)});

        default:
            // No value means "not a files code", which differs from an empty string. A new files
            // code without a case above also ends here, and the default keeps the compiler from
            // pointing it out.
            return std::nullopt;
    }
}

}  // namespace words
