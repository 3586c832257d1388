#include "platform/store/KeyValueStore.h"

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

// File format, one entry per line, every line ending in '\n':
//
//   #pullshot-store 1
//   clearStage 7
//   unitCount -1
//   #crc32 89abcdef
//
// The first line names the format and its version. Entries are sorted by key;
// a value is a decimal 32-bit signed integer. The last line is the CRC-32
// (IEEE, as zlib computes it) of every byte before it, in 8 lowercase hex
// digits. Marker lines begin with '#', which no key may contain, so an entry
// can never be mistaken for the header or the checksum.

namespace engine {
namespace {

static_assert(sizeof(int) == 4, "stored values are 32-bit integers");

constexpr std::string_view kHeader = "#pullshot-store 1";
constexpr std::string_view kHeaderPrefix = "#pullshot-store ";
constexpr std::string_view kChecksumPrefix = "#crc32 ";
constexpr std::size_t kMaxKeyLength = 64;
// Longest possible entry: 64-character key, a space and "-2147483648".
constexpr std::size_t kMaxLineLength = 128;
// A store file is a few hundred bytes; anything this big is not ours.
constexpr std::size_t kMaxFileSize = 1 << 20;

// zlib's CRC-32 (IEEE), the one the format names.
std::uint32_t checksum(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        ::crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size())));
}

std::string hex8(std::uint32_t v) {
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(v));
    return buf;
}

bool isKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           c == '_' || c == '.' || c == '-';
}

bool isValidKey(std::string_view key) {
    if (key.empty() || key.size() > kMaxKeyLength) return false;
    for (char c : key)
        if (!isKeyChar(c)) return false;
    return true;
}

void requireValidKey(std::string_view key) {
    if (!isValidKey(key))
        throw std::invalid_argument(
            "store key must be 1 to 64 characters of A-Z a-z 0-9 _ . -");
}

std::string lineLabel(std::size_t number) { return "line " + std::to_string(number) + ": "; }

// Parses "key value". On failure returns the reason, else an empty string.
std::string parseEntry(std::string_view line, std::string& key, int& value) {
    const auto space = line.find(' ');
    if (space == std::string_view::npos) return "expected an entry \"key value\"";
    const auto k = line.substr(0, space);
    const auto v = line.substr(space + 1);
    if (!isValidKey(k)) return "invalid key (1 to 64 characters of A-Z a-z 0-9 _ . -)";
    const char* first = v.data();
    const char* last = v.data() + v.size();
    int parsed = 0;
    const auto [ptr, ec] = std::from_chars(first, last, parsed);
    if (ec == std::errc::result_out_of_range) return "value outside the 32-bit integer range";
    if (v.empty() || ec != std::errc() || ptr != last)
        return "value is not a decimal integer";
    key.assign(k);
    value = parsed;
    return {};
}

std::string errnoText(int err) { return std::generic_category().message(err); }

std::string quoted(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

enum class ReadStatus { ok, missing, failed };

struct FileRead {
    ReadStatus status = ReadStatus::failed;
    std::string text;
    std::string error;  // why status is failed
};

FileRead readWholeFile(const std::filesystem::path& path) {
    FileRead out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR: a component of the path is a file, so this file is absent.
        if (errno == ENOENT || errno == ENOTDIR) {
            out.status = ReadStatus::missing;
        } else {
            out.error = "cannot open: " + errnoText(errno);
        }
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        out.error = "not a regular file";
        ::close(fd);
        return out;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            out.error = "read failed: " + errnoText(errno);
            ::close(fd);
            return out;
        }
        if (n == 0) break;
        if (out.text.size() + static_cast<std::size_t>(n) > kMaxFileSize) {
            out.error = "larger than " + std::to_string(kMaxFileSize) + " bytes";
            ::close(fd);
            return out;
        }
        out.text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    out.status = ReadStatus::ok;
    return out;
}

// Creates or truncates the file, writes the bytes and fsyncs them.
// On failure the file is removed and the reason returned.
std::string writeSynced(const std::filesystem::path& path, std::string_view bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + quoted(path) + ": " + errnoText(errno);
    std::string error;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + quoted(path) + ": " + errnoText(errno);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error.empty() && ::fsync(fd) != 0)
        error = "cannot sync " + quoted(path) + ": " + errnoText(errno);
    if (::close(fd) != 0 && error.empty())
        error = "cannot close " + quoted(path) + ": " + errnoText(errno);
    if (!error.empty()) ::unlink(path.c_str());
    return error;
}

std::string syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "cannot open folder " + quoted(folder) + ": " + errnoText(errno);
    std::string error;
    if (::fsync(fd) != 0) error = "cannot sync folder " + quoted(folder) + ": " + errnoText(errno);
    ::close(fd);
    return error;
}

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path p = file;
    p += std::string(suffix);
    return p;
}

