// Where the program finds its data and keeps what it writes, in a build folder and in
// an installed layout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <cstdlib>
#include <filesystem>

#include "app/ui/AppPaths.h"
#include "tests/TempFolder.h"

namespace nt {
namespace {

namespace fs = std::filesystem;

// Adds no slash at the end, so the tests append one themselves wherever a folder is expected.
QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// XDG_CONFIG_HOME points into a new temporary folder for each test, so an installed layout puts
// its settings under base and not in the home of whoever runs the tests.
class AppPathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only base is made here. The conf folder below it stays missing, so a test can tell whether
    // forProgram created it.
    base = test::newTempFolder("nt_paths_");
    ::setenv("XDG_CONFIG_HOME", (base / "conf").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_CONFIG_HOME");
    fs::remove_all(base);
  }
  fs::path base;
};

TEST_F(AppPathsTest, ABuildFolderKeepsEverythingButTheRunsFiles) {
  const fs::path app = base / "build/app";
  // Language lies right beside the program here; in the installed layout it lies in the data
  // folder reached from bin.
  fs::create_directories(app / "Language");
  const AppPaths p = AppPaths::forProgram(q(app), q(base / "run"));
  EXPECT_FALSE(p.installed);
  const QString a = q(app) + "/";
  EXPECT_EQ(p.appFolder, a);
  EXPECT_EQ(p.languageFile, a + "Language.ini");
  EXPECT_EQ(p.languageFolder, a + "Language/");
  EXPECT_EQ(p.imageFolder, a + "Image/");
  EXPECT_EQ(p.settingsFolder, a);
  EXPECT_EQ(p.runFolder, q(base / "run") + "/");
  EXPECT_EQ(p.transferProgram, a + "Comport");
  EXPECT_EQ(p.documentFolder, a);
  EXPECT_FALSE(fs::exists(base / "conf")) << "a build folder needs no configuration folder";
}

TEST_F(AppPathsTest, AnInstallationReadsShareAndWritesTheUsersFolders) {
  const fs::path prefix = base / "prefix";
  const fs::path bin = prefix / "bin";
  fs::create_directories(bin);
  // The dot is joined as text because a path that begins with a slash would replace bin under
  // operator/. For example, "/../share/x" becomes "./../share/x" and resolves to prefix/share/x.
  // weakly_canonical accepts that the folder does not exist yet.
  const fs::path data = fs::weakly_canonical(bin / (std::string(".") + NT_REL_DATADIR));
  fs::create_directories(data / "Language");
  const AppPaths p = AppPaths::forProgram(q(bin), q(base / "run"));
  EXPECT_TRUE(p.installed);
  EXPECT_EQ(p.appFolder, q(data) + "/");
  EXPECT_EQ(p.languageFolder, q(data) + "/Language/");
  EXPECT_EQ(p.bmpFolder, q(data) + "/Bmp/");
  EXPECT_EQ(p.readme, q(data) + "/Readme.txt");
  const QString conf = q(base / "conf/ninetone") + "/";
  EXPECT_EQ(p.settingsFolder, conf);
  EXPECT_EQ(p.languageFile, conf + "Language.ini");
  EXPECT_EQ(p.runFolder, q(base / "run") + "/");
  EXPECT_EQ(p.transferProgram,
            q(fs::weakly_canonical(bin / (std::string(".") + NT_REL_LIBEXECDIR))) + "/Comport");
  EXPECT_EQ(p.documentFolder, QDir::homePath() + "/");
  struct stat st {};
  // The test never makes this folder, so finding it shows that forProgram did.
  ASSERT_EQ(::stat((base / "conf/ninetone").c_str(), &st), 0);
  // The mask drops the file type bits; 0700 leaves access to the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);

  // Without a run folder the interchange files go with the settings, never to share/.
  EXPECT_EQ(AppPaths::forProgram(q(bin), "").runFolder, conf);
}

// The folder "bare" is never created, so even a missing program folder must give the build layout.
TEST_F(AppPathsTest, AFolderWithoutDataIsTakenAsABuildFolder) {
  // The missing pictures and languages are reported where they are read.
  const AppPaths p = AppPaths::forProgram(q(base / "bare"), q(base / "run"));
  EXPECT_FALSE(p.installed);
  EXPECT_EQ(p.appFolder, q(base / "bare") + "/");
}

}  // namespace
}  // namespace nt
