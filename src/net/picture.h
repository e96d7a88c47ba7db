// Players' pictures as fetched from Steam's image servers: what is taken in at all is bounded
// before anything decodes it. A picture is a JPEG or PNG file of at most PICTURE_BYTES, whose
// header says it is at most PICTURE_SIDE pixels a side; the header is read here by hand, so that
// no decoder ever sees a picture that claims more.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

inline constexpr std::size_t PICTURE_BYTES = 64 * 1024;
inline constexpr int PICTURE_SIDE = 184;

enum class PictureKind { Jpeg, Png };

struct PictureHeader {
    PictureKind kind;
    int width;
    int height;
};

// What the file's header says, if it is a JPEG or PNG file; nothing for anything else, or a
// header cut short.
std::optional<PictureHeader> read_picture_header(std::string_view bytes);

// The file may be decoded: JPEG or PNG, within the bytes and pixels allowed.
bool picture_allowed(std::string_view bytes);
