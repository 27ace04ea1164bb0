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
  EXPECT_TRUE(isValidUtf8("\xF4\x8F\xBF\xBF"));   // U+10FFFF
  EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80"));  // past U+10FFFF
  EXPECT_FALSE(isValidUtf8("\xE0\x80\xAF"));      // overlong "/"
  EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));      // a surrogate
  EXPECT_FALSE(isValidUtf8("\xC0\xAF"));
}

TEST(LegacyText, Cp932Validation) {
  EXPECT_TRUE(isValidLegacy("plain"));
  EXPECT_TRUE(isValidLegacy("\x83\x65\xB1"));  // katakana, then a half-width one
  EXPECT_FALSE(isValidLegacy("ab\x83"));       // a lead byte without its second byte
  EXPECT_FALSE(isValidLegacy("\x83\r\n"));     // a line end is no second byte
  EXPECT_FALSE(isValidLegacy("\xFF"));
  // Our own CP932 text is valid CP932 whatever it holds.
  EXPECT_TRUE(isValidLegacy(toLegacy("\xE3\x83\x86" "a\xF0\x9F\x8E\xB5")));
}

}  // namespace
}  // namespace nt
