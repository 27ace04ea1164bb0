/*
 * Checks the texts the program shows: the built-in defaults, the values an INI profile puts over
 * them, and the delivered language files. Small profiles written in the tests go through the same
 * parse and load steps as the delivered files, which are read from the source tree. For the
 * delivered files the raw profile is checked first, then the loaded texts, because loading can
 * fill a gap with a default.
 */
#include "texts/UiTexts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "texts/MessageFormat.h"
#include "base/LegacyText.h"

namespace nt {
namespace {

UiTexts loaded(std::string_view ini) {
  UiTexts texts;
  texts.load(PrivateProfile::parse(ini));
  return texts;
}

TEST(UiTextsTest, EmptyFileGivesTheDefaults) {
  UiTexts texts = loaded("");
  EXPECT_EQ(texts.text("Form-Zizodir", "Form"), "");
  EXPECT_EQ(texts.button("Ok"), "OK");
  EXPECT_EQ(texts.button("Cancel"), "Cancel");
  // A button without a built-in caption gives an empty string, unlike "Ok" and "Cancel" above.
  EXPECT_EQ(texts.button("Play"), "");
  EXPECT_EQ(texts.messages().text("Err10"), "Music size exceeds!");
  EXPECT_EQ(texts.messages().text("Title0"), "Error Message");
  EXPECT_EQ(texts.messages().text("Err12"), "");
  EXPECT_EQ(texts.messages().text("Information4"), "");
  EXPECT_FALSE(texts.messages().text("Confirm5").empty());
  EXPECT_FALSE(texts.messages().text("Confirm6").empty());
  for (const FontSetting* f : {&texts.informationFont(), &texts.otherFont(), &texts.buttonFont()}) {
    EXPECT_EQ(f->name, "Arial");
    EXPECT_EQ(f->size, UiTexts::kDefaultFontSize);
  }
  EXPECT_EQ(UiTexts().button("Ok"), "OK");  // also before any file is read
}

TEST(UiTextsTest, ReadsTextsMessagesAndFonts) {
  // The section and key are written in another case than the lookups below use, and still match.
  // The doubled backslashes put a literal \t and \n into the profile; they come out as a tab and
  // as CR LF.
  UiTexts texts = loaded(
      "[form-zizodir]\nFORM=Main\\tWindow\n"
      "[Button-Caption]\nOk=Fine\nCancel=\nPlay=Go\n"
      "[MSG-Err]\nErr10=Too big\\nreally\nErr4=\nErr12=No port\n"
      "[MSG-Information]\nInformation4=About %s, build %d\n"
      "[Font-Information]\nName=Noto Sans\nSize=10.5\n"
      "[Font-Other]\nName=\nSize=abc\n"
      "[Font-Button]\nSize=0\n");
  EXPECT_EQ(texts.text("Form-Zizodir", "Form"), "Main\tWindow");
  EXPECT_EQ(texts.button("Ok"), "Fine");
  // An empty value counts as a missing one, so the built-in caption stays; the same holds for Err4
  // and the name of the other font.
  EXPECT_EQ(texts.button("Cancel"), "Cancel");
  EXPECT_EQ(texts.button("Play"), "Go");
  EXPECT_EQ(texts.messages().text("Err10"), "Too big\r\nreally");
  EXPECT_EQ(texts.messages().text("Err4"), "Over the sphere of Shift! Please, set it again.");
  EXPECT_EQ(texts.messages().text("Err12"), "No port");
  EXPECT_EQ(texts.text("MSG-Err", "Err12"), "No port");
  // Formatted once with the one argument "1.0": the second placeholder stays.
  EXPECT_EQ(texts.messages().text("Information4"), "About 1.0, build %d");
  EXPECT_EQ(texts.informationFont().name, "Noto Sans");
  EXPECT_EQ(texts.informationFont().size, 10.5);
  EXPECT_EQ(texts.otherFont().name, "Arial");
  // A size that is no number ("abc") or is zero gives the default size.
  EXPECT_EQ(texts.otherFont().size, UiTexts::kDefaultFontSize);
  EXPECT_EQ(texts.buttonFont().size, UiTexts::kDefaultFontSize);
  EXPECT_EQ(texts.text("Form-Nothing", "Form"), "");
}

std::string readDelivered(const char* name) {
  std::ifstream in(std::string(NT_SOURCE_DIR) + "/data/Language/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The "%s" and "%d" of a message, in order.
std::string placeholders(const std::string& text) {
  std::string found;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text[i + 1] == 's' || text[i + 1] == 'd') found += text.substr(i, 2);
    // Steps over the character after the percent sign, so "%%d" yields nothing: its second '%'
    // cannot start a placeholder.
    ++i;
  }
  return found;
}

// The delivered languages give a text for every key, and the formatted messages carry
// the placeholders their callers fill.
TEST(UiTextsTest, DeliveredLanguagesAreComplete) {
  for (const char* name : {"English.ini", "Japanese.ini"}) {
    std::string bytes = readDelivered(name);
    ASSERT_FALSE(bytes.empty()) << name;
    EXPECT_TRUE(isValidUtf8(bytes)) << name;
    PrivateProfile profile = PrivateProfile::parse(bytes);
    // Asks the profile itself, since UiTexts would answer a missing key with its default and hide
    // the gap.
    for (const TextKey& k : UiTexts::keys())
      EXPECT_FALSE(profile.read(k.section, k.key).empty()) << name << " [" << k.section << "] " << k.key;
    UiTexts texts;
    texts.load(profile);
    // Loading has already put "1.0" into Information4, while Information3 still holds its
    // placeholder and is formatted here.
    EXPECT_NE(texts.messages().text("Information4").find("1.0"), std::string::npos) << name;
    EXPECT_NE(formatMessage(texts.messages().text("Information3"), {"7"}).find('7'),
              std::string::npos)
        << name;
    EXPECT_EQ(texts.messages().text("Err6").find('%'), std::string::npos) << name;
    // A message filled in by the program keeps the placeholders of its built-in text,
    // in their order: a translation that drops or swaps one shows the wrong words.
    for (const TextKey& k : UiTexts::keys()) {
      if (!UiTexts::isMessageSection(k.section)) continue;
      const std::string builtIn(MessageTable::builtInDefault(k.key));
      // Without a built-in text there is no placeholder order to compare with.
      if (builtIn.empty()) continue;
      EXPECT_EQ(placeholders(texts.messages().text(k.key)), placeholders(builtIn)) << name << " " << k.key;
    }
  }
}

}  // namespace
}  // namespace nt
