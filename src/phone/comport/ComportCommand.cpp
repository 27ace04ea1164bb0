/*
 * Turns the transfer program's arguments into a checked command, or into an error code with a
 * reason. Mode, operation, argument count, slot and path are checked in that order, and the first
 * failure decides the code. The path is only copied; no file is opened here.
 */
#include "phone/comport/ComportCommand.h"

namespace nt {

namespace {

// Quotes group text and are dropped, so "/a b/x" is one word. inWord is kept apart from word so
// that "" still yields an empty word; an unclosed quote runs to the end of the text.
std::vector<std::string> splitQuoted(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  bool quoted = false, inWord = false;
  for (char ch : text) {
    if (ch == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (ch == ' ' || ch == '\t')) {
      if (inWord) out.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += ch;
      inWord = true;
    }
  }
  if (inWord) out.push_back(word);
  return out;
}

// A decimal number of at most 3 digits; -1 otherwise.
int smallNumber(const std::string& text) {
  // Three digits keep value far from overflow. "010" gives 10, while "+5" and "1000" give -1,
  // which matches no operation code or slot.
  if (text.empty() || text.size() > 3) return -1;
  int value = 0;
  for (char ch : text) {
    if (ch < '0' || ch > '9') return -1;
    value = value * 10 + (ch - '0');
  }
  return value;
}

ComportCommandResult failure(int code, std::string why) {
  ComportCommandResult r;
  r.code = code;
  r.error = std::move(why);
  return r;
}

}  // namespace

ComportCommandResult parseComportArguments(const std::vector<std::string>& given) {
  std::vector<std::string> args;
  for (const std::string& a : given) {
    // A single argument is taken as a whole command line and split; with several, each stands as
    // given and empty ones are dropped.
    if (given.size() == 1) args = splitQuoted(a);
    else if (!a.empty()) args.push_back(a);
  }
  if (args.size() < 2) return failure(rtn::kBadArguments, "expected: MODE OPERATION [SLOT] [PATH]");
  if (smallNumber(args[0]) != kComportMode) return failure(rtn::kBadArguments, "unknown mode '" + args[0] + "'");

  struct Shape {
    int code;
    ComportOp op;
    bool needsPath;
  };
  static constexpr Shape kShapes[] = {
      {10, ComportOp::List, true},    {3, ComportOp::Send, true},  {4, ComportOp::PlaySong, true},
      {5, ComportOp::PlaySlot, false}, {6, ComportOp::Stop, false}, {7, ComportOp::Delete, false},
      {1, ComportOp::Load, true},
  };
  const int code = smallNumber(args[1]);
  const Shape* shape = nullptr;
  for (const Shape& s : kShapes)
    if (s.code == code) shape = &s;
  if (shape == nullptr) return failure(rtn::kBadArguments, "unknown operation '" + args[1] + "'");

  ComportCommandResult r;
  r.command.op = shape->op;
  const size_t wanted = shape->needsPath ? 4 : 3;
  if (args.size() < 3) return failure(rtn::kBadSlot, "the operation needs a slot");
  if (args.size() > wanted) return failure(rtn::kBadArguments, "too many arguments");

  const int slot = smallNumber(args[2]);
  switch (shape->op) {
    case ComportOp::List:
      // Compared as text, because smallNumber turns "*" into -1 like any other non-number.
      if (args[2] != "*") return failure(rtn::kBadSlot, "the list takes '*' for the slot");
      break;
    case ComportOp::PlaySong:
      if (slot != 255) return failure(rtn::kBadSlot, "the current song is slot 255");
      break;
    case ComportOp::Stop:
      if (slot != 255 && (slot < 1 || slot > 10)) return failure(rtn::kBadSlot, "slot must be 1..10 or 255");
      break;
    default:
      if (slot < 1 || slot > 10) return failure(rtn::kBadSlot, "slot must be 1..10");
  }
  r.command.slot = shape->op == ComportOp::List ? 0 : slot;
  if (shape->needsPath) {
    // Tested after the slot, so a bad slot is reported first: "2 3 11" gives kBadSlot, "2 3 4"
    // gives kNoDataPath.
    if (args.size() < 4) return failure(rtn::kNoDataPath, "the operation needs a file path");
    r.command.path = args[3];
  }
  return r;
}

}  // namespace nt
