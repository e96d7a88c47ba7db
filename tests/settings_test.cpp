// The settings as the window keeps them: changes through typed operations, an unreadable file
// kept until the user changes a setting, and saves that fail without harm.
#include "settings.h"

#include <gtest/gtest.h>

#include "default_settings.h"
#include "files.h"

namespace fs = std::filesystem;
using namespace option;

namespace {

using SettingsInUse = files::Folder;

TEST_F(SettingsInUse, ChangesGoThroughTheRecordToTheFile) {
    SettingsFile settings(file);
    EXPECT_FALSE(settings.kept_unreadable());
    EXPECT_EQ(settings.columns(), DEFAULT_COLUMNS);
    settings.toggle_column(0);  // Steam64 off
    settings.add_custom({"A", "${name}"});
    settings.add_custom({"B", "${userid}"});
    settings.remove_custom(0);
    settings.remove_custom(5);  // no such column: nothing happens
    ASSERT_TRUE(settings.save());

    ColumnOptions expected = DEFAULT_COLUMNS;
    expected.toggle(0);
    expected.custom = {{"B", "${userid}"}};
    EXPECT_EQ(settings.columns(), expected);
    EXPECT_EQ(SettingsFile(file).columns(), expected);
}

TEST_F(SettingsInUse, AnUnreadableFileIsKeptUntilTheUserChangesASetting) {
    files::write(file, "{ not json");
    SettingsFile settings(file);
    EXPECT_TRUE(settings.kept_unreadable());
    EXPECT_EQ(settings.columns(), DEFAULT_COLUMNS);
    // The save at start leaves it alone, and that is no failure.
    const safe_file::Saved at_start = settings.save();
    EXPECT_TRUE(at_start.ok);
    EXPECT_EQ(at_start.why, "");
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});
    EXPECT_EQ(files::read(file), "{ not json");

    settings.toggle_column(1);
    ASSERT_TRUE(settings.save());
    EXPECT_FALSE(settings.kept_unreadable());
    EXPECT_EQ(files::read(dir / "lystrel.json.bak"), "{ not json");
    EXPECT_TRUE(SettingsFile(file).columns().is_shown(1));
}

TEST_F(SettingsInUse, AFailedSaveKeepsTheSettingsInUseAndHarmsNothing) {
    // A folder where the file should be: it cannot be replaced.
    fs::create_directory(file);
    files::write(file / "inside", "kept");
    SettingsFile settings(file);
    settings.toggle_column(2);
    const safe_file::Saved saved = settings.save();
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.why, "");
    EXPECT_TRUE(settings.columns().is_shown(2));
    EXPECT_EQ(files::read(file / "inside"), "kept");
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});

    // Once the way is clear, the next save writes what is in use.
    fs::remove_all(file);
    ASSERT_TRUE(settings.save());
    EXPECT_TRUE(SettingsFile(file).columns().is_shown(2));
}

}  // namespace
