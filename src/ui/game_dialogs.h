// The Game menu's dialogs: the console.log to follow, and how to have the game write one.
#pragma once

#include <filesystem>
#include <optional>

class wxWindow;

// A console.log chosen by the user, starting where `now` is; nothing when cancelled.
std::optional<std::filesystem::path> ask_console_log(wxWindow* parent,
                                                     const std::filesystem::path& now);

// How to start the game so that it writes its console to console.log, and a key for status.
void tell_console_how_to(wxWindow* parent);
