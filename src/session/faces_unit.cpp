/*
 * Finds rows of a listing that share a Steam picture, and supplies decoded pictures when a window
 * asks. A miss in face() puts the hash in `wanted`; fetch() takes a batch to the history's lane to
 * look for kept bytes, and kept() passes it to the `fetching` lane, where missing bytes are
 * downloaded and the pictures decoded. Results are handed back into `faces`, and then the next
 * batch starts. The lanes' tasks work on values of their own, and the unit's members change only
 * in what they hand back.
 */
#include "faces_unit.h"

#include <algorithm>

#include "console_unit.h"
#include "history_unit.h"
#include "picture.h"
#include "preferences_unit.h"
#include "row_text.h"
#include "session.h"
#include "steam_cache.h"
#include "steam_unit.h"
#include "ties.h"

namespace {

// Pictures asked of the history, or fetched, at once.
constexpr std::size_t BATCH = 32;

}  // namespace

FacesUnit::FacesUnit(Session& session, PreferencesUnit& preferences, HistoryUnit& history,
                     const SteamUnit& steam, const ConsoleUnit& console)
    : Unit(session),
      preferences(preferences),
      history(history),
      steam(steam),
      console(console),
      fetching(jobs()) {
    limits.total = std::chrono::seconds(20);
    limits.max_bytes = PICTURE_BYTES;
}

void FacesUnit::set_limits(const http::Limits& l) {
    limits = l;
    limits.max_bytes = std::min(limits.max_bytes, PICTURE_BYTES);
}

const Face* FacesUnit::face(std::uint64_t account) {
    const SteamFacts* f = steam.facts(account);
    if (!f || !f->profile || f->profile->avatar_hash.empty()) {
        return nullptr;
    }
    const std::string& hash = f->profile->avatar_hash;
    // An entry without a picture means that none could be had, so it ends here and is not asked
    // for again. The caller gets the same null for that as for a picture still on its way.
    if (const auto it = faces.find(hash); it != faces.end()) {
        return it->second ? &*it->second : nullptr;
    }
    // insert() tells true only the first time, so a window asking at each drawing queues a hash
    // once. `decode` is tested first: without a decoder nothing is marked as asked, and the
    // picture can still be asked for once one is set.
    if (decode && asked.insert(hash).second) {
        wanted.push_back({hash, f->profile->avatar});
        if (!under_way) {
            fetch();
        }
    }
    return nullptr;
}

void FacesUnit::fetch() {
    if (wanted.empty()) {
        return;
    }
    under_way = true;
    // With 70 wanted, three batches take 32, 32 and 6.
    const std::size_t n = std::min(wanted.size(), BATCH);
    std::vector<Wanted> batch(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(n));
    wanted.erase(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(n));
    // Those the history kept, on its lane; the rest fetched after.
    std::vector<std::string> hashes;
    for (const Wanted& w : batch) {
        hashes.push_back(w.hash);
    }
    history.queue([this, batch = std::move(batch), hashes = std::move(hashes)](
                      History* h, const Jobs::Job& job) mutable {
        std::vector<std::optional<std::string>> bytes;
        // Without a history each hash still gets an empty entry, because kept() pairs bytes[i]
        // with batch[i].
        const bool keeps = h && ready_picture_tables(*h->database(), !h->writable());
        for (const std::string& hash : hashes) {
            bytes.push_back(keeps ? kept_picture(*h->database(), hash) : std::nullopt);
        }
        job.hand([this, batch = std::move(batch), bytes = std::move(bytes)]() mutable {
            kept(std::move(batch), std::move(bytes));
        });
    });
}

