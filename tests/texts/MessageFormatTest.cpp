#include "texts/MessageFormat.h"

#include <gtest/gtest.h>

namespace nt {
namespace {

TEST(MessageFormatTest, Placeholders) {
  struct Case {
    const char* text;
    std::vector<std::string> args;
    const char* result;
  };
  const Case cases[] = {
      {"Port %d found", {"3"}, "Port 3 found"},
      {"%s of %s", {"1", "9"}, "1 of 9"},
      {"100%% %d", {"7"}, "100% %d"},  // the only pass is used up by "%%"
      {"Version %d", {"1.0"}, "Version 1"},
      {"%x", {"255"}, "FF"},
      {"%X/%D/%S", {"10", "2.5", "z"}, "A/2/z"},  // upper case works; 2.5 rounds to even
      {"%d", {"3.5"}, "4"},
      {"%d", {"abc"}, "0"},
      {"%d", {" -12xyz"}, "-12"},
      {"%x", {"-1"}, "FFFFFFFF"},
      {"no placeholder", {"1"}, "no placeholder"},
      {"%s", {}, "%s"},
      {"%q %s", {"1", "2"}, "%q %s"},  // an unknown one stays and blocks the rest
      {"end %", {"1"}, "end %"},
      {"%s %s", {"%s", "b"}, "b %s"},  // always searched from the beginning
      {"%s", {"a", "b", "c"}, "a"},
      {"Ninetone\r\nVersion %s", {"1.0"}, "Ninetone\r\nVersion 1.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatMessage(c.text, c.args), c.result) << c.text;
}

}  // namespace
}  // namespace nt
