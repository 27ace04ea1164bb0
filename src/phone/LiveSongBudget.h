#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "phone/SongBudget.h"
#include "song/PartTimeline.h"
#include "song/SongState.h"

namespace nt {

// The budget of the song with the part under edit, as editedSongBudget gives it, kept
// up to date from what changed: the other parts are measured once (again when the
// rhythm, speed, shift or one of them changes), the part under edit after each edit,
// and the two are joined at the steps where the edited part starts notes. A song so
// long that the phone's units would be held at their ceiling is measured whole.
class LiveSongBudget {
 public:
  // The figures editedSongBudget(st) gives now.
  const SongBudget& measure(const SongState& st);
  // How the last measure was made (for the benchmark and the tests).
  bool lastWasWhole() const { return m_lastWhole; }

  // What one part contributes to the figures of the song.
  struct PartFigures {
    int notes = 0;
    std::vector<int> countedTicks;  // where counted notes begin, ascending
    int highest = kLowestPitch, lowest = kHighestPitch;  // pitch indexes without shift, clamped
    bool outsideWithShift = false;  // some note the shift takes off the phone
    Tick firstOutside = -1;         // the first such note, as the budget names it
    std::vector<Tick> starts;       // where the part starts a note of its own on the phone
    int longest = 0;                // the longest note after its release, at least 0
    Tick longestAt = 0;
    Tick length = 0;
  };
  static void measurePart(const PartTimeline& timeline, std::string_view notes, int release, int speed,
                          int shift, PartFigures& out);

 private:
  struct Settings {
    int part = 0;
    Rhythm rhythm;
    int speed = 0;
    int shift = 0;
    std::array<int, kPartCount> releases{};
    bool operator==(const Settings&) const = default;
  };
  // The eight other parts, joined.
  struct Others {
    PartFigures figures;          // starts: the union, without repeats
    std::vector<int> gapMaxima;  // sparse table of the index of the longest gap, by level
    size_t gapCount = 0;
  };

  static Settings settingsOf(const SongState& st);
  bool othersChanged(const SongState& st) const;
  void measureOthers(const SongState& st);
  void measureEdit(const SongState& st);
  void join(const SongState& st);
  // The longest gap between neighbouring starts of the others from index i to j
  // (gaps i..j-1, i < j), the first of equal ones: its index.
  size_t longestGap(size_t i, size_t j) const;

  Settings m_settings;
  bool m_valid = false;
  std::array<std::string, kPartCount> m_otherNotes;
  Others m_others;

  std::string m_editNotes;
  bool m_editValid = false;
  PartTimeline m_editTimeline;
  PartFigures m_edit;

  SongBudget m_budget;
  bool m_lastWhole = false;
};

}  // namespace nt
