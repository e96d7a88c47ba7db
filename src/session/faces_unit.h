// Players' pictures: two or more players of one listing with the same picture (a bot wave often
// shares one, as it shares a name) get the name's colour, and the row menu says with whom.
// Steam's default picture is no sign. The pictures themselves, for the windows, are read from
// the history or, while online, fetched from where the profile says (without the key), bounded
// before anything decodes them, decoded off the window's thread and kept in the history.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "http.h"
#include "seeded_hash.h"
#include "unit.h"

// A picture decoded, as the windows draw it: rows of RGB, and an alpha byte each when it has
// any.
struct Face {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    std::vector<std::uint8_t> alpha;
    std::string hash = {};  // the picture's, as Steam gave it
};

// Pictures kept decoded at most; past that they are read again as they are drawn.
inline constexpr std::size_t FACES_KEPT = 2048;

// Decodes a picture's bytes, on a job; only bytes that picture_allowed lets through reach it.
using FaceDecoder = std::function<std::optional<Face>(std::string_view bytes)>;

class ConsoleUnit;
class HistoryUnit;
class PreferencesUnit;
class SteamUnit;

class FacesUnit : public Unit {
  public:
    FacesUnit(Session& session, PreferencesUnit& preferences, HistoryUnit& history,
              const SteamUnit& steam, const ConsoleUnit& console);

    // What the windows decode pictures with (none: no picture is shown).
    void set_decoder(FaceDecoder decoder) { decode = std::move(decoder); }
    // How the pictures are fetched; the tests make it quick.
    void set_limits(const http::Limits& limits);
    // The account's picture once decoded. One not decoded yet is read from the history, or
    // fetched while online, and FACES is told once it comes; none when Steam gave none, or it
    // could not be had. Valid until FACES is told again.
    const Face* face(std::uint64_t account);
    // Per row of `listing`, the other rows with the same picture; none until Steam's pictures
    // for it are compared.
    const std::vector<std::vector<std::size_t>>* same_as(const OnScreen& listing) const {
        return &listing == compared.get() ? &same : nullptr;
    }

    void follow(unsigned changes) override;
    void look(const OnScreen& shown, std::vector<RowLook>& rows) const override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    struct Wanted {
        std::string hash;
        std::string url;
    };
    void fetch();
    void kept(std::vector<Wanted> batch, std::vector<std::optional<std::string>> bytes);

    PreferencesUnit& preferences;
    HistoryUnit& history;
    const SteamUnit& steam;
    const ConsoleUnit& console;
    std::shared_ptr<const OnScreen> compared;    // the listing `same` is of
    std::vector<std::vector<std::size_t>> same;  // per row
    FaceDecoder decode;
    http::Limits limits;
    // The pictures, by hash: decoded, or none to be had.
    SeededMap<std::string, std::optional<Face>> faces;
    SeededSet<std::string> asked;  // wanted, or under way
    std::vector<Wanted> wanted;    // not yet under way
    bool under_way = false;
    Lane fetching;
};
