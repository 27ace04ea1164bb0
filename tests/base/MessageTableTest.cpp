/*
 * Checks that MessageTable looks up texts by key, falling back to built-in ones, and wraps them as
 * titled messages.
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
  // Setting an empty text does not blank the message: the default comes back, just as if the key
  // had not been set.
  t.set("Err10", "");
  EXPECT_EQ(t.text("Err10"), "Music size exceeds!");
}

TEST(MessageTable, ErrorsAndQuestionsCarryTheirTitles) {
  MessageTable t;
  Message e = t.error("Err8");
  EXPECT_EQ(e.key, "Err8");
  EXPECT_EQ(e.title, "Error Message");
  Message q = t.question("Confirm2");
  EXPECT_EQ(q.title, "Verification");
  EXPECT_EQ(q.text, "Contents are changed. Does it save?");
}

}  // namespace
}  // namespace nt
