// The players the user trusts (friends, teammates): no list or rule colours them, and no rule
// marks them. Kept in a file of their own, set from either window's Mark player menu.
#pragma once

#include <cstdint>

#include "trusted_file.h"
#include "unit.h"

class TrustUnit : public Unit {
  public:
    explicit TrustUnit(Session& session);

    const TrustedFile& trusted() const { return file; }
    void set_trusted(std::uint64_t account, bool on);

    void start(std::int64_t now) override;
    void pick_up() override;
    void look(const OnScreen& shown, std::vector<RowLook>& rows) const override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    TrustedFile file;
    Notice::Place place;
};
