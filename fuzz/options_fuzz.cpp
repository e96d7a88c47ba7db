// Any bytes as the settings file: what loads must save, and what is saved must load back the same.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "check.h"
#include "option.h"

namespace {

namespace fs = std::filesystem;

// A folder of this process's own, in memory where the system has one: saves fsync.
struct Folder {
    Folder() {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = base / ("lystrel-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

const fs::path& folder() {
    static const Folder dir;
    return dir.path;
}

std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path given = folder() / "given.json";
    const fs::path saved = folder() / "saved.json";
    {
        std::ofstream out(given, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }

    const auto [loaded, unreadable] = option::load_options(given);
    if (unreadable) {
        CHECK(loaded == option::Options{option::DEFAULT_COLUMNS});
    }
    for (const auto& d : loaded.columns.custom) {
        CHECK(!d.name.empty());
    }

    CHECK(option::save_options(loaded, saved));
    const std::string text = read(saved);
    CHECK(text == option::options_text(loaded));
    // Nesting is bounded, so indentation cannot blow a small file up: the worst case, short
    // values at the deepest level, grows about 17.5 times; 256 bytes cover the defaults. The
    // size cap bounds it whatever the input.
    CHECK(text.size() <= 18 * std::min(size, option::MAX_FILE_SIZE) + 256);
    CHECK(text.size() <= option::MAX_FILE_SIZE);
    if (size > option::MAX_FILE_SIZE) {
        CHECK(unreadable);
    }
    for (const auto& entry : fs::directory_iterator(folder())) {
        const std::string name = entry.path().filename().string();
        CHECK(name == "given.json" || name == "saved.json");  // no temporary file left
    }

    const auto [again, again_unreadable] = option::load_options(saved);
    CHECK(!again_unreadable);
    CHECK(again == loaded);
    CHECK(option::options_text(again) == text);
    return 0;
}
