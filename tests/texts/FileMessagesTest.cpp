// What the user is told about a file that could not be read or written: the file and
// the real reason, in each language, met on real files.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "texts/UiTexts.h"
#include "base/AtomicFile.h"
#include "base/FileMessage.h"
#include "base/UserFile.h"
#include "song/SongFile.h"
#include "tests/TempFolder.h"

namespace nt {
namespace {

namespace fs = std::filesystem;

UiTexts languageTexts(const std::string& file) {
  std::string bytes;
  EXPECT_TRUE(readWholeFile(std::string(NT_SOURCE_DIR) + "/data/Language/" + file, bytes)) << file;
  UiTexts texts;
  texts.load(PrivateProfile::parse(bytes));
  return texts;
}

class FileMessagesTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    dir = test::newTempFolder("nt_file_messages_");
    fs::create_directories(dir / "folder");
    ::chmod(dir.c_str(), 0755);
    texts = languageTexts(GetParam());
  }
  void TearDown() override {
    injectWriteFailureAfter(-1);
    fs::remove_all(dir);
  }
  std::string path(const char* name) const { return (dir / name).string(); }
  // The language file's own text for a key: present, and not the built-in English
  // unless this is the English file.
  std::string own(const std::string& key) const {
    const std::string t = texts.messages().text(key);
    EXPECT_FALSE(t.empty()) << key;
    if (std::string(GetParam()) != "English.ini") {
      EXPECT_NE(t, std::string(MessageTable::builtInDefault(key))) << key;
    }
    return t;
  }

  fs::path dir;
  UiTexts texts;
};

TEST_P(FileMessagesTest, AFileThatCannotBeOpenedIsNamedWithTheReason) {
  std::string bytes;
  ASSERT_TRUE(writeFileAtomically(path("picture.sng"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)).ok());
  ASSERT_TRUE(writeFileAtomically(path("locked.sng"), "{}").ok());
  ::chmod(path("locked.sng").c_str(), 0600);
  ASSERT_TRUE(writeFileAtomically(path("huge.sng"), "").ok());
  fs::resize_file(path("huge.sng"), kMaxSongFileBytes + 1);
  struct Row {
    std::string file;
    std::string key;
  };
  const Row rows[] = {
      {path("missing.sng"), "Err3"},    {path("folder"), "File3"},    {"/dev/zero", "File4"},
      {path("huge.sng"), "File5"},      {path("picture.sng"), "File6"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.file);
    const Message m = readFailureMessage(texts.messages(), MessageKey::FileNotOpened, MessageKey::OpenFileTitle, r.file, readSongBytes(r.file, bytes));
    EXPECT_EQ(m.key, r.key);
    EXPECT_EQ(m.title, own("Title5"));
    EXPECT_EQ(m.text, own("File0") + "\n" + r.file + "\n" + own(r.key));
  }
  // A file this user may not read (as nobody: root reads everything).
  const test::ChildResult locked = test::runInChild([&](std::string& text) {
    if (!test::becomeNobody()) return 2;
    text = readFailureMessage(texts.messages(), MessageKey::FileNotOpened, MessageKey::OpenFileTitle, path("locked.sng"),
                              readSongBytes(path("locked.sng"), bytes))
               .text;
    return 0;
  });
  ASSERT_EQ(locked.exitCode, 0);
  EXPECT_EQ(locked.text, own("File0") + "\n" + path("locked.sng") + "\n" + own("File1"));
}

TEST_P(FileMessagesTest, AFileThatCannotBeWrittenIsNamedWithTheReason) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  struct Row {
    std::string file;
    std::string key;
  };
  for (const Row& r : {Row{path("folder"), "File3"}, Row{path("pipe"), "File4"}, Row{path("gone/x.sng"), "File7"}}) {
    SCOPED_TRACE(r.file);
    const Message m = writeFailureMessage(texts.messages(), MessageKey::SongNotSaved, r.file, writeFileAtomically(r.file, "x"));
    EXPECT_EQ(m.key, r.key);
    EXPECT_EQ(m.title, own("Title0"));
    EXPECT_EQ(m.text, own("System3") + "\n" + r.file + "\n" + own(r.key));
  }
  injectWriteFailureAfter(0);  // the write meets a full disk
  EXPECT_EQ(writeFailureMessage(texts.messages(), MessageKey::SongNotSaved, path("x.sng"), writeFileAtomically(path("x.sng"), "x")).text,
            own("System3") + "\n" + path("x.sng") + "\n" + own("File9"));
  injectWriteFailureAfter(-1);

  // A folder this user may not write: the folder is the reason, not the file.
  ASSERT_TRUE(writeFileAtomically(path("folder/song.sng"), "old").ok());
  ::chmod(path("folder/song.sng").c_str(), 0666);
  const test::ChildResult locked = test::runInChild([&](std::string& text) {
    if (!test::becomeNobody()) return 2;
    text = writeFailureMessage(texts.messages(), MessageKey::SongNotSaved, path("folder/song.sng"),
                               writeFileAtomically(path("folder/song.sng"), "new"))
               .text;
    return 0;
  });
  ASSERT_EQ(locked.exitCode, 0);
  EXPECT_EQ(locked.text, own("System3") + "\n" + path("folder/song.sng") + "\n" + own("File8"));

  // A save that parted a file from its other hard links says so.
  ASSERT_TRUE(writeFileAtomically(path("a.sng"), "old").ok());
  fs::create_hard_link(dir / "a.sng", dir / "b.sng");
  const WriteResult linked = writeFileAtomically(path("a.sng"), "new");
  ASSERT_TRUE(linked.ok());
  const Message told = otherNamesMessage(texts.messages(), path("a.sng"), linked.otherNames);
  EXPECT_EQ(told.key, "File11");
  EXPECT_EQ(told.text, own("File12") + "\n" + path("a.sng") + "\n" + own("File11"));
}

// Every reason a message can give has its words in the language file, distinct from
// every other reason's.
TEST_P(FileMessagesTest, EveryReasonHasItsOwnWords) {
  std::vector<std::string> seen;
  for (const FileProblem p : {FileProblem::Missing, FileProblem::NoPermission, FileProblem::Folder,
                              FileProblem::NotAFile, FileProblem::TooLarge, FileProblem::NotASong,
                              FileProblem::FolderMissing, FileProblem::FolderNotWritable, FileProblem::DiskFull,
                              FileProblem::ReadOnlyDisk}) {
    for (const bool writing : {false, true}) {
      const std::optional<MessageKey> key = problemKey(p, writing);
      ASSERT_TRUE(key.has_value());
      const std::string words = own(std::string(languageKey(*key)));
      if (std::find(seen.begin(), seen.end(), words) == seen.end()) seen.push_back(words);
    }
  }
  EXPECT_EQ(seen.size(), 11u);  // NoPermission reads one way and writes another
  // What the system says stands in for a reason without words of its own.
  EXPECT_EQ(fileMessage(texts.messages(), MessageKey::SongNotSaved, MessageKey::ErrorTitle, "f", FileProblem::Other, "Input/output error", true).text,
            own("System3") + "\nf\nInput/output error");
}

INSTANTIATE_TEST_SUITE_P(Languages, FileMessagesTest, ::testing::Values("English.ini", "Japanese.ini"),
                         [](const auto& info) { return std::string(info.param).substr(0, std::string(info.param).find('.')); });

}  // namespace
}  // namespace nt
