// Exported scores read by a MusicXML library that is not ours: each is valid to it, and
// what it plays is every note of the song at its place, pitch and length.
#include <gtest/gtest.h>

#include "RandomScores.h"
#include "ScoreFixtures.h"
#include "ScoreTools.h"
#include "base/AtomicFile.h"
#include "midi/export/SongToMidi.h"
#include "notation/MusicXmlWriter.h"

namespace nt::test {
namespace {

TEST(ExportCheck, AnotherReaderFindsEveryNoteOfTheSong) {
  if (!scoreToolsInstalled()) GTEST_SKIP() << "the score tools are not installed: scripts/install-score-tools";
  const std::string dir = makeTempDir();
  RandomMusic music(2025);
  std::vector<Song> songs;
  std::vector<std::string> files{"check"};
  for (const FoundSong& found : songsOnceFoundWrong()) songs.push_back(found.song);
  for (int i = 0; i < 40; ++i) songs.push_back(randomSong(music, someMelodies(music, 1.0 / 4)));
  for (size_t i = 0; i < songs.size(); ++i) {
    const MusicXmlWriteResult w = writeMusicXml(songs[i]);
    ASSERT_TRUE(w.ok) << w.message;
    files.push_back(dir + "/" + std::to_string(i) + ".musicxml");
    ASSERT_TRUE(writeFileAtomically(files.back(), w.xml).ok());
  }
  const RunResult r = scoreTool(files);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  for (size_t i = 0; i < songs.size(); ++i) {
    const Song& song = songs[i];
    const PlayedFile played = playedNotes(files[i + 1] + ".mid");
    // The other reader plays whole beats a minute: 62.5 as 62 or 63.
    EXPECT_NEAR(played.tempo, tempoOfSpeed(song.speed), 0.51);
    int track = 2;
    for (int m = 0; m < kPartCount; ++m) {
      const auto want = songNotes(laidOut(song, m));
      if (want.empty()) continue;
      const auto it = played.tracks.find(track++);
      ASSERT_NE(it, played.tracks.end()) << "song " << i << ", melody " << m + 1;
      EXPECT_EQ(it->second, want) << "song " << i << ", melody " << m + 1 << " in " << song.rhythmNumerator << "/"
                                  << song.rhythmDenominator << "\n" << laidOut(song, m);
    }
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace nt::test
