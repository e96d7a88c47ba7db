// The settings as the window keeps them: changes through typed operations, an unreadable file
// kept until the user changes a setting, and saves that fail without harm.
#include "columns_file.h"

#include <gtest/gtest.h>

#include "default_settings.h"
#include "files.h"

namespace fs = std::filesystem;
using namespace option;

namespace {

using SettingsInUse = files::Folder;

TEST_F(SettingsInUse, ChangesGoThroughTheRecordToTheFile) {
    ColumnsFile settings(file);
    EXPECT_FALSE(settings.kept_unreadable());
    EXPECT_EQ(settings.columns(), DEFAULT_COLUMNS);
    ASSERT_TRUE(settings.show_column(0, false));  // Steam64 off
    ASSERT_TRUE(settings.add_custom({"A", "${name}"}));
    ASSERT_TRUE(settings.add_custom({"B", "${userid}"}));
    ASSERT_TRUE(settings.remove_custom(0, {"A", "${name}"}));
    ASSERT_TRUE(settings.remove_custom(5, {"C", ""}));  // no such column: nothing happens

    ColumnOptions expected = DEFAULT_COLUMNS;
    expected.toggle(0);
    expected.custom = {{"B", "${userid}"}};
    EXPECT_EQ(settings.columns(), expected);
    EXPECT_EQ(ColumnsFile(file).columns(), expected);
}

TEST_F(SettingsInUse, AnUnreadableFileIsKeptUntilTheUserChangesASetting) {
    files::write(file, "{ not json");
    ColumnsFile settings(file);
    EXPECT_TRUE(settings.kept_unreadable());
    EXPECT_EQ(settings.columns(), DEFAULT_COLUMNS);
    // The save at start leaves it alone, and that is no failure.
    const Outcome at_start = settings.save();
    EXPECT_TRUE(at_start);
    EXPECT_EQ(at_start.why, Message());
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});
    EXPECT_EQ(files::read(file), "{ not json");

    const Outcome changed = settings.show_column(1, true);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed.note, Message(Code::BackedUp, {"lystrel.json", "lystrel.json.bak"}));
    EXPECT_FALSE(settings.kept_unreadable());
    EXPECT_EQ(files::read(dir / "lystrel.json.bak"), "{ not json");
    EXPECT_TRUE(ColumnsFile(file).columns().is_shown(1));
}

TEST_F(SettingsInUse, AFailedSaveKeepsTheSettingsInUseAndHarmsNothing) {
    // A folder where the file should be: it cannot be replaced.
    fs::create_directory(file);
    files::write(file / "inside", "kept");
    ColumnsFile settings(file);
    const Outcome saved = settings.show_column(2, true);
    EXPECT_FALSE(saved);
    EXPECT_NE(saved.why, Message());
    EXPECT_TRUE(settings.columns().is_shown(2));
    EXPECT_EQ(files::read(file / "inside"), "kept");
    EXPECT_EQ(files::names(dir), std::vector<std::string>{"lystrel.json"});

    // Once the way is clear, the next save writes what is in use.
    fs::remove_all(file);
    ASSERT_TRUE(settings.save());
    EXPECT_TRUE(ColumnsFile(file).columns().is_shown(2));
}

}  // namespace
