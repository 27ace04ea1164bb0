#include "texts/LanguageSetup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "base/AtomicFile.h"
#include "base/UserFile.h"
#include "tests/TempFolder.h"

namespace nt {
namespace {

namespace fs = std::filesystem;

class LanguageSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = test::newTempFolder("nt_language_");
    fs::create_directories(root / "Language");
    // Ends in a slash because folder names such as "Language/" are appended to it directly.
    appDir = root.string() + "/";
  }
  void TearDown() override {
    // The injected failure outlives a single test, so it is switched off here even when a test
    // ended early; otherwise writes in the next test would fail.
    injectWriteFailureAfter(-1);
    fs::remove_all(root);
  }
  void language(const std::string& name, const std::string& form) {
    // ASSERT_TRUE leaves only this helper, not the calling test, and needs a function returning
    // void.
    ASSERT_TRUE(writeFileAtomically((root / "Language" / name).string(),
                                    "[Form-Zizodir]\nForm=" + form + "\n")
                    .ok());
  }
  // A chooser that records what it was offered and answers with a fixed name.
  LanguageChooser answer(std::optional<std::string> name) {
    // The returned chooser writes into the fixture through `this`, while the name is copied, so it
    // can be handed on as a temporary. An empty name stands for a cancelled choice.
    return [this, name](const std::vector<std::string>& files, size_t preselected) {
      offered = files;
      offeredIndex = preselected;
      ++asked;
      return name;
    };
  }
  std::string active() const {
    std::string bytes;
    readWholeFile(activeLanguageFile(appDir), bytes);
    return bytes;
  }

  fs::path root;
  std::string appDir;
  std::vector<std::string> offered;
  // Starts at a value no test expects, so a chooser that was never called can't pass for one that
  // preselected entry 0.
  size_t offeredIndex = 99;
  int asked = 0;
};

// The bytes this process has read from files so far.
long long bytesReadSoFar() {
  // On Linux rchar counts the bytes asked for through read calls, including those served from the
  // cache, so a whole read of a file shows up even if the disk is not touched. Without that line
  // the result is -1, which the caller checks for.
  std::string io;
  readWholeFile("/proc/self/io", io);
  const size_t at = io.find("rchar:");
  return at == std::string::npos ? -1 : std::stoll(io.substr(at + 6));
}

// A language folder with a 2 GiB file in it: the chooser offers only what can be a
// language file, finds each file's language from its head and reads none of them whole.
TEST_F(LanguageSetupTest, HugeLanguageFilesAreNeitherReadWholeNorOffered) {
  language("English.ini", "E");
  const auto sparse = [&](const std::string& name, std::string head, std::uintmax_t size) {
    ASSERT_TRUE(writeFileAtomically((root / "Language" / name).string(), head).ok());
    fs::resize_file(root / "Language" / name, size);  // no disk is used for the rest
  };
  // The three sizes test both sides of the limit: 2 GiB and one byte over it are left out of the
  // offer, exactly the limit is still in. Each has a valid head, so only the size can be the
  // reason.
  sparse("Huge.ini", "[Language]\nLocale=de\n", std::uintmax_t{2} << 30);
  sparse("OverTheLimit.ini", "[Language]\nLocale=de\n", kMaxUserFileBytes + 1);
  sparse("AtTheLimit.ini", "[Language]\r\nLocale=ja\r\n[Form-Zizodir]\r\nForm=J\r\n", kMaxUserFileBytes);

  // Taken after the files are made, so only the work of the two calls below is counted.
  const long long before = bytesReadSoFar();
  ASSERT_GE(before, 0);
  UiTexts texts;
  const LanguageResult first =
      initLanguage(activeLanguageFile(appDir), appDir + "Language/", texts, answer("English.ini"), "ja_JP.UTF-8");
  EXPECT_EQ(first.status, LanguageStatus::Chosen);
  EXPECT_EQ(offered, (std::vector<std::string>{"AtTheLimit.ini", "English.ini"}));
  EXPECT_EQ(offeredIndex, 0u) << "the file that says it is Japanese";
  // A later change compares the active file with each one: only files of its size are read.
  EXPECT_EQ(switchLanguage(activeLanguageFile(appDir), appDir + "Language/", texts, answer(std::nullopt)).status,
            LanguageStatus::Read);
  // The first choice was English.ini although the Japanese file was preselected. The active file
  // is therefore a copy of English.ini, entry 1 of the list, and the content decides here, not the
  // locale.
  EXPECT_EQ(offeredIndex, 1u) << "the file the active one was copied from";
  // Allows 1 MiB for both calls together. It has to be checked before the next switch, which does
  // read a file of the full limit.
  EXPECT_LT(bytesReadSoFar() - before, 1 << 20);

  // Chosen, the file at the limit is read whole, and its texts taken.
  EXPECT_EQ(switchLanguage(activeLanguageFile(appDir), appDir + "Language/", texts, answer("AtTheLimit.ini")).status,
            LanguageStatus::Chosen);
  EXPECT_EQ(texts.text("Form-Zizodir", "Form"), "J");
}

