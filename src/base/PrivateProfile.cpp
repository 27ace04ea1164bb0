/*
 * Reads and changes single values in a text of [section] headers and key=value lines, leaving the
 * other lines as they are. The whole text is held as one UTF-8 string, and index() records the
 * positions of its sections and entries. Lookups use these positions; set() edits the string at
 * them and then indexes again, since an edit moves everything behind it. The functions on files
 * load a fresh profile for each call.
 */
#include "base/PrivateProfile.h"

#include <cctype>
#include <filesystem>
#include <system_error>

#include "base/AtomicFile.h"
#include "base/LegacyText.h"

namespace nt {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (isBlank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = s.find(from, at)) != std::string::npos) {
    s.replace(at, from.size(), to);
    // Continues behind the inserted text, so that it is not searched again. The pattern must not
    // be empty.
    at += to.size();
  }
}

// At most max characters of UTF-8 text, never cutting one in half.
std::string_view firstChars(std::string_view s, size_t max) {
  size_t chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    bool starts = (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
    // Counts only bytes that start a character: with max 2, "aéb" is cut before the "b", after
    // three bytes.
    if (starts && chars++ == max) return s.substr(0, i);
  }
  return s;
}

bool hasAny(std::string_view s, std::string_view chars) {
  return s.find_first_of(chars) != std::string_view::npos;
}

}  // namespace

PrivateProfile PrivateProfile::parse(std::string_view bytes) {
  PrivateProfile p;
  // The mark is kept apart from the text, so no position counts it, and profileBytes() puts it
  // back.
  if (bytes.substr(0, kBom.size()) == kBom) {
    p.m_bom = true;
    bytes.remove_prefix(kBom.size());
  }
  p.m_text = isValidUtf8(bytes) ? std::string(bytes) : fromLegacy(bytes);
  p.index();
  return p;
}

void PrivateProfile::index() {
  m_sections.clear();
  size_t begin = 0;
  while (begin < m_text.size()) {
    size_t newline = m_text.find('\n', begin);
    size_t next = newline == std::string::npos ? m_text.size() : newline + 1;
    size_t end = newline == std::string::npos ? m_text.size() : newline;
    // The recorded end excludes the whole line break, so edits at it keep the break in place.
    if (end > begin && m_text[end - 1] == '\r') --end;
    std::string_view line = trimmed(std::string_view(m_text).substr(begin, end - begin));
    if (!line.empty() && line.front() == '[') {
      std::string_view name = line.substr(1);
      name = trimmed(name.substr(0, name.find(']')));
      // Text after the "]" is ignored; without a "]" the rest of the line is the name.
      m_sections.push_back(Section{std::string(name), end, {}});
    } else if (!m_sections.empty() && !line.empty() && line.front() != ';') {
      size_t eq = std::string_view(m_text).substr(begin, end - begin).find('=');
      if (eq != std::string_view::npos) {
        eq += begin;
        std::string_view key = trimmed(std::string_view(m_text).substr(begin, eq - begin));
        if (!key.empty()) m_sections.back().entries.push_back(Entry{std::string(key), begin, end, eq + 1});
      }
    }
    begin = next;
  }
}

// The first section of that name wins; entries under a later one with the same name are not found.
// The pointer is valid until the next index().
const PrivateProfile::Section* PrivateProfile::findSection(std::string_view name) const {
  name = trimmed(name);
  for (const Section& s : m_sections)
    if (sameName(s.name, name)) return &s;
  return nullptr;
}

const PrivateProfile::Entry* PrivateProfile::findEntry(std::string_view section,
                                                      std::string_view key) const {
  const Section* s = findSection(section);
  if (s == nullptr) return nullptr;
  key = trimmed(key);
  for (const Entry& e : s->entries)
    if (sameName(e.key, key)) return &e;
  return nullptr;
}

bool PrivateProfile::contains(std::string_view section, std::string_view key) const {
  return findEntry(section, key) != nullptr;
}

