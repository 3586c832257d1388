/*
 * Checks the saved key-value store from the text format up to real files in a temporary folder.
 * The format tests call formatStore and parseStore directly; the file tests then use parseStore to
 * see what a FileStore left on disk. Most file tests follow one path: write a main file and a
 * backup, damage or block something, open or use a store, then compare its values, its diagnostics
 * and the folder's contents. The fixture's diagnostics stream is shared by the stores of one test,
 * so message counts cover all of them. The last part checks how environment variables choose the
 * default path.
 */
#include "platform/store/KeyValueStore.h"
#include "support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::FileStore;
using engine::formatStore;
using engine::MemoryStore;
using engine::parseStore;
using Values = std::map<std::string, int, std::less<>>;

// Checksum computed independently with zlib.crc32 over the first three lines.
const std::string kGolden =
    "#pullshot-store 1\n"
    "clearStage 7\n"
    "unitCount -1\n"
    "#crc32 5d9ea9cb\n";
// The map sorts by key, which gives the entry order in the golden text: clearStage before
// unitCount.
const Values kGoldenValues{{"clearStage", 7}, {"unitCount", -1}};

// Binary mode returns the bytes as they are, carriage returns and NULs included. A file that
// cannot be opened reads as an empty string, so tests for which that matters check existence
// separately.
std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// this returns. It overwrites in place, which is how the tests put damaged text under the store's
// names.
void writeText(const fs::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// Used on diagnostics as a count of messages, since a message is expected to be one line ending in
// a newline.
std::size_t lineCount(const std::string& s) {
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

// Sorted because directory_iterator gives no fixed order and the callers compare whole lists.
// Folders are listed along with files.
std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// ------------------------------------------------------------ text format

TEST(StoreFormat, GoldenTextAndRoundTrip) {
    EXPECT_EQ(formatStore(kGoldenValues), kGolden);

    // Covers the edges of what may be stored: no entries at all, both ends of the int range, a key
    // of 64 characters and a key using every kind of permitted character.
    for (const Values& values :
         {Values{}, kGoldenValues,
          Values{{"min", INT_MIN}, {"max", INT_MAX}, {"zero", 0}, {std::string(64, 'k'), 1},
                 {"a.b-c_D9", -42}}}) {
        const auto parsed = parseStore(formatStore(values));
        EXPECT_TRUE(parsed.valid) << parsed.error;
        EXPECT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.values, values);
    }
}

// A cut-off file must never be taken as valid, and an entry cut inside its
// digits ("clearStage 12" -> "clearStage 1") must not be salvaged.
TEST(StoreFormat, EveryTruncationIsInvalidAndSalvagesOnlyTrueValues) {
    const Values values{{"clearStage", 12}, {"unitCount", -345}};
    const auto text = formatStore(values);
    // Stops one short of the full text, so the longest prefix lacks nothing but the last newline
    // and must still be invalid.
    for (std::size_t n = 0; n < text.size(); ++n) {
        const auto parsed = parseStore(text.substr(0, n));
        EXPECT_FALSE(parsed.valid) << "prefix of " << n << " bytes";
        EXPECT_FALSE(parsed.error.empty());
        // Checks one direction only: what was salvaged must be true, while lost entries are
        // accepted. The value 12 has two digits so that a cut can leave a believable but wrong 1.
        for (const auto& [key, value] : parsed.values) {
            ASSERT_TRUE(values.count(key)) << key;
            EXPECT_EQ(values.at(key), value) << "prefix of " << n << " bytes";
        }
    }
}

struct MalformedCase {
    const char* name;
    std::string text;
    std::string error;  // expected part of the error
    // Compared exactly, so a case fails both when a good entry is lost and when a bad one is kept.
    Values salvaged;
};

// Changes the first occurrence only. The text to replace must be present: otherwise find gives
// npos and std::string::replace throws std::out_of_range, so a stale case fails loudly.
std::string replaced(std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
}

// Puts a carriage return before each newline, the last one included.
std::string crlf(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

const std::string kHead = "#pullshot-store 1\n";
// Well formed, so it parses as a checksum line. No case that uses it expects a checksum mismatch;
// each expects the complaint about another line or about this line being a second checksum.
const std::string kBadSum = "#crc32 00000000\n";

class StoreParseMalformed : public ::testing::TestWithParam<MalformedCase> {};

// An invalid result still carries values, which FileStore can fall back on when there is no good
// backup.
TEST_P(StoreParseMalformed, IsInvalidWithAUsefulError) {
    const auto& c = GetParam();
    const auto parsed = parseStore(c.text);
    EXPECT_FALSE(parsed.valid);
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << "error was: " << parsed.error;
    EXPECT_EQ(parsed.values, c.salvaged);
}

// The salvage rules show in the last column. An entry counts only if its line is complete:
// "unitCount -1" without a newline is dropped, as more digits may have followed. Of duplicate keys
// the first wins, so a stays 1 and not 3. HugeNumber is 102 characters long and fails on range,
// while OverlongLine has 202 and fails on the 128 limit first. BinaryGarbage passes its length
// because the string would otherwise end at its first NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreParseMalformed,
    ::testing::Values(
        MalformedCase{"Empty", "", "empty file", {}},
        MalformedCase{"HeaderOnly", kHead, "no checksum line", {}},
        MalformedCase{"CutInChecksum", kGolden.substr(0, kGolden.size() - 4),
                      "line 4: does not end in a newline", kGoldenValues},
        MalformedCase{"CutAfterLastDigit", kHead + "clearStage 7\nunitCount -1",
                      "line 3: does not end in a newline", {{"clearStage", 7}}},
        MalformedCase{"ValueChanged", replaced(kGolden, "clearStage 7", "clearStage 8"),
                      "line 4: checksum mismatch (file says 5d9ea9cb",
                      {{"clearStage", 8}, {"unitCount", -1}}},
        MalformedCase{"ChecksumUppercase", replaced(kGolden, "5d9ea9cb", "5D9EA9CB"),
                      "line 4: malformed checksum", kGoldenValues},
        MalformedCase{"ChecksumShort", kHead + "#crc32 5d9e\n", "line 2: malformed checksum", {}},
        MalformedCase{"WrongHeader", "hello\nclearStage 7\n" + kBadSum,
                      "line 1: expected the header \"#pullshot-store 1\"", {{"clearStage", 7}}},
        MalformedCase{"FutureVersion", "#pullshot-store 2\nclearStage 7\n" + kBadSum,
                      "line 1: unsupported version 2", {{"clearStage", 7}}},
        MalformedCase{"AboveInt32", kHead + "clearStage 2147483648\n" + kBadSum,
                      "line 2: value outside the 32-bit integer range", {}},
        MalformedCase{"BelowInt32", kHead + "unitCount -2147483649\n" + kBadSum,
                      "line 2: value outside the 32-bit integer range", {}},
        MalformedCase{"HugeNumber", kHead + "a " + std::string(100, '9') + "\n" + kBadSum,
                      "line 2: value outside the 32-bit integer range", {}},
        MalformedCase{"NotANumber", kHead + "a 12a\n" + kBadSum, "line 2: value is not a decimal", {}},
        MalformedCase{"PlusSign", kHead + "a +5\n" + kBadSum, "line 2: value is not a decimal", {}},
        MalformedCase{"TwoValues", kHead + "a 1 2\n" + kBadSum, "line 2: value is not a decimal", {}},
        MalformedCase{"EmptyValue", kHead + "a \n" + kBadSum, "line 2: value is not a decimal", {}},
        MalformedCase{"NoValue", kHead + "clearStage\n" + kBadSum, "line 2: expected an entry", {}},
        MalformedCase{"BadKeyCharacter", kHead + "bad/key 1\n" + kBadSum, "line 2: invalid key", {}},
        MalformedCase{"KeyTooLong", kHead + std::string(65, 'k') + " 1\n" + kBadSum,
                      "line 2: invalid key", {}},
        MalformedCase{"OverlongLine", kHead + "a " + std::string(200, '1') + "\n" + kBadSum,
                      "line 2: longer than 128 characters", {}},
        MalformedCase{"BlankLine", kHead + "\na 1\n" + kBadSum, "line 2: empty line", {{"a", 1}}},
        MalformedCase{"CrlfLineEnds", crlf(kGolden), "line 1: ends in a carriage return", {}},
        MalformedCase{"DuplicateKey", kHead + "a 1\nb 2\na 3\n" + kBadSum,
                      "line 4: duplicate key \"a\"", {{"a", 1}, {"b", 2}}},
        MalformedCase{"TextAfterChecksum", kGolden + "music 1\n",
                      "line 5: text after the checksum line",
                      {{"clearStage", 7}, {"unitCount", -1}, {"music", 1}}},
        MalformedCase{"SecondChecksum", kGolden + kBadSum, "line 5: second checksum line",
                      kGoldenValues},
        MalformedCase{"BinaryGarbage", std::string("\x00\xff\x01\x7f garbage\n\x00 1\n", 17),
                      "line 1: expected the header", {}}),
    [](const ::testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------------------ memory store

TEST(MemoryStore, MissingKeyReadsZeroAndSetOverwrites) {
    MemoryStore store;
    EXPECT_EQ(store.getInt("clearStage"), 0);
    EXPECT_FALSE(store.hasKey("clearStage"));
    store.setInt("clearStage", 5);
    store.setInt("clearStage", 9);
    // getInt gives 0 for a stored zero and for a missing key alike; hasKey is what tells them
    // apart.
    store.setInt("unitCount", 0);
    EXPECT_EQ(store.getInt("clearStage"), 9);
    EXPECT_TRUE(store.hasKey("unitCount"));
    EXPECT_EQ(store.getInt("unitCount"), 0);
}

// ------------------------------------------------------------- file store

class FileStoreTest : public ::testing::Test {
protected:
    // Builds a folder of its own for each test, so tests running at the same time in several
    // processes do not meet.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("pullshot-store-") + std::to_string(::getpid()) + "-" +
                           info->test_suite_name() + "-" + info->name();
        // Names of parameterized tests contain slashes, which would otherwise turn into nested
        // folders.
        std::replace(name.begin(), name.end(), '/', '_');
        root_ = fs::temp_directory_path() / name;
        // A process id can come round again, so a folder left by an aborted run is cleared first.
        fs::remove_all(root_);
        fs::create_directories(root_);
        folder_ = root_ / "data";  // missing until the store creates it
        file_ = folder_ / "store.txt";
        backup_ = folder_ / "store.txt.bak";
    }
    void TearDown() override {
        std::error_code ec;
        // A test that stopped early may have left the folder without write permission, and then
        // its files could not be removed. The error code keeps this from throwing when the folder
        // was never created.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root_, ec);
    }

    // Leaves {clearStage 4} in the main file and {clearStage 3} in the backup.
    void writeTwoGenerations() {
        // This store ends with the function, so the tests that follow open the files afresh or
        // damage them with no store alive.
        FileStore store(file_, &diag_);
        store.setInt("clearStage", 3);
        store.setInt("clearStage", 4);
        // The second setInt keeps the first one's file as the backup. The checks here also make
        // sure that diag_ is still empty, as callers count its lines afterwards.
        ASSERT_EQ(parseStore(readText(backup_)).values, (Values{{"clearStage", 3}}));
        ASSERT_EQ(diag_.str(), "");
    }

    fs::path root_, folder_, file_, backup_;
    // Collects across every store a test opens with it; it is not cleared between them.
    std::ostringstream diag_;
};

TEST_F(FileStoreTest, ValuesSurviveARestartAndFirstRunIsSilent) {
    {
        // The inner block ends the first store before the second opens, so the values below can
        // only have come from disk.
        FileStore store(file_, &diag_);
        EXPECT_EQ(store.getInt("clearStage"), 0);
        EXPECT_FALSE(store.hasKey("clearStage"));
        store.setInt("clearStage", 12);
        store.setInt("unitCount", -1);
        // Zero is stored like any other value: after the restart the key must still exist, unlike
        // music, which was never set.
        store.setInt("unitCount", 0);
    }
    FileStore again(file_, &diag_);
    EXPECT_EQ(again.getInt("clearStage"), 12);
    EXPECT_TRUE(again.hasKey("unitCount"));
    EXPECT_EQ(again.getInt("unitCount"), 0);
    EXPECT_FALSE(again.hasKey("music"));
    EXPECT_EQ(again.getInt("music"), 0);
    EXPECT_EQ(diag_.str(), "");
    EXPECT_EQ(again.path(), file_);

    const auto onDisk = parseStore(readText(file_));
    EXPECT_TRUE(onDisk.valid) << onDisk.error;
    EXPECT_EQ(onDisk.values, (Values{{"clearStage", 12}, {"unitCount", 0}}));
    // No temporary files are left behind.
    EXPECT_EQ(folderEntries(folder_), (std::vector<std::string>{"store.txt", "store.txt.bak"}));
}

// As an earlier build wrote it (its checksum worked out apart, with
// Python's zlib.crc32): it loads as it is, and is written on in the same form.
TEST_F(FileStoreTest, AFileOfAnEarlierBuildLoadsAndIsWrittenOnTheSame) {
    const std::string old =
        "#pullshot-store 1\n"
        "clearStage 12\n"
        "musicOn 0\n"
        "soundOn 1\n"
        "unitCount 2\n"
        "#crc32 27576dd7\n";
    fs::create_directories(folder_);
    writeText(file_, old);
    {
        FileStore store(file_, &diag_);
        EXPECT_EQ(store.getInt("clearStage"), 12);
        EXPECT_EQ(store.getInt("musicOn"), 0);
        EXPECT_EQ(store.getInt("soundOn"), 1);
        EXPECT_EQ(store.getInt("unitCount"), 2);
        // Two calls repeat values already held, then unitCount goes to 3 and back to 2. The
        // contents end where they began, so the file must match the old text byte for byte, order
        // and checksum included.
        store.setInt("unitCount", 2);
        store.setInt("clearStage", 12);
        store.setInt("unitCount", 3);
        store.setInt("unitCount", 2);
    }
    EXPECT_EQ(diag_.str(), "");
    EXPECT_EQ(readText(file_), old);
}

TEST_F(FileStoreTest, BackupHoldsThePreviousValuesAfterEachWrite) {
    FileStore store(file_, &diag_);
    store.setInt("clearStage", 1);
    EXPECT_FALSE(fs::exists(backup_));  // nothing to keep on the first write
    store.setInt("clearStage", 2);
    EXPECT_EQ(parseStore(readText(backup_)).values, (Values{{"clearStage", 1}}));
    // The backup follows one write behind the whole file, not key by key: after this call it holds
    // clearStage 2 and has no unitCount yet.
    store.setInt("unitCount", 5);
    const auto bak = parseStore(readText(backup_));
    EXPECT_TRUE(bak.valid) << bak.error;
    EXPECT_EQ(bak.values, (Values{{"clearStage", 2}}));
    EXPECT_EQ(parseStore(readText(file_)).values, (Values{{"clearStage", 2}, {"unitCount", 5}}));
}

TEST_F(FileStoreTest, MainDamagedWhileRunningNeverReplacesAGoodBackup) {
    writeTwoGenerations();
    FileStore store(file_, &diag_);
    // The main file is spoiled behind the store's back, after it loaded clearStage 4. The next
    // write must take its values from memory and must look at the main file before letting it
    // become the backup, or the good clearStage 3 would be lost.
    writeText(file_, "garbage");
    store.setInt("unitCount", 1);
    EXPECT_EQ(parseStore(readText(backup_)).values, (Values{{"clearStage", 3}}));
    EXPECT_EQ(parseStore(readText(file_)).values, (Values{{"clearStage", 4}, {"unitCount", 1}}));
}

struct DamageCase {
    const char* name;
    // Gets the path of the main file, which holds clearStage 4 when this is called.
    std::function<void(const fs::path&)> damage;
    std::string reason;  // expected in the message
};

class FileStoreDamagedMain : public FileStoreTest,
                             public ::testing::WithParamInterface<DamageCase> {};

TEST_P(FileStoreDamagedMain, IsMovedAsideReportedAndTheBackupUsed) {
    writeTwoGenerations();
    GetParam().damage(file_);
    // Kept to prove that the file moved aside is the damaged one unchanged. The Folder case leaves
    // a folder at this path, with no text to compare, hence the optional.
    const auto damaged = fs::is_regular_file(file_) ? std::optional(readText(file_)) : std::nullopt;

    FileStore store(file_, &diag_);
    // 3 is the backup's value; 4 would mean that the damaged main file had been used.
    EXPECT_EQ(store.getInt("clearStage"), 3);
    const auto message = diag_.str();
    EXPECT_EQ(lineCount(message), 1u) << message;
    EXPECT_NE(message.find("\"" + file_.string() + "\" is damaged"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
    EXPECT_NE(message.find("loaded the backup"), std::string::npos) << message;

    const auto aside = folder_ / "store.txt.corrupt-1";
    // Loading moves the bad file away but does not write a new one; the main file comes back only
    // with the next setInt.
    EXPECT_FALSE(fs::exists(file_));
    ASSERT_TRUE(fs::exists(aside));
    if (damaged) {
        EXPECT_EQ(readText(aside), *damaged);
    }

    // Play goes on: the next write makes a good main file and leaves the
    // backup alone, as there was no good main file to keep.
    store.setInt("unitCount", 2);
    FileStore again(file_, &diag_);
    EXPECT_EQ(again.getInt("clearStage"), 3);
    EXPECT_EQ(again.getInt("unitCount"), 2);
    EXPECT_EQ(parseStore(readText(backup_)).values, (Values{{"clearStage", 3}}));
    // Still the one message from the first load: neither the write nor the second load may add
    // another.
    EXPECT_EQ(lineCount(diag_.str()), 1u) << diag_.str();
}

INSTANTIATE_TEST_SUITE_P(
    Table, FileStoreDamagedMain,
    ::testing::Values(
        DamageCase{"Corrupt",
                   [](const fs::path& p) { writeText(p, replaced(readText(p), "clearStage 4", "clearStage 9")); },
                   "checksum mismatch"},
        DamageCase{"Truncated",
                   [](const fs::path& p) {
                       // The file has 47 bytes, so half is 23: the 18 of the header line and
                       // "clear". The cut falls inside an entry's key.
                       const auto t = readText(p);
                       writeText(p, t.substr(0, t.size() / 2));
                   },
                   "does not end in a newline"},
        DamageCase{"Empty", [](const fs::path& p) { writeText(p, ""); }, "empty file"},
        DamageCase{"Garbage",
                   [](const fs::path& p) { writeText(p, std::string("\x89PNG\r\n\x1a\n\0\0", 10)); },
                   "line 1"},
        DamageCase{"Folder",
                   [](const fs::path& p) {
                       // The file has to go first, as a folder cannot be created under a name that
                       // is taken.
                       fs::remove(p);
                       fs::create_directory(p);
                   },
                   "not a regular file (a folder)"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, BothDamagedKeepsTheReadableEntriesOfTheMain) {
    writeTwoGenerations();
    // Adds a complete entry without updating the checksum, so the main file is damaged but both of
    // its entries can be read. That gives the 2 in the message below.
    writeText(file_, replaced(readText(file_), "clearStage 4", "clearStage 4\nunitCount 2"));
    writeText(backup_, "garbage");

    FileStore store(file_, &diag_);
    EXPECT_EQ(store.getInt("clearStage"), 4);
    EXPECT_EQ(store.getInt("unitCount"), 2);
    const auto message = diag_.str();
    // One line for each damaged file.
    EXPECT_EQ(lineCount(message), 2u) << message;
    EXPECT_NE(message.find("the backup is damaged too, kept 2 readable entries"), std::string::npos)
        << message;
    EXPECT_NE(message.find("\"" + backup_.string() + "\" is damaged"), std::string::npos) << message;
    EXPECT_TRUE(fs::exists(folder_ / "store.txt.corrupt-1"));
    EXPECT_TRUE(fs::exists(folder_ / "store.txt.bak.corrupt-1"));
}

TEST_F(FileStoreTest, NothingReadableGivesDefaultsAndKeepsEarlierDamagedCopies) {
    fs::create_directories(folder_);
    // Takes the first number for damaged copies, so the new one must become corrupt-2 instead of
    // replacing it.
    writeText(folder_ / "store.txt.corrupt-1", "from an earlier run");
    writeText(file_, std::string(3 << 20, '\xff'));  // larger than any store file

    FileStore store(file_, &diag_);
    EXPECT_EQ(store.getInt("clearStage"), 0);
    EXPECT_FALSE(store.hasKey("clearStage"));
    EXPECT_EQ(lineCount(diag_.str()), 1u) << diag_.str();
    EXPECT_NE(diag_.str().find("no backup, kept 0 readable entries"), std::string::npos) << diag_.str();
    EXPECT_EQ(readText(folder_ / "store.txt.corrupt-1"), "from an earlier run");
    // 3 << 20 is 3145728 bytes. The full size shows that the oversized file was moved whole, even
    // though nothing in it was usable.
    EXPECT_EQ(fs::file_size(folder_ / "store.txt.corrupt-2"), 3u << 20);
}

// A missing main file is silent only on a first run. With a backup present it means that something
// was lost, so it is reported.
TEST_F(FileStoreTest, MissingMainLoadsTheBackup) {
    writeTwoGenerations();
    fs::remove(file_);
    FileStore store(file_, &diag_);
    EXPECT_EQ(store.getInt("clearStage"), 3);
    EXPECT_EQ(lineCount(diag_.str()), 1u) << diag_.str();
    EXPECT_NE(diag_.str().find("is missing; loaded the backup"), std::string::npos) << diag_.str();
}

// Each case makes the next write fail, and undoes that.
struct FailureCase {
    const char* name;
    std::function<void(const fs::path& folder)> breakWrites;
    // Runs straight after the failed write and must restore all that breakWrites changed, since
    // the same store then has to save successfully.
    std::function<void(const fs::path& folder)> repair;
    bool needsNonRoot;  // root ignores folder permissions
};

class FileStoreWriteFailure : public FileStoreTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FileStoreWriteFailure, ReportsOnceKeepsMemoryAndTheOldFile) {
    // Checked before anything is written, as the read-only folder would not stop root and the
    // write expected to fail would succeed.
    if (GetParam().needsNonRoot && ::geteuid() == 0) GTEST_SKIP() << "running as root";
    FileStore store(file_, &diag_);
    // The hook follows completed writes only, and sees what they wrote.
    std::vector<int> written;
    // Reads the file from inside the hook, so the new contents must already be under the final
    // name when the hook runs.
    store.setAfterWrite([&] { written.push_back(parseStore(readText(file_)).values["clearStage"]); });
    store.setInt("clearStage", 1);
    store.setInt("clearStage", 2);
    // Two writes have been made by now, so both files exist: the main one with 2 and the backup
    // with 1.
    const auto oldMain = readText(file_);
    const auto oldBackup = readText(backup_);

    GetParam().breakWrites(folder_);
    EXPECT_NO_THROW(store.setInt("clearStage", 3));
    // Undone before any check is made. The file size limit holds for the whole process, so it
    // would also cut off test output that goes to a file.
    GetParam().repair(folder_);
    EXPECT_EQ(written, (std::vector<int>{1, 2}));

    // The value stays in memory although it did not reach the disk, so the game goes on with 3.
    EXPECT_EQ(store.getInt("clearStage"), 3);
    EXPECT_EQ(lineCount(diag_.str()), 1u) << diag_.str();
    EXPECT_NE(diag_.str().find("could not save \"" + file_.string() + "\""), std::string::npos)
        << diag_.str();
    EXPECT_EQ(readText(file_), oldMain);
    // The backup must be untouched too: a write that fails halfway may not leave the two files at
    // the same generation or lose one.
    EXPECT_EQ(readText(backup_), oldBackup);
    EXPECT_EQ(folderEntries(folder_), (std::vector<std::string>{"store.txt", "store.txt.bak"}));

    store.setInt("unitCount", 4);  // the next write saves everything
    // The hook sees clearStage 3 although this call set only unitCount: the whole map is written,
    // which brings in the value that failed earlier.
    EXPECT_EQ(written, (std::vector<int>{1, 2, 3}));
    FileStore again(file_, &diag_);
    EXPECT_EQ(again.getInt("clearStage"), 3);
    EXPECT_EQ(again.getInt("unitCount"), 4);
}

// Filled by the DiskFull case when it breaks writes and read when it repairs them. The two lambdas
// share no captures, so it lives outside them.
rlimit savedFileSizeLimit{};

INSTANTIATE_TEST_SUITE_P(
    Table, FileStoreWriteFailure,
    ::testing::Values(
        // A file size limit makes write() fail like a full disk, even for
        // root; the store itself keeps SIGXFSZ from ending the process.
        FailureCase{"DiskFull",
                    [](const fs::path&) {
                        ::getrlimit(RLIMIT_FSIZE, &savedFileSizeLimit);
                        rlimit small = savedFileSizeLimit;
                        // Lowers the soft limit only. The hard limit stays, so the process may
                        // raise the soft one again without privileges. Eight bytes are less than
                        // the header line alone, so no store text fits.
                        small.rlim_cur = 8;
                        ::setrlimit(RLIMIT_FSIZE, &small);
                    },
                    [](const fs::path&) { ::setrlimit(RLIMIT_FSIZE, &savedFileSizeLimit); },
                    false},
        FailureCase{"ReadOnlyFolder",
                    [](const fs::path& f) {
                        // Takes the write permission from everyone. Creating, renaming and
                        // removing entries depend on the folder's permission, not on that of the
                        // files in it.
                        fs::permissions(f, fs::perms::owner_write | fs::perms::group_write |
                                               fs::perms::others_write,
                                        fs::perm_options::remove);
                    },
                    [](const fs::path& f) {
                        fs::permissions(f, fs::perms::owner_write, fs::perm_options::add);
                    },
                    true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// ------------------------------------------------- hostile save folders

// Something planted in the save folder before the game starts. Whatever it
// is, the game starts, never reads or writes through a link, saves as usual
// afterwards and leaves the planted link's target alone.
struct PlantedCase {
    const char* name;
    // Plants in the folder; victim is a file outside it holding a good store.
    std::function<void(const fs::path& folder, const fs::path& victim)> plant;
    std::string message;  // expected at load ("" for none)
};

class FileStoreHostileFolder : public FileStoreTest, public ::testing::WithParamInterface<PlantedCase> {};

TEST_P(FileStoreHostileFolder, NeverFollowsNeverBlocksAndSavesAfterwards) {
    fs::create_directories(folder_);
    // Lies beside the save folder, not in it, so only a link can lead the store there.
    const auto victim = root_ / "victim.txt";
    // A valid store with a value of its own: reading through the link would give 9 instead of 0,
    // and writing through it would change this text.
    const std::string victimText = formatStore({{"clearStage", 9}});
    writeText(victim, victimText);
    GetParam().plant(folder_, victim);

    // A FIFO without a writer blocks an ordinary open for reading, so in those cases merely
    // returning from this constructor is part of the test.
    FileStore store(file_, &diag_);
    EXPECT_EQ(store.getInt("clearStage"), 0) << "read through a link";
    if (GetParam().message.empty()) EXPECT_EQ(diag_.str(), "");
    else EXPECT_NE(diag_.str().find(GetParam().message), std::string::npos) << diag_.str();
    store.setInt("clearStage", 5);
    store.setInt("clearStage", 6);
    // Three writes make the store replace whatever was planted at both names and then replace a
    // backup of its own: the main file ends with 7 and the backup with 6.
    store.setInt("clearStage", 7);
    EXPECT_EQ(diag_.str().find("could not save"), std::string::npos) << diag_.str();

    EXPECT_EQ(readText(victim), victimText);
    // symlink_status looks at the entry itself. Asking is_regular_file about the path would follow
    // a link and accept one that points to a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(backup_)));
    EXPECT_EQ(parseStore(readText(backup_)).values, (Values{{"clearStage", 6}}));
    std::ostringstream again;
    EXPECT_EQ(FileStore(file_, &again).getInt("clearStage"), 7);
    EXPECT_EQ(again.str(), "");
    // Looks for the dash after .tmp, so the planted leftovers of that form must be gone by now,
    // while entries planted under plain .tmp names may stay.
    for (const auto& name : folderEntries(folder_))
        EXPECT_EQ(name.find(".tmp-"), std::string::npos) << "temporary file left: " << name;
}

// A helper returning void, because ASSERT macros need that. A failure ends only this function, not
// the test that called it.
void fifo(const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0) << p; }

// DanglingLinkAtMain points at nothing, so a check that follows links would take the main file for
// missing. The expected message shows that the link itself is noticed.
INSTANTIATE_TEST_SUITE_P(
    Table, FileStoreHostileFolder,
    ::testing::Values(
        PlantedCase{"LinkAtTemporaryName",
                    [](const fs::path& f, const fs::path& v) {
                        fs::create_symlink(v, f / "store.txt.tmp");
                        fs::create_symlink(v, f / "store.txt.bak.tmp");
                    },
                    ""},
        PlantedCase{"LinkAtMain", [](const fs::path& f, const fs::path& v) { fs::create_symlink(v, f / "store.txt"); },
                    "not a regular file (a symbolic link)"},
        PlantedCase{"LinkAtBackup",
                    [](const fs::path& f, const fs::path& v) { fs::create_symlink(v, f / "store.txt.bak"); },
                    "not a regular file (a symbolic link)"},
        PlantedCase{"DanglingLinkAtMain",
                    [](const fs::path& f, const fs::path&) { fs::create_symlink(f / "nowhere", f / "store.txt"); },
                    "not a regular file (a symbolic link)"},
        PlantedCase{"FifoAtMain", [](const fs::path& f, const fs::path&) { fifo(f / "store.txt"); },
                    "not a regular file (a FIFO)"},
        PlantedCase{"FifoAtBackup", [](const fs::path& f, const fs::path&) { fifo(f / "store.txt.bak"); },
                    "not a regular file (a FIFO)"},
        PlantedCase{"FifoAtTemporaryName", [](const fs::path& f, const fs::path&) { fifo(f / "store.txt.tmp"); }, ""},
        PlantedCase{"FolderAtBackup",
                    [](const fs::path& f, const fs::path&) {
                        // Written while the game runs: the load never looks at it.
                        writeText(f / "store.txt", formatStore({}));
                        // Not empty, so removing the folder as if it were a file would fail.
                        fs::create_directories(f / "store.txt.bak" / "inside");
                    },
                    ""},
        PlantedCase{"FolderAtTemporaryName",
                    [](const fs::path& f, const fs::path&) { fs::create_directories(f / "store.txt.tmp" / "x"); },
                    ""},
        PlantedCase{"LeftoverTemporaryFiles",
                    [](const fs::path& f, const fs::path& v) {
                        writeText(f / "store.txt.tmp-AbC123", "cut off");
                        fs::create_symlink(v, f / "store.txt.bak.tmp-1-0");
                    },
                    ""}),
    [](const ::testing::TestParamInfo<PlantedCase>& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, AFolderAppearingAtTheBackupWhileRunningIsMovedAsideNotBlocking) {
    FileStore store(file_, &diag_);
    store.setInt("clearStage", 1);
    // The first write made no backup, so the name is still free and the folder can take it while
    // the store is open.
    fs::create_directories(backup_ / "inside");
    store.setInt("clearStage", 2);
    store.setInt("clearStage", 3);
    EXPECT_NE(diag_.str().find("is a folder, not a store file; moved to"), std::string::npos) << diag_.str();
    EXPECT_EQ(diag_.str().find("could not save"), std::string::npos) << diag_.str();
    // The folder is moved with its contents, not deleted.
    EXPECT_TRUE(fs::is_directory(folder_ / "store.txt.bak.corrupt-1" / "inside"));
    // The third write finds the name free for an ordinary backup again and keeps the 2 it
    // replaces.
    EXPECT_EQ(parseStore(readText(backup_)).values, (Values{{"clearStage", 2}}));
    EXPECT_EQ(parseStore(readText(file_)).values, (Values{{"clearStage", 3}}));
}

// Runs body in a child process, as an unprivileged user when the tests run
// as root (root reads every file), and returns what it wrote to out.
std::string inUnprivilegedChild(const std::function<void(std::ostream& out)>& body) {
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::ostringstream out;
        // The group goes first: once the user id is dropped, the process may no longer change its
        // group.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) out << "cannot drop root";
        else body(out);
        const std::string text = out.str();
        if (::write(fds[1], text.data(), text.size()) < 0) _exit(2);
        // _exit skips the exit handlers and does not flush stdio buffers copied from the parent,
        // which would otherwise print the same output twice.
        _exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buf[512];
    // Reads to the end before waiting for the child, which could otherwise block on a full pipe
    // while the parent waits. The end comes only because the parent has closed its own writing
    // end.
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The note goes into the returned text, so it appears in the output of any check that prints
    // the result.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) text += "\nchild failed";
    return text;
}

struct UnreadableCase {
    const char* name;
    bool withGoodBackup;
    // 3 is the backup's value from writeTwoGenerations; 0 is the default when there is no backup
    // to fall back on.
    int loaded;  // clearStage seen by the game
};

class FileStoreUnreadable : public FileStoreTest, public ::testing::WithParamInterface<UnreadableCase> {};

// A file the game may not read is not damaged: it stays where it is, the
// game says so, plays on in memory and never overwrites it.
TEST_P(FileStoreUnreadable, StaysInPlaceAndIsNeverOverwritten) {
    writeTwoGenerations();
    // The child may run as another user, so the backup is opened to everyone.
    if (GetParam().withGoodBackup) fs::permissions(backup_, fs::perms::all);
    else fs::remove(backup_);
    // Has to be read before the permissions go, for the comparison at the end.
    const auto before = readText(file_);
    fs::permissions(file_, fs::perms::none);
    // The folder itself is open to the unprivileged user: only the file's
    // own permission stands in the way.
    fs::permissions(folder_, fs::perms::all);
    // Opening a file needs search permission on each folder of its path, so the outer folder is
    // opened as well.
    fs::permissions(root_, fs::perms::all);
    const auto result = inUnprivilegedChild([&](std::ostream& out) {
        std::ostringstream diag;
        FileStore store(file_, &diag);
        out << "loaded " << store.getInt("clearStage") << "\n";
        // The new value counts for the running game only. It must not reach the disk even though
        // the open folder would allow the file to be replaced by a rename.
        store.setInt("clearStage", 40);
        out << "now " << store.getInt("clearStage") << "\n" << diag.str();
    });
    EXPECT_NE(result.find("loaded " + std::to_string(GetParam().loaded) + "\n"), std::string::npos) << result;
    EXPECT_NE(result.find("now 40\n"), std::string::npos) << result;
    EXPECT_NE(result.find("cannot be read (cannot open: Permission denied), left in place"), std::string::npos)
        << result;
    EXPECT_NE(result.find("progress is not saved until the game restarts"), std::string::npos) << result;
    // Saving is suspended, which is something other than a write that was tried and failed, so
    // that message must not appear.
    EXPECT_EQ(result.find("could not save"), std::string::npos) << result;
    // The parent needs its read permission back to compare the contents, unless it runs as root.
    fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(readText(file_), before);
    for (const auto& name : folderEntries(folder_)) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
}

INSTANTIATE_TEST_SUITE_P(Table, FileStoreUnreadable,
                         ::testing::Values(UnreadableCase{"WithGoodBackup", true, 3},
                                           UnreadableCase{"WithoutBackup", false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FileStoreTest, FolderThatCannotBeCreatedIsReportedNotThrown) {
    // An ordinary file stands where a parent folder is needed. This stops root as well, so the
    // test needs no skip.
    writeText(root_ / "blocker", "a file where the folder should be");
    const auto file = root_ / "blocker" / "store.txt";
    FileStore store(file, &diag_);
    EXPECT_EQ(diag_.str(), "");  // absent, not damaged
    EXPECT_NO_THROW(store.setInt("clearStage", 6));
    EXPECT_EQ(store.getInt("clearStage"), 6);
    EXPECT_EQ(lineCount(diag_.str()), 1u) << diag_.str();
    EXPECT_NE(diag_.str().find("cannot create folder"), std::string::npos) << diag_.str();
}

// The parameter is a std::string and not a C string because one of the keys contains a NUL.
class StoreKeyRejected : public FileStoreTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(StoreKeyRejected, ThrowsAndLeavesTheFileAlone) {
    MemoryStore memory;
    EXPECT_THROW(memory.setInt(GetParam(), 1), std::invalid_argument);
    EXPECT_FALSE(memory.hasKey(GetParam()));

    FileStore store(file_, &diag_);
    // A valid write comes first, so there is a file that the rejected key could have changed.
    store.setInt("clearStage", 5);
    const auto before = readText(file_);
    EXPECT_THROW(store.setInt(GetParam(), 1), std::invalid_argument);
    // The key must be refused before it enters memory, or the next valid write would carry it to
    // the file.
    EXPECT_FALSE(store.hasKey(GetParam()));
    EXPECT_EQ(readText(file_), before);
    EXPECT_EQ(diag_.str(), "");
}

// Several of these would break the line format: a space ends the key, a newline starts another
// entry and "#crc32" begins the checksum line. The key of 65 characters is one over the limit. The
// NUL key gives its length of 4, as it would otherwise be cut to the valid key "nul".
INSTANTIATE_TEST_SUITE_P(Table, StoreKeyRejected,
                         ::testing::Values("", std::string(65, 'k'), "two words", "line\nbreak",
                                           "a/b", "#crc32", "k\r", std::string("nul\0", 4),
                                           "caf\xc3\xa9"),
                         [](const auto& info) { return testing_support::caseName(info.param, info.index); });

TEST_F(FileStoreTest, KeysAtTheLimitsAreAccepted) {
    const std::vector<std::string> keys{"a", std::string(64, 'Z'), "music", "sound", "a.B-c_9"};
    {
        FileStore store(file_, &diag_);
        int v = 0;
        // Each key gets a different value, 1 to 5, so keys mixed up with each other would show.
        for (const auto& key : keys) store.setInt(key, ++v);
    }
    FileStore again(file_, &diag_);
    // Counts from 0 again over the same list, which repeats the values given above.
    int v = 0;
    for (const auto& key : keys) EXPECT_EQ(again.getInt(key), ++v) << key;
}

// ------------------------------------------------------------ default path

struct PathCase {
    const char* name;
    // nullopt leaves the variable unset, while an empty string sets it to nothing; the cases tell
    // the two apart.
    std::optional<std::string> dataDir, xdg, home;
    std::string expected;
};

// These tests change the environment of the whole process, so the fixture saves the variables
// before each test and puts them back after it.
class StoreDefaultPath : public ::testing::TestWithParam<PathCase> {
protected:
    static constexpr const char* kVars[] = {"PULLSHOT_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    void SetUp() override {
        for (const char* v : kVars) {
            const char* value = std::getenv(v);
            // Pushed in the order of kVars, since TearDown pairs the two lists by index. An unset
            // variable is kept as nullopt so that it is unset again and not left empty.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    void TearDown() override {
        // Goes by the number of saved values, so only variables that were really recorded are
        // touched.
        for (std::size_t i = 0; i < saved_.size(); ++i) set(kVars[i], saved_[i]);
    }
    static void set(const char* name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::optional<std::string>> saved_;
};

TEST_P(StoreDefaultPath, FollowsTheEnvironment) {
    const auto& c = GetParam();
    set("PULLSHOT_DATA_DIR", c.dataDir);
    set("XDG_DATA_HOME", c.xdg);
    set("HOME", c.home);
    EXPECT_EQ(FileStore::defaultPath(), fs::path(c.expected));
}

// The three sources add different tails: for "/d" only the file name, for "/x" also the folder
// pullshot, and for "/h" the path .local/share/pullshot. An empty own variable and a relative
// XDG_DATA_HOME are each passed over in favour of the next source.
INSTANTIATE_TEST_SUITE_P(
    Table, StoreDefaultPath,
    ::testing::Values(
        PathCase{"OwnVariableFirst", "/d", "/x", "/h", "/d/store.txt"},
        PathCase{"XdgDataHome", std::nullopt, "/x", "/h", "/x/pullshot/store.txt"},
        PathCase{"EmptyOwnVariableIsUnset", "", "/x", "/h", "/x/pullshot/store.txt"},
        PathCase{"Home", std::nullopt, std::nullopt, "/h", "/h/.local/share/pullshot/store.txt"},
        PathCase{"RelativeXdgIsIgnored", std::nullopt, "rel", "/h",
                 "/h/.local/share/pullshot/store.txt"}),
    [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace
