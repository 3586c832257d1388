// Fuzzes the key-value store's file: any bytes through parseStore, and the
// same bytes as the store file that a FileStore loads (with no backup, a
// good backup, or the same bytes as backup, by the input's length), then a
// write and a reload. Checks what the store promises: a valid file loads as
// parsed, a damaged one is moved aside with a message and play goes on from
// the backup or what could be read, and the next write is a valid file.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include <signal.h>
#include <unistd.h>

#include "platform/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int, std::less<>>;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

constexpr const char* kFolderPrefix = "pullshot-store-fuzz-";

// Folders of fuzzing processes that are gone (a crash or a timeout ends a
// process before it can remove its own).
void removeStaleFolders(const fs::path& base) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(base, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(kFolderPrefix, 0) != 0) continue;
        const std::string digits = name.substr(std::string(kFolderPrefix).size());
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) continue;
        const long pid = std::stol(digits);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
    }
}

// A folder of this process's own: fuzzing runs many processes at once.
// Memory-backed where there is one, as every write syncs. Removed when the
// process exits.
struct Folder {
    fs::path path;
    Folder() {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        removeStaleFolders(base);
        path = base / (kFolderPrefix + std::to_string(::getpid()));
        fs::create_directories(path);
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

const fs::path& folder() {
    static const Folder dir;
    return dir.path;
}

void writeFile(const fs::path& p, std::string_view bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const engine::StoreParseResult parsed = engine::parseStore(text);
    check(parsed.valid == parsed.error.empty());
    // What the parser salvages must be writable and read back the same.
    const engine::StoreParseResult again = engine::parseStore(engine::formatStore(parsed.values));
    check(again.valid && again.values == parsed.values);

    const fs::path dir = folder();
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove(e.path(), ec);
    const fs::path file = dir / "store.txt";
    const fs::path backup = dir / "store.txt.bak";
    writeFile(file, text);
    const Values backupValues{{"clearStage", 12}, {"unitCount", 4}};
    const int mode = static_cast<int>(size % 3);  // 0: no backup, 1: a good one, 2: the same bytes
    if (mode == 1) writeFile(backup, engine::formatStore(backupValues));
    if (mode == 2) writeFile(backup, text);

    std::ostringstream diagnostics;
    Values expected = parsed.valid || mode != 1 ? parsed.values : backupValues;
    {
        engine::FileStore store(file, &diagnostics);
        Values keys = parsed.values;
        keys.insert(backupValues.begin(), backupValues.end());
        for (const auto& [k, unused] : keys) {
            const auto it = expected.find(k);
            check(store.hasKey(k) == (it != expected.end()));
            check(store.getInt(k) == (it != expected.end() ? it->second : 0));
        }
        check(diagnostics.str().empty() == parsed.valid);
        if (!parsed.valid) check(!fs::exists(file));  // moved aside
        store.setInt("clearStage", 61);
        expected["clearStage"] = 61;
    }
    std::ostringstream quiet;
    engine::FileStore reloaded(file, &quiet);
    check(quiet.str().empty());
    for (const auto& [k, v] : expected) check(reloaded.getInt(k) == v);
    std::ifstream in(file, std::ios::binary);
    std::stringstream onDisk;
    onDisk << in.rdbuf();
    check(engine::parseStore(onDisk.str()).valid);
    return 0;
}
