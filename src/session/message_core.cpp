// The words of the core codes.
#include "message_text.h"
#include "tr.h"

namespace words {

std::optional<std::string> core_words(const Message& m) {
    switch (m.code) {
        case Code::AccountMadeAbout:
            return words::format(_("about %1$s"), {arg(m, 0)});
        case Code::AccountMadeBefore:
            return words::format(_("before %1$s"), {arg(m, 0)});
        case Code::AccountMadeAfter:
            return words::format(_("after %1$s"), {arg(m, 0)});
        case Code::UserIdTag:
            return words::format(_("#%1$s"), {arg(m, 0)});
        case Code::TwoItems:
            return words::format(_("%1$s, %2$s"), {arg(m, 0), arg(m, 1)});
        case Code::ThreeItems:
            return words::format(_("%1$s, %2$s, %3$s"), {arg(m, 0), arg(m, 1), arg(m, 2)});
        case Code::ItemsAndMore:
            return words::format(P_("%1$s and %2$s more", "%1$s and %2$s more", count_of(m, 1)),
                                 {arg(m, 0), arg(m, 1)});
        case Code::NameMarked:
            return words::format(_("Name: %1$s"), {arg(m, 0)});
        case Code::NameHidden:
            return _("hidden characters");
        case Code::NameSameAs:
            return words::format(_("same name as %1$s"), {arg(m, 0)});
        case Code::NameLooksLike:
            return words::format(
                P_("looks like %1$s's name", "looks like the names of %1$s", count_of(m, 1)),
                {arg(m, 0)});
        case Code::FieldName:
            // TRANSLATORS: The "Copy &player" submenu: what of the player each item copies;
            // each mnemonic (&) unique in the submenu.
            return _("&Name");
        case Code::FieldSteam64:
            return _("Steam&64");
        case Code::FieldSteam2:
            return _("Steam&2");
        case Code::FieldSteam3:
            return _("Steam&3");
        case Code::FieldFriendCode:
            return _("&Friend code");
        case Code::FieldProfileUrl:
            return _("Profile &URL");
        case Code::FieldReportLine:
            return _("&Report line");
        case Code::KickCheating:
            // TRANSLATORS: The reasons of the "Vote-kick with &reason" submenu, as the game's
            // vote menu gives them; each mnemonic (&) unique in the submenu.
            return _("&Cheating");
        case Code::KickIdle:
            return _("&Idle");
        case Code::KickScamming:
            return _("&Scamming");
        case Code::KickOther:
            return _("&Other");
        default:
            return std::nullopt;
    }
}

}  // namespace words
