// The community's player lists and rules files in the lists folder, read in the background when
// the window shows and again after every Load, a change of a file read again alone; files dropped
// on the window join them. What the lists say colours the rows and fills the row menu; the rules
// are the rules unit's to match.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "list_folder.h"
#include "list_index.h"
#include "unit.h"

class MarksUnit;
class TrustUnit;

class ListsUnit : public Unit {
  public:
    ListsUnit(Session& session, const MarksUnit& marks, const TrustUnit& trust);

    const KnownPlayers& known() const { return lists; }
    // The rules files of the folder, compiled.
    const KnownRules& rules() const { return rules_; }
    const std::filesystem::path& lists_folder() const { return dir; }
    // Reads the folder again in the background: the files added, changed or removed since come
    // in as they are read. While a reading is under way, once it ends.
    void read();
    bool reading() const { return under_way; }
    // Runs `then` each time a reading of the folder has ended.
    void after_reading(std::function<void()> then) { readers.push_back(std::move(then)); }

    // Files dropped on the window: each that is a player list joins the lists.
    void drop(const std::vector<std::filesystem::path>& files);

    void start(std::int64_t now) override;
    void loaded(const std::shared_ptr<const OnScreen>& shown) override;
    void look(const OnScreen& shown, std::vector<RowLook>& rows) const override;
    void describe(const Subject& subject, RowFacts& facts) const override;

  private:
    void take(FolderFile file);
    void done();
    // What the user's marks and the lists say of the listing shown, in the notice.
    void tell_known();

    const MarksUnit& marks;
    const TrustUnit& trust;
    const std::filesystem::path dir;
    KnownPlayers lists;
    KnownRules rules_;
    FolderLook look_now;     // the list files taken in
    bool under_way = false;  // a reading, until its last file is taken in
    bool again = false;      // read once the reading under way ends
    std::vector<std::function<void()>> readers;
    // Files that could not be read, and rules that could not be used, told once for each
    // version of a file, until the next Load.
    std::vector<std::string> unread;  // the first few, of `unread_count`
    std::size_t unread_count = 0;
    std::vector<std::pair<std::string, std::vector<std::string>>> unusable;  // by file
    Notice::Place problems;
    Notice::Place rules_problems;
    Notice::Place said;     // what the lists say of the listing
    Notice::Place dropped;  // files dropped on the window
};
