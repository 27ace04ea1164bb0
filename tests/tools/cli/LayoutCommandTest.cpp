// ninetone-cli layout, run as the real program.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "base/AtomicFile.h"

extern char** environ;

namespace nt {
namespace {

namespace fs = std::filesystem;

struct ProgramRun {
  int exitCode = -1;
  std::string out, err;
};

class LayoutCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("nt_cli_layout_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  std::string write(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(writeFileAtomically(path(name), bytes).ok());
    return path(name);
  }

  // Runs the program with its streams in files: no shell between us and it.
  ProgramRun run(const std::vector<std::string>& args) {
    const std::string program = NT_APP_DIR "/ninetone-cli";
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string outPath = path("stdout"), errPath = path("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ProgramRun r;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(rc, 0) << program;
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    readWholeFile(outPath, r.out);
    readWholeFile(errPath, r.err);
    return r;
  }

  fs::path dir;
};

std::string fixture(const std::string& name) {
  std::string bytes;
  EXPECT_TRUE(readWholeFile(std::string(NT_SOURCE_DIR) + "/" + name, bytes)) << name;
  return bytes;
}

TEST_F(LayoutCommandTest, ReproducesTheWrittenSongByteForByte) {
  const std::string song = std::string(NT_SOURCE_DIR) + "/tests/song/data/tune.sng";
  ProgramRun r = run({"layout", song});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, fixture("tests/song/data/tune.sng"));
}

TEST_F(LayoutCommandTest, LayingOutTwiceChangesNothing) {
  for (const char* seed : {"one-line-header.sng", "odd-lines.sng", "ties-4-4.sng"}) {
    SCOPED_TRACE(seed);
    ProgramRun first = run({"layout", std::string(NT_SOURCE_DIR) + "/fuzz/corpus/song_file/" + seed});
    ASSERT_EQ(first.exitCode, 0);
    ProgramRun second = run({"layout", write("once.sng", first.out)});
    ASSERT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.out, first.out);
  }
}

TEST_F(LayoutCommandTest, SurvivesAMegabyteOfRandomBytes) {
  std::mt19937 random(20261222);
  std::string noise(1 << 20, '\0');
  for (char& c : noise) c = static_cast<char>(random() & 0xFF);
  // Also a megabyte of broken double-byte characters, each before a line end.
  std::string broken;
  while (broken.size() < (1u << 20)) broken += "\x82\r";
  for (const auto& [name, bytes] : {std::pair{"noise.sng", noise}, std::pair{"broken.sng", broken}}) {
    SCOPED_TRACE(name);
    ProgramRun r = run({"layout", write(name, bytes)});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out.substr(0, 3), "{\r\n");
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(LayoutCommandTest, UnreadableFileAndWrongArguments) {
  ProgramRun missing = run({"layout", path("missing.sng")});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_NE(missing.err.find("cannot read '" + path("missing.sng") + "'"), std::string::npos) << missing.err;
  EXPECT_EQ(missing.out, "");

  ProgramRun folder = run({"layout", dir.string()});
  EXPECT_EQ(folder.exitCode, 1);

  for (const auto& args : {std::vector<std::string>{"layout"}, {"layout", "a.sng", "b.sng"}}) {
    ProgramRun r = run(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, "usage: ninetone-cli layout SONG.sng\n");
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
}  // namespace nt
