// Players' pictures: two or more players of one listing with the same picture (a bot wave often
// shares one, as it shares a name) get the name's colour, and the row menu says with whom.
// Steam's default picture is no sign.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "unit.h"

class FacesUnit : public Unit {
  public:
    explicit FacesUnit(Session& session);

    void follow(unsigned changes) override;
    void look(const Shown& shown, std::vector<RowLook>& rows) const override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    std::shared_ptr<const Shown> compared;       // the listing `same` is of
    std::vector<std::vector<std::size_t>> same;  // per row
};