TEST_F(LanguageSetupTest, ListsLanguagesAndPreselectsEnglish) {
  language("japanese.ini", "J");
  language("English.ini", "E");
  language("Deutsch.INI", "D");
  // The text file and the folder named like a language file must both be left out; the extension
  // itself counts in either case, as Deutsch.INI shows.
  ASSERT_TRUE(writeFileAtomically((root / "Language" / "Readme.txt").string(), "x").ok());
  fs::create_directories(root / "Language" / "folder.ini");
  std::vector<std::string> files = listLanguageFiles(appDir + "Language/");
  EXPECT_EQ(files, (std::vector<std::string>{"Deutsch.INI", "English.ini", "japanese.ini"}));
  EXPECT_EQ(preselectedLanguage(files), 1u);
  // Without an exact "English.ini" the first entry is preselected, here B.ini.
  EXPECT_EQ(preselectedLanguage({"B.ini", "english.ini"}), 0u);  // the exact name only
  EXPECT_TRUE(listLanguageFiles(appDir + "Missing/").empty());
}

TEST_F(LanguageSetupTest, FirstStartCopiesTheChoice) {
  language("English.ini", "Composer");
  language("Japanese.ini", "作曲");
  UiTexts texts;
  LanguageResult result = initLanguage(appDir, texts, answer("Japanese.ini"));
  EXPECT_EQ(result.status, LanguageStatus::Chosen);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(offered, (std::vector<std::string>{"English.ini", "Japanese.ini"}));
  EXPECT_EQ(offeredIndex, 0u);
  EXPECT_EQ(texts.text("Form-Zizodir", "Form"), "作曲");
  EXPECT_EQ(active(), "[Form-Zizodir]\nForm=作曲\n");

  // Later starts read the active file and ask nothing.
  language("Japanese.ini", "changed");
  UiTexts again;
  EXPECT_EQ(initLanguage(appDir, again, answer("English.ini")).status, LanguageStatus::Read);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(again.text("Form-Zizodir", "Form"), "作曲");
}

TEST_F(LanguageSetupTest, NothingToChooseLeavesTheBuiltInTexts) {
  UiTexts texts;
  EXPECT_EQ(initLanguage(appDir, texts, answer("English.ini")).status,
            LanguageStatus::NoLanguageFile);
  // With an empty list there is nothing to ask, so the chooser must not be called.
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(texts.button("Ok"), "OK");
  EXPECT_FALSE(fs::exists(activeLanguageFile(appDir)));

  language("English.ini", "E");
  // A cancelled choice, and names that were not in the offered list. None may create an active
  // file: its presence alone would make the next start read it without asking.
  for (std::optional<std::string> bad :
       {std::optional<std::string>{}, {"../English.ini"}, {"Other.ini"}, {"/etc/passwd"}}) {
    EXPECT_EQ(initLanguage(appDir, texts, answer(bad)).status, LanguageStatus::NoLanguageFile);
    EXPECT_FALSE(fs::exists(activeLanguageFile(appDir)));
  }
}

TEST_F(LanguageSetupTest, FailedCopyStillReadsTheChoice) {
  language("English.ini", "Composer");
  // Must come after language(), which writes through the same function and would fail too.
  injectWriteFailureAfter(0);
  UiTexts texts;
  LanguageResult result = initLanguage(appDir, texts, answer("English.ini"));
  injectWriteFailureAfter(-1);
  EXPECT_EQ(result.status, LanguageStatus::CopyFailed);
  // The texts come from the chosen file even though no copy could be made, so this run has its
  // language. As no active file is left, the next start asks again.
  EXPECT_EQ(texts.text("Form-Zizodir", "Form"), "Composer");
  EXPECT_FALSE(fs::exists(activeLanguageFile(appDir)));
}

TEST_F(LanguageSetupTest, AFileWithoutAnyKnownTextIsFlagged) {
  struct Case {
    const char* bytes;
    bool flagged;
  };
  const Case cases[] = {
      {"[Form-Zizodir]\nForm=Composer\n", false},
      {"[msg-err]\nerr3=Gone\n", false},  // sections and keys match without case
      {"", true},
      {"\x89PNG\r\n\x1a\n\x00\x00garbage=[", true},
      {"[Unknown]\nForm=x\n[Form-Zizodir]\nNoSuchKey=1\n", true},
  };
  for (const Case& c : cases) {
    // Writes the active file directly, so each case skips the choice. Even an empty file counts as
    // present: the status is Read, and only noKnownText tells that nothing in it was of use.
    ASSERT_TRUE(writeFileAtomically(activeLanguageFile(appDir), c.bytes).ok());
    UiTexts texts;
    LanguageResult r = initLanguage(appDir, texts, answer("English.ini"));
    EXPECT_EQ(r.status, LanguageStatus::Read);
    EXPECT_EQ(r.noKnownText, c.flagged) << c.bytes;
    EXPECT_FALSE(texts.messages().text("Err3").empty());  // defaults stand in
  }
}

}  // namespace
}  // namespace nt
