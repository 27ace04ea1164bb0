#pragma once

#include <cstdint>
#include <optional>

namespace nt {

// An exact time or length in quarter notes. Scores count time in divisions of a quarter
// that may change from measure to measure, so times are kept as reduced fractions; every
// operation reports an overflow instead of wrapping (the reader refuses such a score).
class ScoreTime {
 public:
  // Products of two times are taken in 128 bits; these limits keep them there.
  static constexpr std::int64_t kMaxDenominator = std::int64_t{1} << 24;
  static constexpr std::int64_t kMaxNumerator = std::int64_t{1} << 50;

  constexpr ScoreTime() = default;
  static std::optional<ScoreTime> of(std::int64_t num, std::int64_t den);
  static ScoreTime whole(std::int64_t quarters) { return ScoreTime(quarters, 1); }

  std::int64_t num() const { return m_num; }
  std::int64_t den() const { return m_den; }

  std::optional<ScoreTime> plus(ScoreTime other) const;
  std::optional<ScoreTime> minus(ScoreTime other) const;
  // The largest whole number of steps of 1/per quarter at or below this time.
  std::int64_t floorIn(std::int64_t per) const;
  // True when the time is a whole number of steps of 1/per quarter.
  bool exactIn(std::int64_t per) const;

  bool operator==(const ScoreTime&) const = default;
  auto operator<=>(const ScoreTime& o) const {
    return static_cast<__int128>(m_num) * o.m_den <=> static_cast<__int128>(o.m_num) * m_den;
  }

 private:
  constexpr ScoreTime(std::int64_t n, std::int64_t d) : m_num(n), m_den(d) {}
  static std::optional<ScoreTime> reduced(__int128 n, __int128 d);

  std::int64_t m_num = 0;
  std::int64_t m_den = 1;
};

}  // namespace nt
