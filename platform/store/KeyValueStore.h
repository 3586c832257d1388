#pragma once
// Persistent integers by string key. A missing key reads 0.
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    // The stored value, or 0 when the key is missing.
    virtual int getInt(std::string_view key) const = 0;
    virtual bool hasKey(std::string_view key) const = 0;
    // Stores the value; a file-backed store has it on disk when this returns.
    virtual void setInt(std::string_view key, int value) = 0;
};

// Keeps the values in memory only: for headless simulations and tests.
class MemoryStore final : public KeyValueStore {
public:
    int getInt(std::string_view key) const override;
    bool hasKey(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;

private:
    std::map<std::string, int, std::less<>> values_;
};

// What the parser could read from the text of a store file.
struct StoreParseResult {
    std::map<std::string, int, std::less<>> values;  // every well-formed entry
    bool valid = false;   // header, entries and checksum all correct
    std::string error;    // why not valid: names the line and what was expected
};

// Parses the text of a store file. Never throws, whatever the input.
StoreParseResult parseStore(std::string_view text);
// The text of a store file holding these values, checksum included.
std::string formatStore(const std::map<std::string, int, std::less<>>& values);

// One file in a folder of its own, written atomically on every setInt:
// a temporary file in the same folder is flushed and fsynced, renamed over
// the old file, and the folder is fsynced. The previous good file is kept as
// a backup ("<file>.bak"); both carry a checksum. A damaged main file is moved
// aside and the backup is loaded instead; a damaged file never throws.
// Neither file is ever opened through a link or as anything but a regular
// file (a FIFO never blocks); temporary files get fresh names, created
// exclusively. A file that exists but cannot be read (permissions, I/O)
// stays in place, and this run then keeps its values in memory only.
class FileStore final : public KeyValueStore {
public:
    // diagnostics receives one line per damaged file that was moved aside.
    explicit FileStore(std::filesystem::path file, std::ostream* diagnostics = nullptr);

    int getInt(std::string_view key) const override;
    bool hasKey(std::string_view key) const override;
    void setInt(std::string_view key, int value) override;

    const std::filesystem::path& path() const { return file_; }
    // Runs after each write that completed (the file and its folder
    // synced); a failed write, reported instead, does not run it.
    void setAfterWrite(std::function<void()> hook) { afterWrite_ = std::move(hook); }

    // $PULLSHOT_DATA_DIR if set; else $XDG_DATA_HOME/pullshot; else
    // ~/.local/share/pullshot. The file in it is "store.txt".
    static std::filesystem::path defaultPath();

private:
    void load();
    void write();
    std::string renameOver(const std::filesystem::path& from, const std::filesystem::path& target);

    std::filesystem::path file_;
    std::ostream* diagnostics_;
    std::map<std::string, int, std::less<>> values_;
    std::function<void()> afterWrite_;
    bool saving_ = true;  // false once a file could not be read: a save would replace it
};

}  // namespace engine
