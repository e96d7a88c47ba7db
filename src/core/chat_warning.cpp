#include "chat_warning.h"

#include <array>
#include <utility>

#include "player_info.h"
#include "utf8.h"

std::string fill_warning(std::string_view form, const WarningWords& words) {
    const std::array<std::pair<std::string_view, const std::string*>, 4> placeholders{{
        {"{name}", &words.name},
        {"{userid}", &words.userid},
        {"{reason}", &words.reason},
        {"{list}", &words.list},
    }};
    std::string out;
    std::size_t i = 0;
    while (i < form.size()) {
        bool replaced = false;
        if (form[i] == '{') {
            for (const auto& [key, value] : placeholders) {
                if (form.compare(i, key.size(), key) == 0) {
                    out += *value;
                    i += key.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) {
            out += form[i++];
        }
    }
    return out;
}

std::string quotable(std::string_view text, std::size_t bytes) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const utf8::Char c = utf8::decode(text, i);
        i += c.len;
        char32_t cp = c.cp;
        if (cp == '"') {
            // The console knows no escape within quotes: a quote would end the text, and what
            // follows would be commands. An apostrophe reads nearly the same in chat.
            cp = '\'';
        } else if (cp == ';') {
            // The console ends a command at a semicolon; a comma is the same pause to a reader.
            cp = ',';
        } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029) {
            // A line break ends the command too; no control character belongs in chat.
            cp = ' ';
        }
        std::string one;
        utf8::append(one, cp);
        if (out.size() + one.size() > bytes) {
            break;
        }
        out += one;
    }
    return out;
}

std::string say_cmd(std::string_view text, bool team) {
    return std::string(team ? "say_team" : "say") + " \"" + quotable(text) + "\"";
}

std::string warning_cmd(const std::vector<std::string>& forms, const WarningWords& words, bool team,
                        const Pick& pick) {
    if (forms.empty()) {
        return {};
    }
    const std::size_t chosen = pick(forms.size());
    return say_cmd(fill_warning(forms[chosen < forms.size() ? chosen : 0], words), team);
}

std::string kick_and_warn_cmd(const Player& player, std::string_view reason,
                              const std::string& warning) {
    return warning.empty() ? kick_cmd(player, reason) : kick_cmd(player, reason) + "; " + warning;
}
