// The players the user trusts (friends, teammates), whom no list or rule marks: a file of their
// own beside the settings, "lystrel-trusted.json", in the form the community's tools share them:
// {"players": [{"steamid": "[U:1:123456]", "nickname": "a friend"}]}. What the file holds beyond
// that is kept as it was.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "safe_file.h"
#include "seeded_hash.h"

inline const std::filesystem::path TRUSTED_FILE{"lystrel-trusted.json"};

// Far above any such file in use; a larger one is not read.
inline constexpr std::size_t MAX_TRUSTED_FILE = std::size_t{16} << 20;

class TrustedFile {
  public:
    // Reads the file.
    explicit TrustedFile(std::filesystem::path path = TRUSTED_FILE);

    bool trusts(std::uint64_t account) const { return by_account.count(account) != 0; }
    // The accounts trusted, in the file's order.
    const std::vector<std::uint64_t>& accounts() const { return order; }
    // The nickname given, if any; empty otherwise.
    std::string nickname(std::uint64_t account) const;
    // Why the file could not be read; it is left alone, and backed up before the next change.
    const Message& problem() const { return why; }

    // Takes up what another copy of the program saved since; true when the trust changed.
    bool pick_up();
    // Trusts the account or not, saved at once, under a lock, to the file as it is on disk.
    Outcome set(std::uint64_t account, bool trusted);

  private:
    void read();

    std::filesystem::path file;
    std::vector<std::uint64_t> order;
    SeededMap<std::uint64_t, std::string> by_account;  // the nickname of each
    Message why;
    safe_file::Stamp seen;
};
