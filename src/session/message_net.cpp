// The words of the net codes.
#include "message_text.h"
#include "tr.h"

namespace words {

std::optional<std::string> net_words(const Message& m) {
    // The forms used with this helper name at most two arguments. One with a %3$s needs a longer
    // list here or a direct call of format.
    const auto with = [&m](const std::string& form) {
        return format(form, {arg(m, 0), arg(m, 1)});
    };
    switch (m.code) {
        case Code::CurlNotLoaded:
            return with(_("libcurl (%1$s) could not be loaded"));
        case Code::ConnectionNotSetUp:
            return _("the connection could not be set up");
        case Code::HeadersTooLarge:
            return _("the reply's headers were too large");
        case Code::NoConnection:
            return with(_("no connection to %1$s"));
        case Code::TlsFailed:
            // libcurl's own words in the brackets.
            return with(_("a TLS error with %1$s (%2$s)"));
        case Code::NoReplyWithinSeconds:
            return with(_("no reply from %1$s within %2$s s"));
        // The number is read with count_of and written by std::to_string, past the locale. An
        // argument that is missing or no number would read "within 0 ms".
        case Code::NoReplyWithinMilliseconds:
            // Digits only, as these limits have always read ("1500 ms").
            return format(_("no reply from %1$s within %2$s ms"),
                          {arg(m, 0), std::to_string(count_of(m, 1))});
        case Code::ReplyLargerThanMiB:
            return with(_("the reply is larger than %1$s MiB"));
        case Code::ReplyLargerThanBytes:
            // One number chooses the form and is printed in it: 1 gives "1 byte", 4096 gives "4096
            // bytes".
            return format(P_("the reply is larger than %1$s byte",
                             "the reply is larger than %1$s bytes", count_of(m, 0)),
                          {std::to_string(count_of(m, 0))});
        case Code::FetchStopped:
            return _("stopped");
        case Code::ReplyEndedTooSoon:
            return with(_("the reply from %1$s ended too soon"));
        case Code::ReplyNotHttp:
            return with(_("%1$s gave no reply Lystrel reads"));
        case Code::CompressionUnreadable:
            return _("the reply's compression could not be read");
        case Code::CurlSaid:
            // Passed on whole and not used as a form, so a "%20" in the text is not read as a
            // placeholder.
            return arg(m, 0);
        case Code::NotHttps:
            return with(_("%1$s is not an https:// address"));
        case Code::TooManyRedirects:
            return with(P_("more than %1$s redirect", "more than %1$s redirects", count_of(m, 0)));
        case Code::RedirectRefused:
            // Argument 1 is the reason, and RedirectNotHttps and RedirectElsewhere are worded to
            // follow the colon: "was refused: it is another host". Their "it" means the target
            // named before.
            return with(_("a redirect to %1$s was refused: %2$s"));
        case Code::HttpStatus:
            return with(_("HTTP %1$s"));
        // Can take the place of a server's name as argument 0 of another message: "no connection
        // to the server".
        case Code::ServerUnnamed:
            return _("the server");
        case Code::UnreadableAddress:
            return _("an address that cannot be read");
        case Code::RedirectNotHttps:
            return _("it is not https://");
        case Code::RedirectElsewhere:
            return _("it is another host");
        case Code::CameNotAList:
            // The brackets say what came instead. With CameAsRulesFile held as argument 0 this
            // reads "what came is not a list (a rules file)".
            return with(_("what came is not a list (%1$s)"));
        case Code::CameNotARulesFile:
            return with(_("what came is not a rules file (%1$s)"));
        case Code::CameNotAWholeList:
            return with(_("what came is not a whole list (%1$s)"));
        case Code::CameNotAWholeRulesFile:
            return with(_("what came is not a whole rules file (%1$s)"));
        case Code::CameAsList:
            return _("a list");
        case Code::CameAsRulesFile:
            return _("a rules file");
        case Code::ListNotAddedFrom:
            // Begins with a capital, as a sentence that stands by itself; the reason in argument 1
            // stays a lower-case fragment.
            return with(_("The list at %1$s could not be added: %2$s"));
        case Code::SteamBansUnread:
            return with(_("Steam's bans could not be read: %1$s"));
        case Code::SteamProfilesUnread:
            return with(_("Steam's profiles could not be read: %1$s"));
        case Code::SteamFriendListsUnread:
            return with(_("Steam's friend lists could not be read: %1$s"));
        case Code::NotSteamsReply:
            // "it" is Steam, so this makes sense only after a sentence that names it: "Steam's
            // bans could not be read: not a reply it gives".
            return _("not a reply it gives");
        default:
            // Tells the caller that the code belongs to another area, as distinct from a message
            // whose text is empty.
            return std::nullopt;
    }
}

}  // namespace words
