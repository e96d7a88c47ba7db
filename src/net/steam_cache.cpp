#include "steam_cache.h"

#include "database.h"

void keep_steam(database::Connection& db, const std::vector<SteamFacts>& facts) {
    try {
        db.transaction([&] {
            for (const SteamFacts& f : facts) {
                database::Statement keep = db.statement(
                    "INSERT OR REPLACE INTO steam (account, asked, bans, vac, game, days, "
                    "community, profile, visible, created, name, avatar_hash) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
                const Bans b = f.bans.value_or(Bans{});
                const Profile p = f.profile.value_or(Profile{});
                keep.bind(1, database::stored(f.account))
                    .bind(2, f.asked)
                    .bind(3, f.bans ? 1 : 0)
                    .bind(4, b.vac)
                    .bind(5, b.game)
                    .bind(6, b.days_since_last)
                    .bind(7, b.community ? 1 : 0)
                    .bind(8, f.profile ? 1 : 0)
                    .bind(9, p.visible ? 1 : 0)
                    .bind(10, p.created.value_or(0))
                    .bind(11, p.name)
                    .bind(12, p.avatar_hash);
                keep.step();
            }
        });
    } catch (const database::Failure&) {
        // A cache: what is not kept is asked again.
    }
}

namespace {

// The columns a row of answers is read from, after the account.
#define STEAM_COLUMNS \
    "asked, bans, vac, game, days, community, profile, visible, created, name, avatar_hash"

SteamFacts facts_of(std::uint64_t account, const database::Statement& read, int at) {
    const auto col = [&](int i) { return read.integer(at + i); };
    SteamFacts f{account, col(0), std::nullopt, std::nullopt};
    if (col(1) != 0) {
        f.bans = Bans{static_cast<int>(col(2)), static_cast<int>(col(3)), static_cast<int>(col(4)),
                      col(5) != 0};
    }
    if (col(6) != 0) {
        Profile p;
        p.visible = col(7) != 0;
        if (col(8) > 0) {
            p.created = col(8);
        }
        p.name = read.text(at + 9);
        p.avatar_hash = read.text(at + 10);
        f.profile = p;
    }
    return f;
}

}  // namespace

std::optional<SteamFacts> kept_steam(database::Connection& db, std::uint64_t account) {
    try {
        database::Statement read =
            db.statement("SELECT " STEAM_COLUMNS " FROM steam WHERE account = ?");
        read.bind(1, database::stored(account));
        if (!read.step()) {
            return std::nullopt;
        }
        return facts_of(account, read, 0);
    } catch (const database::Failure&) {
        return std::nullopt;
    }
}

std::vector<SteamFacts> kept_steam_all(database::Connection& db) {
    std::vector<SteamFacts> all;
    try {
        database::Statement read = db.statement("SELECT account, " STEAM_COLUMNS " FROM steam");
        while (read.step()) {
            all.push_back(facts_of(database::account_of(read.integer(0)), read, 1));
        }
    } catch (const database::Failure&) {
        all.clear();
    }
    return all;
}
