// The words of the lists codes.
#include "message_text.h"
#include "tr.h"

namespace words {

std::optional<std::string> lists_words(const Message& m) {
    switch (m.code) {
        default:
            return std::nullopt;
    }
}

}  // namespace words
