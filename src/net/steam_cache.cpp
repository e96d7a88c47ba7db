#include "steam_cache.h"

#include "database.h"

void keep_steam(database::Connection& db, const std::vector<SteamFacts>& facts) {
    try {
        db.transaction([&] {
            for (const SteamFacts& f : facts) {
                database::Statement keep = db.statement(
                    "INSERT OR REPLACE INTO steam (account, asked, bans, vac, game, days, "
                    "community, profile, visible, created) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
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
                    .bind(10, p.created.value_or(0));
                keep.step();
            }
        });
    } catch (const database::Failure&) {
        // A cache: what is not kept is asked again.
    }
}

std::optional<SteamFacts> kept_steam(database::Connection& db, std::uint64_t account) {
    try {
        database::Statement read = db.statement(
            "SELECT asked, bans, vac, game, days, community, profile, visible, created "
            "FROM steam WHERE account = ?");
        read.bind(1, database::stored(account));
        if (!read.step()) {
            return std::nullopt;
        }
        SteamFacts f{account, read.integer(0), std::nullopt, std::nullopt};
        if (read.integer(1) != 0) {
            f.bans = Bans{static_cast<int>(read.integer(2)), static_cast<int>(read.integer(3)),
                          static_cast<int>(read.integer(4)), read.integer(5) != 0};
        }
        if (read.integer(6) != 0) {
            Profile p;
            p.visible = read.integer(7) != 0;
            if (read.integer(8) > 0) {
                p.created = read.integer(8);
            }
            f.profile = p;
        }
        return f;
    } catch (const database::Failure&) {
        return std::nullopt;
    }
}
