#pragma once

#include <array>
#include <string>

#include "song/PartTimeline.h"
#include "song/Song.h"

namespace nt {

struct Rhythm {
  int numerator = 4;
  int denominator = 4;
  bool operator==(const Rhythm&) const = default;
};

inline Rhythm songRhythm(const Song& song) { return Rhythm{song.rhythmNumerator, song.rhythmDenominator}; }
inline void setSongRhythm(Song& song, Rhythm r) {
  song.rhythmNumerator = r.numerator;
  song.rhythmDenominator = r.denominator;
}

// The copy of one part that the melody editor and the wave and envelope dialogs change.
struct EditBuffer {
  std::string noteText;
  int editWave = 0;
  std::string editPartName = "NoName";
  int editAttack = kDefaultEnvelope.attack;
  int editDecay = kDefaultEnvelope.decay;
  int editRelease = kDefaultEnvelope.release;
  int editSustain = kDefaultEnvelope.sustain;
  // The rhythm the melody is laid out for; the editor's rhythm command changes it, the
  // song takes it when the edit is applied.
  Rhythm editRhythm;
  int topCell = 0;  // first tick shown by the editor
};

// What the song operations ask of the main window. The defaults do nothing, so the
// logic runs headless; the main window overrides them.
class SongDisplay {
 public:
  virtual ~SongDisplay() = default;
  // The timelines changed: redraw the overview from firstTick and recompute its range.
  virtual void songLaidOut() {}
  // The overview's scroll bar: its largest position and moving it (in quarter steps).
  virtual int overviewScrollMax() const { return 0; }
  virtual void setOverviewScroll(int /*quarterSteps*/) {}
  // The volume label "(" + volumesText + ")" must show the parts' volumes again.
  virtual void volumesChanged() {}
};

// The state every window shares: the one current song and what is known about it.
// Each of the song's settings lives in the song alone. Owned by the application and
// passed by reference.
struct SongState {
  Song song;
  EditBuffer edit;

  bool songChanged = false;
  int selectedPart = 1;  // 1..9
  std::array<bool, kPartCount> partHasNotes{};
  bool songHasNotes = false;
  std::array<bool, kPartCount> listenParts{};
  bool loadedFromPhone = false;
  int firstTick = 0;
  std::array<PartTimeline, kPartCount> timelines;

  SongDisplay* display = nullptr;  // not owned; null when headless
};

// Song operations. Each works on the state it is given.
void newSong(SongState& st, int volume);
void loadEditBuffer(SongState& st);
void storeEditBuffer(SongState& st);
void applyEditedPart(SongState& st);
void relayoutSong(SongState& st);
// The parts' volumes as shown: "2,2,0,0,0,0,0,0,0".
std::string volumesText(const SongState& st);
std::array<int, kPartCount> partVolumes(const Song& song);
void setPartVolumes(Song& song, const std::array<int, kPartCount>& volumes);
// The shift as shown: "+5", "0", "-3".
std::string shiftText(int shift);

}  // namespace nt
