#include "rules_unit.h"

#include <algorithm>
#include <map>

#include "console_unit.h"
#include "legible.h"
#include "lists_unit.h"
#include "marks_unit.h"
#include "notice_text.h"
#include "row_text.h"
#include "session.h"
#include "steam_unit.h"
#include "trust_unit.h"
#include "words.h"

namespace {

// What a rule that fired does to a row's colour: the attributes it marks, kept or not.
std::vector<std::string> marking(const RuleActions& actions) {
    std::vector<std::string> all = actions.mark;
    all.insert(all.end(), actions.transient_mark.begin(), actions.transient_mark.end());
    return all;
}

}  // namespace

RulesUnit::RulesUnit(Session& session, MarksUnit& marks, const TrustUnit& trust,
                     const ListsUnit& lists, const SteamUnit& steam, const ConsoleUnit& console)
    : Unit(session),
      marks(marks),
      trust(trust),
      lists(lists),
      steam(steam),
      console(console),
      place(notice().place(Notice::Rank::Players)) {}

void RulesUnit::follow(unsigned changes) {
    // A new listing, rules files taken in, Steam's answers, marks: the rows are matched anew.
    if (changes & (ROWS | TINTS)) {
        match_rows();
    }
}

void RulesUnit::match_rows() {
    const std::shared_ptr<const OnScreen>& listing = on_screen();
    const KnownRules& files = lists.rules();
    const TrustedFile& trusted = trust.trusted();
    if (listing != matched) {
        told.clear();
    }
    matched = listing;
    fired.assign(listing->players.size(), {});
    std::vector<std::pair<const Player*, std::string>> named;
    std::size_t count = 0;
    std::vector<RuleMark> kept;
    SeededMap<std::uint64_t, std::size_t> kept_at;
    for (std::size_t i = 0; i < listing->players.size(); ++i) {
        const Player& p = listing->players[i];
        const std::uint64_t account = p.steamid.as_64();
        PlayerTexts texts{p.name};
        if (const SteamFacts* facts = steam.facts(account); facts && facts->profile) {
            texts.steam_name = facts->profile->name;
            if (!facts->profile->avatar_hash.empty()) {
                texts.avatar_hash = facts->profile->avatar_hash;
            }
        }
        texts.chat = console.chat_of(account);
        for (const auto& file : files.all()) {
            for (const RuleMatch& m : file->rules().match(texts)) {
                fired[i].push_back({file, m});
            }
        }
        // A player the user trusts: the rules are told in the menu, and do nothing.
        if (fired[i].empty() || trusted.trusts(account)) {
            continue;
        }
        std::string words;
        // What every rule that fired keeps on the account, merged: each rule named once, in
        // the files' order, so that the same verdict is the same mark whatever comes again.
        RuleMark keep{&p, {}, {}};
        for (const Fired& f : fired[i]) {
            const Rule& rule = f.rule();
            const std::string why = rule_note(rule.description, f.file->source().title);
            // Chat can be forged (a message that prints a line like another player's): what it
            // marks lasts only while the rule matches, unless the name, the Steam name or the
            // picture alone fired a rule that any of its triggers fires.
            if (!rule.actions.mark.empty() && !forgeable(rule.triggers.match_any, f.match.on)) {
                // Kept in a file: joined the same in every language, as rule_note is.
                keep.note = keep.note.empty() ? why : keep.note + "; " + why;
                for (const std::string& a : rule.actions.mark) {
                    if (std::find(keep.attributes.begin(), keep.attributes.end(), a) ==
                        keep.attributes.end()) {
                        keep.attributes.push_back(a);
                    }
                }
            }
            if (!rule.actions.unmark.empty()) {
                marks.take_rule_mark(account, rule.actions.unmark);
            }
            const std::vector<std::string> attributes = marking(rule.actions);
            if (!attributes.empty() && words.size() < legible::LINE) {
                const std::string said =
                    rule_words(attributes, rule.description, f.file->source().title);
                words = words.empty() ? said : semicolon_list(words, said);
            }
        }
        if (!keep.attributes.empty()) {
            // One mark an account, whatever rows it has: what fired on each is merged.
            const auto [at, added] = kept_at.emplace(account, kept.size());
            if (added) {
                kept.push_back(std::move(keep));
            } else {
                RuleMark& merged = kept[at->second];
                for (std::string& a : keep.attributes) {
                    if (std::find(merged.attributes.begin(), merged.attributes.end(), a) ==
                        merged.attributes.end()) {
                        merged.attributes.push_back(std::move(a));
                    }
                }
                if (merged.note.find(keep.note) == std::string::npos) {
                    merged.note += "; " + keep.note;
                }
            }
        }
        if (!words.empty()) {
            if (named.size() < NAMED_KNOWN) {
                named.emplace_back(&p, legible::cut(words, legible::LINE));
            }
            ++count;
        }
    }
    // One save for the Load, and none when every mark is kept already.
    for (RuleMark& m : kept) {
        m.note = legible::cut(m.note, 8 * legible::LINE);
    }
    marks.keep_rule_marks(kept, listing->time);
    // Told once for each thing it has to say of this listing: a notice the user closed comes
    // back only with news.
    NoticeLine line = rules_marked(named, count);
    if (line.text() != told) {
        told = line.text();
        notice().set(place, std::move(line));
        changed(NOTICE);
    }
}