void FacesUnit::kept(std::vector<Wanted> batch, std::vector<std::optional<std::string>> bytes) {
    // Fetched only while online: with a key, the user has asked Lystrel to ask Steam.
    const bool online = !preferences.preferences().steam_api_key().empty();
    const std::int64_t now = on_screen()->time;
    fetching.add([this, batch = std::move(batch), bytes = std::move(bytes), online, now,
                  decode = decode, limits = limits](const Jobs::Job& job) mutable {
        std::vector<std::pair<std::string, std::string>> fetched;
        for (std::size_t i = 0; i < batch.size() && !job.cancelled(); ++i) {
            const Wanted& w = batch[i];
            std::optional<std::string>& b = bytes[i];
            // Noted before a download fills `b`, so that only fetched bytes are written back to
            // the history.
            const bool was_kept = b.has_value();
            if (!b) {
                if (!online || w.url.empty()) {
                    // Asked again once online.
                    job.hand([this, hash = w.hash] { asked.erase(hash); });
                    continue;
                }
                http::Reply reply = http::get({w.url, {}, {}}, job.cancelled(), limits);
                if (reply.fault == http::Fault::Cancelled) {
                    return;
                }
                // Any other fault or status, such as 404, leaves `b` empty. The empty face is then
                // stored, and the hash is not asked for again until `faces` is cleared.
                if (reply.fault == http::Fault::None && reply.status == 200) {
                    b = std::move(reply.body);
                }
            }
            // Bounded before any decoder sees it: the bytes, the kind, and the pixels the
            // header claims.
            std::optional<Face> face;
            if (b && picture_allowed(*b)) {
                face = decode(*b);
                if (face && !was_kept) {
                    fetched.emplace_back(w.hash, *b);
                }
            }
            job.hand([this, hash = w.hash, face = std::move(face)]() mutable {
                // Checked before the insertion, so `faces` never holds more than FACES_KEPT.
                // Clearing it ends the pointers that face() gave out, which FACES tells the
                // windows below.
                if (faces.size() >= FACES_KEPT) {
                    // A window scrolled through many players: those on screen come again.
                    faces.clear();
                    asked.clear();
                }
                if (face) {
                    face->hash = hash;
                }
                asked.insert(hash);
                faces[hash] = std::move(face);
                changed(FACES);
            });
        }
        job.hand([this, fetched = std::move(fetched), now]() mutable {
            if (!fetched.empty()) {
                history.queue([fetched = std::move(fetched), now](History* h, const Jobs::Job&) {
                    if (h && ready_picture_tables(*h->database(), !h->writable())) {
                        for (const auto& [hash, b] : fetched) {
                            keep_picture(*h->database(), hash, b, now);
                        }
                    }
                });
            }
            // Lowered before fetch(): with nothing wanted that returns at once, and the next miss
            // in face() must be able to start a batch.
            under_way = false;
            fetch();
        });
    });
}

void FacesUnit::follow(unsigned changes) {
    if (!(changes & (ROWS | TINTS))) {
        return;
    }
    compared = on_screen();
    const std::vector<Player>& players = compared->players;
    // A listing of more players than a game holds was asked nothing of Steam.
    if (players.size() > RECORDED_AT_MOST) {
        same.clear();
        return;
    }
    same = same_pictures(
        players.size(),
        [&](std::size_t row) {
            const SteamFacts* f = steam.facts(players[row].steamid.as_64());
            return f && f->profile ? f->profile->avatar_hash : std::string();
        },
        players, console.own_account());
}

void FacesUnit::look(const OnScreen& listing, std::vector<RowLook>& rows) const {
    // Rows are matched by the listing's address. `compared` keeps its listing alive, so no newer
    // listing can have the same address.
    if (&listing != compared.get()) {
        return;
    }
    // `same` is empty for a listing too large to compare, though `compared` is set.
    for (std::size_t i = 0; i < rows.size() && i < same.size(); ++i) {
        if (!same[i].empty()) {
            rows[i].name = true;
        }
    }
}

void FacesUnit::describe(const Subject& subject, RowFacts& facts) const {
    if (!subject.player || compared != on_screen() || subject.row >= same.size() ||
        same[subject.row].empty()) {
        return;
    }
    std::vector<const Player*> others;
    for (const std::size_t r : same[subject.row]) {
        others.push_back(&compared->players[r]);
    }
    facts.lines.push_back(same_picture_line(others));
}
