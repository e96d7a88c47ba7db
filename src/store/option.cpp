#include "option.h"

#include <algorithm>
#include <optional>

#include "bounded_json.h"

namespace option {

using bounded_json::json;

ColumnOptions::ColumnOptions() {
    for (std::size_t i = 0; i < OPTIONAL_COLUMNS.size(); ++i) {
        flags[i] = OPTIONAL_COLUMNS[i].on_by_default;
    }
}

const ColumnOptions DEFAULT_COLUMNS;

using Flags = std::array<std::optional<json>, OPTIONAL_COLUMNS.size()>;

struct WrittenFlags::Values {
    Flags flags;
};

// The one way into the values as written.
struct WrittenAccess {
    static const std::optional<json>* flag(const WrittenFlags& w, std::size_t optional) {
        return w.values ? &w.values->flags[optional] : nullptr;
    }
    static void set(WrittenFlags& w, Flags flags) {
        w.values =
            std::make_shared<const WrittenFlags::Values>(WrittenFlags::Values{std::move(flags)});
    }
};

void WrittenFlags::forget(std::size_t optional) {
    if (values && values->flags[optional]) {
        Values rest = *values;
        rest.flags[optional].reset();
        values = std::make_shared<const Values>(std::move(rest));
    }
}

namespace {

// Deeper than any settings file the program writes (four levels) by far; a deeper file would
// take time and memory to read, and grow many times over when written back indented.
constexpr std::size_t MAX_DEPTH = 16;

// What the settings are made of: "columns" at the top; there, the flags and "custom"; below
// that, all of it. The rest of a file is read past and dropped at the next save.
bool is_setting(std::size_t depth, std::string_view key) {
    if (depth == 0) {
        return key == "columns";
    }
    if (depth == 1) {
        return key == "custom" ||
               std::any_of(OPTIONAL_COLUMNS.begin(), OPTIONAL_COLUMNS.end(),
                           [&](const OptionalColumn& c) { return c.key == key; });
    }
    return true;
}

// false, null, 0, "", [] and {} are off; every other value is on.
bool is_on(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return false;
        case json::value_t::boolean:
            return v.get<bool>();
        case json::value_t::number_integer:
            return v.get<std::int64_t>() != 0;
        case json::value_t::number_unsigned:
            return v.get<std::uint64_t>() != 0;
        case json::value_t::number_float:
            return v.get<double>() != 0.0;
        case json::value_t::string:
            return !v.get_ref<const std::string&>().empty();
        case json::value_t::array:
        case json::value_t::object:
            return !v.empty();
        default:
            return true;
    }
}

// The definitions kept from a loaded "custom" value: objects with a true "name" and a "format",
// both texts, reduced to those two members.
std::vector<CustomDef> clean_custom(const json& custom) {
    std::vector<CustomDef> kept;
    if (!custom.is_array()) {
        return kept;
    }
    for (const auto& e : custom) {
        if (!e.is_object() || !e.contains("name") || !e.contains("format")) {
            continue;
        }
        const json& name = e.at("name");
        const json& format = e.at("format");
        // A header or format that is not text cannot be shown or filled in.
        if (!name.is_string() || !format.is_string() || !is_on(name)) {
            continue;
        }
        kept.push_back({name.get<std::string>(), format.get<std::string>()});
    }
    return kept;
}

}  // namespace

std::vector<std::unique_ptr<Column>> make_columns(const ColumnOptions& columns) {
    std::vector<std::unique_ptr<Column>> made;
    made.push_back(std::make_unique<ColumnUserID>());
    made.push_back(std::make_unique<ColumnName>());
    for (std::size_t i = 0; i < OPTIONAL_COLUMNS.size(); ++i) {
        if (columns.is_shown(i)) {
            made.push_back(OPTIONAL_COLUMNS[i].make());
        }
    }
    for (std::size_t i = 0; i < columns.custom.size(); ++i) {
        const CustomDef& def = columns.custom[i];
        made.push_back(std::make_unique<CustomColumn>(static_cast<int>(i), def.name, def.format));
    }
    return made;
}

namespace {

// The file's bytes, with the platform's line ends (JSON strings hold no raw line feed).
std::string file_text(const Options& options) {
    return safe_file::platform_line_ends(options_text(options));
}

}  // namespace

Loaded load_options(const std::filesystem::path& path, safe_file::Stamp* stamp) {
    Loaded loaded;
    std::string text;
    if (stamp) {
        *stamp = {};
    }
    switch (safe_file::read(path, text, MAX_FILE_SIZE, stamp)) {
        case safe_file::Read::Done:
            break;
        case safe_file::Read::Missing:
        case safe_file::Read::NotAFile:
            return loaded;
        case safe_file::Read::TooLarge:
        case safe_file::Read::Failed:
            loaded.unreadable = true;
            return loaded;
    }
    // A byte-order mark is not accepted, although the JSON reader would skip it.
    std::optional<json> doc;
    if (text.rfind("\xEF\xBB\xBF", 0) == 0 ||
        !(doc = bounded_json::parse(text, MAX_DEPTH, nullptr, is_setting)) || !doc->is_object()) {
        loaded.unreadable = true;
        return loaded;
    }
    const auto it = doc->find("columns");
    if (it == doc->end()) {
        return loaded;
    }
    if (!it->is_object()) {
        loaded.unreadable = true;
        return loaded;
    }
    ColumnOptions& columns = loaded.options.columns;
    Flags written;
    for (std::size_t i = 0; i < OPTIONAL_COLUMNS.size(); ++i) {
        // A missing flag is off, whatever its default.
        const auto f = it->find(std::string(OPTIONAL_COLUMNS[i].key));
        columns.show(i, f != it->end() && is_on(*f));
        if (f != it->end()) {
            written[i] = std::move(*f);
        }
    }
    WrittenAccess::set(loaded.options.written, std::move(written));
    const auto custom = it->find("custom");
    columns.custom = clean_custom(custom != it->end() ? *custom : json::array());
    // What loads must read back once it is saved: settings that would be written larger than
    // the cap (indentation makes short values many times longer) count as unreadable.
    if (file_text(loaded.options).size() > MAX_FILE_SIZE) {
        return Loaded{{}, true};
    }
    return loaded;
}

std::string options_text(const Options& options) {
    json columns = json::object();
    for (std::size_t i = 0; i < OPTIONAL_COLUMNS.size(); ++i) {
        const bool on = options.columns.is_shown(i);
        // As written, while it still says what is on.
        const std::optional<json>* written = WrittenAccess::flag(options.written, i);
        columns[std::string(OPTIONAL_COLUMNS[i].key)] =
            written && *written && is_on(**written) == on ? **written : json(on);
    }
    json custom = json::array();
    for (const auto& d : options.columns.custom) {
        json def = json::object();
        def["name"] = d.name;
        def["format"] = d.format;
        custom.push_back(std::move(def));
    }
    columns["custom"] = std::move(custom);
    json doc = json::object();
    doc["columns"] = std::move(columns);
    // Texts hold valid UTF-8 (they come from the file's reader or from the UI); replace rather
    // than throw should one ever not.
    return doc.dump(2, ' ', true, json::error_handler_t::replace);
}

Outcome save_options(const Options& options, const std::filesystem::path& path) {
    return safe_file::replace(path, file_text(options));
}

}  // namespace option
