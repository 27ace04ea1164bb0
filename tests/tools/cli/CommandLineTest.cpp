// The programs' own options: --help and --version answer without doing anything else,
// and the README's table of exit codes is the one each subcommand declares.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CliFixture.h"

namespace nt {
namespace {

namespace fs = std::filesystem;
using test::RunResult;
using test::runProgram;

class CommandLineTest : public test::CliFixture {
 protected:
  CommandLineTest() : CliFixture("nt_cli_options_") {}
};

// The subcommand names that "ninetone-cli --help" lists.
std::vector<std::string> listedCommands(const std::string& help) {
  std::vector<std::string> names;
  std::istringstream in(help);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (std::regex_match(line, m, std::regex("  ([a-z][a-z-]*) .*"))) names.push_back(m[1]);
  }
  return names;
}

// The exit codes named in a text such as "0 written; 1 failed; 2 wrong arguments".
std::set<int> codesIn(const std::string& text) {
  std::set<int> codes;
  std::regex item("(?:^|; )(\\d+)");
  for (std::sregex_iterator it(text.begin(), text.end(), item), end; it != end; ++it)
    codes.insert(std::stoi((*it)[1]));
  return codes;
}

TEST_F(CommandLineTest, VersionAndHelpOfEveryProgram) {
  const std::string version = NT_VERSION;
  std::vector<std::string> programs{"ninetone-cli", "Comport"};
#ifdef NT_WITH_PROGRAM
  programs.push_back("ninetone");
#endif
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    const std::string exe = std::string(NT_APP_DIR) + "/" + program;
    const RunResult v = runProgram({exe, "--version"});
    EXPECT_EQ(v.exitCode, 0);
    EXPECT_EQ(v.out, program + " " + version + "\n");
    const RunResult h = runProgram({exe, "--help"});
    EXPECT_EQ(h.exitCode, 0);
    EXPECT_EQ(h.out.rfind("usage: " + program, 0), 0u) << h.out;
    EXPECT_EQ(h.err, "");
  }
}

TEST_F(CommandLineTest, ComportHelpWritesNoResultFile) {
  // A copy of Comport in a folder of its own: its default result folder is beside it.
  const fs::path copy = dir / "Comport";
  fs::copy_file(std::string(NT_APP_DIR) + "/Comport", copy);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"--help"}, {"-h"}, {"--version"}, {"--folder", dir.string(), "--help"}}) {
    std::vector<std::string> argv{copy.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    EXPECT_EQ(runProgram(argv).exitCode, 0);
    EXPECT_FALSE(fs::exists(dir / "RtnInf.rtn")) << args.back();
  }
  // Without --help a wrong command line is an operation that failed, and says so.
  EXPECT_EQ(runProgram({copy.string(), "9"}).exitCode, 1);
  EXPECT_EQ(test::slurp(path("RtnInf.rtn")), "-1\n");
}

TEST_F(CommandLineTest, EverySubcommandExplainsItselfAndTheReadmeAgrees) {
  const RunResult all = run({"--help"});
  ASSERT_EQ(all.exitCode, 0);
  const std::vector<std::string> names = listedCommands(all.out);
  ASSERT_FALSE(names.empty()) << all.out;

  const std::string readme = test::slurp(std::string(NT_SOURCE_DIR) + "/README.md");
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    // --help anywhere after the command wins over whatever else stands there.
    for (const std::vector<std::string>& args : {std::vector<std::string>{name, "--help"},
                                                 {name, "no-such-file.sng", "-h"}}) {
      const RunResult h = run(args);
      EXPECT_EQ(h.exitCode, 0);
      EXPECT_EQ(h.err, "");
      EXPECT_EQ(h.out.rfind("usage: ninetone-cli " + name, 0), 0u) << h.out;
    }
    const RunResult h = run({name, "--help"});
    std::smatch declared;
    ASSERT_TRUE(std::regex_search(h.out, declared, std::regex("exit status: (.*)\n"))) << h.out;

    // The README row of the command: | `name ...` | what | exit status |
    std::smatch row;
    ASSERT_TRUE(std::regex_search(readme, row, std::regex("\\| `" + name + "[ `][^|]*\\|[^|]*\\| ([^|\n]*) \\|")))
        << "no README row for " << name;
    EXPECT_EQ(codesIn(row[1]), codesIn(declared[1])) << "README: " << row[1] << "\n--help: " << declared[1];
  }
}

// Parts 1 and 2 hold notes; the other parts are silent.
std::string twoPartSong(int speed, const std::string& part1, const std::string& part2 = "") {
  std::string s = "{\r\nName:[Cli]\r\nSpeed:" + std::to_string(speed) + "\r\nRhythm:4/4\r\nShift:0\r\n}\r\n";
  for (int k = 1; k <= 9; ++k) {
    const std::string notes = k == 1 ? part1 : k == 2 ? part2 : "";
    s += "@" + std::to_string(k) + " W:0 V:" + (notes.empty() ? "0" : "2") + " N:[NoName] A:1 D:127 R:1 S:1\r\n" +
         notes + "\r\n";
  }
  return s;
}

std::string repeated(const std::string& token, int times) {
  std::string s;
  for (int i = 0; i < times; ++i) s += token + " ";
  return s;
}

TEST_F(CommandLineTest, RenderAndToPhoneRefuseWhatThePhoneCannotHoldWithItsOwnCode) {
  struct Row {
    const char* what;
    std::string song;
    int code;
  };
  for (const Row& r : {Row{"two half notes at speed 1: 192 units from one start to the next", twoPartSong(1, "c2 c2"), 6},
                       // Part 2's eighths keep the steps close; part 1's tied note lasts 1056 units.
                       Row{"a tied note of 1056 units", twoPartSong(1, "c1.= c1= c4", repeated("e8", 22)), 7},
                       Row{"whole notes at speed 4: 48 units each", twoPartSong(4, "c1 c1"), 0},
                       Row{"340 notes, as many as the phone holds", twoPartSong(4, repeated("c16", 340)), 0},
                       Row{"341 notes: too large for the phone (Err10)", twoPartSong(4, repeated("c16", 341)), 1}}) {
    SCOPED_TRACE(r.what);
    const std::string song = write("in.sng", r.song);
    for (const std::string command : {"render", "to-phone"}) {
      fs::remove(path("out"));
      EXPECT_EQ(run({command, song, path("out")}).exitCode, r.code) << command;
      EXPECT_EQ(fs::exists(path("out")), r.code == 0) << command;
    }
  }
}

}  // namespace
}  // namespace nt
