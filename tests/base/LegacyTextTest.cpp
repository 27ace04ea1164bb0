#include "base/LegacyText.h"

#include <gtest/gtest.h>

namespace nt {
namespace {

TEST(LegacyText, JapaneseRoundTripsThroughShiftJis) {
  std::string utf8 = "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88";  // katakana "tesuto"
  std::string sjis = toLegacy(utf8);
  EXPECT_EQ(sjis, "\x83\x65\x83\x58\x83\x67");
  EXPECT_EQ(fromLegacy(sjis), utf8);
}

TEST(LegacyText, UnrepresentableCharactersBecomeQuestionMarks) {
  // An emoji has no place in CP932; the letters around it survive.
  EXPECT_EQ(toLegacy("a\xF0\x9F\x8E\xB5" "b"), "a?b");
  // A lone lead byte at the end of CP932 text.
  EXPECT_EQ(fromLegacy("ab\x83"), "ab?");
  // Broken UTF-8 in the middle.
  EXPECT_EQ(toLegacy("x\xC3y"), "x?y");
}

TEST(LegacyText, Utf8Validation) {
  EXPECT_TRUE(isValidUtf8("plain"));
  EXPECT_TRUE(isValidUtf8("\xE3\x83\x86"));
  EXPECT_FALSE(isValidUtf8("\x83\x65"));
  EXPECT_FALSE(isValidUtf8("\xE3\x83"));
}

}  // namespace
}  // namespace nt
