// The user's choices beyond the columns (list updates at start, the Steam Web API key,
// following the game's console): the preferences file, what another copy saved, and what the
// notice says of the file.
#pragma once

#include "preferences.h"
#include "unit.h"

class PreferencesUnit : public Unit {
  public:
    explicit PreferencesUnit(Session& session);

    // The choices as the file says now.
    const Preferences& preferences();
    // A change, saved at once; what the notice says of the save. `change` is one of the
    // file's setters.
    template <class Change>
    Outcome change(Change apply) {
        const bool others_could = file.others_can_read();
        const Outcome saved = apply(file);
        said(saved, others_could);
        return saved;
    }

    void start(std::int64_t now) override;
    void pick_up() override;

  private:
    void said(const Outcome& saved, bool others_could);

    Preferences file;
    Notice::Place place;
};
