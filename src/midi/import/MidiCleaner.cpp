#include "midi/import/MidiCleaner.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <queue>

#include "base/AtomicFile.h"
#include "base/UserFile.h"
#include "midi/MidiWriter.h"
#include "midi/import/NoteGrid.h"

namespace nt {

namespace {

constexpr int kChannels = 16;
constexpr int kCleanDivision = 480;
// Deltas of the normalised tracks are written in 28 bits.
constexpr std::int64_t kLatestNoteEnd = 0x0FFFFFFF;

struct Image {
  std::string_view bytes;
  std::uint8_t at(const SmfEvent& e, std::uint32_t i) const {
    return static_cast<std::uint8_t>(bytes[e.dataOffset + i]);
  }
  // The event's bytes, status first, as stored.
  std::vector<std::uint8_t> whole(const SmfEvent& e) const {
    std::vector<std::uint8_t> out;
    out.reserve(e.dataLength + 1);
    out.push_back(e.status);
    for (std::uint32_t i = 0; i < e.dataLength; ++i) out.push_back(at(e, i));
    return out;
  }
  bool startsWith(const SmfEvent& e, std::uint8_t status, std::uint8_t second) const {
    return e.status == status && e.dataLength >= 1 && at(e, 0) == second;
  }
};

bool isNoteOn(const SmfEvent& e) { return e.kind() == 0x90; }
bool isNoteOff(const SmfEvent& e) { return e.kind() == 0x80; }

// Absolute times from the deltas; a note-on of velocity 0 is a note-off from here on.
void absoluteTimesAndNoteOffs(SmfTrackList& track, const Image& img) {
  std::int64_t t = 0;
  for (auto& e : track) {
    t += e.delta;
    e.absTime = t;
    if (isNoteOn(e) && img.at(e, 1) == 0) e.status = static_cast<std::uint8_t>(0x80 | e.channel());
  }
}

// The open notes of one channel and key while a track is paired: those that began at
// the latest start time (run, earliest first) above those that began before (older).
struct OpenNotes {
  std::vector<int> older;
  std::vector<int> run;
  size_t runFront = 0;
  std::int64_t runTime = 0;
  bool touched = false;

  bool runEmpty() const { return runFront == run.size(); }
  void settleRun() {
    if (!runEmpty()) return;
    run.clear();
    runFront = 0;
  }
};

// Pairs each note-on with the note-off that closes it. Repeated notes of one key pair
// outermost first (the latest open note ends first), except that a note-off never ends a
// note that began at its own instant while an earlier one is open: it ends the latest
// of the earlier ones, or, when all began at that instant, the earliest of them. Each
// event is handled in constant time, so tracks of many hanging notes stay fast.
class NotePairing {
 public:
  NotePairing() : m_slots(kChannels * 256) {}

  void pair(SmfTrackList& track, const Image& img) {
    if (track.empty()) return;
    for (int i = 0; i < static_cast<int>(track.size()); ++i) {
      SmfEvent& e = track[static_cast<size_t>(i)];
      if (isNoteOn(e))
        open(slotOf(e, img), i, e.absTime);
      else if (isNoteOff(e))
        close(slotOf(e, img), e.absTime, track);
    }
    // Notes that never end last until the track's last event.
    const std::int64_t last = track.back().absTime;
    for (int s : m_touched) {
      OpenNotes& o = m_slots[static_cast<size_t>(s)];
      for (int on : o.older) track[static_cast<size_t>(on)].duration = last - track[static_cast<size_t>(on)].absTime;
      for (size_t r = o.runFront; r < o.run.size(); ++r) {
        SmfEvent& n = track[static_cast<size_t>(o.run[r])];
        n.duration = last - n.absTime;
      }
      o = OpenNotes{};
    }
    m_touched.clear();
  }

 private:
  OpenNotes& slotOf(const SmfEvent& e, const Image& img) {
    const int s = e.channel() * 256 + img.at(e, 0);
    OpenNotes& o = m_slots[static_cast<size_t>(s)];
    if (!o.touched) {
      o.touched = true;
      m_touched.push_back(s);
    }
    return o;
  }

  static void open(OpenNotes& o, int index, std::int64_t time) {
    if (!o.runEmpty() && o.runTime != time) {
      o.older.insert(o.older.end(), o.run.begin() + static_cast<std::ptrdiff_t>(o.runFront), o.run.end());
      o.run.clear();
      o.runFront = 0;
    }
    if (o.runEmpty()) {
      o.settleRun();
      o.runTime = time;
    }
    o.run.push_back(index);
  }

