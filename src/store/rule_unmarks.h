// The marks of rules the user removed: a rule that still matches a player does not mark them
// again, until the rules that marked them change (another rule, another description) or the
// user marks the player. A file of its own beside the settings, "lystrel-rule-unmarks.json":
// {"removed": [{"steamid": "[U:1:123456]", "rules": "rule \"Lag bots\", Bot rules"}]}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "safe_file.h"
#include "seeded_hash.h"

inline const std::filesystem::path RULE_UNMARKS_FILE{"lystrel-rule-unmarks.json"};

// Accounts kept at most: the oldest removal goes first.
inline constexpr std::size_t MAX_RULE_UNMARKS = 100000;

class RuleUnmarks {
  public:
    // Reads the file.
    explicit RuleUnmarks(std::filesystem::path path = RULE_UNMARKS_FILE);

    // Whether the user removed the mark these rules (as a kept mark names them) gave the
    // account.
    bool removed(std::uint64_t account, std::string_view rules) const;
    bool has(std::uint64_t account) const { return by_account.count(account) != 0; }
    // Why the file could not be read; it is left alone, and backed up before the next change.
    const Message& problem() const { return why; }

    // Takes up what another copy of the program saved since.
    void pick_up();
    // The user removed the mark `rules` gave the account; with no rules, the account is
    // forgotten (the user marked it). Saved at once, under a lock, to the file as it is on disk.
    Outcome set(std::uint64_t account, const std::string& rules);

  private:
    void read();

    std::filesystem::path file;
    SeededMap<std::uint64_t, std::string> by_account;
    Message why;
    safe_file::Stamp seen;
};