// Renames a damaged file to "<file>.corrupt-<n>" with the first free n,
// so earlier damaged copies are kept for inspection.
std::string moveAside(const std::filesystem::path& file) {
    for (unsigned n = 1;; ++n) {
        const auto target = withSuffix(file, ".corrupt-" + std::to_string(n));
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;
        if (errno != ENOENT) return "could not move it aside: " + errnoText(errno);
        if (::rename(file.c_str(), target.c_str()) != 0)
            return "could not move it aside: " + errnoText(errno);
        return "moved to " + quoted(target);
    }
}

}  // namespace

// ---------------------------------------------------------------- MemoryStore
// Keys are checked here too, so code tried against the memory store behaves
// the same on the file store.

int MemoryStore::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool MemoryStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void MemoryStore::setInt(std::string_view key, int value) {
    requireValidKey(key);
    values_.insert_or_assign(std::string(key), value);
}

// ------------------------------------------------------------ text format

std::string formatStore(const std::map<std::string, int, std::less<>>& values) {
    std::string text;
    text.append(kHeader).push_back('\n');
    for (const auto& [key, value] : values) {
        requireValidKey(key);
        text.append(key).push_back(' ');
        text.append(std::to_string(value)).push_back('\n');
    }
    const auto sum = checksum(text);
    text.append(kChecksumPrefix).append(hex8(sum)).push_back('\n');
    return text;
}

StoreParseResult parseStore(std::string_view text) {
    StoreParseResult result;
    // Only the first fault is reported; later lines are still read so that
    // a damaged file gives up as many entries as it can.
    std::string error;
    auto fail = [&error](std::string message) {
        if (error.empty()) error = std::move(message);
    };

    if (text.empty()) {
        result.error = "empty file";
        return result;
    }

    bool sawChecksum = false;
    std::size_t lineNumber = 0;
    std::size_t pos = 0;
    std::string key;
    while (pos < text.size()) {
        ++lineNumber;
        const auto at = [&](const std::string& what) { fail(lineLabel(lineNumber) + what); };
        const auto end = text.find('\n', pos);
        const std::size_t lineEnd = end == std::string_view::npos ? text.size() : end;
        const auto line = text.substr(pos, lineEnd - pos);
        const std::size_t lineStart = pos;
        pos = end == std::string_view::npos ? text.size() : end + 1;

        if (line.size() > kMaxLineLength) {
            at("longer than " + std::to_string(kMaxLineLength) + " characters");
            continue;
        }
        if (end == std::string_view::npos) {
            // A cut-off entry may have lost digits: never trust it.
            at("does not end in a newline (truncated file?)");
            break;
        }
        if (!line.empty() && line.back() == '\r') {
            at("ends in a carriage return (CRLF line endings?)");
            continue;
        }
        if (line.empty()) {
            at("empty line");
            continue;
        }
        if (lineNumber == 1) {
            if (line == kHeader) continue;
            if (line.substr(0, kHeaderPrefix.size()) == kHeaderPrefix) {
                const auto version = line.substr(kHeaderPrefix.size());
                int v = 0;
                const auto [p, ec] = std::from_chars(version.data(), version.data() + version.size(), v);
                if (ec == std::errc() && p == version.data() + version.size() && !version.empty()) {
                    at("unsupported version " + std::to_string(v) + " (this build reads 1)");
                    continue;
                }
            }
            at("expected the header \"" + std::string(kHeader) + "\"");
            // Fall through: the header may be lost while the entries are not.
        }
        if (line.substr(0, kChecksumPrefix.size()) == kChecksumPrefix) {
            if (sawChecksum) {
                at("second checksum line");
                continue;
            }
            sawChecksum = true;
            const auto digits = line.substr(kChecksumPrefix.size());
            bool wellFormed = digits.size() == 8;
            for (char c : digits)
                wellFormed = wellFormed && ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'));
            if (!wellFormed) {
                at("malformed checksum (expected 8 lowercase hex digits)");
                continue;
            }
            const auto actual = hex8(checksum(text.substr(0, lineStart)));
            if (digits != actual)
                at("checksum mismatch (file says " + std::string(digits) +
                     ", contents give " + actual + ")");
            continue;
        }
        if (sawChecksum) at("text after the checksum line");

        int value = 0;
        const auto why = parseEntry(line, key, value);
        if (!why.empty()) {
            // A mangled first line already has its error.
            if (lineNumber != 1) at(why);
            continue;
        }
        if (!result.values.emplace(key, value).second) at("duplicate key \"" + key + "\"");
    }
    if (!sawChecksum) fail("no checksum line (truncated file?)");

    result.valid = error.empty();
    result.error = std::move(error);
    return result;
}

// -------------------------------------------------------------- FileStore

FileStore::FileStore(std::filesystem::path file, std::ostream* diagnostics)
    : file_(std::move(file)), diagnostics_(diagnostics) {
    load();
}