  static void close(OpenNotes& o, std::int64_t time, SmfTrackList& track) {
    int on = -1;
    if (!o.runEmpty() && o.runTime == time) {
      // The latest open notes began at this very instant.
      if (!o.older.empty()) {
        on = o.older.back();
        o.older.pop_back();
      } else {
        on = o.run[o.runFront++];
      }
    } else if (!o.runEmpty()) {
      on = o.run.back();
      o.run.pop_back();
    } else if (!o.older.empty()) {
      on = o.older.back();
      o.older.pop_back();
    }
    o.settleRun();
    if (on < 0) return;
    SmfEvent& n = track[static_cast<size_t>(on)];
    n.duration = time - n.absTime;
  }

  std::vector<OpenNotes> m_slots;
  std::vector<int> m_touched;
};

// Note-ons per channel, so that the lists built per channel are made to size at once.
using ChannelCounts = std::array<size_t, kChannels>;

ChannelCounts noteOnCounts(const std::vector<SmfTrackList>& tracks) {
  ChannelCounts n{};
  for (const auto& track : tracks)
    for (const auto& e : track)
      if (isNoteOn(e)) ++n[static_cast<size_t>(e.channel())];
  return n;
}

// Where the notes of each channel go on the grid. Every channel is placed with all its
// notes of every track known: a note's length looks at the channel's next start in any
// track, and the grid of a beat at all of the channel's starts in it. A note dropped
// from a one-voice channel stops being a note-on.
SmfFault placeOnGrid(std::vector<SmfTrackList>& tracks, int division, std::int64_t barTicks,
                     const ChannelCounts& counts, std::array<int, kChannels>& dropped) {
  std::array<std::vector<SmfEvent*>, kChannels> byChannel;
  for (size_t c = 0; c < byChannel.size(); ++c) byChannel[c].reserve(counts[c]);
  for (auto& track : tracks)
    for (auto& e : track)
      if (isNoteOn(e)) byChannel[static_cast<size_t>(e.channel())].push_back(&e);
  std::vector<SourceNote> notes;
  std::vector<GridNote> placed;
  for (size_t c = 0; c < byChannel.size(); ++c) {
    auto& events = byChannel[c];
    if (events.empty()) continue;
    if (division == 0) return SmfFault::ZeroDivision;
    // Tracks come in order: a channel of one track needs no sorting.
    if (!std::is_sorted(events.begin(), events.end(), [](const SmfEvent* a, const SmfEvent* b) { return a->absTime < b->absTime; }))
      std::stable_sort(events.begin(), events.end(), [](const SmfEvent* a, const SmfEvent* b) { return a->absTime < b->absTime; });
    notes.clear();
    for (const SmfEvent* e : events) notes.push_back({e->absTime, e->duration});
    ChannelGrid(notes, division, barTicks).place(placed);
    for (size_t i = 0; i < events.size(); ++i) {
      SmfEvent& e = *events[i];
      if (placed[i].dropped) {
        e.status = static_cast<std::uint8_t>(0x80 | e.channel());
        ++dropped[c];
        continue;
      }
      e.absTime = placed[i].start;
      e.duration = placed[i].length;
      if (e.absTime + e.duration > kLatestNoteEnd) return SmfFault::TimeTooLarge;
    }
  }
  return SmfFault::None;
}

// What the merged order gives: the conductor's searches and the note-ons per channel.
struct MergeResult {
  const SmfEvent* name = nullptr;
  const SmfEvent* tempo = nullptr;
  const SmfEvent* timeSignature = nullptr;
  std::array<const SmfEvent*, kChannels> volume{};
  std::array<std::vector<const SmfEvent*>, kChannels> notes;
};

// Repeatedly the track whose next event is earliest (lower track first on equal
// times) gives that event; times are compared as stored.
MergeResult merge(const std::vector<SmfTrackList>& tracks, const Image& img, const ChannelCounts& counts) {
  MergeResult r;
  for (size_t c = 0; c < r.notes.size(); ++c) r.notes[c].reserve(counts[c]);
  auto take = [&](const SmfEvent& e) {
    if (isNoteOn(e)) {
      r.notes[static_cast<size_t>(e.channel())].push_back(&e);
    } else if (e.status == 0xFF) {
      if (!r.name && img.startsWith(e, 0xFF, 0x03)) r.name = &e;
      if (!r.tempo && img.startsWith(e, 0xFF, 0x51)) r.tempo = &e;
      if (!r.timeSignature && img.startsWith(e, 0xFF, 0x58)) r.timeSignature = &e;
    } else if (e.kind() == 0xB0) {
      auto& v = r.volume[static_cast<size_t>(e.channel())];
      if (!v && img.at(e, 0) == 0x07) v = &e;
    }
  };
  using Head = std::pair<std::int64_t, std::pair<int, size_t>>;  // time, track, index
  std::priority_queue<Head, std::vector<Head>, std::greater<>> heads;
  for (int t = 0; t < static_cast<int>(tracks.size()); ++t)
    if (!tracks[static_cast<size_t>(t)].empty()) heads.push({tracks[static_cast<size_t>(t)][0].absTime, {t, 0}});
  while (!heads.empty()) {
    auto [time, where] = heads.top();
    heads.pop();
    const auto& track = tracks[static_cast<size_t>(where.first)];
    // The track goes on giving events while it stays ahead of every other head.
    for (;;) {
      take(track[where.second]);
      if (++where.second == track.size()) break;
      const Head next{track[where.second].absTime, where};
      if (!heads.empty() && !(next < heads.top())) {
        heads.push(next);
        break;
      }
    }
  }
  return r;
}

std::uint32_t fittedTempo(std::uint32_t t) {
  if (t <= 240000) return 240000;
  if (t <= 480000) return 480000;
  return 960000;
}

void fitTimeSignature(int& n, int& p) {
  if (p == 0) p = 1;
  if (p > 4) p = 4;
  static constexpr int lo[] = {0, 1, 1, 3, 4};
  static constexpr int hi[] = {0, 3, 7, 15, 16};
  if (n < lo[p]) n = lo[p];
  if (n > hi[p]) n = hi[p];
}

// The bar of the first time signature (by time, then track), in source ticks, as the
// conductor will hold it: the grid's triplet beats must not cross it.
std::int64_t firstBarTicks(const std::vector<SmfTrackList>& tracks, const Image& img, int division) {
  const SmfEvent* first = nullptr;
  for (const auto& track : tracks)
    for (const auto& e : track)
      if (img.startsWith(e, 0xFF, 0x58)) {
        if (!first || e.absTime < first->absTime) first = &e;
        break;
      }
  int n = 4, p = 2;
  if (first && first->dataLength == 6 && img.at(*first, 1) == 0x04) {
    n = img.at(*first, 2);
    p = img.at(*first, 3);
    fitTimeSignature(n, p);
  }
  return static_cast<std::int64_t>(n) * 4 * division / (1 << p);
}

int fittedVolume(int v) {
  if (v == 0) return 0;
  if (v <= 25) return 25;
  if (v <= 50) return 50;
  if (v <= 75) return 75;
  if (v <= 100) return 100;
  if (v <= 124) return v;
  return 125;
}

SmfFault conductorEvents(const MergeResult& m, const Image& img, std::vector<std::vector<std::uint8_t>>& out) {
  if (m.name) {
    out.push_back(img.whole(*m.name));
  } else {
    out.push_back({0xFF, 0x03, 0x06, 'N', 'o', 'N', 'a', 'm', 'e'});
  }

  std::uint32_t tempo = 480000;
  if (m.tempo) {
    if (m.tempo->dataLength != 5 || img.at(*m.tempo, 1) != 0x03) return SmfFault::BadTempo;
    tempo = fittedTempo((static_cast<std::uint32_t>(img.at(*m.tempo, 2)) << 16) |
                        (static_cast<std::uint32_t>(img.at(*m.tempo, 3)) << 8) | img.at(*m.tempo, 4));
  }
  out.push_back({0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16), static_cast<std::uint8_t>(tempo >> 8),
                 static_cast<std::uint8_t>(tempo)});

