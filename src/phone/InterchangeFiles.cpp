/*
 * Turns the bytes of the phone's name and result files into checked values, and writes or deletes
 * the files exchanged with the transfer program. The parsers take bytes already read and report
 * failure through ok. Deletion ignores the result of std::remove, so a file that does not exist is
 * no failure.
 */
#include "phone/InterchangeFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace nt {

namespace {

void removeIfThere(const std::string& path) { std::remove(path.c_str()); }

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

NameFileResult parseNameFile(std::string_view bytes) {
  NameFileResult result;
  // Too few bytes leave every name empty; the check also keeps each substr below inside the
  // buffer.
  if (bytes.size() < static_cast<size_t>(kSlotCount * kNameRecordSize)) return result;
  result.ok = true;
  for (int i = 0; i < kSlotCount; ++i)
    result.names[i] = nameFromRecord(bytes.substr(static_cast<size_t>(i) * kNameRecordSize, kNameRecordSize));
  return result;
}

std::string slotLabel(const std::string& stored) { return stored.empty() ? std::string(kNoFileName) : stored; }

PhoneSlotNames slotNamesForDisplay(const PhoneSlotNames& stored) {
  PhoneSlotNames shown;
  for (int i = 0; i < kSlotCount; ++i) shown[i] = slotLabel(stored[i]);
  return shown;
}

ResultFileResult parseResultFile(std::string_view bytes) {
  ResultFileResult result;
  size_t b = 0, e = bytes.size();
  while (b < e && isBlank(bytes[b])) ++b;
  while (e > b && isBlank(bytes[e - 1])) --e;
  std::string_view text = bytes.substr(b, e - b);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Nothing but blanks, or a sign alone, is no number.
  if (i == text.size()) return result;
  long long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return result;
    value = value * 10 + (text[i] - '0');
    // Tested after each digit, so value cannot overflow however many digits follow. 2147483648
    // itself passes, being the smallest 32-bit value once negated; without a minus sign the test
    // after the loop refuses it.
    if (value > 2147483648LL) return result;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return result;
  result.ok = true;
  result.value = static_cast<int32_t>(value);
  return result;
}

WriteResult writeForwardFile(const std::string& path, const ForwardFile& file) {
  return writeFileAtomically(path, forwardFileBytes(file));
}

WriteResult writeForwardFile(const PhoneFiles& files, const ForwardFile& file) {
  removeIfThere(files.resultFile());
  return writeForwardFile(files.forwardFile(), file);
}

void removeForwardFiles(const PhoneFiles& files) {
  removeIfThere(files.forwardFile());
  removeIfThere(files.resultFile());
}

void deleteInterchangeFiles(const PhoneFiles& files) {
  removeForwardFiles(files);
  removeIfThere(files.nameFile());
}

}  // namespace nt
