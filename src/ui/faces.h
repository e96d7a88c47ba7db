// Players' pictures for the windows: decoded with wxImage on the session's jobs (only bytes the
// session has bounded reach it), and drawn on the window's thread.
#pragma once

#include <optional>
#include <string_view>

#include <wx/bitmap.h>

#include "faces_unit.h"

// The picture's pixels, scaled to at most FACE_SIDE a side; nothing when wxImage cannot read it.
// Runs on any thread; install_face_handlers must have run first.
inline constexpr int FACE_SIDE = 32;
std::optional<Face> decode_face(std::string_view bytes);

// The JPEG and PNG readers, on the window's thread, before any picture is decoded.
void install_face_handlers();

// The picture as a bitmap of `side` pixels a side.
wxBitmap face_bitmap(const Face& face, int side);
