// ninetone-cli render, run as the real program: the WAV sounds the song as the phone
// plays it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "../../ProgramRun.h"
#include "base/AtomicFile.h"
#include "phone/PhoneSound.h"
#include "synth/WavFile.h"
#include "phone/ForwardConversion.h"
#include "song/SongFile.h"
#include "song/SongState.h"
#include "tests/TempFolder.h"
#include "tests/ToneAnalysis.h"

namespace nt {
namespace {

using test::magnitudeAt;

namespace fs = std::filesystem;

class RenderCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = test::newTempFolder("nt_cli_render_");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Renders a fixture song and reads the WAV back.
  std::vector<int16_t> render(const std::string& fixture) {
    const std::string song = std::string(NT_TEST_DATA_DIR) + "/data/" + fixture;
    const std::string out = (dir / (fixture + ".wav")).string();
    EXPECT_EQ(run({"render", song, out}), 0) << fixture;
    std::string bytes;
    EXPECT_TRUE(readWholeFile(out, bytes)) << out;
    const WavReadResult wav = parseWav(bytes);
    EXPECT_TRUE(wav.ok);
    EXPECT_EQ(wav.sampleRate, kToneSampleRate);
    return wav.samples;
  }

  // The real program's exit status; its streams are not looked at.
  int run(const std::vector<std::string>& args) {
    std::vector<std::string> argv{NT_APP_DIR "/ninetone-cli"};
    argv.insert(argv.end(), args.begin(), args.end());
    return test::runProgram(argv).exitCode;
  }

  fs::path dir;
};

// The strongest frequency from 50 Hz to 3 kHz in one-hertz steps over one second.
double strongestFrequency(const std::vector<int16_t>& s, size_t from) {
  double best = 0, bestHz = 0;
  for (double hz = 50; hz <= 3000; hz += 1) {
    const double m = magnitudeAt(s, from, kToneSampleRate, hz);
    if (m > best) best = m, bestHz = hz;
  }
  return bestHz;
}

// The strongest magnitude within 3 Hz of a frequency, in tenths of a hertz: the phone's
// A is 440.3 Hz, so its harmonics fall between whole-hertz bins.
double peakNear(const std::vector<int16_t>& s, size_t from, double hz) {
  double best = 0;
  for (double f = hz - 3; f <= hz + 3; f += 0.1) best = std::max(best, magnitudeAt(s, from, kToneSampleRate, f));
  return best;
}

TEST_F(RenderCommandTest, aSustainedAOf440HzPeaksAt440Hz) {
  const std::vector<int16_t> sine = render("sustained_a.sng");
  // A whole note at speed 3: 96 units of 20 ms after the first unit.
  ASSERT_GE(sine.size(), 97u * kSamplesPerUnit);
  const size_t from = 10 * kSamplesPerUnit;  // past the attack and the decay
  EXPECT_NEAR(strongestFrequency(sine, from), 440, 4.4);

  const std::vector<int16_t> square = render("sustained_a_square.sng");
  const double f = strongestFrequency(square, from);
  EXPECT_NEAR(f, 440, 4.4);
  const double first = peakNear(square, from, f);
  EXPECT_NEAR(peakNear(square, from, 3 * f) / first, 1.0 / 3, 0.05) << "odd harmonics";
  EXPECT_NEAR(peakNear(square, from, 5 * f) / first, 1.0 / 5, 0.05);
  EXPECT_LT(peakNear(square, from, 2 * f) / first, 0.03) << "no even ones";
  EXPECT_LT(peakNear(sine, from, 3 * f) / peakNear(sine, from, f), 0.02);
}

TEST_F(RenderCommandTest, noteLengthsInTheFileAreTheUnitsOfThePhoneFormat) {
  // Speed 3, release 2: a quarter (24 units, held 22), a quarter rest, a half (48, held
  // 46); the first step starts after one unit.
  const std::vector<int16_t> s = render("a_rest_a.sng");
  auto sounds = [&](long unit) {
    for (int i = 0; i < kSamplesPerUnit; ++i)
      if (s[static_cast<size_t>(unit * kSamplesPerUnit + i)] != 0) return true;
    return false;
  };
  ASSERT_EQ(s.size(), 99u * kSamplesPerUnit) << "up to the closing step and its unit";
  std::string heard;
  for (long unit = 0; unit < 99; ++unit) heard += sounds(unit) ? '#' : '.';
  const std::string expected = "." + std::string(24, '#') + std::string(24, '.') + std::string(48, '#') + "..";
  EXPECT_EQ(heard, expected);
}

TEST_F(RenderCommandTest, refusesWhatItCannotRender) {
  EXPECT_EQ(run({"render", (dir / "missing.sng").string(), (dir / "out.wav").string()}), 1);
  EXPECT_FALSE(fs::exists(dir / "out.wav"));
  EXPECT_EQ(run({"render", "only-one"}), 2);
}

TEST_F(RenderCommandTest, listenRendersTheNamedPartsOnly) {
  const std::string song = std::string(NT_SOURCE_DIR) + "/data/Sample/NineVoices.sng";
  auto samplesOf = [&](const std::vector<std::string>& args) {
    const std::string out = (dir / "listen.wav").string();
    std::vector<std::string> all = {"render"};
    all.insert(all.end(), {song, out});
    all.insert(all.end(), args.begin(), args.end());
    EXPECT_EQ(run(all), 0);
    std::string bytes;
    EXPECT_TRUE(readWholeFile(out, bytes));
    return parseWav(bytes).samples;
  };
  // The same song read by the library, the chosen parts listened to.
  auto expected = [&](std::initializer_list<int> parts) {
    SongState st;
    newSong(st, 2);
    EXPECT_TRUE(readSongFile(st, song).ok());
    relayoutSong(st);
    st.listenParts.fill(false);
    for (int p : parts) st.listenParts[static_cast<size_t>(p - 1)] = true;
    ForwardFile phone;
    EXPECT_EQ(makeForwardData(st, false, phone), kForwardOk);
    return renderSong(phone).samples;
  };
  EXPECT_EQ(samplesOf({"--listen", "1,2,3,4,5,6,7,8,9"}), samplesOf({}));
  EXPECT_EQ(samplesOf({"--listen", "2"}), expected({2}));
  EXPECT_EQ(samplesOf({"--listen", "9,1,5"}), expected({1, 5, 9}));
  EXPECT_NE(samplesOf({"--listen", "1"}), samplesOf({"--listen", "2"}));
}

TEST_F(RenderCommandTest, listenRefusesListsThatNameNoPart) {
  const std::string song = std::string(NT_SOURCE_DIR) + "/data/Sample/Chime.sng";
  const std::string out = (dir / "out.wav").string();
  for (const char* list : {"0", "10", "", "1,", ",1", "1;2", "a", "-1"}) {
    EXPECT_EQ(run({"render", song, out, "--listen", list}), 2) << list;
    EXPECT_FALSE(fs::exists(out)) << list;
  }
  EXPECT_EQ(run({"render", song, out, "--listen"}), 2);
  EXPECT_FALSE(fs::exists(out));
  // Before or after the files, as to-phone takes it.
  EXPECT_EQ(run({"render", "--listen", "9", song, out}), 0);
  EXPECT_EQ(run({"render", song, out, "--listen", "1,1"}), 0);
}

}  // namespace
}  // namespace nt
