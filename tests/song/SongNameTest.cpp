/*
 * Checks that cleanName turns arbitrary bytes into valid UTF-8 without control characters or "]",
 * putting "?" in place of what it refuses. One test uses fixed cases, the other seeded random
 * bytes.
 */
#include "song/SongName.h"

#include <gtest/gtest.h>

#include <random>

#include "base/LegacyText.h"

namespace nt {
namespace {

TEST(SongNameTest, RefusedCharactersBecomeQuestionMarks) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"Tune", "Tune"},
      {"a]b", "a?b"},
      {"[x]", "[x?"},
      {"a\r\nb", "a??b"},
      {std::string("a\0b", 3), "a?b"},
      {"\t\x1f\x7f", "???"},
      {"\xC2\x80\xC2\x9F\xC2\xA0", "??\xC2\xA0"},           // C1 controls, then a no-break space
      {"\xE3\x83\x86\xF0\x9F\x8E\xB5", "\xE3\x83\x86\xF0\x9F\x8E\xB5"},  // kept as they are
      {"\x83\x5D", "??"},                                    // CP932 bytes are no UTF-8
      {"\xE3\x83", "??"},                                    // a cut-off character
      {"\xED\xA0\x80", "???"},                               // a surrogate
      {"\xC0\xAF", "??"},                                    // overlong
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cleanName(c.in), c.out) << c.in;
}

TEST(SongNameTest, AnyBytesGiveACleanName) {
  std::mt19937 rng(7);
  // Lengths run from 0 to 23, so the empty string can come up too, and the fixed seed repeats the
  // same inputs on each run.
  for (int round = 0; round < 5000; ++round) {
    std::string raw(rng() % 24, '\0');
    for (char& c : raw) c = static_cast<char>(rng() % 256);
    const std::string clean = cleanName(raw);
    ASSERT_TRUE(isValidUtf8(clean));
    for (unsigned char c : clean) ASSERT_TRUE(c >= 0x20 && c != 0x7F && c != ']');
    // Cleaning a second time changes nothing, since "?" is itself accepted.
    ASSERT_EQ(cleanName(clean), clean);
  }
}

}  // namespace
}  // namespace nt
