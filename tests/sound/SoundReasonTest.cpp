// The reasons a sink gives for no sound, in the built-in English and in the texts'
// language, with the device's name put in as it stands.
#include <gtest/gtest.h>

#include "base/MessageTable.h"
#include "sound/SoundSink.h"

namespace nt {
namespace {

TEST(SoundReason, PlaceholdersTakeTheArgumentsInOnePass) {
  struct Case {
    const char* text;
    std::vector<std::string> arguments;
    const char* filled;
  };
  const Case cases[] = {
      {"\"%s\" at %d Hz", {"Out", "8000"}, "\"Out\" at 8000 Hz"},
      // A "%" in a name is not a placeholder: the rate still lands after it.
      {"\"%s\" at %d Hz", {"100% Speaker %d", "8000"}, "\"100% Speaker %d\" at 8000 Hz"},
      {"%d%% of %s", {"50", "it"}, "50% of it"},
      {"%s and %s", {"one"}, "one and %s"},  // more places than arguments
      {"none", {"spare"}, "none"},
      {"ends in %", {"x"}, "ends in %"},
  };
  for (const Case& c : cases) EXPECT_EQ(fillPlaceholders(c.text, c.arguments), c.filled) << c.text;
}

TEST(SoundReason, TheSameReasonInEnglishAndInTheLanguage) {
  const SoundStatus s = noSound(kSoundFormatRefused, {"Speaker", "8000"});
  EXPECT_FALSE(s.ok);
  EXPECT_EQ(s.why, "The sound output \"Speaker\" cannot play 16-bit mono sound at 8000 Hz.");
  MessageTable ja;
  ja.set("System18", "サウンド出力「%s」は %d Hz の音を再生できません。");
  EXPECT_EQ(reasonText(s.reason, ja, s.why), "サウンド出力「Speaker」は 8000 Hz の音を再生できません。");
  // Left empty by the language, the built-in text stands in; a sink that names no
  // message is told in its own words.
  EXPECT_EQ(reasonText(s.reason, MessageTable{}, "x"), s.why);
  EXPECT_EQ(reasonText(SoundReason{}, ja, "its own words"), "its own words");
  for (MessageKey key : {kNoSoundDevice, kSoundFormatRefused, kSoundDeviceFailed, kSoundWrongThread})
    EXPECT_FALSE(noSound(key, {"a", "1"}).why.empty()) << languageKey(key);
}

}  // namespace
}  // namespace nt
