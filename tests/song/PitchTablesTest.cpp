/*
 * Compares a few entries of the pitch frequency and tone coefficient tables with known values,
 * then checks the order or range of every entry.
 */
#include "song/PitchTables.h"

#include <gtest/gtest.h>

namespace nt {
namespace {

TEST(PitchTablesTest, FrequenciesRunFromA440ToB) {
  const auto& f = frequencyTable();
  // In tenths of a hertz, so twelve semitones on the value doubles, give or take rounding: 4401,
  // 8800, 17600.
  EXPECT_EQ(f[0], 4401);
  EXPECT_EQ(f[12], 8800);
  EXPECT_EQ(f[24], 17600);
  EXPECT_EQ(f[38], 39495);
  for (int i = 1; i < kPitchCount; ++i) EXPECT_LT(f[i - 1], f[i]) << i;
}

TEST(PitchTablesTest, ToneCoefficientsAreFourteenBitCodes) {
  const auto& c = toneCoefficientTable();
  struct Case {
    int index, code;
  };
  // 27 is the first negative cosine (-590), stored as 16384 - 590.
  for (Case k : {Case{0, 7707}, Case{12, 6312}, Case{26, 162}, Case{27, 15794},
                 Case{38, 8199}})
    EXPECT_EQ(c[k.index], k.code) << "index " << k.index;
  for (int code : c) {
    EXPECT_GE(code, 0);
    EXPECT_LT(code, 16384);
  }
}

}  // namespace
}  // namespace nt
