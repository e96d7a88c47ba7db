// The words of the game codes.
#include "message_text.h"
#include "tr.h"

namespace words {

std::optional<std::string> game_words(const Message& m) {
    switch (m.code) {
        default:
            return std::nullopt;
    }
}

}  // namespace words
