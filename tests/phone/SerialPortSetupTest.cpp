/*
 * Checks the steps from a typed port number to a recognised phone: text is fitted to a port from 1
 * to 16, the port gives a device path, and two AT replies are judged in turn. The chosen number
 * must also survive a write and read in a settings folder. The tests use no serial device, only
 * strings, environment variables and a temporary folder.
 */
#include "phone/SerialPortSetup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "phone/PortMapping.h"

namespace nt {
namespace {

TEST(SerialPortSetupTest, PortNumbersMapToDevices) {
  struct Row {
    int port;
    const char* device;
  };
  // Each device family counts from 0 within its own range, so port 10 is ttyUSB5 (10 - 5).
  for (const Row& r : {Row{1, "/dev/ttyS0"}, Row{4, "/dev/ttyS3"}, Row{5, "/dev/ttyUSB0"},
                       Row{10, "/dev/ttyUSB5"}, Row{11, "/dev/ttyACM0"}, Row{16, "/dev/ttyACM5"},
                       Row{0, ""}, Row{17, ""}}) {
    EXPECT_EQ(portDevice(r.port), r.device) << r.port;
  }
  setenv("NINETONE_PORT_3", "/dev/pts/7", 1);
  // An empty override counts as none, so port 4 keeps its built-in device.
  setenv("NINETONE_PORT_4", "", 1);
  EXPECT_EQ(portDevice(3), "/dev/pts/7");
  EXPECT_EQ(portDevice(4), "/dev/ttyS3");
  // The environment belongs to the whole process; left set, these would change later tests.
  unsetenv("NINETONE_PORT_3");
  unsetenv("NINETONE_PORT_4");
}

TEST(SerialPortSetupTest, TypedPortNumbersAreFittedIntoRange) {
  struct Row {
    const char* text;
    int port;
  };
  // Halves go to the even number: 2.5 gives 2, 3.5 gives 4.
  for (const Row& r : {Row{"0", 1}, Row{"17", 16}, Row{"x", 1}, Row{"7a", 7}, Row{"", 1},
                       Row{" 12", 12}, Row{"2.5", 2}, Row{"3.5", 4}, Row{"-3", 1},
                       Row{"99999999999999999999", 16}}) {
    EXPECT_EQ(portFromText(r.text), r.port) << r.text;
  }
}

TEST(SerialPortSetupTest, OnlyTheExactRepliesMakeAPhone) {
  EXPECT_EQ(atCommand(0), "AT\r");
  EXPECT_EQ(atCommand(1), "AT-SGBP=?\r");
  EXPECT_EQ(judgeAtReply(0, "AT\r\r\nOK\r\n"), AtVerdict::SendQuery);
  EXPECT_EQ(judgeAtReply(1, "AT-SGBP=?\r\r\n0-2\r\n\r\nOK\r\n"), AtVerdict::PhoneFound);
  // A modem answers the first but not the query; a reply cut in pieces is judged on the
  // first piece; no echo, extra bytes or nothing at all are no phone either.
  for (auto [step, reply] : {std::pair{1, std::string_view("AT-SGBP=?\r\r\nERROR\r\n")},
                             std::pair{1, std::string_view("AT-SGBP=?\r\r\n0-2\r\n")},
                             std::pair{0, std::string_view("OK\r\n")},
                             std::pair{0, std::string_view("AT\r\r\nOK\r\n\0", 10)},
                             std::pair{0, std::string_view("")}}) {
    // The explicit length 10 keeps the trailing NUL; without it that reply would equal the
    // accepted one.
    EXPECT_EQ(judgeAtReply(step, reply), AtVerdict::NotAPhone);
  }
}

TEST(SerialPortSetupTest, ThePortNumberIsKeptInComInf) {
  const std::string folder = testing::TempDir() + "/cominf";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  EXPECT_EQ(readComPort(folder), "");
  ASSERT_TRUE(writeComPort(folder, 7));
  EXPECT_EQ(readComPort(folder), "7");
  ASSERT_TRUE(writeComPort(folder, 12));
  EXPECT_EQ(readComPort(folder), "12");
  EXPECT_FALSE(writeComPort(folder + "/missing/folder", 3));
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace nt
