/*
 * Keeps times as exact fractions. Results are built by reduced, which makes the denominator
 * positive and cancels common factors; the member-wise == relies on this, as 2/4 and 1/2 must be
 * stored alike.
 */
#include "notation/ScoreTime.h"

namespace nt {

namespace {
__int128 gcd128(__int128 a, __int128 b) {
  if (a < 0) a = -a;
  while (b != 0) {
    const __int128 t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// Division in C++ rounds towards zero, so a negative quotient with a remainder is lowered by one:
// -7 / 3 gives -3, not -2.
__int128 floorDiv(__int128 a, __int128 b) {
  __int128 q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
}  // namespace

std::optional<ScoreTime> ScoreTime::reduced(__int128 n, __int128 d) {
  if (d == 0) return std::nullopt;
  if (d < 0) n = -n, d = -d;
  const __int128 g = gcd128(n, d);
  if (g > 1) n /= g, d /= g;
  // Checked after cancelling, so large products may pass as long as the reduced fraction fits.
  if (d > kMaxDenominator || n > kMaxNumerator || n < -kMaxNumerator) return std::nullopt;
  return ScoreTime(static_cast<std::int64_t>(n), static_cast<std::int64_t>(d));
}

std::optional<ScoreTime> ScoreTime::of(std::int64_t num, std::int64_t den) { return reduced(num, den); }

std::optional<ScoreTime> ScoreTime::plus(ScoreTime o) const {
  return reduced(static_cast<__int128>(m_num) * o.m_den + static_cast<__int128>(o.m_num) * m_den,
                 static_cast<__int128>(m_den) * o.m_den);
}

std::optional<ScoreTime> ScoreTime::minus(ScoreTime o) const {
  return reduced(static_cast<__int128>(m_num) * o.m_den - static_cast<__int128>(o.m_num) * m_den,
                 static_cast<__int128>(m_den) * o.m_den);
}

std::int64_t ScoreTime::floorIn(std::int64_t per) const {
  return static_cast<std::int64_t>(floorDiv(static_cast<__int128>(m_num) * per, m_den));
}

bool ScoreTime::exactIn(std::int64_t per) const { return (static_cast<__int128>(m_num) * per) % m_den == 0; }

}  // namespace nt
