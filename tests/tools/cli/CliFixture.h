#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../../ProgramRun.h"
#include "base/AtomicFile.h"
#include "tests/TempFolder.h"

namespace nt::test {

// A private folder per test and the real ninetone-cli run in it with an argument list:
// no shell between us and it.
class CliFixture : public ::testing::Test {
 protected:
  explicit CliFixture(std::string prefix) : m_prefix(std::move(prefix)) {}

  void SetUp() override {
    dir = test::newTempFolder(m_prefix);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string path(const std::string& name) const { return (dir / name).string(); }

  std::string write(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(writeFileAtomically(path(name), bytes).ok());
    return path(name);
  }

  RunResult run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{NT_APP_DIR "/ninetone-cli"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
  }

  std::filesystem::path dir;

 private:
  std::string m_prefix;
};

}  // namespace nt::test