int FileStore::getInt(std::string_view key) const {
    const auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

bool FileStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void FileStore::setInt(std::string_view key, int value) {
    requireValidKey(key);
    values_.insert_or_assign(std::string(key), value);
    write();
}

std::filesystem::path FileStore::defaultPath() {
    const auto nonEmpty = [](const char* name) -> const char* {
        const char* v = std::getenv(name);
        return v && *v ? v : nullptr;
    };
    std::filesystem::path folder;
    if (const char* dir = nonEmpty("PULLSHOT_DATA_DIR")) {
        folder = dir;
    } else if (const char* xdg = nonEmpty("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
        // The XDG rules say a relative value is to be ignored.
        folder = std::filesystem::path(xdg) / "pullshot";
    } else {
        const char* home = nonEmpty("HOME");
        if (!home) {
            const passwd* pw = ::getpwuid(::getuid());
            home = pw && pw->pw_dir && *pw->pw_dir ? pw->pw_dir : ".";
        }
        folder = std::filesystem::path(home) / ".local" / "share" / "pullshot";
    }
    return folder / "store.txt";
}

void FileStore::load() {
    std::ostream& out = diagnostics_ ? *diagnostics_ : std::cerr;
    const auto backup = withSuffix(file_, ".bak");

    std::string mainProblem;
    std::map<std::string, int, std::less<>> salvaged;
    const auto main = readWholeFile(file_);
    if (main.status == ReadStatus::ok) {
        auto parsed = parseStore(main.text);
        if (parsed.valid) {
            values_ = std::move(parsed.values);
            return;
        }
        mainProblem = parsed.error;
        salvaged = std::move(parsed.values);
    } else if (main.status == ReadStatus::failed) {
        mainProblem = main.error;
    }

    // The main file is missing or damaged: the backup decides.
    const auto bak = readWholeFile(backup);
    StoreParseResult bakParsed;
    std::string bakProblem;
    if (bak.status == ReadStatus::ok) {
        bakParsed = parseStore(bak.text);
        if (!bakParsed.valid) bakProblem = bakParsed.error;
    } else if (bak.status == ReadStatus::failed) {
        bakProblem = bak.error;
    }
    const bool bakUsable = bak.status == ReadStatus::ok && bakParsed.valid;

    if (main.status == ReadStatus::missing) {
        if (bak.status == ReadStatus::missing) return;  // first run
        if (bakUsable) {
            values_ = std::move(bakParsed.values);
            out << "store: " << quoted(file_) << " is missing; loaded the backup " << quoted(backup)
                << '\n';
            return;
        }
    } else {
        std::string line = "store: " + quoted(file_) + " is damaged: " + mainProblem + "; " +
                           moveAside(file_) + "; ";
        if (bakUsable) {
            line += "loaded the backup " + quoted(backup);
        } else {
            line += bak.status == ReadStatus::missing ? "no backup" : "the backup is damaged too";
            line += ", kept " + std::to_string(salvaged.size()) + " readable entries";
        }
        out << line << '\n';
        if (bakUsable) {
            values_ = std::move(bakParsed.values);
            return;
        }
        if (bak.status == ReadStatus::missing) {
            values_ = std::move(salvaged);
            return;
        }
    }

    // The backup exists and is damaged as well.
    out << "store: " << quoted(backup) << " is damaged: " << bakProblem << "; "
        << moveAside(backup) << '\n';
    values_ = salvaged.empty() ? std::move(bakParsed.values) : std::move(salvaged);
}

void FileStore::write() {
    std::ostream& out = diagnostics_ ? *diagnostics_ : std::cerr;
    const auto report = [&](const std::string& why) {
        out << "store: could not save " << quoted(file_) << ": " << why
            << "; the values are kept in memory\n";
    };

    const auto parent = file_.parent_path();
    const auto folder = parent.empty() ? std::filesystem::path(".") : parent;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        report("cannot create folder " + quoted(folder) + ": " + ec.message());
        return;
    }

    const auto temp = withSuffix(file_, ".tmp");
    if (auto error = writeSynced(temp, formatStore(values_)); !error.empty()) {
        report(error);
        return;
    }

    // Keep the current main file as the backup, but only if it is good: a
    // damaged main must not replace a good backup. A hard link costs no data
    // write; where links are not supported the bytes are copied.
    const auto current = readWholeFile(file_);
    if (current.status == ReadStatus::ok && parseStore(current.text).valid) {
        const auto backup = withSuffix(file_, ".bak");
        const auto backupTemp = withSuffix(file_, ".bak.tmp");
        ::unlink(backupTemp.c_str());
        std::string error;
        if (::link(file_.c_str(), backupTemp.c_str()) != 0) error = writeSynced(backupTemp, current.text);
        if (error.empty() && ::rename(backupTemp.c_str(), backup.c_str()) != 0)
            error = "cannot rename " + quoted(backupTemp) + ": " + errnoText(errno);
        // Also gone after a rename between two links to the same file, which
        // leaves both names in place.
        ::unlink(backupTemp.c_str());
        if (!error.empty()) {
            ::unlink(temp.c_str());
            report("cannot keep the backup: " + error);
            return;
        }
    }

    if (::rename(temp.c_str(), file_.c_str()) != 0) {
        const int err = errno;
        ::unlink(temp.c_str());
        report("cannot rename " + quoted(temp) + ": " + errnoText(err));
        return;
    }
    if (auto error = syncFolder(folder); !error.empty()) {
        report(error);
        return;
    }
    if (afterWrite_) afterWrite_();
}

}  // namespace engine
