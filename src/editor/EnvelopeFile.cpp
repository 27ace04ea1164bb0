/*
 * Turns the texts of the four envelope boxes into values within range, stores those texts as one
 * quoted line in a file, and computes the corners of the envelope's graph. Reading passes the
 * file's bytes to envelopeFields, which only splits them; the range rule is applied separately, by
 * envelopeValue. Writing builds the line with envelopeFileText and hands it to the atomic writer.
 * No state is kept between calls.
 */
#include "editor/EnvelopeFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

namespace nt {

namespace {

// The number a text begins with, as the boxes read it: spaces, a sign, digits and a
// fraction; 0 when there is none.
double leadingNumber(std::string_view t) {
  size_t i = 0;
  while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
  bool negative = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) negative = t[i++] == '-';
  double v = 0;
  bool any = false;
  // Digits beyond a few hundred no longer matter: the value is cut to the maximum.
  for (; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
    // From 1e9 on, digits are still consumed, to reach the decimal point, but no longer added, so
    // a very long number cannot grow to infinity.
    if (v < 1e9) v = v * 10 + (t[i] - '0');
    any = true;
  }
  if (i < t.size() && t[i] == '.') {
    double scale = 0.1;
    for (++i; i < t.size() && std::isdigit(static_cast<unsigned char>(t[i])); ++i) {
      v += (t[i] - '0') * scale;
      scale /= 10;
      any = true;
    }
  }
  // A lone sign or point counts as no number.
  if (!any) return 0;
  return negative ? -v : v;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

EnvelopeValue envelopeValue(int box, std::string_view text) {
  const EnvelopeLimit limit = kEnvelopeLimits[static_cast<size_t>(std::clamp(box, 0, 3))];
  EnvelopeValue r;
  // Clamped both ways before the conversion: a long negative number must not overflow.
  const int v = static_cast<int>(std::nearbyint(std::clamp(leadingNumber(text), -1e9, 1e9)));
  // The test is on the rounded number: "0.5" rounds to 0 and becomes "1", while "1.5" gives 2.
  if (v > 0) {
    r.value = std::min(v, limit.maximum);
    r.text = std::to_string(r.value);
    r.selectAll = limit.maxLength == 1;
  } else {
    r.value = 1;
    r.text = "1";
    r.selectAll = true;
  }
  return r;
}

std::string envelopeTimeText(int value) { return "(" + std::to_string(20 * value) + "msec)"; }

// Stops after four fields and ignores the rest. For example, 1,,"a,b" gives 1, an empty text, a,b
// and an empty fourth field.
std::array<std::string, 4> envelopeFields(std::string_view bytes) {
  std::array<std::string, 4> fields;
  size_t n = 0;
  size_t i = 0;
  while (n < fields.size() && i < bytes.size()) {
    // Blank lines between fields are passed over.
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      ++i;
      continue;
    }
    std::string field;
    size_t j = i;
    while (j < bytes.size() && (bytes[j] == ' ' || bytes[j] == '\t')) ++j;
    if (j < bytes.size() && bytes[j] == '"') {
      const size_t close = bytes.find('"', j + 1);
      // Without a closing quote the field runs to the end of the bytes, line ends included.
      const size_t end = close == std::string_view::npos ? bytes.size() : close;
      field = std::string(bytes.substr(j + 1, end - j - 1));
      j = close == std::string_view::npos ? bytes.size() : close + 1;
      while (j < bytes.size() && bytes[j] != ',' && bytes[j] != '\r' && bytes[j] != '\n') ++j;
    } else {
      const size_t start = j;
      while (j < bytes.size() && bytes[j] != ',' && bytes[j] != '\r' && bytes[j] != '\n') ++j;
      field = std::string(trimmed(bytes.substr(start, j - start)));
    }
    fields[n++] = std::move(field);
    // A comma is stepped over, so two in a row give an empty field. A line end stays for the test
    // at the top of the loop, so several in a row give none.
    i = j < bytes.size() && bytes[j] == ',' ? j + 1 : j;
  }
  return fields;
}

std::string envelopeFileText(const std::array<std::string, 4>& texts) {
  std::string line;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) line += ',';
    line += '"' + texts[i] + '"';
  }
  return line + "\r\n";
}

std::optional<std::array<std::string, 4>> readEnvelopeFile(const std::string& path, ReadResult* why) {
  std::string bytes;
  if (ReadResult r = readUserFile(path, kMaxUserFileBytes, bytes); !r.ok()) {
    if (why) *why = std::move(r);
    return std::nullopt;
  }
  return envelopeFields(bytes);
}

WriteResult writeEnvelopeFile(const std::string& path, const std::array<std::string, 4>& texts) {
  return writeFileAtomically(path, envelopeFileText(texts));
}

// "a.b.c" gives "a"; a title starting with "." gives an empty name, which differs from nothing.
std::optional<std::string> envelopeNameFromTitle(std::string_view title) {
  const size_t dot = title.find('.');
  if (dot == std::string_view::npos) return std::nullopt;
  return std::string(title.substr(0, dot));
}

// A larger s lies higher because y grows downward, and the sustain is 10 steps wide whatever the
// values. With a 3, d 30, r 2, s 20 the decay ends at 3 + 10 = 13, so the corners are (0,33),
// (3,1), (13,13), (23,13), (25,33).
std::array<EnvelopePoint, 5> envelopeGraph(int a, int d, int r, int s) {
  const double decayEnd = a + d / 3.0;
  return {{{0, 33}, {double(a), 1}, {decayEnd, 33.0 - s}, {decayEnd + 10, 33.0 - s},
           {decayEnd + 10 + r, 33}}};
}

}  // namespace nt
