#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nt {

// An INI ("private profile") text: "[section]" lines, then "key=value" lines.
// Sections and keys match without regard to case; the first of duplicates wins.
// The text is held as UTF-8: bytes that are not valid UTF-8 are read as CP932.
class PrivateProfile {
 public:
  static constexpr size_t kMaxValueChars = 1023;

  PrivateProfile() = default;
  // Never fails: lines that are neither a section nor a key are kept but ignored.
  static PrivateProfile parse(std::string_view bytes);

  // The value as the texts use it: trimmed, one pair of enclosing quotes removed, cut
  // at a NUL and after 1023 characters, then "\n" made CR LF and "\t" a tab. Empty
  // when the section or key is missing.
  std::string read(std::string_view section, std::string_view key) const;
  bool contains(std::string_view section, std::string_view key) const;

  // Sets one key, keeping every other line as it was; false when the section or key
  // name cannot be written (empty, or holding a line break, "=", "]" and the like).
  // Line breaks in the value are written as "\n", so a value cannot add lines.
  bool set(std::string_view section, std::string_view key, std::string_view value);

  // The whole text as it would be written (UTF-8).
  const std::string& text() const { return m_text; }

 private:
  struct Entry {
    std::string key;  // trimmed
    size_t lineBegin = 0, lineEnd = 0;  // the line without its line break
    size_t valueBegin = 0;
  };
  struct Section {
    std::string name;
    size_t headerEnd = 0;  // end of the header line, without its line break
    std::vector<Entry> entries;
  };

  void index();
  const Section* findSection(std::string_view name) const;
  const Entry* findEntry(std::string_view section, std::string_view key) const;
  std::string lineBreak() const;

  std::string m_text;
  bool m_bom = false;
  std::vector<Section> m_sections;

  friend std::string profileBytes(const PrivateProfile& profile);
};

// The bytes of a profile for its file (a UTF-8 byte-order mark kept if it had one).
std::string profileBytes(const PrivateProfile& profile);

// One value of an INI file; empty when the file, section or key is missing.
std::string readProfileText(std::string_view section, std::string_view key,
                             const std::string& file);
// Writes one key into an INI file (created when missing), keeping the rest of the
// file; the file is replaced safely. Non-zero on success.
long writeProfileText(std::string_view section, std::string_view key, std::string_view value,
                       const std::string& file);

}  // namespace nt
