#include "platform/store/KeyValueStore.h"

#include <cerrno>
#include <csignal>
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

// ok: read; missing: absent; refused: there, but not a regular file (a
// link, a FIFO, a folder, a device), or not a store file at all; unreadable:
// a regular file the game may not or could not read (permissions, I/O).
enum class ReadStatus { ok, missing, refused, unreadable };

struct FileRead {
    ReadStatus status = ReadStatus::unreadable;
    std::string text;
    std::string error;  // why status is refused or unreadable
};

const char* kindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a regular file";
}

std::string notRegular(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "not a regular file";
    return std::string("not a regular file (") + kindOf(st.st_mode) + ")";
}

// Never follows a link and never blocks on a FIFO: the file is opened
// without following and without waiting, and must be a regular file.
FileRead readWholeFile(const std::filesystem::path& path) {
    FileRead out;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int err = errno;
        // ENOTDIR: a component of the path is a file, so this file is absent.
        if (err == ENOENT || err == ENOTDIR) {
            out.status = ReadStatus::missing;
        } else if (err == ELOOP || err == ENXIO || err == EISDIR || err == EWOULDBLOCK) {
            out.status = ReadStatus::refused;
            out.error = notRegular(path);
        } else {
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
                out.status = ReadStatus::refused;
                out.error = notRegular(path);
            } else {
                out.status = ReadStatus::unreadable;
                out.error = "cannot open: " + errnoText(err);
            }
        }
        return out;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        out.error = "cannot inspect: " + errnoText(errno);
        ::close(fd);
        return out;
    }
    if (!S_ISREG(st.st_mode)) {
        out.status = ReadStatus::refused;
        out.error = std::string("not a regular file (") + kindOf(st.st_mode) + ")";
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
            out.status = ReadStatus::refused;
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

std::filesystem::path withSuffix(const std::filesystem::path& file, std::string_view suffix) {
    std::filesystem::path p = file;
    p += std::string(suffix);
    return p;
}

// Leftover temporary files of saves that were cut off start with this.
constexpr std::string_view kTempInfix = ".tmp-";

// Creates a new file "<file><suffix>-XXXXXX" that did not exist before
// (exclusive create, never through a link), writes the bytes and fsyncs
// them. On success name holds its name; on failure the file is gone and the
// reason returned.
std::string writeFresh(const std::filesystem::path& file, std::string_view suffix, std::string_view bytes,
                       std::filesystem::path& name) {
    std::string pattern = withSuffix(file, std::string(suffix) + "-XXXXXX").string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return "cannot create a temporary file beside " + quoted(file) + ": " + errnoText(errno);
    name = pattern;
    std::string error;
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = "cannot write " + quoted(name) + ": " + errnoText(errno);
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    if (error.empty() && ::fsync(fd) != 0) error = "cannot sync " + quoted(name) + ": " + errnoText(errno);
    if (::close(fd) != 0 && error.empty()) error = "cannot close " + quoted(name) + ": " + errnoText(errno);
    if (!error.empty()) ::unlink(name.c_str());
    return error;
}

// A hard link to file under a fresh name "<file><suffix>-N"; link() never
// replaces what is there, so a planted name is skipped, not written through.
bool linkFresh(const std::filesystem::path& file, std::string_view suffix, std::filesystem::path& name) {
    for (unsigned n = 0; n < 100; ++n) {
        name = withSuffix(file, std::string(suffix) + "-" + std::to_string(::getpid()) + "-" + std::to_string(n));
        if (::link(file.c_str(), name.c_str()) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

std::string syncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return "cannot open folder " + quoted(folder) + ": " + errnoText(errno);
    std::string error;
    if (::fsync(fd) != 0) error = "cannot sync folder " + quoted(folder) + ": " + errnoText(errno);
    ::close(fd);
    return error;
}

// Renames a damaged file (or whatever stands at its name: a link is moved,
// not followed) to "<file>.corrupt-<n>" with the first free n, so earlier
// damaged copies are kept for inspection.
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

// Removes the temporary files of saves that were cut off (regular files
// and links only: a link is removed, not followed).
void removeLeftovers(const std::filesystem::path& file) {
    const auto parent = file.parent_path();
    const std::string prefix = file.filename().string();
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(parent.empty() ? "." : parent, ec)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const std::string_view rest = std::string_view(name).substr(prefix.size());
        if (rest.rfind(kTempInfix, 0) != 0 && rest.rfind(std::string(".bak") + std::string(kTempInfix), 0) != 0)
            continue;
        struct stat st {};
        if (::lstat(e.path().c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)))
            ::unlink(e.path().c_str());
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
#ifdef SIGXFSZ
    // Past a file-size limit a write is to fail and be reported, not to end
    // the process.
    struct sigaction current {};
    if (::sigaction(SIGXFSZ, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) std::signal(SIGXFSZ, SIG_IGN);
#endif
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
    removeLeftovers(file_);

    const auto main = readWholeFile(file_);
    StoreParseResult mainParsed;
    if (main.status == ReadStatus::ok) {
        mainParsed = parseStore(main.text);
        if (mainParsed.valid) {
            values_ = std::move(mainParsed.values);
            return;
        }
    }

    // The main file is missing, damaged or unreadable: the backup decides.
    const auto bak = readWholeFile(backup);
    StoreParseResult bakParsed;
    if (bak.status == ReadStatus::ok) bakParsed = parseStore(bak.text);
    const bool bakUsable = bak.status == ReadStatus::ok && bakParsed.valid;
    const bool bakDamaged = (bak.status == ReadStatus::ok && !bakParsed.valid) || bak.status == ReadStatus::refused;
    // A file that could not be read may be perfectly good: it stays where
    // it is, and no save may replace it.
    saving_ = main.status != ReadStatus::unreadable && bak.status != ReadStatus::unreadable;

    std::string line = "store: " + quoted(file_) + " ";
    if (main.status == ReadStatus::missing) {
        if (bak.status == ReadStatus::missing) return;  // first run
        line += "is missing; ";
    } else if (main.status == ReadStatus::unreadable) {
        line += "cannot be read (" + main.error + "), left in place; ";
    } else {
        const std::string problem = main.status == ReadStatus::ok ? mainParsed.error : main.error;
        line += "is damaged: " + problem + "; " + moveAside(file_) + "; ";
    }
    if (bakUsable) {
        values_ = std::move(bakParsed.values);
        line += "loaded the backup " + quoted(backup);
    } else {
        if (bak.status == ReadStatus::missing) line += "no backup";
        else if (bak.status == ReadStatus::unreadable)
            line += "the backup " + quoted(backup) + " cannot be read (" + bak.error + "), left in place";
        else line += "the backup is damaged too";
        values_ = mainParsed.values.empty() ? std::move(bakParsed.values) : std::move(mainParsed.values);
        line += ", kept " + std::to_string(values_.size()) + " readable entries";
    }
    if (!saving_) line += "; progress is not saved until the game restarts";
    // A missing main with a damaged backup says so in the backup's line.
    if (!(main.status == ReadStatus::missing && bakDamaged)) out << line << '\n';
    if (bakDamaged)
        out << "store: " << quoted(backup) << " is damaged: "
            << (bak.status == ReadStatus::ok ? bakParsed.error : bak.error) << "; " << moveAside(backup) << '\n';
}

// Renames over target; what stands there and is not a file (a folder) is
// moved aside first, so it cannot block every later save.
std::string FileStore::renameOver(const std::filesystem::path& from, const std::filesystem::path& target) {
    if (::rename(from.c_str(), target.c_str()) == 0) return {};
    int err = errno;
    struct stat st {};
    if ((err == EISDIR || err == ENOTEMPTY || err == EEXIST || err == ENOTDIR) && ::lstat(target.c_str(), &st) == 0 &&
        !S_ISREG(st.st_mode)) {
        std::ostream& out = diagnostics_ ? *diagnostics_ : std::cerr;
        out << "store: " << quoted(target) << " is " << kindOf(st.st_mode) << ", not a store file; "
            << moveAside(target) << '\n';
        if (::rename(from.c_str(), target.c_str()) == 0) return {};
        err = errno;
    }
    return "cannot rename " + quoted(from) + " to " + quoted(target) + ": " + errnoText(err);
}

void FileStore::write() {
    if (!saving_) return;  // said so when loading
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

    // Fresh names only: nothing planted at a temporary name is ever opened.
    std::filesystem::path temp;
    if (auto error = writeFresh(file_, ".tmp", formatStore(values_), temp); !error.empty()) {
        report(error);
        return;
    }

    // Keep the current main file as the backup, but only if it is good: a
    // damaged main must not replace a good backup. A hard link costs no data
    // write; where links are not supported the bytes are copied.
    const auto current = readWholeFile(file_);
    if (current.status == ReadStatus::ok && parseStore(current.text).valid) {
        const auto backup = withSuffix(file_, ".bak");
        std::filesystem::path backupTemp;
        std::string error;
        if (!linkFresh(file_, ".bak.tmp", backupTemp)) error = writeFresh(file_, ".bak.tmp", current.text, backupTemp);
        if (error.empty()) error = renameOver(backupTemp, backup);
        // Also gone after a rename between two links to the same file, which
        // leaves both names in place.
        if (!backupTemp.empty()) ::unlink(backupTemp.c_str());
        if (!error.empty()) {
            ::unlink(temp.c_str());
            report("cannot keep the backup: " + error);
            return;
        }
    }

    if (auto error = renameOver(temp, file_); !error.empty()) {
        ::unlink(temp.c_str());
        report(error);
        return;
    }
    if (auto error = syncFolder(folder); !error.empty()) {
        report(error);
        return;
    }
    if (afterWrite_) afterWrite_();
}

}  // namespace engine
