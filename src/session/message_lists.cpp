// The words of the lists codes.
#include "message_text.h"
#include "tr.h"

namespace words {

std::optional<std::string> lists_words(const Message& m) {
    switch (m.code) {
        case Code::ListNotAdded:
            return format(_("%1$s was not added to your lists: %2$s"), {arg(m, 0), arg(m, 1)});
        default:
            return std::nullopt;
    }
}

}  // namespace words
