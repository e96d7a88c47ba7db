// The settings file as written with the default columns.
#pragma once

inline const char* const DEFAULT_TEXT = R"({
  "columns": {
    "steam64": true,
    "steam2": false,
    "steam3": false,
    "connected": false,
    "profile": true,
    "custom": []
  }
})";