void RulesUnit::look(const OnScreen& listing, std::vector<RowLook>& rows) const {
    if (&listing != matched.get()) {
        return;
    }
    for (std::size_t i = 0; i < rows.size() && i < fired.size(); ++i) {
        for (const Fired& f : fired[i]) {
            const std::vector<std::string> attributes = marking(f.rule().actions);
            if (!attributes.empty()) {
                rows[i].standing = std::max(rows[i].standing, standing_of(attributes));
                // Chat someone else may have forged colours the row, but is told nowhere else.
                if (!forgeable(f.rule().triggers.match_any, f.match.on)) {
                    rows[i].alarm = true;
                    rows[i].cheater = rows[i].cheater || cheater_or_bot(attributes);
                }
            }
        }
    }
}

std::vector<std::pair<std::string, std::vector<std::size_t>>> RulesUnit::shared_rules(
    const OnScreen& listing, std::size_t least) const {
    std::vector<std::pair<std::string, std::vector<std::size_t>>> shared;
    if (&listing != matched.get()) {
        return shared;
    }
    // By the rule, in the order first fired.
    std::vector<std::pair<const Rule*, std::vector<std::size_t>>> by_rule;
    std::map<const Rule*, std::size_t> at;
    for (std::size_t row = 0; row < fired.size(); ++row) {
        for (const Fired& f : fired[row]) {
            const Rule& rule = f.rule();
            if (forgeable(rule.triggers.match_any, f.match.on)) {
                continue;
            }
            const auto [it, added] = at.emplace(&rule, by_rule.size());
            if (added) {
                by_rule.emplace_back(&rule, std::vector<std::size_t>());
            }
            std::vector<std::size_t>& rows = by_rule[it->second].second;
            if (rows.empty() || rows.back() != row) {
                rows.push_back(row);
            }
        }
    }
    for (auto& [rule, rows] : by_rule) {
        if (rows.size() >= least) {
            shared.emplace_back(rule->description, std::move(rows));
        }
    }
    return shared;
}

void RulesUnit::describe(const Subject& subject, RowFacts& facts) const {
    if (!subject.player || matched != on_screen() || subject.row >= fired.size()) {
        return;
    }
    for (const Fired& f : fired[subject.row]) {
        // A chat warning's {reason} and {list}, when no mark or list gave them: what the first
        // rule that marks says, unless chat someone else may have forged fired it.
        const std::vector<std::string> attributes = marking(f.rule().actions);
        if (facts.reason.empty() && !attributes.empty() &&
            !forgeable(f.rule().triggers.match_any, f.match.on)) {
            facts.reason = attribute_words(attributes);
            facts.marked_by = legible::cut(f.file->source().title, legible::TITLE);
        }
        facts.lines.push_back(
            rule_line(f.rule(), f.file->source().title, matched_words(f.match.on)));
        if (forgeable(f.rule().triggers.match_any, f.match.on) && !f.rule().actions.mark.empty()) {
            facts.lines.push_back(chat_rule_transient());
        }
    }
}
