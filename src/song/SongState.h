#pragma once

#include <array>
#include <string>

#include "song/PartTimeline.h"
#include "song/Song.h"

namespace nt {

struct Rhythm {
  int Numerator = 4;
  int Denominator = 4;
  bool operator==(const Rhythm&) const = default;
};

inline Rhythm songRhythm(const Song& song) { return Rhythm{song.RhythmNumerator, song.RhythmDenominator}; }
inline void setSongRhythm(Song& song, Rhythm r) {
  song.RhythmNumerator = r.Numerator;
  song.RhythmDenominator = r.Denominator;
}

// The copy of one part that the melody editor and the wave and envelope dialogs change.
struct EditBuffer {
  std::string NoteText;
  int EditWave = 0;
  std::string EditPartName = "NoName";
  int EditAttack = kDefaultEnvelope.Attack;
  int EditDecay = kDefaultEnvelope.Decay;
  int EditRelease = kDefaultEnvelope.Release;
  int EditSustain = kDefaultEnvelope.Sustain;
  // The rhythm the melody is laid out for; the editor's rhythm command changes it, the
  // song takes it when the edit is applied.
  Rhythm EditRhythm;
  int TopCell = 0;  // first tick shown by the editor
};

// What the song operations ask of the main window. The defaults do nothing, so the
// logic runs headless; the main window overrides them.
class SongDisplay {
 public:
  virtual ~SongDisplay() = default;
  // The timelines changed: redraw the overview from FirstTick and recompute its range.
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

  bool SongChanged = false;
  int SelectedPart = 1;  // 1..9
  std::array<bool, kPartCount> PartHasNotes{};
  bool SongHasNotes = false;
  std::array<bool, kPartCount> ListenParts{};
  bool LoadedFromPhone = false;
  int FirstTick = 0;
  std::array<PartTimeline, kPartCount> Timelines;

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
