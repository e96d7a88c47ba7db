// The Online menu's dialogs: the Steam Web API key, and the address of a list to add.
#pragma once

#include <optional>
#include <string>

class wxWindow;

// What the key dialog ended with: a key to use, "" to remove the key, nothing to change.
std::optional<std::string> ask_api_key(wxWindow* parent, const std::string& current);

// The address of a list, one Lystrel may fetch from; nothing when the user cancelled.
std::optional<std::string> ask_list_url(wxWindow* parent);

// Where Steam makes a key.
inline constexpr const char* API_KEY_PAGE = "https://steamcommunity.com/dev/apikey";
