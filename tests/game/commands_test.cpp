// The command lines of the pullshot program, as a user or an attacker may
// type them: each bad list is refused before anything runs, with the
// option and what it expected, and exit code 2; a write that fails (a file
// size limit stands in for a full disk) is reported with exit code 1 and
// leaves no partial file.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one run of the program gave back: filled by run, read by the tests below. exitCode folds
// three endings into one number: a normal exit code, 128 plus the signal number, or -1 when popen
// fails, so the last two can never pass for the 0, 1 or 2 the tests expect.
struct Outcome {
    int exitCode;
    std::string output;  // standard output and error
};

// Runs the program through the shell, optionally under a file size limit
// (in 512-byte blocks).
Outcome run(const std::string& args, int fileSizeBlocks = 0) {
    // The arguments go into the shell text unquoted, so spaces split them and a shell
    // metacharacter in a row would need its own quoting. popen reads only standard output, hence
    // the redirection.
    std::string cmd = std::string(PULLSHOT_BINARY) + " " + args + " 2>&1";
    // The limit is set inside the shell that popen starts, so the program inherits it while the
    // test process keeps its own.
    if (fileSizeBlocks > 0) cmd = "ulimit -f " + std::to_string(fileSizeBlocks) + "; " + cmd;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return {-1, "popen failed"};
    Outcome r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    // The loop above has read to end of file, so the program is not left blocked on a full pipe
    // while pclose waits. The result is a wait status, which still has to be decoded.
    const int status = pclose(p);
    // A shell reports a child killed by a signal in the same 128-plus form, so a crash on signal
    // 11 reads as 139 whether the shell or the program died.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// One row of the table. The name becomes part of the test's name, so it must be unique and hold
// only letters and digits. The expected text is matched as a substring, so a row may stop before a
// limit or a quoted value.
struct BadArguments {
    const char* name;
    const char* args;
    const char* says;
};

class HostileArguments : public ::testing::TestWithParam<BadArguments> {};

TEST_P(HostileArguments, AreRefusedWithTheOptionAndWhatItExpected) {
    const Outcome r = run(GetParam().args);
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find(GetParam().says), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("Usage: pullshot "), std::string::npos) << r.output;
}

// In GridTooLarge, 4096 directions and 64 times are each at their own upper limit, so it is the
// product, 4096 x 4096 x 64 = 1073741824, that gets refused. PullBeyondAFloat uses 1e39 because
// the largest float is about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileArguments,
    ::testing::Values(
        BadArguments{"HugeScreenshot", "screenshot --size 30000x30000 --out x.png",
                     "--size: expected WxH, each side a whole number of pixels from 1 to 8192, got \"30000x30000\""},
        BadArguments{"ZeroSize", "screenshot --size 0x10 --out x.png", "--size: expected WxH"},
        BadArguments{"SizeWithJunk", "play --size 450x800px", "--size: expected WxH"},
        BadArguments{"HugeGridSide", "check Stage1 --survey --directions 99999999999", "--directions: expected a whole number from 1 to 4096"},
        BadArguments{"GridTooLarge", "check Stage1 --survey --directions 4096 --strengths 4096 --times 64",
                     "the survey grid has 1073741824 shots a stage, at most 65536"},
        BadArguments{"NoShots", "check Stage1 --survey --times 0", "--times: expected a whole number from 1 to 64, got \"0\""},
        BadArguments{"GridNotANumber", "check Stage1 --times x", "--times: expected a whole number from 1 to 64, got \"x\""},
        BadArguments{"TooManyWorkers", "check --jobs 999999", "--jobs: expected a whole number from 1 to 256"},
        BadArguments{"NoSamples", "check Stage1 --survey --samples 0", "--samples: expected a whole number from 1 to"},
        BadArguments{"UnknownRule", "check Stage1 --rules tolerance,luck", "--rules: luck not in"},
        BadArguments{"SeedBeyondAnInteger", "simulate --stage Stage1 --pull 0,-1.8 --at 0.5 --seed 1e30",
                     "--seed: expected a whole number from 0 to"},
        BadArguments{"NegativeSeed", "simulate --stage Stage1 --pull 0,-1.8 --at 0.5 --seed -1", "--seed: expected a whole number"},
        BadArguments{"FrameBeyondAnInteger", "screenshot --out x.png --press 1,2@99999999999999999999",
                     "--press: expected X,Y@FRAME"},
        BadArguments{"FractionalFrame", "play --drag 1,2@1.5", "--drag: expected X,Y@FRAME"},
        BadArguments{"NotANumber", "simulate --stage Stage1 --pull 0,-1.8 --at nan", "--at: expected a number from 0 to 600, got \"nan\""},
        BadArguments{"PullBeyondAFloat", "simulate --stage Stage1 --pull 1e39,0 --at 0.5", "--pull: expected two numbers X,Y"},
        BadArguments{"MissingRequired", "simulate --stage Stage1 --at 0.5", "--pull is required"},
        BadArguments{"GivenTwice", "simulate --stage Stage1 --pull 0,1 --at 0.5 --at 0.6", "--at"},
        BadArguments{"UnknownOption", "check --bogus", "unknown option or argument: --bogus"},
        BadArguments{"ValueMissing", "screenshot --out", "--out"},
        BadArguments{"UnknownStage", "check Stage99", "unknown stage \"Stage99\""},
        BadArguments{"NotAStage", "check Menu", "unknown stage \"Menu\""},
        BadArguments{"StageOfAnotherFolder", "check FxBadField --scenes " PULLSHOT_TEST_FIXTURES "/scenes", "unknown stage"}),
    [](const ::testing::TestParamInfo<BadArguments>& info) { return std::string(info.param.name); });

