#include "phone/Transfer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "base/UserFile.h"
#include "base/PrivateProfile.h"
#include "base/ScriptedPrompter.h"
#include "texts/MessageFormat.h"
#include "texts/UiTexts.h"

namespace nt {
namespace {

namespace fs = std::filesystem;

// The stream is a temporary, so it is closed by the end of the statement and the bytes can be read
// on the next line. Binary mode keeps "\r\n" and zero bytes as given.
void writeFile(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Stands in for the transfer program: records each call and acts on the folder.
class ScriptedRunner : public TransferRunner {
 public:
  struct Call {
    std::string program;
    std::vector<std::string> args;
  };
  std::vector<Call> calls;
  std::function<void()> effect;
  bool finishes = true;
  bool cancelled = false;
  int exitCode = 0;
  std::string reason;

  TransferExit run(const std::string& program, const std::vector<std::string>& args) override {
    calls.push_back({program, args});
    if (effect) effect();
    TransferExit e{finishes, exitCode, finishes ? "" : "cannot start " + program};
    e.reason = reason;
    e.cancelled = cancelled;
    return e;
  }
};

class TransferTest : public testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the folders apart when tests run side by side. The folder is emptied
    // first because a run that broke off never reached TearDown.
    folder = testing::TempDir() + "/transfer_" + testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(folder);
    fs::create_directories(folder);
    files.folder = folder;
  }
  void TearDown() override { fs::remove_all(folder); }

  // Built for each call; the tests read what happened from the fixture's own runner and prompter
  // afterwards.
  TransferContext ctx() { return {files, runner, texts, prompter}; }

