// What strangers' servers send back to the online side, read by hand or within bounds: a
// picture's header, and a friend list reply. Neither ever lets through more than its bounds.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "check.h"
#include "picture.h"
#include "steam_api.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    const auto header = read_picture_header(bytes);
    if (header) {
        CHECK(header->width > 0 && header->height > 0);
    }
    if (picture_allowed(bytes)) {
        CHECK(size <= PICTURE_BYTES && header);
        CHECK(header->width <= PICTURE_SIDE && header->height <= PICTURE_SIDE);
    }

    if (const auto friends = read_friends(bytes)) {
        CHECK(friends->size() <= FRIENDS_AT_MOST);
        CHECK(std::adjacent_find(friends->begin(), friends->end(),
                                 [](std::uint64_t a, std::uint64_t b) { return a >= b; }) ==
              friends->end());
        for (const std::uint64_t f : *friends) {
            CHECK(f >> 32 != 0);
        }
    }
    return 0;
}
