// The layout of a whole song onto its nine timelines, and the phone conversion that
// walks them, over songs of up to 1 MiB of input. The first bytes choose the rhythm,
// speed and shift; then every two bytes make one token of one melody, repeat the last
// tokens many times (0xFF first), or, after a zero pair, make the rest of the input one
// melody's raw note text. Nothing may crash, the
// timelines must hold exactly the laid-out tokens, and a converted song must fit the
// phone's fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "phone/ForwardConversion.h"
#include "song/NoteTokens.h"
#include "song/SongChecks.h"
#include "song/SongState.h"

namespace {

using namespace nt;

constexpr size_t kMaxNoteBytes = size_t{64} << 10;
constexpr long long kMaxConvertedNotes = 4096;

void check(bool ok) {
  if (!ok) std::abort();
}

// One token from two bytes; some durations are not among the six and take no time.
std::string token(uint8_t a, uint8_t b) {
  static constexpr const char* kPrefixes[] = {"< ", "  ", "> ", ">>"};
  static constexpr char kLetters[] = "CDEFGABR";
  static constexpr const char* kDurations[] = {" 1", " 2", " 4", " 8", "12", "16", "12", " 3"};
  static constexpr char kMarks[] = "  =|";
  std::string t = kPrefixes[a & 3];
  t += kLetters[(a >> 2) & 7];
  t += (a & 0x20) ? '#' : ((a & 0x40) && (b & 0x80) ? '!' : ' ');
  t += kDurations[b & 7];
  t += (b & 8) ? '.' : ' ';
  t += kMarks[(b >> 4) & 3];
  return t;
}

// The ticks of a laid-out note string, counted here independently of the timeline.
Tick ticksOf(std::string_view laid) {
  Tick total = 0;
  for (size_t at = 0; at + kTokenSize <= laid.size(); at += kTokenSize) total += tokenTicks(laid.substr(at, kTokenSize));
  return total;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // Long songs are the point: inputs up to 1 MiB unless the run asks otherwise.
  static char maxLen[] = "-max_len=1048576";
  static std::vector<char*> args;
  for (int i = 1; i < *argc; ++i)
    if (std::strncmp((*argv)[i], "-max_len=", 9) == 0) return 0;
  args.assign(*argv, *argv + *argc);
  args.push_back(maxLen);
  *argc = static_cast<int>(args.size());
  args.push_back(nullptr);
  *argv = args.data();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  SongState st;
  newSong(st, 2);
  st.song.rhythmNumerator = 1 + data[0] % 16;
  st.song.rhythmDenominator = 2 << (data[1] & 3);
  st.song.speed = 1 + (data[2] & 3);
  st.song.shift = static_cast<int>(data[3] % 77) - 38;
  for (int k = 0; k < kPartCount; ++k) st.song.parts[k].volume = (data[3] + k) % 6;

  size_t last = 0;  // the melody of the last token
  size_t total = 0;
  for (size_t at = 4; at + 1 < size; at += 2) {
    const uint8_t a = data[at], b = data[at + 1];
    if (a == 0 && b == 0) {
      st.song.parts[data[2] % kPartCount].notes.append(reinterpret_cast<const char*>(data) + at + 2, size - at - 2);
      break;
    }
    std::string& notes = st.song.parts[last].notes;
    if (a == 0xFF && notes.size() >= kTokenSize) {
      // A repeat of the last tokens, so that short inputs make long songs too, up to
      // 8,192 tokens; longer songs come from longer inputs.
      const std::string tail = notes.substr(notes.size() - std::min<size_t>(notes.size(), 8 * kTokenSize));
      for (int i = 0; i < (b + 1) * 16 && total + tail.size() <= kMaxNoteBytes; ++i, total += tail.size())
        notes += tail;
      continue;
    }
    last = ((a >> 6) * 4 + (b >> 6)) % kPartCount;
    st.song.parts[last].notes += token(a, b);
    total += kTokenSize;
  }

  relayoutSong(st);

  Tick longest = 0;
  for (int k = 0; k < kPartCount; ++k) {
    const std::string laid = layoutBars(st.song.parts[k].notes, st.song.rhythmNumerator, st.song.rhythmDenominator);
    longest = std::max(longest, ticksOf(laid));
    // Every laid-out token with a length is on the timeline, in order, where the ticks
    // before it end.
    const auto& tokens = st.timelines[k].tokens();
    size_t next = 0;
    Tick tick = 0;
    for (size_t at = 0; at + kTokenSize <= laid.size(); at += kTokenSize) {
      const std::string_view t = std::string_view(laid).substr(at, kTokenSize);
      const int ticks = tokenTicks(t);
      if (ticks == 0) continue;
      check(next < tokens.size() && tokens[next].at == tick);
      check(tokens[next].cell.duration == durationOf(t) && tokens[next].cell.note == t[2]);
      ++next;
      tick += ticks;
    }
    check(next == tokens.size());
  }
  for (const PartTimeline& t : st.timelines) check(t.length == longest);

  // The conversion keeps a step a note start; a long song of few notes (long rests,
  // long ties) is what can strain its counters.
  long long notes = 0;
  for (const MelodyPart& p : st.song.parts) notes += noteCount(p.notes);
  if (notes > kMaxConvertedNotes) return 0;
  ForwardFile phone;
  const int result = makeForwardData(st, true, phone);
  check(result == kForwardOk || result == kForwardDelayTooLong || result == kForwardLengthTooLong);
  if (result == kForwardOk) {
    for (const ForwardStep& step : phone.steps) {
      check(step.delay >= 0 && step.delay <= kMaxDelay);
      for (int k = 0; k < kPartCount; ++k)
        if (step.active[k]) check(step.channels[k].length >= 0 && step.channels[k].length <= kMaxLength);
    }
  }
  return 0;
}
