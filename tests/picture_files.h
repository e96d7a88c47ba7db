// Picture files for the tests, made byte by byte: a JPEG's header of a given size with nothing
// to decode, and a PNG whose data inflate to far more than they take.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace testing_pictures {

inline std::string be(std::uint32_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) {
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return out;
}

inline std::string jpeg(int width, int height) {
    return std::string("\xFF\xD8\xFF\xE0", 4) + be(16, 2) +
           std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14) + "\xFF\xC0" + be(17, 2) + "\x08" +
           be(static_cast<std::uint32_t>(height), 2) + be(static_cast<std::uint32_t>(width), 2) +
           std::string("\x03\x01\x22\x00\x02\x11\x01\x03\x11\x01", 10) + "\xFF\xD9";
}

inline std::uint32_t crc32(std::string_view bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= static_cast<unsigned char>(c);
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

inline std::string png_chunk(const std::string& type, const std::string& data) {
    return be(static_cast<std::uint32_t>(data.size()), 4) + type + data + be(crc32(type + data), 4);
}

// A PNG whose header claims `side` pixels a side, of grey bytes that deflate to a few bits each
// run of 258: 60 KB that inflate to some 10 MB, and claim 4 GB.
inline std::string png_bomb(std::uint32_t side) {
    std::string deflate;
    std::uint32_t bits = 0;
    int used = 0;
    const auto put = [&](std::uint32_t code, int length, bool reversed) {
        for (int i = 0; i < length; ++i) {
            const std::uint32_t bit = reversed ? (code >> (length - 1 - i)) & 1u : (code >> i) & 1u;
            bits |= bit << used;
            if (++used == 8) {
                deflate += static_cast<char>(bits);
                bits = 0;
                used = 0;
            }
        }
    };
    put(1, 1, false);    // the last block
    put(1, 2, false);    // of the fixed codes
    put(0x30, 8, true);  // a 0
    std::uint64_t out = 1;
    while (deflate.size() < 60000) {
        put(0xC5, 8, true);  // 258 bytes more
        put(0, 5, true);     // of the one before
        out += 258;
    }
    put(0, 7, true);  // the block's end
    if (used > 0) {
        deflate += static_cast<char>(bits);
    }
    const std::string zlib = std::string("\x78\x01", 2) + deflate +
                             be(static_cast<std::uint32_t>((out % 65521) << 16 | 1), 4);
    return std::string("\x89PNG\r\n\x1a\n", 8) +
           png_chunk("IHDR", be(side, 4) + be(side, 4) + std::string("\x08\x00\x00\x00\x00", 5)) +
           png_chunk("IDAT", zlib) + png_chunk("IEND", "");
}

}  // namespace testing_pictures