  int n = 4, p = 2;
  if (m.timeSignature) {
    if (m.timeSignature->dataLength != 6 || img.at(*m.timeSignature, 1) != 0x04) return SmfFault::BadTimeSignature;
    n = img.at(*m.timeSignature, 2);
    p = img.at(*m.timeSignature, 3);
    fitTimeSignature(n, p);
  }
  out.push_back({0xFF, 0x58, 0x04, static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(p), 24, 8});

  for (int c = 0; c < kChannels; ++c) {
    int v = 50;
    if (const SmfEvent* e = m.volume[static_cast<size_t>(c)]) {
      if (e->dataLength != 2) return SmfFault::BadVolume;
      v = fittedVolume(img.at(*e, 1));
    }
    out.push_back({static_cast<std::uint8_t>(0xB0 | c), 0x07, static_cast<std::uint8_t>(v)});
  }
  return SmfFault::None;
}

// The note ends waiting to be written, earliest first and, at one time, in the order
// they were queued: each is its time above its note's index. Ends mostly arrive in time
// order and go to a sorted run; only the others pay for the heap.
class EndQueue {
 public:
  void clear() {
    m_run.clear();
    m_front = 0;
    m_heap.clear();
  }
  void reserve(size_t n) { m_run.reserve(n); }
  bool empty() const { return m_front == m_run.size() && m_heap.empty(); }
  void push(std::int64_t time, size_t note) {
    const std::uint64_t e = (static_cast<std::uint64_t>(time) << 32) | note;
    if (m_front == m_run.size() || e > m_run.back()) {
      if (m_front == m_run.size()) {
        m_run.clear();
        m_front = 0;
      }
      m_run.push_back(e);
    } else {
      m_heap.push_back(e);
      std::push_heap(m_heap.begin(), m_heap.end(), std::greater<>());
    }
  }
  // The heap's ends into the run, all in order.
  void sortAll() {
    if (m_heap.empty()) return;
    std::sort(m_heap.begin(), m_heap.end());
    std::vector<std::uint64_t> all;
    all.reserve(m_run.size() - m_front + m_heap.size());
    std::merge(m_run.begin() + static_cast<std::ptrdiff_t>(m_front), m_run.end(), m_heap.begin(), m_heap.end(),
               std::back_inserter(all));
    m_run.swap(all);
    m_front = 0;
    m_heap.clear();
  }
  std::int64_t frontTime() const { return static_cast<std::int64_t>(front() >> 32); }
  size_t popNote() {
    // Many ends out of order are sorted into the run at once, which costs less than
    // taking them from the heap one by one; the run's size bounds how often.
    if (m_heap.size() >= std::max<size_t>(kSmallHeap, (m_run.size() - m_front) / 4)) sortAll();
    std::uint64_t e;
    if (m_heap.empty() || (m_front < m_run.size() && m_run[m_front] < m_heap.front())) {
      e = m_run[m_front++];
    } else {
      e = m_heap.front();
      std::pop_heap(m_heap.begin(), m_heap.end(), std::greater<>());
      m_heap.pop_back();
    }
    return static_cast<size_t>(e & 0xFFFFFFFFu);
  }