  std::string folder;
  PhoneFiles files;
  ScriptedRunner runner;
  MessageTable texts;
  ScriptedPrompter prompter;
};

TEST_F(TransferTest, EveryOperationHasItsArgumentList) {
  const std::string ti = folder + "/Forward.ti";
  struct Row {
    TransferOp op;
    int slot;
    std::vector<std::string> args;
  };
  for (const Row& r : {Row{TransferOp::List, 0, {"2", "10", "*", folder + "/Name.bin"}},
                       Row{TransferOp::Send, 3, {"2", "3", "3", ti}},
                       Row{TransferOp::PlayCurrent, 255, {"2", "4", "255", ti}},
                       Row{TransferOp::PlaySlot, 10, {"2", "5", "10"}},
                       Row{TransferOp::Stop, 255, {"2", "6", "255"}},
                       Row{TransferOp::Delete, 7, {"2", "7", "7"}},
                       Row{TransferOp::Load, 1, {"2", "1", "1", ti}}}) {
    EXPECT_EQ(transferArguments(r.op, r.slot, files), r.args);
    // Files apart from the transfer program: it is told both folders, the rest stays.
    const PhoneFiles apart("/run/x", "/home/u/.config/ninetone", "/usr/libexec/ninetone/Comport");
    std::vector<std::string> expected{"--folder", "/run/x", "--settings", "/home/u/.config/ninetone"};
    for (std::string a : r.args) {
      if (a.rfind(folder, 0) == 0) a = "/run/x" + a.substr(folder.size());
      expected.push_back(a);
    }
    EXPECT_EQ(transferArguments(r.op, r.slot, apart), expected);
  }
  EXPECT_TRUE(transferWithPhone(ctx(), TransferOp::Send, 3));
  ASSERT_EQ(runner.calls.size(), 1u);
  EXPECT_EQ(runner.calls[0].program, folder + "/Comport");
}

TEST_F(TransferTest, TheResultFileDecidesWithItsMessages) {
  struct Row {
    const char* content;  // nullptr: no file
    bool ok;
    std::vector<std::string> messages;
  };
  for (const Row& r : {Row{nullptr, true, {}}, Row{"0", true, {}}, Row{" 0\r\n", true, {}},
                       Row{"-500", false, {"Serial3"}}, Row{"-2147483648", false, {"Err11"}},
                       Row{"-499", false, {"Err11"}}, Row{"-1", false, {"Err11"}}, Row{"1", false, {"Serial8"}},
                       Row{"", false, {"Err11"}}, Row{"OK", false, {"Err11"}},
                       Row{"99999999999", false, {"Err11"}}, Row{"1 2", false, {"Err11"}}}) {
    SCOPED_TRACE(r.content ? r.content : "(none)");
    fs::remove(files.resultFile());
    if (r.content) writeFile(files.resultFile(), r.content);
    ScriptedPrompter p;
    EXPECT_EQ(transferSucceeded(files, texts, p), r.ok);
    EXPECT_EQ(p.keys(), r.messages);
  }
  // A result that cannot be read is no success: a folder, a file larger than any result.
  fs::remove(files.resultFile());
  fs::create_directories(files.resultFile());
  ScriptedPrompter folderResult;
  EXPECT_FALSE(transferSucceeded(files, texts, folderResult));
  EXPECT_EQ(folderResult.keys(), std::vector<std::string>{"Err11"});
  fs::remove(files.resultFile());
  writeFile(files.resultFile(), "0");
  fs::resize_file(files.resultFile(), kMaxUserFileBytes + 1);
  ScriptedPrompter hugeResult;
  EXPECT_FALSE(transferSucceeded(files, texts, hugeResult));
  EXPECT_EQ(hugeResult.keys(), std::vector<std::string>{"Err11"});
}

// A failure of the line or the phone is one line in the user's language: it names the
// port of ComInf.ini with its device, keeps the system's words where they tell more,
// and says what to do next. It never repeats itself, and no escape reaches the user.
TEST_F(TransferTest, EachFailureIsOneLineNamingThePortItsDeviceAndTheNextStep) {
  const std::string there = folder + "/ttyThere";  // a device that exists
  const std::string gone = folder + "/ttyGone";
  writeFile(there, "");
  writeFile(files.settings() + "/ComInf.ini", "[Setting]\r\nComPort=13\r\n");
  UiTexts japanese;
  std::string bytes;
  ASSERT_TRUE(readWholeFile(NT_SOURCE_DIR "/data/Language/Japanese.ini", bytes));
  japanese.load(PrivateProfile::parse(bytes));
  struct Row {
    const char* result;
    bool deviceThere;
    const char* reason;  // the transfer program's last line
    const char* key;
    const char* words;   // of the reason, kept in the message; nullptr: none
    const char* english; // a piece of the English text, the next step
  };
  const Row rows[] = {
      {"-501", false, "cannot open port 13 (x): No such file or directory", "Serial0", nullptr, "Connect the phone"},
      {"-501", true, "cannot open port 13 (x): in use by another program", "Serial1", "in use by another program",
       "Close any other program"},
      {"-505", true, "no permission to use x: join the group", "Serial2", nullptr, "dialout"},
      {"-500", true, "no phone at port 13 (x): no answer to AT", "Serial3", nullptr, "switched on"},
      {"-504", true, "no phone at port 13 (x): unexpected reply to AT: OK\\x0D", "Serial4", nullptr, "search"},
      {"-502", true, "no readable reply (3 stray bytes)", "Serial5", "no readable reply (3 stray bytes)", "off and on"},
      {"-503", true, "the line closed", "Serial6", nullptr, "Check the cable"},
      {"-510", false, "no port number in /x/ComInf.ini", "Serial7", nullptr, "Communicate > Serial Port"},
      {"3", true, "the phone refused: slot is empty", "Serial8", "slot is empty", "refused"},
  };
  for (const MessageTable* language : {static_cast<const MessageTable*>(&texts), &japanese.messages()}) {
    for (const Row& r : rows) {
      SCOPED_TRACE(std::string(r.result) + (language == &texts ? " English" : " Japanese"));
      ::setenv("NINETONE_PORT_13", (r.deviceThere ? there : gone).c_str(), 1);
      ScriptedPrompter p;
      runner.reason = r.reason;
      runner.effect = [&] { writeFile(files.resultFile(), r.result); };
      EXPECT_FALSE(transferWithPhone(TransferContext{files, runner, *language, p}, TransferOp::PlaySlot, 3));
      ASSERT_EQ(p.keys(), std::vector<std::string>{r.key});
      const std::string& text = p.shown[0].text;
      EXPECT_EQ(p.shown[0].title, language->text(MessageKey::ErrorTitle));
      EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
      EXPECT_EQ(text.find("\\x"), std::string::npos) << text;
      EXPECT_EQ(text.find('%'), std::string::npos) << text;
      if (std::string(r.result) != "-510") {
        EXPECT_NE(text.find("13 (" + (r.deviceThere ? there : gone) + ")"), std::string::npos) << text;
      }
      if (r.words) {
        EXPECT_NE(text.find(r.words), std::string::npos) << text;
      } else {
        EXPECT_EQ(text.find(r.reason), std::string::npos) << text;
      }
      if (language == &texts) EXPECT_NE(text.find(r.english), std::string::npos) << text;
      else EXPECT_EQ(text, formatMessage(japanese.messages().text(r.key), {"13 (" + (r.deviceThere ? there : gone) + ")", r.words ? r.words : ""}));
    }
  }
  ::unsetenv("NINETONE_PORT_13");
  // Without a result of its own, a failure keeps Err11 with the program's reason.
  ScriptedPrompter p;
  runner.reason = "stopped before the end";
  runner.effect = [&] { writeFile(files.resultFile(), "-599"); };
  transferWithPhone(TransferContext{files, runner, texts, p}, TransferOp::PlaySlot, 3);
  EXPECT_EQ(p.shown.at(0).text, texts.text(MessageKey::CommunicationError) + "\r\nstopped before the end");
}

TEST_F(TransferTest, AnOldResultIsNotJudgedAgainAndAFailedStartIsNoSuccess) {
  writeFile(files.resultFile(), "-600");
  EXPECT_TRUE(transferWithPhone(ctx(), TransferOp::PlaySlot, 2));
  EXPECT_TRUE(prompter.shown.empty());

  runner.finishes = false;
  EXPECT_FALSE(transferWithPhone(ctx(), TransferOp::PlaySlot, 2));
  EXPECT_EQ(prompter.keys(), std::vector<std::string>{"Err11"});
  // The reason goes under the message, so a missing program can be told from a phone.
  EXPECT_NE(prompter.shown[0].text.find("cannot start " + files.program()), std::string::npos);
}

TEST_F(TransferTest, AProgramThatExitsWithAnErrorNeverCountsAsSuccess) {
  struct Row {
    int exitCode;
    const char* result;  // nullptr: the program wrote none
    bool ok;
    std::vector<std::string> messages;
  };
  for (const Row& r : {Row{0, nullptr, true, {}}, Row{0, "0", true, {}},
                       // The error exit is judged even without a result file, or with a 0 in it.
                       Row{1, nullptr, false, {"Err11"}}, Row{1, "0", false, {"Err11"}},
                       Row{2, "", false, {"Err11"}},
                       // A failure the result file names keeps its own message.
                       Row{1, "-501", false, {"Serial0"}}, Row{1, "4", false, {"Serial8"}}, Row{1, "-3", false, {"Err11"}}}) {
    SCOPED_TRACE(testing::Message() << "exit " << r.exitCode << ", result " << (r.result ? r.result : "(none)"));
    ScriptedPrompter p;
    runner.exitCode = r.exitCode;
    runner.effect = [&] {
      if (r.result) writeFile(files.resultFile(), r.result);
    };
    EXPECT_EQ(transferWithPhone({files, runner, texts, p}, TransferOp::Delete, 4), r.ok);
    EXPECT_EQ(p.keys(), r.messages);
  }
  ScriptedPrompter p;
  runner.effect = nullptr;
  runner.exitCode = 3;
  EXPECT_FALSE(transferWithPhone({files, runner, texts, p}, TransferOp::Delete, 4));
  EXPECT_NE(p.shown.at(0).text.find("code 3"), std::string::npos) << p.shown[0].text;
}

// A run the user stopped says so, and only that: what the stopped program left in
// RtnInf.rtn or Name.bin is nothing the phone said.
TEST_F(TransferTest, ACancelledRunFailsWithItsOwnWord) {
  runner.cancelled = true;
  runner.finishes = false;
  runner.exitCode = 1;
  for (const char* result : {static_cast<const char*>(nullptr), "0", "-500", "3"}) {
    SCOPED_TRACE(result ? result : "(none)");
    ScriptedPrompter p;
    runner.effect = [&] {
      if (result) writeFile(files.resultFile(), result);
      writeFile(files.nameFile(), std::string(400, '\0'));
    };
    EXPECT_FALSE(transferWithPhone({files, runner, texts, p}, TransferOp::Load, 2));
    PhoneSlotNames names;
    names.fill("kept");
    EXPECT_FALSE(listPhoneSlots({files, runner, texts, p}, names));
    EXPECT_EQ(names[0], "kept");
    EXPECT_EQ(p.keys(), (std::vector<std::string>{"System21", "System21"}));
    EXPECT_EQ(p.shown[0].title, texts.text(MessageKey::InformationTitle));
  }
}

TEST_F(TransferTest, ListingReadsTheTenSlotNames) {
  std::string names;
  for (int i = 0; i < kSlotCount; ++i) names += nameRecord(i == 1 ? "" : "Song" + std::to_string(i + 1));
  runner.effect = [&] { writeFile(files.nameFile(), names); };
  PhoneSlotNames slots;
  ASSERT_TRUE(listPhoneSlots(ctx(), slots));
  EXPECT_EQ(slots[0], "Song1");
  EXPECT_EQ(slots[1], "");
  EXPECT_EQ(slots[9], "Song10");
  EXPECT_EQ(runner.calls[0].args[1], "10");
}

TEST_F(TransferTest, AListWithoutAWholeNameFileFails) {
  PhoneSlotNames slots;
  slots.fill("before");
  // An old Name.bin is removed before the list, so it cannot pass for the phone's.
  writeFile(files.nameFile(), std::string(400, 'a'));
  EXPECT_FALSE(listPhoneSlots(ctx(), slots));
  runner.effect = [&] { writeFile(files.nameFile(), std::string(399, '\0')); };
  EXPECT_FALSE(listPhoneSlots(ctx(), slots));
  EXPECT_EQ(prompter.keys(), (std::vector<std::string>{"Err11", "Err11"}));
  EXPECT_EQ(slots[0], "before");

  // A failed list shows only the result's own message.
  runner.effect = [&] { writeFile(files.resultFile(), "3"); };
  EXPECT_FALSE(listPhoneSlots(ctx(), slots));
  EXPECT_EQ(prompter.keys().back(), "Serial8");
}

TEST_F(TransferTest, InterchangeFilesAreWrittenSafelyAndRemoved) {
  ForwardFile f;
  f.name = "Tune";
  writeFile(files.resultFile(), "0");
  ASSERT_TRUE(writeForwardFile(files, f).ok());
  EXPECT_FALSE(fs::exists(files.resultFile()));
  EXPECT_EQ(fs::file_size(files.forwardFile()), 50u);  // header and end mark

  injectWriteFailureAfter(10);
  EXPECT_FALSE(writeForwardFile(files, ForwardFile{}).ok());
  injectWriteFailureAfter(-1);
  EXPECT_EQ(fs::file_size(files.forwardFile()), 50u);

  writeFile(files.nameFile(), "x");
  writeFile(files.resultFile(), "0");
  deleteInterchangeFiles(files);
  EXPECT_TRUE(fs::is_empty(folder));
}

}  // namespace
}  // namespace nt
