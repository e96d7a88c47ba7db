// Rules files as the community shares them beside player lists: JSON whose "rules" recognise
// bots by their name, Steam name, picture or chat. Read tolerantly, whoever wrote the file, and
// compiled for matching. The caller bounds the text's size (MAX_LIST_SIZE, as for lists).
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules.h"

inline constexpr std::string_view RULES_SCHEMA =
    "https://raw.githubusercontent.com/PazerOP/tf2_bot_detector/master/schemas/v3/"
    "rules.schema.json";

// Whether a JSON text is a rules file rather than a player list: its top level has "rules" and
// no "players". Cheap for a list, whose "players" ends the look; a text that is no JSON object
// is no rules file.
bool is_rules_file(std::string_view text);

struct RulesParse {
    std::optional<RuleSet> file;  // nothing when the text is no rules file at all
    // Why the file, or a rule of it, could not be read, each naming the file and the place
    // (ListFileProblem): "rules.json: line 3, column 7: ..." or "rules.json: rule 3,
    // "triggers": ...".
    std::vector<Message> problems;
    // The text is whole, well-formed JSON: it did not break off, whatever its rules hold.
    bool whole = false;
};

// Reads the rules of a file. A rule that cannot be read is left out, with its problem; the
// others are kept, as are those read before a file that breaks off. Members the format does not
// name are passed over. Stops, with nothing, once `cancelled` holds. Linear in the text's size.
RulesParse parse_rules_file(std::string_view text, const std::string& file_name,
                            const std::atomic<bool>* cancelled = nullptr);

struct RulesRead {
    std::optional<CompiledRules> rules;  // nothing when the text is no rules file at all
    std::vector<Message> problems;       // the reading's, then the compiling's
    bool whole = false;                  // as RulesParse has it
};

// Reads and compiles a file's rules (compile_rules).
RulesRead read_rules_file(std::string_view text, const std::string& file_name,
                          const std::atomic<bool>* cancelled = nullptr,
                          const RuleLimits& limits = {});