 private:
  static constexpr size_t kSmallHeap = 1024;

  std::uint64_t front() const {
    if (m_heap.empty()) return m_run[m_front];
    if (m_front == m_run.size()) return m_heap.front();
    return std::min(m_run[m_front], m_heap.front());
  }
  std::vector<std::uint64_t> m_run;
  size_t m_front = 0;
  std::vector<std::uint64_t> m_heap;
};

// The general track writer's output for notes put in this order at their starts, each
// ended by a note-on of velocity 0 after nine tenths of its length, written here
// directly: the writer keeps two queued records per note, which for tracks of many
// thousand notes costs more than the rest of the clean.
template <typename NoteAt>
void writeNoteTrack(std::vector<std::uint8_t>& out, int channel, size_t count, NoteAt noteAt, EndQueue& ends) {
  const size_t lengthAt = startChunk(out, "MTrk");
  const auto on = static_cast<std::uint8_t>(0x90 | channel);
  std::int64_t now = 0;
  std::int64_t last = 0;  // where the latest full length ends
  auto write = [&](std::int64_t at, std::uint8_t key, std::uint8_t velocity) {
    appendVarLen(out, static_cast<std::uint32_t>(at - now));
    out.insert(out.end(), {on, key, velocity});
    now = at;
  };
  auto writeEndsUpTo = [&](std::int64_t t) {
    while (!ends.empty() && ends.frontTime() <= t) {
      const std::int64_t at = ends.frontTime();
      write(at, noteAt(ends.popNote()).key, 0);
    }
  };
  ends.clear();
  ends.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const CleanNote n = noteAt(i);
    // A start before the time reached is written at that time.
    if (n.start > now) writeEndsUpTo(n.start);
    write(std::max(n.start, now), n.key, 64);
    const std::int64_t offDelay = static_cast<std::int64_t>(n.length) - n.length / 10;
    if (offDelay > 0) ends.push(now + offDelay, i);
    if (n.length > 0) last = std::max(last, now + n.length);
  }
  const std::int64_t end = std::max(last, now);
  // Every end left comes before the end of track: sorted at once, they cost less than
  // taken one by one from the heap.
  ends.sortAll();
  writeEndsUpTo(end);
  appendVarLen(out, static_cast<std::uint32_t>(end - now));
  out.insert(out.end(), {0xFF, 0x2F, 0x00});
  endChunk(out, lengthAt);
}

