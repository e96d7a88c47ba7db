// The Game menu's dialogs: the console.log to follow, how to have the game write one, and the
// warnings the row menu copies for the game's chat.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class wxWindow;

// A console.log chosen by the user, starting where `now` is; nothing when cancelled.
std::optional<std::filesystem::path> ask_console_log(wxWindow* parent,
                                                     const std::filesystem::path& now);

// How to start the game so that it writes its console to console.log, and a key for status.
void tell_console_how_to(wxWindow* parent);

// The chat warnings' templates, one a line, and whether they are said to the team alone.
struct ChatWarnings {
    std::vector<std::string> forms;
    bool team = false;
};

// The templates edited, starting from `now` (the defaults shown while it has none); nothing
// when cancelled. The defaults given back unchanged are none: they stay in the user's language.
std::optional<ChatWarnings> ask_chat_warnings(wxWindow* parent, const ChatWarnings& now);