std::string PrivateProfile::read(std::string_view section, std::string_view key) const {
  const Entry* e = findEntry(section, key);
  if (e == nullptr) return {};
  std::string_view v = std::string_view(m_text).substr(e->valueBegin, e->lineEnd - e->valueBegin);
  v = trimmed(v);
  // One pair of matching quotes is removed, which lets a value keep blanks at its ends.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  v = v.substr(0, v.find('\0'));
  std::string value(firstChars(v, kMaxValueChars));
  replaceAll(value, "\\n", "\r\n");
  replaceAll(value, "\\t", "\t");
  return value;
}

std::string PrivateProfile::lineBreak() const {
  return m_text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
}

bool PrivateProfile::set(std::string_view section, std::string_view key, std::string_view value) {
  section = trimmed(section);
  key = trimmed(key);
  if (section.empty() || key.empty() || !isValidUtf8(section) || !isValidUtf8(key)) return false;
  // The explicit length 4 makes the NUL part of the set; a plain literal would end before it.
  if (hasAny(section, std::string_view("]\r\n\0", 4))) return false;
  if (hasAny(key, std::string_view("=\r\n\0", 4)) || key.front() == '[' || key.front() == ';')
    return false;

  // A line break in the value would start a line of its own: write it escaped, the
  // form the reader turns back into a line break.
  // The text stays UTF-8 as a whole, or the next reading would take it for CP932.
  std::string v(value.substr(0, value.find('\0')));
  if (!isValidUtf8(v)) v = fromLegacy(v);
  // The pair goes first, or one "\r\n" would become two escaped breaks.
  replaceAll(v, "\r\n", "\\n");
  replaceAll(v, "\r", "\\n");
  replaceAll(v, "\n", "\\n");

  const std::string eol = lineBreak();
  if (const Entry* e = findEntry(section, key)) {
    // The key keeps its spelling from the file, but blanks around it are lost: "  Key = 1" set to
    // 2 becomes "Key=2".
    m_text.replace(e->lineBegin, e->lineEnd - e->lineBegin, e->key + "=" + v);
  } else if (const Section* s = findSection(section)) {
    // In "[A]\nx=1\n" the last entry ends at 7; inserting "\ny=2" there gives "[A]\nx=1\ny=2\n".
    size_t after = s->entries.empty() ? s->headerEnd : s->entries.back().lineEnd;
    m_text.insert(after, eol + std::string(key) + "=" + v);
  } else {
    if (!m_text.empty() && m_text.back() != '\n') m_text += eol;
    // A blank line sets the new section off from earlier text; an empty text starts directly with
    // the header.
    if (!m_text.empty()) m_text += eol;
    m_text += "[" + std::string(section) + "]" + eol + std::string(key) + "=" + v + eol;
  }
  index();
  return true;
}

std::string profileBytes(const PrivateProfile& profile) {
  return profile.m_bom ? std::string(kBom) + profile.m_text : profile.m_text;
}

std::string readProfileText(std::string_view section, std::string_view key,
                             const std::string& file) {
  std::string bytes;
  // An unreadable file gives the same empty result as a missing key.
  if (!readWholeFile(file, bytes)) return {};
  return PrivateProfile::parse(bytes).read(section, key);
}

// A file in the legacy code page is written back as UTF-8, the form the reader
// prefers; everything it held is kept.
long writeProfileText(std::string_view section, std::string_view key, std::string_view value,
                       const std::string& file) {
  std::string bytes;
  // Stays empty when the file does not exist, so the first write creates it with one section.
  PrivateProfile profile;
  std::error_code error;
  if (std::filesystem::exists(file, error)) {
    // A file that is there but cannot be read must not be replaced by one key.
    if (!readWholeFile(file, bytes)) return 0;
    profile = PrivateProfile::parse(bytes);
  } else if (error) {
    // It is unknown whether the file exists, so writing might replace one that does.
    return 0;
  }
  if (!profile.set(section, key, value)) return 0;
  return writeFileAtomically(file, profileBytes(profile)).ok() ? 1 : 0;
}

}  // namespace nt
