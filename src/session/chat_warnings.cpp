#include "chat_warnings.h"

#include <random>

#include "tr.h"

std::vector<std::string> default_warnings(bool marked) {
    if (marked) {
        return {
            // TRANSLATORS: A warning the user may say in the game's chat about a player that a
            // list marks. Keep the placeholders as they are: {name} the player's name, {reason}
            // why the list marks them ("cheater", as the list has it), {list} the list's title
            // (or "your marks"). The game's chat takes 127 bytes: keep it short.
            _("{name} is marked as {reason} by {list}. Please vote to kick."),
            // TRANSLATORS: A warning the user may say in the game's chat about a marked player;
            // placeholders as above, kept as they are.
            _("Heads up: {name} is listed as {reason} ({list}). Please vote yes to kick."),
        };
    }
    return {
        // TRANSLATORS: A warning the user may say in the game's chat about a player nothing
        // marks. Keep {name} (the player's name) as it is; keep it short.
        _("Please keep an eye on {name}. Vote to kick if they cheat."),
    };
}

WarningWords warning_words(const std::string& name, const std::optional<Player>& player,
                           const RowFacts& facts) {
    return {name, player ? std::to_string(player->userid) : std::string(), facts.reason,
            facts.marked_by};
}

std::string warning_line(const Preferences& preferences, const WarningWords& words,
                         const Pick& pick) {
    const std::vector<std::string>& mine = preferences.chat_warnings();
    return warning_cmd(mine.empty() ? default_warnings(!words.reason.empty()) : mine, words,
                       preferences.warn_team(), pick);
}

Pick random_pick() {
    return [](std::size_t n) {
        // Which of a few lines to say: no secret, a generator seeded once does.
        static std::mt19937 generator{std::random_device{}()};
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(generator);
    };
}
