// Where writable state goes when the program's own folder is not the place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "base/StateFolders.h"
#include "tests/TempFolder.h"

namespace nt {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (m_old) ::setenv(m_name, m_old->c_str(), 1);
    else ::unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::optional<std::string> m_old;
};

TEST(StateFoldersTest, TheConfigurationFolderFollowsTheBaseDirectoryRules) {
  struct Row {
    const char* xdg;  // nullptr: unset
    const char* home;
    std::string expected;
  };
  for (const Row& r : {Row{"/x/conf", "/home/u", "/x/conf/ninetone"},
                       Row{"/x/conf/", "/home/u", "/x/conf/ninetone"},
                       Row{nullptr, "/home/u", "/home/u/.config/ninetone"},
                       Row{"", "/home/u", "/home/u/.config/ninetone"},
                       Row{"relative/conf", "/home/u", "/home/u/.config/ninetone"}}) {
    ScopedEnv xdg("XDG_CONFIG_HOME", r.xdg);
    ScopedEnv home("HOME", r.home);
    EXPECT_EQ(userConfigFolder(), r.expected) << (r.xdg ? r.xdg : "(unset)");
  }
}

TEST(StateFoldersTest, SettingsStayInAWritableBuildFolderOnly) {
  const fs::path base = test::newTempFolder("nt_state_");
  fs::create_directories(base / "app");
  ScopedEnv xdg("XDG_CONFIG_HOME", (base / "conf").c_str());
  const std::string app = (base / "app").string();
  EXPECT_EQ(settingsFolderFor(app, false), app);
  EXPECT_EQ(settingsFolderFor(app, true), (base / "conf/ninetone").string());
  EXPECT_EQ(settingsFolderFor((base / "missing").string(), false), (base / "conf/ninetone").string());

  // Made with its parents, private; made twice is no error.
  const std::string conf = (base / "conf/ninetone").string();
  EXPECT_EQ(makeConfigFolder(conf + "/"), "");
  EXPECT_EQ(makeConfigFolder(conf), "");
  struct stat st {};
  ASSERT_EQ(::stat(conf.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A file where the folder should be is an error with a reason.
  std::ofstream(base / "file") << "x";
  EXPECT_NE(makeConfigFolder((base / "file").string()), "");
  fs::remove_all(base);
}

TEST(StateFoldersTest, EachRunHasAPrivateFolderThatGoesWithIt) {
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    RunFolder run;
    ASSERT_FALSE(run.path().empty()) << run.error();
    EXPECT_TRUE(seen.insert(run.path()).second) << "two runs share " << run.path();
    struct stat st {};
    ASSERT_EQ(::stat(run.path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    fs::create_directories(run.path() + "/sub");
    std::ofstream(run.path() + "/Forward.ti") << "bytes";
  }
  for (const std::string& p : seen) EXPECT_FALSE(fs::exists(p)) << p;

  // An unusable TMPDIR falls back to /tmp.
  ScopedEnv tmp("TMPDIR", "/nonexistent/folder");
  RunFolder run;
  EXPECT_EQ(run.path().rfind("/tmp/ninetone-", 0), 0u) << run.path();
}

// Every temporary file of the program goes where the run folder goes.
TEST(StateFoldersTest, TheTemporaryFolderIsAUsableTmpdirElseTmp) {
  const fs::path base = test::newTempFolder("nt_tmpdir_");
  fs::create_directories(base / "usable");
  std::ofstream(base / "file") << "x";
  ::chmod((base / "file").c_str(), 0755);  // searchable bits on a file make no folder
  const std::string usable = (base / "usable").string();
  struct Row {
    const char* tmpdir;  // nullptr: unset
    std::string expected;
  };
  const std::string file = (base / "file").string(), gone = (base / "gone").string(), slash = usable + "/";
  for (const Row& r : {Row{usable.c_str(), usable}, Row{slash.c_str(), usable}, Row{nullptr, "/tmp"}, Row{"", "/tmp"},
                       Row{"relative", "/tmp"}, Row{gone.c_str(), "/tmp"}, Row{file.c_str(), "/tmp"}}) {
    ScopedEnv tmp("TMPDIR", r.tmpdir);
    EXPECT_EQ(temporaryFolder(), r.expected) << (r.tmpdir ? r.tmpdir : "(unset)");
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace nt
