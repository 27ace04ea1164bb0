/*
 * Checks that a message table falls back to built-in defaults, that errors and questions come with
 * their titles, and that message keys and language-file keys map to each other one to one.
 */
#include "base/MessageTable.h"

#include <gtest/gtest.h>

namespace nt {
namespace {

TEST(MessageTable, DefaultsStandInForMissingAndEmptyTexts) {
  MessageTable t;
  EXPECT_EQ(t.text("Err10"), "Music size exceeds!");
  EXPECT_EQ(t.text("Confirm4"), "When the note doesn't exist in the melody data,\r\nit makes volume 0.");
  EXPECT_EQ(t.text("Err12"), "");  // no default
  t.set("Err10", "Too many notes.");
  EXPECT_EQ(t.text("Err10"), "Too many notes.");
  // Storing an empty text brings the default back; it does not blank the message.
  t.set("Err10", "");
  EXPECT_EQ(t.text("Err10"), "Music size exceeds!");
}

TEST(MessageTable, ErrorsAndQuestionsCarryTheirTitles) {
  MessageTable t;
  Message e = t.error(MessageKey::BadSongName);
  EXPECT_EQ(e.key, "Err8");
  EXPECT_EQ(e.title, "Error Message");
  Message q = t.question(MessageKey::SaveChanges);
  EXPECT_EQ(q.title, "Verification");
  EXPECT_EQ(q.text, "Contents are changed. Does it save?");
}

// The table between messages and the language files' keys: every message has a key of
// its own that leads back to it, and a key that names no message leads nowhere.
TEST(MessageTable, EveryMessageHasItsOwnLanguageKey) {
  // The cast needs the enumerators to run from 0 to kMessageKeyCount - 1 without gaps.
  for (int i = 0; i < kMessageKeyCount; ++i) {
    const auto k = static_cast<MessageKey>(i);
    const std::string_view key = languageKey(k);
    ASSERT_FALSE(key.empty()) << i;
    // Two messages sharing a key would fail here, since the lookup can return only one of them.
    EXPECT_EQ(messageKeyOf(key), k) << key;
  }
  // The round trip would still pass if two messages swapped keys, so these literals pin some
  // pairs.
  EXPECT_EQ(languageKey(MessageKey::LanguageFileWrong), "Err0");
  EXPECT_EQ(languageKey(MessageKey::FileRefused), "Err19");
  EXPECT_EQ(languageKey(MessageKey::About), "Information4");
  EXPECT_EQ(languageKey(MessageKey::DeleteFromPhone), "Confirm6");
  EXPECT_EQ(languageKey(MessageKey::OpenFileTitle), "Title5");
  EXPECT_EQ(languageKey(MessageKey::SoundFromOtherThread), "System20");
  EXPECT_EQ(languageKey(MessageKey::TransferCancelled), "System21");
  EXPECT_EQ(languageKey(MessageKey::SoundOutputNotBack), "System26");
  // "err0" differs from "Err0" only in case, so lookup must be case-sensitive.
  for (const char* none : {"Err20", "System27", "Title", "", "err0"}) EXPECT_FALSE(messageKeyOf(none)) << none;
  MessageTable t;
  t.set("Err20", "nobody reads this");
  EXPECT_EQ(t.text("Err20"), "");
}

}  // namespace
}  // namespace nt
