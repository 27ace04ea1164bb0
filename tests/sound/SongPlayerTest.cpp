// The player against the recording sink: what it hands over is what render writes,
// block by block, and its play line follows the song's time.
#include <gtest/gtest.h>

#include <set>

#include "phone/ForwardConversion.h"
#include "phone/PhoneSound.h"
#include "synth/ToneStream.h"
#include "song/NoteTokens.h"
#include "song/PitchTables.h"
#include "song/SongFile.h"
#include "sound/RecordingSink.h"
#include "sound/SongPlayer.h"
#include "tests/RandomMusic.h"

namespace nt {
namespace {

// What `ninetone-cli render` writes for the song: the listened parts, as a send.
std::vector<int16_t> rendered(const SongState& st) {
  ForwardFile phone;
  EXPECT_EQ(makeForwardData(st, false, phone), kForwardOk);
  return renderSong(phone).samples;
}

// A random note string in the phone's range: whole triplet groups, dotted notes, ties
// and rests, octaves 5 to 7 (and A, B of octave 4).
const test::NoteMix kPhoneNotes = [] {
  test::NoteMix mix;
  mix.octaves = {"  ", "> ", ">>"};
  mix.durations = {" 2", " 4", " 8", "16", " 4", " 8"};
  return mix;
}();

// A laid-out random song the phone can hold (no gap or note beyond its limits): every
// part, random speed, volumes, waves, envelopes and parts listened to.
SongState randomSong(test::RandomMusic& music) {
  for (;;) {
    SongState st;
    newSong(st, 2);
    st.song.name = "Random";
    st.song.speed = music.between(2, 4);
    for (int k = 0; k < kPartCount; ++k) {
      MelodyPart& p = st.song.parts[static_cast<size_t>(k)];
      music.settings(p);
      p.volume = music.between(1, kMaxVolume);
      p.notes = music.notes(music.between(4, 15), kPhoneNotes);
      st.listenParts[static_cast<size_t>(k)] = music.between(0, 2) != 0;
    }
    st.listenParts[0] = true;
    relayoutSong(st);
    ForwardFile phone;
    if (makeForwardData(st, true, phone) == kForwardOk) return st;
  }
}

SongState sample(const std::string& name) {
  SongState st;
  newSong(st, 2);
  EXPECT_TRUE(readSongFile(st, std::string(NT_SOURCE_DIR) + "/data/Sample/" + name).ok()) << name;
  relayoutSong(st);
  return st;
}

TEST(ToneStream, readInAnyBlocksEqualsTheWholeRendering) {
  test::RandomMusic music(1224);
  for (int i = 0; i < 20; ++i) {
    const SongState st = randomSong(music);
    ForwardFile phone;
    ASSERT_EQ(makeForwardData(st, true, phone), kForwardOk);
    const ToneRendering whole = renderSong(phone);
    std::vector<ToneNote> notes = toneNotes(phone);
    ToneStream stream(notes, songUnits(notes));
    std::vector<int16_t> pieces;
    for (;;) {
      std::vector<int16_t> block(static_cast<size_t>(music.between(1, 700)));
      const size_t got = stream.read(block.data(), block.size());
      pieces.insert(pieces.end(), block.begin(), block.begin() + static_cast<long>(got));
      if (got < block.size()) break;
    }
    EXPECT_EQ(pieces, whole.samples) << "song " << i;
    EXPECT_TRUE(stream.ended());
  }
}

TEST(SongPlayer, playHandsOverWhatRenderWritesForSamplesAndRandomSongs) {
  std::vector<SongState> songs{sample("Chime.sng"), sample("LittleWaltz.sng"), sample("NineVoices.sng")};
  test::RandomMusic music(20261224);
  for (int i = 0; i < 10; ++i) songs.push_back(randomSong(music));
  for (size_t i = 0; i < songs.size(); ++i) {
    RecordingSink sink;
    SongPlayer player(sink);
    int ended = 0;
    player.finished = [&] { ++ended; };
    ASSERT_TRUE(player.playSong(songs[i]).started());
    EXPECT_EQ(sink.rate, 8000);
    // A device takes small blocks; render's whole rendering must come out unchanged.
    while (sink.playing()) sink.pull(static_cast<size_t>(music.between(160, 1159)));
    EXPECT_EQ(sink.samples, rendered(songs[i])) << "song " << i;
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(player.playing());
    EXPECT_EQ(sink.pull(100), 0u);
  }
}

TEST(SongPlayer, playLineFollowsTheSongsTime) {
  test::RandomMusic music(77);
  for (int i = 0; i < 8; ++i) {
    const SongState st = randomSong(music);
    RecordingSink sink;
    SongPlayer player(sink);
    ASSERT_TRUE(player.playSong(st).started());
    const int perTick = phoneUnit(st.song.speed) / 3;
    int last = 0;
    // At every tick where a note starts, the line stands on that tick when the note's
    // first sample is handed over; in between it never goes back.
    std::set<int> starts;
    for (const PartTimeline& t : st.timelines)
      for (const TimelineToken& token : t.tokens()) starts.insert(static_cast<int>(token.at));
    for (int tick : starts) {
      const long sampleAt = (static_cast<long>(tick) * perTick + 1) * kSamplesPerUnit;
      sink.pull(static_cast<size_t>(sampleAt - sink.played()));
      if (!sink.playing()) break;
      ASSERT_EQ(player.playTick(), tick) << "song " << i;
      ASSERT_GE(tick, last);
      last = tick;
    }
    sink.pullAll();
    EXPECT_EQ(player.playTick(), -1);
  }
}

TEST(SongPlayer, stopEndsTheStreamAndFinishedIsNotCalled) {
  const SongState st = sample("LittleWaltz.sng");
  RecordingSink sink;
  SongPlayer player(sink);
  int ended = 0;
  player.finished = [&] { ++ended; };
  ASSERT_TRUE(player.playSong(st).started());
  sink.pull(4000);
  player.stop();
  EXPECT_FALSE(player.playing());
  EXPECT_FALSE(sink.playing());
  EXPECT_EQ(sink.stops, 1);
  EXPECT_EQ(sink.pull(4000), 0u);
  EXPECT_EQ(sink.samples.size(), 4000u);
  EXPECT_EQ(player.playTick(), -1);
  EXPECT_EQ(ended, 0);
}

TEST(SongPlayer, refusalsAndAMissingOutput) {
  RecordingSink sink;
  SongPlayer player(sink);
  // Nothing to play, each for its own reason.
  SongState empty;
  newSong(empty, 2);
  relayoutSong(empty);
  SongState unheard = sample("Chime.sng");
  unheard.listenParts.fill(false);
  unheard.listenParts[2] = true;  // a part without notes
  SongState silent = sample("Chime.sng");
  silent.listenParts.fill(false);
  silent.listenParts[0] = true;
  silent.song.parts[0].volume = 0;
  relayoutSong(silent);
  const SongState chime = sample("Chime.sng");
  EditBuffer emptyPart = chime.edit;
  emptyPart.noteText.clear();
  EditBuffer chimePart;
  chimePart.noteText = chime.song.parts[0].notes;
  struct Case {
    const char* what;
    PlayResult result;
    MessageKey key;
  };
  const Case nothing[] = {
      {"an empty song", player.playSong(empty), kNothingInSong},
      {"a part alone, empty in an empty song", player.playPart(empty, 0, empty.edit, 0), kNothingInPart},
      {"no part listened to has notes", player.playSong(unheard), kNothingInListened},
      {"the part listened to is at volume 0", player.playSong(silent), kNothingInListened},
      {"an empty part of a song", player.playPart(chime, 3, emptyPart, 0), kNothingInPart},
      {"a part from past its last note", player.playPart(chime, 0, chimePart, 4 * 48), kNothingInPart},
  };
  for (const Case& c : nothing) {
    EXPECT_EQ(c.result.kind, PlayResult::Kind::NothingToPlay) << c.what;
    EXPECT_EQ(c.result.reason.key, c.key) << c.what;
  }
  EXPECT_EQ(sink.starts, 0);
  PlayResult r;

  // A whole rest at speed 1 is a gap of 192 units, more than a phone step can wait.
  test::RandomMusic music(5);
  SongState gap = randomSong(music);
  for (MelodyPart& p : gap.song.parts) p.notes.clear();
  gap.song.parts[0].notes = "  C  4    R  1    C  4  ";
  gap.song.speed = 1;
  relayoutSong(gap);
  r = player.playSong(gap);
  EXPECT_EQ(r.kind, PlayResult::Kind::Refused);
  EXPECT_EQ(r.message, 6);

  sink.available = false;
  r = player.playSong(sample("Chime.sng"));
  EXPECT_EQ(r.kind, PlayResult::Kind::NoOutput);
  EXPECT_FALSE(r.why.empty());
  EXPECT_FALSE(player.playing());
}

TEST(SongPlayer, playFromATickStartsWithTheNotesFromThere) {
  const std::string first = "  C  4    E  4  ";
  const std::string rest = "  G  4  > C  2  ";
  test::RandomMusic music(9);
  SongState st = randomSong(music);
  EditBuffer edit;
  edit.noteText = first + rest;
  edit.editWave = 1;
  edit.editAttack = 2, edit.editDecay = 40, edit.editRelease = 2, edit.editSustain = 12;
  EditBuffer later = edit;
  later.noteText = rest;

  RecordingSink sink;
  SongPlayer player(sink);
  ASSERT_TRUE(player.playPart(st, 3, later, 0).started());
  sink.pullAll();
  const std::vector<int16_t> fromStart = sink.samples;
  ASSERT_TRUE(player.playPart(st, 3, edit, 24).started());
  sink.pullAll();
  // From the cursor there is no lead-in unit: the rest of the part, one unit earlier.
  ASSERT_EQ(sink.samples.size() + kSamplesPerUnit, fromStart.size());
  EXPECT_TRUE(std::equal(sink.samples.begin(), sink.samples.end(), fromStart.begin() + kSamplesPerUnit));
  EXPECT_NE(*std::max_element(sink.samples.begin(), sink.samples.end()), 0);
}

// The generator's rendering of one note on its own, as a phone file of one step.
std::vector<int16_t> oneNote(int channel, int index, int units, int wave, const ToneEnvelope& e) {
  ForwardFile f;
  ForwardStep s;
  s.active[channel] = true;
  s.channels[channel] = {true, true, toneCoefficientTable()[static_cast<size_t>(index)], units,
                         toneAmplitude(index, 460), wave, e.attack, e.decay, e.release, e.sustain};
  f.steps.push_back(s);
  return renderSong(f).samples;
}

TEST(SongPlayer, previewOfAKeyIsTheGeneratorsNote) {
  SongState st;
  newSong(st, 2);
  struct Case {
    const char* token;
    int speed, shift, wave, release;
    int index, units;
  } cases[] = {
      {"  A  4  ", 3, 0, 0, 1, 12, 23},   // quarter at speed 3: 24 units less the release
      {"> C# 8. ", 2, 0, 1, 2, 16, 34},   // dotted eighth at speed 2: 36 units
      {"< A 16  ", 4, 0, 0, 1, 0, 2},     // the lowest key, a sixteenth at speed 4: 3 units
      {">>B  2  ", 1, 0, 1, 3, 38, 189},  // the highest key, a half at speed 1
      {"  C  4  ", 3, 2, 0, 1, 5, 23},    // the shift moves the pitch
  };
  for (const Case& c : cases) {
    st.song.speed = c.speed;
    st.song.shift = c.shift;
    EditBuffer edit;
    edit.editWave = c.wave;
    edit.editAttack = 2, edit.editDecay = 30, edit.editRelease = c.release, edit.editSustain = 9;
    PreviewNote note;
    ASSERT_TRUE(previewOfToken(st, edit, 6, c.token, false, note)) << c.token;
    EXPECT_EQ(note.pitchIndex, c.index) << c.token;
    EXPECT_EQ(note.units, c.units) << c.token;
    RecordingSink sink;
    SongPlayer player(sink);
    ASSERT_TRUE(player.preview(note).started());
    sink.pullAll();
    EXPECT_EQ(sink.samples, oneNote(6, c.index, c.units, c.wave, note.envelope)) << c.token;
  }
  PreviewNote none;
  EXPECT_FALSE(previewOfToken(st, EditBuffer{}, 0, "  R  4  ", false, none));
  EXPECT_FALSE(previewOfToken(st, EditBuffer{}, 0, "< C  4  ", false, none));  // below the phone's range
}

TEST(SongPlayer, aHeldPreviewSoundsUntilReleasedThenItsRelease) {
  SongState st;
  newSong(st, 2);
  EditBuffer edit;
  edit.editRelease = 3;
  edit.editSustain = 20;
  PreviewNote note;
  ASSERT_TRUE(previewOfToken(st, edit, 0, "> E  4  ", true, note));
  EXPECT_EQ(note.units, kHeldPreviewUnits);
  RecordingSink sink;
  SongPlayer player(sink);
  ASSERT_TRUE(player.preview(note).started());
  sink.pull(10 * kSamplesPerUnit);
  player.releasePreview();
  sink.pullAll();
  // Held for 10 units, then the release of 3 units: the same as a 10-unit note.
  EXPECT_EQ(sink.samples, oneNote(0, note.pitchIndex, 10, 0, note.envelope));
  EXPECT_FALSE(player.playing());
}

TEST(SongPlayer, oneSoundAtATime) {
  RecordingSink sink;
  SongPlayer player(sink);
  int ended = 0;
  player.finished = [&] { ++ended; };
  ASSERT_TRUE(player.playSong(sample("Chime.sng")).started());
  sink.pull(1000);
  PreviewNote note;
  note.units = 5;
  ASSERT_TRUE(player.preview(note).started());
  EXPECT_EQ(sink.starts, 2);
  sink.pullAll();
  EXPECT_EQ(sink.samples, oneNote(0, 0, 5, 0, {}));
  EXPECT_EQ(player.playTick(), -1);
  EXPECT_EQ(ended, 0);  // only a song or part that ends tells the window
}

}  // namespace
}  // namespace nt
