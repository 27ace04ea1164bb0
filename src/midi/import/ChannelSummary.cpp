/*
 * Judges a MIDI image the way the import would and, once it is accepted, sums up what its 16
 * channels play. summariseMidiFile loads the bytes and passes them to summariseMidi, which runs
 * the reader, then the cleaner, and lets refusalOf turn the fault they leave into a finer reason.
 * Only an accepted image reaches summariseTracks, which walks the reader's events; these hold
 * offsets into the image, so the image must stay alive until the walk ends. The remaining
 * functions are plain lookups that turn a refusal, a program or a key into text.
 */
#include "midi/import/ChannelSummary.h"

#include "base/UserFile.h"
#include "base/LegacyText.h"
#include "midi/import/MidiCleaner.h"

namespace nt {

namespace {

// Indexed by the program byte as the file stores it, counted from 0, so the order of the entries
// is the data: program 40 is "Violin".
constexpr std::string_view kGeneralMidi[128] = {
    "Acoustic Grand Piano", "Bright Acoustic Piano", "Electric Grand Piano", "Honky-tonk Piano",
    "Electric Piano 1", "Electric Piano 2", "Harpsichord", "Clavinet",
    "Celesta", "Glockenspiel", "Music Box", "Vibraphone",
    "Marimba", "Xylophone", "Tubular Bells", "Dulcimer",
    "Drawbar Organ", "Percussive Organ", "Rock Organ", "Church Organ",
    "Reed Organ", "Accordion", "Harmonica", "Tango Accordion",
    "Acoustic Guitar (nylon)", "Acoustic Guitar (steel)", "Electric Guitar (jazz)", "Electric Guitar (clean)",
    "Electric Guitar (muted)", "Overdriven Guitar", "Distortion Guitar", "Guitar Harmonics",
    "Acoustic Bass", "Electric Bass (finger)", "Electric Bass (pick)", "Fretless Bass",
    "Slap Bass 1", "Slap Bass 2", "Synth Bass 1", "Synth Bass 2",
    "Violin", "Viola", "Cello", "Contrabass",
    "Tremolo Strings", "Pizzicato Strings", "Orchestral Harp", "Timpani",
    "String Ensemble 1", "String Ensemble 2", "Synth Strings 1", "Synth Strings 2",
    "Choir Aahs", "Voice Oohs", "Synth Voice", "Orchestra Hit",
    "Trumpet", "Trombone", "Tuba", "Muted Trumpet",
    "French Horn", "Brass Section", "Synth Brass 1", "Synth Brass 2",
    "Soprano Sax", "Alto Sax", "Tenor Sax", "Baritone Sax",
    "Oboe", "English Horn", "Bassoon", "Clarinet",
    "Piccolo", "Flute", "Recorder", "Pan Flute",
    "Blown Bottle", "Shakuhachi", "Whistle", "Ocarina",
    "Lead 1 (square)", "Lead 2 (sawtooth)", "Lead 3 (calliope)", "Lead 4 (chiff)",
    "Lead 5 (charang)", "Lead 6 (voice)", "Lead 7 (fifths)", "Lead 8 (bass + lead)",
    "Pad 1 (new age)", "Pad 2 (warm)", "Pad 3 (polysynth)", "Pad 4 (choir)",
    "Pad 5 (bowed)", "Pad 6 (metallic)", "Pad 7 (halo)", "Pad 8 (sweep)",
    "FX 1 (rain)", "FX 2 (soundtrack)", "FX 3 (crystal)", "FX 4 (atmosphere)",
    "FX 5 (brightness)", "FX 6 (goblins)", "FX 7 (echoes)", "FX 8 (sci-fi)",
    "Sitar", "Banjo", "Shamisen", "Koto",
    "Kalimba", "Bagpipe", "Fiddle", "Shanai",
    "Tinkle Bell", "Agogo", "Steel Drums", "Woodblock",
    "Taiko Drum", "Melodic Tom", "Synth Drum", "Reverse Cymbal",
    "Guitar Fret Noise", "Breath Noise", "Seashore", "Bird Tweet",
    "Telephone Ring", "Helicopter", "Applause", "Gunshot",
};

// The cast keeps bytes of 0x80 and above positive where char is signed. The offset is not checked
// here; callers compare with the event's dataLength first.
std::uint8_t at(std::string_view image, std::uint32_t offset) { return static_cast<std::uint8_t>(image[offset]); }

// The reader has one fault for a bad header, so the cause is worked out again from the header
// fields, and the order of the tests decides. The time-code test stands before the one for 12: a
// division of 0xE728 is 59176, which leaves 4 when divided by 12 and would otherwise be reported
// as a wrong division. Format 0 with a wrong track count is what remains at the end.
MidiRefusal headerRefusal(const MidiFileSummary& s) {
  if (s.format == 2) return MidiRefusal::Format2;
  if (s.format > 2) return MidiRefusal::FormatUnknown;
  if (s.division >= 0x8000) return MidiRefusal::TimeCode;
  if (s.division % 12 != 0) return MidiRefusal::DivisionNot12;
  return MidiRefusal::Format0Tracks;
}

// The same fault can mean two things, depending on whether the header had been read. A format of 0
// or more shows that it had: PastEnd is then a cut track, and before that a cut header. The
// summary's format must therefore be filled in before this is called.
MidiRefusal refusalOf(SmfFault f, const MidiFileSummary& s) {
  const bool headerSeen = s.format >= 0;
  switch (f) {
    case SmfFault::None: return MidiRefusal::None;
    case SmfFault::CannotRead: return MidiRefusal::CannotRead;
    case SmfFault::PastEnd: return headerSeen ? MidiRefusal::TrackCut : MidiRefusal::HeaderCut;
    case SmfFault::UnknownChunk: return headerSeen ? MidiRefusal::UnknownChunk : MidiRefusal::NoHeader;
    case SmfFault::BadHeader: return headerRefusal(s);
    case SmfFault::TrackBeyondCount: return headerSeen ? MidiRefusal::TrackBeyondCount : MidiRefusal::NoHeader;
    case SmfFault::BadStatus: return MidiRefusal::BadStatus;
    case SmfFault::EventPastChunk: return MidiRefusal::EventPastChunk;
    case SmfFault::BadTempo: return MidiRefusal::BadTempo;
    case SmfFault::BadTimeSignature: return MidiRefusal::BadTimeSignature;
    case SmfFault::BadVolume: return MidiRefusal::BadVolume;
    case SmfFault::ZeroDivision: return MidiRefusal::ZeroDivision;
    case SmfFault::TimeTooLarge: return MidiRefusal::TimeTooLarge;
    case SmfFault::NoHeader: return MidiRefusal::NoHeader;
    case SmfFault::NoTrack: return MidiRefusal::NoTrack;
    case SmfFault::CannotWrite: return MidiRefusal::CannotRead;
  }
  // Reached only by a value outside the listed faults. Without a default label a compiler can warn
  // when a new fault is not given a case.
  return MidiRefusal::CannotRead;
}

// The data of a meta event: after its type byte, a length, then the bytes.
std::string_view metaData(std::string_view image, const SmfEvent& e) {
  // The event's data begins with the type byte, so the length starts one byte later. It comes
  // seven bits at a time, a set high bit announcing another byte: 0x81 0x00 gives 1 * 128 + 0 =
  // 128. Four bytes at most keep it below 2^28, so it cannot overflow.
  std::uint32_t pos = e.dataOffset + 1, length = 0;
  const std::uint32_t end = e.dataOffset + e.dataLength;
  for (int i = 0; i < 4 && pos < end; ++i) {
    const std::uint8_t b = at(image, pos++);
    length = length * 128 + (b & 0x7F);
    if (b < 0x80) break;
  }
  // The test of pos comes first because end - pos is unsigned and would wrap if pos had passed the
  // end. A length larger than the data left gives an empty name, not a shortened one.
  if (pos > end || length > end - pos) return {};
  return image.substr(pos, length);
}

void summariseTracks(std::string_view image, const SmfFile& smf, MidiFileSummary& out) {
  // A time of -1 marks a channel that has no program change yet; 0 would not do, since that is a
  // valid time.
  std::array<std::int64_t, 16> programTime;
  programTime.fill(-1);
  std::array<int, 16> bestTrackNotes{};
  for (const SmfTrackList& track : smf.tracks) {
    std::string_view name;
    std::array<int, 16> notesHere{};
    std::int64_t time = 0;
    for (const SmfEvent& e : track) {
      // Every event's delta counts, whatever its kind. The sum is the time from the start of the
      // track, which makes program changes in different tracks comparable.
      time += e.delta;
      const size_t c = static_cast<size_t>(e.channel());
      // A note-on with velocity 0 is a note end in MIDI and is not counted.
      if (e.kind() == 0x90 && e.dataLength >= 2 && at(image, e.dataOffset + 1) != 0) {
        ChannelSummary& ch = out.channels[c];
        const int key = at(image, e.dataOffset);
        ++ch.notes;
        ++notesHere[c];
        if (key >= kLowestPhoneKey && key <= kHighestPhoneKey) ++ch.notesInRange;
        if (ch.lowestKey < 0 || key < ch.lowestKey) ch.lowestKey = key;
        if (key > ch.highestKey) ch.highestKey = key;
      } else if (e.kind() == 0xC0 && e.dataLength >= 1 && at(image, e.dataOffset) < 0x80) {
        // (a "program" of 128 or more is a status byte where data belongs, and no name)
        // The earliest program change counts; on equal times the first track's.
        if (programTime[c] < 0 || time < programTime[c]) {
          programTime[c] = time;
          out.channels[c].program = at(image, e.dataOffset);
        }
      } else if (e.status == 0xFF && e.dataLength >= 1 && at(image, e.dataOffset) == 0x03 && name.empty()) {
        // The first name that is not empty stays; an empty one lets a later name event of the
        // track count.
        name = metaData(image, e);
      }
    }
    // Done after the whole track, when its note counts are final and a name placed behind the
    // notes has been seen. The strict comparison keeps the earlier track on a tie and passes over
    // channels the track has no notes on: with 40 notes each in two tracks, the first one names
    // the channel.
    for (size_t c = 0; c < 16; ++c)
      if (notesHere[c] > bestTrackNotes[c]) {
        bestTrackNotes[c] = notesHere[c];
        out.channels[c].trackName = fromLegacy(name);
      }
  }
}

}  // namespace

// The keys are texts of their own and do not always match the enumerators (DivisionNot12 has
// "Division"), so a renamed enumerator must not change its key. The views point at literals and
// stay valid for the whole run.
RefusalText refusalText(MidiRefusal r) {
  switch (r) {
    case MidiRefusal::None: return {"", ""};
    case MidiRefusal::NotRegularFile: return {"NotFile", "It is not a regular file."};
    case MidiRefusal::TooLarge: return {"TooLarge", "The file is larger than 64 MB."};
    case MidiRefusal::CannotRead: return {"CannotRead", "The file cannot be read."};
    case MidiRefusal::NoHeader: return {"NoHeader", "It is not a Standard MIDI File."};
    case MidiRefusal::HeaderCut: return {"HeaderCut", "The file ends inside its header."};
    case MidiRefusal::TrackCut: return {"TrackCut", "The file ends inside a track."};
    case MidiRefusal::UnknownChunk: return {"UnknownChunk", "A part of the file is neither a header nor a track."};
    case MidiRefusal::Format2: return {"Format2", "Format 2 (independent sequences) is not supported."};
    case MidiRefusal::FormatUnknown: return {"FormatUnknown", "The file has an unknown format number."};
    case MidiRefusal::Format0Tracks: return {"Format0Tracks", "A format 0 file must hold exactly one track."};
    case MidiRefusal::TimeCode: return {"TimeCode", "Time-code division is not supported."};
    case MidiRefusal::DivisionNot12:
      return {"Division", "The division (ticks per quarter note) is not a multiple of 12."};
    case MidiRefusal::ZeroDivision: return {"ZeroDivision", "The division is 0 ticks per quarter note."};
    case MidiRefusal::TrackBeyondCount: return {"trackCount", "The file holds more tracks than its header says."};
    case MidiRefusal::BadStatus: return {"BadStatus", "A track holds an undefined event."};
    case MidiRefusal::EventPastChunk: return {"EventPastChunk", "An event runs past the end of its track."};
    case MidiRefusal::BadTempo: return {"BadTempo", "The first tempo event is malformed."};
    case MidiRefusal::BadTimeSignature: return {"BadTimeSignature", "The first time signature is malformed."};
    case MidiRefusal::BadVolume: return {"BadVolume", "A main volume event is malformed."};
    case MidiRefusal::TimeTooLarge: return {"TimeTooLarge", "A note lies too far from the start."};
    case MidiRefusal::NoTrack: return {"NoTrack", "The file holds no track."};
  }
  return {"CannotRead", "The file cannot be read."};
}

MidiFileSummary summariseMidi(std::string_view image) {
  MidiFileSummary out;
  // Numbered before anything can fail, so that a refused summary still has its channels 1 to 16.
  for (int c = 0; c < 16; ++c) out.channels[static_cast<size_t>(c)].channel = c + 1;
  SmfFile smf;
  out.fault = readSmf(image, smf);
  // Copied even when the reader failed, because refusalOf needs both fields to name the reason.
  out.format = smf.format;
  out.division = smf.division;
  if (out.fault == SmfFault::None) {
    // The cleaner's further checks (tempo, time signature, grid) decide as in the import.
    MidiCleaner cleaner;
    // Only the cleaner's verdict is wanted; the normalised bytes are thrown away, and the summary
    // counts the events of the source image.
    std::vector<std::uint8_t> normalised;
    if (cleaner.cleanMidiBytes(image, normalised) != 0) out.fault = cleaner.fault();
  }
  out.refusal = refusalOf(out.fault, out);
  if (out.accepted()) summariseTracks(image, smf, out);
  return out;
}

MidiFileSummary summariseMidiFile(const std::string& path) {
  MidiFileSummary refused;
  for (int c = 0; c < 16; ++c) refused.channels[static_cast<size_t>(c)].channel = c + 1;
  refused.fault = SmfFault::CannotRead;
  std::string image;
  if (const ReadResult r = readUserFile(path, kMaxMidiFileBytes, image); !r.ok()) {
    // The fault stays CannotRead for all three cases; only the refusal and fileProblem tell them
    // apart.
    refused.refusal = r.status == ReadStatus::TooLarge ? MidiRefusal::TooLarge
                      : r.status == ReadStatus::NotAFile ? MidiRefusal::NotRegularFile
                                                         : MidiRefusal::CannotRead;
    refused.fileProblem = r.problem;
    return refused;
  }
  return summariseMidi(image);
}

std::string_view generalMidiName(int program) {
  return program >= 0 && program < 128 ? kGeneralMidi[program] : std::string_view();
}

std::string keyName(int key) {
  static constexpr std::string_view kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  if (key < 0 || key > 127) return {};
  // Octaves are key / 12 with nothing subtracted: 57 is 4 with 9 left over, so A4, and 61 is 5
  // with 1 left over, so C#5.
  return std::string(kNames[key % 12]) + std::to_string(key / 12);
}

}  // namespace nt
