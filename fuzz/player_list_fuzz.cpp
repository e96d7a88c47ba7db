// Any bytes as a player list file: what reads writes back to a file that reads to the same
// entries, kept members or not; what does not read says why. A reading cancelled from the start
// gives no list, whatever the bytes.
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "list_file.h"

namespace {

bool same_entries(const PlayerList& a, const PlayerList& b) {
    if (a.entries.size() != b.entries.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.entries.size(); ++i) {
        const ListEntry& x = a.entries[i];
        const ListEntry& y = b.entries[i];
        if (x.steamid != y.steamid || x.attributes != y.attributes || x.seen_time != y.seen_time ||
            x.seen_name != y.seen_name || x.proof != y.proof) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::atomic<bool> cancelled{true};
    CHECK(!read_player_list(text, "list.json", false, &cancelled).list);
    for (const bool keep : {false, true}) {
        const ListRead read = read_player_list(text, "list.json", keep);
        if (!read.list) {
            CHECK(!read.problems.empty());
            // The first problem names the file.
            const Message& first = read.problems.front();
            CHECK(first.code == Code::ListFileProblem && first.args.size() == 2 &&
                  first.args[0] == Arg("list.json") && first.args[1].kind() == Arg::Kind::Said);
            continue;
        }
        for (const ListEntry& e : read.list->entries) {
            // An entry that could not be read is kept, as written, only in a list kept whole.
            CHECK(e.steamid != 0 || (keep && !e.kept.empty()));
            for (std::size_t a = 0; a < e.attributes.size(); ++a) {
                for (std::size_t b = a + 1; b < e.attributes.size(); ++b) {
                    CHECK(e.attributes[a] != e.attributes[b]);
                }
            }
        }
        const std::string written = write_player_list(*read.list);
        const ListRead again = read_player_list(written, "list.json", keep);
        // What could not be read comes back as it was written, and still cannot be read.
        CHECK(again.list);
        CHECK(keep || again.problems.empty());
        CHECK(same_entries(*read.list, *again.list));
        CHECK(write_player_list(*again.list) == written);
    }
    return 0;
}
