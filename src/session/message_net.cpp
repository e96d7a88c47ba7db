// The words of the net codes.
#include "message_text.h"
#include "tr.h"

namespace words {

std::optional<std::string> net_words(const Message& m) {
    switch (m.code) {
        default:
            return std::nullopt;
    }
}

}  // namespace words
