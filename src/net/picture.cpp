#include "picture.h"

#include <cstdint>

namespace {

unsigned byte_at(std::string_view b, std::size_t i) {
    return static_cast<unsigned char>(b[i]);
}

std::uint32_t big_endian(std::string_view b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        v = (v << 8) | byte_at(b, at + static_cast<std::size_t>(i));
    }
    return v;
}

std::optional<PictureHeader> png_header(std::string_view b) {
    // The signature, then IHDR first, as the format requires: length 13, width, height.
    static constexpr std::string_view SIGNATURE("\x89PNG\r\n\x1a\n", 8);
    if (b.size() < 8 + 8 + 13 || b.substr(0, 8) != SIGNATURE || big_endian(b, 8, 4) != 13 ||
        b.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    const std::uint32_t w = big_endian(b, 16, 4);
    const std::uint32_t h = big_endian(b, 20, 4);
    if (w == 0 || h == 0 || w > 0x7FFFFFFF || h > 0x7FFFFFFF) {
        return std::nullopt;
    }
    return PictureHeader{PictureKind::Png, static_cast<int>(w), static_cast<int>(h)};
}

std::optional<PictureHeader> jpeg_header(std::string_view b) {
    if (b.size() < 4 || byte_at(b, 0) != 0xFF || byte_at(b, 1) != 0xD8) {
        return std::nullopt;
    }
    // The segments, each a marker and a length, up to the first frame header (SOF0 to SOF15,
    // but DHT, JPG and DAC); one pass, each segment skipped by its length.
    std::size_t at = 2;
    while (at + 4 <= b.size()) {
        if (byte_at(b, at) != 0xFF) {
            return std::nullopt;
        }
        const unsigned marker = byte_at(b, at + 1);
        if (marker == 0xFF) {
            ++at;  // fill bytes
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;  // markers without a length
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return std::nullopt;  // the image ends, or its data starts, before any frame
        }
        const std::size_t length = big_endian(b, at + 2, 2);
        if (length < 2) {
            return std::nullopt;
        }
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 7 || at + 2 + 7 > b.size()) {
                return std::nullopt;
            }
            const std::uint32_t h = big_endian(b, at + 5, 2);
            const std::uint32_t w = big_endian(b, at + 7, 2);
            if (w == 0 || h == 0) {
                return std::nullopt;
            }
            return PictureHeader{PictureKind::Jpeg, static_cast<int>(w), static_cast<int>(h)};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureHeader> read_picture_header(std::string_view bytes) {
    if (auto png = png_header(bytes)) {
        return png;
    }
    return jpeg_header(bytes);
}

bool picture_allowed(std::string_view bytes) {
    if (bytes.size() > PICTURE_BYTES) {
        return false;
    }
    const std::optional<PictureHeader> h = read_picture_header(bytes);
    return h && h->width <= PICTURE_SIDE && h->height <= PICTURE_SIDE;
}
