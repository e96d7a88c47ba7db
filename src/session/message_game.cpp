// The words of the game codes.
#include "message_text.h"
#include "tr.h"

namespace words {

// The code picks one sentence, and the message's arguments fill it by position: argument 0 goes in
// as %1$s, argument 1 as %2$s. Whoever builds the message must therefore keep to the order used
// here. A game code without a case below falls to nullopt, as if it belonged to another area.
std::optional<std::string> game_words(const Message& m) {
    switch (m.code) {
        case Code::VdfQuoteNeverClosed:
            return _("this quoted text is never closed");
        case Code::VdfBlockNeverClosed:
            return _("this { is never closed");
        case Code::VdfCloseWithoutOpen:
            return _("a } with no { before it");
        case Code::VdfOpenForKey:
            return _("a { where a key should be");
        case Code::VdfTooManyKeys:
            // Argument 0 is read twice: count_of takes it as a number to choose between the two
            // forms, arg gives it as words to print. In English 1 gives "more than 1 key" and 5
            // gives "more than 5 keys".
            return words::format(P_("more than %1$s key", "more than %1$s keys", count_of(m, 0)),
                                 {arg(m, 0)});
        case Code::VdfNoValue:
            return words::format(_("\"%1$s\" has no value"), {arg(m, 0)});
        case Code::VdfCloseForValue:
            return words::format(_("a } where the value of \"%1$s\" should be"), {arg(m, 0)});
        case Code::VdfTooDeep:
            return words::format(P_("nested more than %1$s level deep",
                                    "nested more than %1$s levels deep", count_of(m, 0)),
                                 {arg(m, 0)});
        case Code::VdfHalfUtf16:
            return _("half a UTF-16 character at the end");
        case Code::VdfNulByte:
            return _("a NUL byte: this is no text file");
        case Code::VdfTooLarge:
            return words::format(
                P_("larger than %1$s byte", "larger than %1$s bytes", count_of(m, 0)), {arg(m, 0)});
        // Argument 1 may be a message itself, which arg turns into its words. A held VdfNoValue
        // about "path" in a.vdf reads: a.vdf: "path" has no value.
        case Code::GameFileFault:
            // A file's name, then what is wrong in it: "libraryfolders.vdf: line 3, column 7: …".
            return words::format(_("%1$s: %2$s"), {arg(m, 0), arg(m, 1)});
        case Code::GameFileNotAFile:
            return words::format(_("%1$s is not a file"), {arg(m, 0)});
        case Code::GameFileOverMiB:
            return words::format(_("%1$s is larger than %2$s MiB"), {arg(m, 0), arg(m, 1)});
        case Code::GameFileUnreadable:
            return words::format(_("%1$s could not be read"), {arg(m, 0)});
        case Code::GameFileUnreadableFor:
            return words::format(_("%1$s could not be read: %2$s"), {arg(m, 0), arg(m, 1)});
        case Code::GameFileIsFolder:
            return words::format(_("%1$s is a folder, not a file"), {arg(m, 0)});
        case Code::GameFileIsPipe:
            return words::format(_("%1$s is a named pipe, not a file"), {arg(m, 0)});
        case Code::GameFileIsDevice:
            return words::format(_("%1$s is a device, not a file"), {arg(m, 0)});
        case Code::GameFileIsSocket:
            return words::format(_("%1$s is a socket, not a file"), {arg(m, 0)});
        case Code::GameFileNotRegular:
            return words::format(_("%1$s is not a regular file"), {arg(m, 0)});
        case Code::GameFolderGone:
            return words::format(_("the folder %1$s is not there"), {arg(m, 0)});
        // This and the two disk reasons name no file and begin in lower case, so they fit as
        // argument 1 of GameFileUnreadableFor: "a.vdf could not be read: no permission to read
        // it".
        case Code::GameNoPermission:
            return _("no permission to read it");
        case Code::GameDiskGone:
            return _("its disk is not there");
        case Code::GameDiskUnreadable:
            return _("its disk could not be read");
        // Returned as it is, not used as a form, so a "%" in it is not taken for a placeholder.
        case Code::GameSystemReason:
            // The system's own words, in the system's language.
            return arg(m, 0);
        default:
            return std::nullopt;
    }
}

}  // namespace words
