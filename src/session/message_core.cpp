// The words of the core codes.
#include "message_text.h"
#include "tr.h"

namespace words {

std::optional<std::string> core_words(const Message& m) {
    switch (m.code) {
        default:
            return std::nullopt;
    }
}

}  // namespace words