// The command names are listed by hand, so a new command is covered only once it is added here.
TEST(CommandHelp, EveryCommandListsItsOptionsInOneLayout) {
    for (const char* command : {"play", "simulate", "check", "screenshot"}) {
        const Outcome r = run(std::string(command) + " --help");
        EXPECT_EQ(r.exitCode, 0) << command;
        EXPECT_NE(r.output.find(std::string("Usage: pullshot ") + command + " [OPTIONS]"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("  -h,--help "), std::string::npos) << r.output;
    }
}

// Gives each test its own empty directory. The process id and the test name in its path keep tests
// running in parallel apart.
class FailedWrites : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pullshot-writes-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids are reused, so a run that was cut short may have left a directory of the
        // same name. Removing a path that does not exist is not an error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(FailedWrites, AScreenshotThatCannotBeWrittenFailsAndLeavesNothing) {
    const fs::path out = dir_ / "shot.png";
    const Outcome r = run("screenshot --scene Stage1 --frames 2 --size 90x160 --out " + out.string(), 1);
    // Going over the limit also raises SIGXFSZ, which kills a process by default. Exit code 1
    // therefore shows that the program outlived the signal and handled the failed write itself.
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("cannot write " + out.string() + ": File too large"), std::string::npos) << r.output;
    // The output contains the path, so neither the directory nor the file name may contain this
    // word.
    EXPECT_EQ(r.output.find("wrote"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(FailedWrites, ASurveyThatCannotBeWrittenFailsAndSaysWhy) {
    const Outcome r = run("check Stage1 --survey --samples 200 --grid --directions 8 --strengths 2 --times 1 --jobs 1 --out " + dir_.string(), 1);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find(": File too large"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("survey written"), std::string::npos) << r.output;
    // What was written before the limit is whole; the file cut off is gone.
    for (const auto& e : fs::directory_iterator(dir_)) {
        // Only PNG files are examined, because their format has a fixed ending that shows whether
        // they are whole.
        if (e.path().extension() != ".png") continue;
        std::ifstream in(e.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A PNG ends with a 12-byte chunk: 4 bytes of length, the 4 letters IEND, no data and 4
        // bytes of checksum, so the letters start 8 bytes from the end. The size is tested first
        // because size() - 8 would wrap around on a shorter file.
        EXPECT_TRUE(bytes.size() > 12 && bytes.compare(bytes.size() - 8, 4, "IEND") == 0) << e.path();
    }
}

}  // namespace
