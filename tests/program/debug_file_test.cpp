// The completion debug file: every error line of a request is appended to the file named by
// BASH_COMP_DEBUG_FILE (created 0644 when missing) before it goes to standard error; a file
// that cannot be opened (a folder, no write permission, a FIFO without a reader) is skipped; a
// file that cannot be written once opened ends the run with the fatal report.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run_program.h"

namespace wavecast::program {
namespace {

const std::string kErrorLine = "[Debug] [Error] Unable to find a command for arguments: [foo]\n";

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class DebugFileTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/wavecast-debug-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  RunResult Request(const std::string& debugFile, const std::vector<std::string>& words,
                    Streams streams = {}) {
    std::vector<std::string> args = {"__complete"};
    args.insert(args.end(), words.begin(), words.end());
    return RunProgram(args, DefaultEnv({"BASH_COMP_DEBUG_FILE=" + debugFile}), streams);
  }

  std::filesystem::path dir_;
};

TEST_F(DebugFileTest, CreatesThenAppends) {
  const std::filesystem::path file = dir_ / "debug.log";
  const mode_t saved = umask(022);
  const RunResult first = Request(file, {"foo", ""});
  umask(saved);
  EXPECT_EQ(first.exitStatus, 0);
  EXPECT_EQ(first.out, ":0\n");
  EXPECT_EQ(first.err, kErrorLine + "Completion ended with directive: ShellCompDirectiveDefault\n");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  EXPECT_EQ(ReadFile(file), kErrorLine);

  const RunResult second = Request(file, {"version", "--foo="});
  EXPECT_EQ(second.exitStatus, 0);
  EXPECT_EQ(ReadFile(file),
            kErrorLine + "[Debug] [Error] Subcommand 'version' does not support flag 'foo'\n");
}

TEST_F(DebugFileTest, NothingIsWrittenWithoutAnError) {
  const std::filesystem::path file = dir_ / "debug.log";
  const RunResult result = Request(file, {""});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_FALSE(std::filesystem::exists(file));
}

// A FIFO that nobody reads would block the Tab press for ever if the open waited for a reader.
TEST_F(DebugFileTest, FolderAndFifoWithoutReaderAreSkipped) {
  const std::filesystem::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::filesystem::path& path : {dir_, fifo}) {
    SCOPED_TRACE(path);
    const RunResult result = Request(path, {"foo", ""});
    ASSERT_FALSE(result.timedOut) << "the run did not end";
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, ":0\n");
    EXPECT_EQ(result.err,
              kErrorLine + "Completion ended with directive: ShellCompDirectiveDefault\n");
  }
}

TEST_F(DebugFileTest, FifoWithReaderGetsTheLine) {
  const std::filesystem::path fifo = dir_ / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  const RunResult result = Request(fifo, {"foo", ""});
  EXPECT_EQ(result.exitStatus, 0);
  std::string received(kErrorLine.size() + 1, '\0');
  const ssize_t got = read(reader, received.data(), received.size());
  close(reader);
  ASSERT_GE(got, 0);
  received.resize(static_cast<std::size_t>(got));
  EXPECT_EQ(received, kErrorLine);
}

TEST_F(DebugFileTest, FileWithoutWritePermissionIsSkipped) {
  const std::filesystem::path file = dir_ / "read-only.log";
  std::ofstream(file) << "kept\n";
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  // Root may write any file; then there is nothing to skip.
  if (const int probe = open(file.c_str(), O_WRONLY); probe >= 0) {
    close(probe);
    GTEST_SKIP() << "this user can write a file without write permission";
  }
  const RunResult result = Request(file, {"foo", ""});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.out, ":0\n");
  EXPECT_EQ(result.err,
            kErrorLine + "Completion ended with directive: ShellCompDirectiveDefault\n");
  EXPECT_EQ(ReadFile(file), "kept\n");
}

// With standard output closed, the debug file is opened on its descriptor; the answer must not
// follow the error line into the file.
TEST_F(DebugFileTest, ClosedStandardOutputLeavesTheFileAlone) {
  if (ProgramIsWrapped()) GTEST_SKIP() << "under a wrapper standard output does not stay closed";
  const std::filesystem::path file = dir_ / "debug.log";
  const RunResult result = Request(file, {"foo", ""}, {.out = Sink::kClosed});
  EXPECT_EQ(result.exitStatus, 0);
  EXPECT_EQ(result.err,
            kErrorLine + "Completion ended with directive: ShellCompDirectiveDefault\n");
  EXPECT_EQ(ReadFile(file), kErrorLine);
}

TEST_F(DebugFileTest, FailedWriteIsFatal) {
  const RunResult result = Request("/dev/full", {"foo", ""});
  EXPECT_EQ(result.termSignal, 0);
  EXPECT_EQ(result.exitStatus, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Error: write /dev/full: no space left on device\n");
}

}  // namespace
}  // namespace wavecast::program
