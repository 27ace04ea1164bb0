/*
 * Checks how the program's argument list is turned into an operation, a slot and a path, and which
 * code a bad list gets. Both tests walk a table of argument lists through parseComportArguments:
 * the first compares the command's fields, the second the error code.
 */
#include "phone/comport/ComportCommand.h"

#include <gtest/gtest.h>

namespace nt {
namespace {

TEST(ComportCommand, readsEveryOperationOfTheProgram) {
  struct Case {
    // One word per entry, except in the last row, where the whole command is a single string and
    // the quotes hold a path with a blank together.
    std::vector<std::string> args;
    ComportOp op;
    // List has "*" in this place and comes back as slot 0.
    int slot;
    std::string path;
  } cases[] = {
      {{"2", "10", "*", "/app/Name.bin"}, ComportOp::List, 0, "/app/Name.bin"},
      {{"2", "3", "3", "/app/Forward.ti"}, ComportOp::Send, 3, "/app/Forward.ti"},
      {{"2", "4", "255", "/app/Forward.ti"}, ComportOp::PlaySong, 255, "/app/Forward.ti"},
      {{"2", "5", "10", ""}, ComportOp::PlaySlot, 10, ""},  // the trailing blank of " 2 5 10 "
      {{"2", "6", "255"}, ComportOp::Stop, 255, ""},
      {{"2", "7", "1"}, ComportOp::Delete, 1, ""},
      {{"2", "1", "4", "/app/Forward.ti"}, ComportOp::Load, 4, "/app/Forward.ti"},
      {{" 2 3 3 \"/my app/Forward.ti\""}, ComportOp::Send, 3, "/my app/Forward.ti"},
  };
  for (const Case& c : cases) {
    const ComportCommandResult r = parseComportArguments(c.args);
    // Stops at the first refused row, since the fields compared below count only after kOk.
    ASSERT_EQ(r.code, rtn::kOk) << r.error;
    EXPECT_EQ(r.command.op, c.op);
    EXPECT_EQ(r.command.slot, c.slot);
    EXPECT_EQ(r.command.path, c.path);
  }
}

TEST(ComportCommand, refusesWhatItCannotCarryOut) {
  struct Case {
    std::vector<std::string> args;
    // Tells which part was at fault: a missing slot counts as a bad slot, while a good slot
    // without its path gives kNoDataPath.
    int code;
  } cases[] = {
      {{}, rtn::kBadArguments},
      {{"1", "10", "*", "/a"}, rtn::kBadArguments},       // a mode we do not speak
      {{"2", "9", "1"}, rtn::kBadArguments},              // no operation 9
      {{"2", "7", "1", "extra"}, rtn::kBadArguments},
      {{"2", "3", "11", "/a"}, rtn::kBadSlot},
      {{"2", "7", "0"}, rtn::kBadSlot},
      {{"2", "5", "x"}, rtn::kBadSlot},
      {{"2", "4", "3", "/a"}, rtn::kBadSlot},             // the current song is 255
      {{"2", "10", "1", "/a"}, rtn::kBadSlot},
      {{"2", "7"}, rtn::kBadSlot},
      {{"2", "1", "3"}, rtn::kNoDataPath},
  };
  for (const Case& c : cases) {
    const ComportCommandResult r = parseComportArguments(c.args);
    EXPECT_EQ(r.code, c.code) << testing::PrintToString(c.args);
    // Each refusal must also carry a text, not just a code.
    EXPECT_FALSE(r.error.empty());
  }
}

}  // namespace
}  // namespace nt