CleanNote cleanNote(const SmfEvent& e, const Image& img) {
  return CleanNote{e.absTime, static_cast<std::int32_t>(e.duration), img.at(e, 0)};
}

// Upper bound of the normalised file's size: two events of at most seven bytes a note.
size_t normalisedSizeBound(const std::vector<std::vector<std::uint8_t>>& conductor, const MergeResult& m) {
  size_t n = 14 + 8 + 4;
  for (const auto& ev : conductor) n += 1 + ev.size();
  for (const auto& notes : m.notes) n += 8 + 4 + 14 * notes.size();
  return n;
}

void writeNormalised(const std::vector<std::vector<std::uint8_t>>& conductor, const MergeResult& m, const Image& img,
                     std::vector<std::uint8_t>& out) {
  out.clear();
  out.reserve(normalisedSizeBound(conductor, m));
  out.insert(out.end(), {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 1 + kChannels,
                         static_cast<std::uint8_t>(kCleanDivision >> 8), static_cast<std::uint8_t>(kCleanDivision)});
  const size_t lengthAt = startChunk(out, "MTrk");
  for (const auto& ev : conductor) {
    out.push_back(0);
    out.insert(out.end(), ev.begin(), ev.end());
  }
  out.insert(out.end(), {0x00, 0xFF, 0x2F, 0x00});
  endChunk(out, lengthAt);
  EndQueue ends;
  for (int c = 0; c < kChannels; ++c) {
    const auto& notes = m.notes[static_cast<size_t>(c)];
    writeNoteTrack(out, c, notes.size(), [&](size_t i) { return cleanNote(*notes[i], img); }, ends);
  }
}

}  // namespace

void appendNoteTrack(std::vector<std::uint8_t>& out, int channel, std::span<const CleanNote> notes) {
  EndQueue ends;
  writeNoteTrack(out, channel, notes.size(), [&](size_t i) { return notes[i]; }, ends);
}

SmfFault MidiCleaner::clean(std::string_view source, std::vector<std::uint8_t>& normalised) {
  SmfFile smf;
  if (SmfFault f = readSmf(source, smf); f != SmfFault::None) return f;
  const Image img{source};
  NotePairing pairing;
  for (auto& track : smf.tracks) {
    absoluteTimesAndNoteOffs(track, img);
    pairing.pair(track, img);
  }
  // Every track's starts are known before any is snapped: a note's length looks at the
  // channel's next start in any track.
  const ChannelCounts counts = noteOnCounts(smf.tracks);
  m_tooShort = {};
  const std::int64_t bar = smf.division > 0 ? firstBarTicks(smf.tracks, img, smf.division) : 0;
  if (SmfFault f = placeOnGrid(smf.tracks, smf.division, bar, counts, m_tooShort); f != SmfFault::None) return f;
  const MergeResult merged = merge(smf.tracks, img, counts);
  std::vector<std::vector<std::uint8_t>> conductor;
  if (SmfFault f = conductorEvents(merged, img, conductor); f != SmfFault::None) return f;
  for (int c = 0; c < kChannels; ++c) {
    auto& out = m_notes[static_cast<size_t>(c)];
    out.clear();
    if (!(m_keep & (1u << c))) continue;
    const auto& events = merged.notes[static_cast<size_t>(c)];
    out.reserve(events.size());
    for (const SmfEvent* e : events) out.push_back(cleanNote(*e, img));
  }
  writeNormalised(conductor, merged, img, normalised);
  return SmfFault::None;
}

std::int32_t MidiCleaner::cleanMidiBytes(std::string_view source, std::vector<std::uint8_t>& normalised) {
  normalised.clear();
  m_fault = clean(source, normalised);
  if (m_fault != SmfFault::None) {
    normalised.clear();
    return -1;
  }
  return 0;
}

std::int32_t MidiCleaner::cleanMidiFile(const std::string& inPath, const std::string& outPath) {
  std::string source;
  if (!readUserFile(inPath, kMaxMidiFileBytes, source).ok()) {
    m_fault = SmfFault::CannotRead;
    return -1;
  }
  std::vector<std::uint8_t> bytes;
  m_fault = clean(source, bytes);
  if (m_fault != SmfFault::None) return -1;
  // A normalised file that could not be written is a failure, not a success to read later.
  if (!writeFileAtomically(outPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())).ok()) {
    m_fault = SmfFault::CannotWrite;
    return -1;
  }
  return 0;
}

}  // namespace nt
