#include "trust_unit.h"
#include "words.h"

#include "notice_text.h"
#include "session.h"
#include "tr.h"

TrustUnit::TrustUnit(Session& session)
    : Unit(session), file(folder() / TRUSTED_FILE), place(notice().place(Notice::Rank::Problems)) {}

void TrustUnit::start(std::int64_t) {
    if (!file.problem().empty()) {
        notice().add(place, trusted_kept(words::said(file.problem())));
        changed(NOTICE);
    }
}

void TrustUnit::pick_up() {
    if (file.pick_up()) {
        changed(TINTS | PLAYERS);
    }
}

void TrustUnit::set_trusted(std::uint64_t account, bool on) {
    const Outcome saved = file.set(account, on);
    notice().add(place, saved ? sentence(words::said(saved.note))
                              : trusted_not_saved(words::said(saved.why)));
    changed(TINTS | NOTICE | PLAYERS);
}

void TrustUnit::look(const OnScreen& shown, std::vector<RowLook>& rows) const {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        rows[i].trusted = file.trusts(shown.players[i].steamid.as_64());
    }
}

void TrustUnit::describe(const Subject& subject, RowFacts& facts) const {
    facts.trusted = file.trusts(subject.account);
    if (facts.trusted) {
        // What marks, lists and rules say still follows: what would have coloured the row.
        const std::string nickname = file.nickname(subject.account);
        if (nickname.empty()) {
            // TRANSLATORS: A line of a player's menu: the user trusts the player.
            facts.lines.push_back(_("Trusted"));
        } else {
            // TRANSLATORS: A line of a player's menu: the user trusts the player, whom the user
            // calls %1$s.
            facts.lines.push_back(words::format(_("Trusted: %1$s"), {nickname}));
        }
    }
}
