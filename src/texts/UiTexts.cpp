#include "texts/UiTexts.h"

#include <cstdlib>

#include "texts/MessageFormat.h"

namespace nt {

namespace {

void addNumbered(std::vector<TextKey>& keys, const char* section, const char* stem, int first,
                 int last) {
  for (int i = first; i <= last; ++i) keys.push_back({section, stem + std::to_string(i)});
}

void addNamed(std::vector<TextKey>& keys, const char* section,
              std::initializer_list<const char*> names) {
  for (const char* name : names) keys.push_back({section, name});
}

std::vector<TextKey> makeKeys() {
  std::vector<TextKey> k;
  const char* main = "Form-Zizodir";
  addNamed(k, main, {"Form"});
  addNumbered(k, main, "File", 0, 7);
  addNumbered(k, main, "Edit", 0, 5);
  addNumbered(k, main, "Communicate", 0, 3);
  addNamed(k, main, {"Undo", "Redo"});
  addNumbered(k, main, "Budget", 0, 5);
  addNumbered(k, main, "help", 0, 2);
  addNumbered(k, main, "Setting", 0, 1);
  addNamed(k, main, {"Speed", "Slow", "Fast", "Shift", "Vol", "Melody", "Filter", "Midi", "Song",
                     "Forward", "Load", "Port"});
  // Sound: the Play menu, File > Export Sound with its dialog's filter and title, the play
  // buttons' tips.
  addNumbered(k, main, "Play", 0, 3);
  addNamed(k, main, {"ExportSound", "SoundFilter", "SoundTitle", "PlayTip", "StopTip"});
  // Help > Keyboard Shortcuts and the keys that no menu item shows.
  addNamed(k, main, {"help3", "KeysHelp"});
  // Scores and ringtone text: File > Import's filter, the two exports and their filters.
  addNamed(k, main, {"ImportFilter", "ExportMusicXml", "MusicXmlFilter", "ExportRingtone", "RingtoneFilter"});
  // File > Open's third filter.
  addNamed(k, main, {"AllFiles"});
  // What a screen reader reads for the controls without a caption of their own.
  addNamed(k, main, {"MelodyTip", "ScoreScroll", "ScoreScrollTip"});
  addNamed(k, "Form-Editor", {"KeyNames", "PianoTip", "ScoreScroll"});
  addNamed(k, "Form-Speed", {"Slow", "Middle", "Fast"});
  addNamed(k, "Button-Caption", {"OkTip", "CancelTip", "Up", "Down"});
  const char* editor = "Form-Editor";
  addNamed(k, editor, {"Form"});
  addNumbered(k, editor, "File", 0, 2);
  addNumbered(k, editor, "Edit", 0, 5);
  addNumbered(k, editor, "Sets", 0, 3);
  addNamed(k, editor, {"Melody", "Wave", "Env", "Pos", "Top", "Last"});
  addNamed(k, editor, {"Redo", "KeysHelp"});
  addNumbered(k, editor, "Play", 0, 2);
  addNamed(k, editor, {"Preview", "PlayTip", "StopTip"});
  addNumbered(k, editor, "Input", 0, 21);
  // The rows of the computer keyboard and the sign of a key beyond the phone's range.
  addNamed(k, editor, {"Rows", "KeyBelow", "KeyAbove"});
  addNumbered(k, editor, "Help", 0, 1);
  const char* envelope = "Form-Envelope";
  addNamed(k, envelope, {"Form"});
  addNumbered(k, envelope, "File", 0, 5);
  addNamed(k, envelope,
           {"Name", "Attack", "Decay", "Release", "Sustain", "Minimum", "Max1", "Max2", "Filter"});
  addNamed(k, "Form-Rhythm", {"Form", "Numerator", "Denominator"});
  addNamed(k, "Form-Wave", {"Form", "Text", "Sine", "Square"});
  addNamed(k, "Form-Speed", {"Form", "Text"});
  addNamed(k, "Form-Volume", {"Form", "Text"});
  addNamed(k, "Form-Musical Interval", {"Form", "Text"});
  addNamed(k, "Form-Forward", {"Form", "Text", "SongName", "Address", "Listen", "Empty", "Refresh"});
  addNamed(k, "Form-Load", {"Form", "Text", "Address"});
  addNamed(k, "Form-SerialPort", {"Form", "Text"});
  addNamed(k, "Form-Melody", {"Form", "Text", "Check"});
  // The MIDI import: the channel dialog with the reasons a file is refused, the note
  // picker and the import report.
  addNamed(k, "Form-Select",
           {"Form", "Row", "Channel", "NoChoice", "ColChannel", "ColNotes", "ColRange", "ColInRange",
            "ColInstrument", "Empty", "Drums", "Fit", "FirstNote", "PhoneRange", "NotFile", "TooLarge", "CannotRead",
            "NoHeader", "HeaderCut", "TrackCut", "UnknownChunk", "Format2", "FormatUnknown", "Format0Tracks",
            "TimeCode", "Division", "ZeroDivision", "trackCount", "BadStatus", "EventPastChunk", "BadTempo",
            "BadTimeSignature", "BadVolume", "TimeTooLarge", "NoTrack"});
  addNamed(k, "Form-SelectNote", {"Form", "Text", "Place", "PlacePart", "Auto"});
  // The report of either import; a score's parts have texts of their own.
  addNamed(k, "Form-ImportReport",
           {"Form", "Text", "ColMelodies", "ColChannel", "ColTaken", "ColOutOfRange", "ColDropped", "ColChords", "ColTooShort", "ColCut",
            "ColShift", "Yes", "No", "Counted", "Over", "TextParts", "ColPart", "ColDroppedNine", "Moved", "LeftOut",
            "OverParts"});
  // The score import: the parts dialog, the list of tunes, its messages.
  addNamed(k, "Form-SelectPart",
           {"Form", "Row", "Part", "NoChoice", "ColPart", "ColName", "ColInstrument", "ColStaves", "ColNotes",
            "ColRange", "ColInRange", "Empty", "Fit", "FirstNote", "PhoneRange"});
  addNamed(k, "Form-SelectTune", {"Form", "Text", "Fit"});
  addNamed(k, "Form-ScoreReport", {"Refused", "Incomplete"});
  // What an export could not write as the song has it.
  addNamed(k, "Form-ScoreExport", {"Ringtone", "Moved", "Split", "LeftOut"});
  addNamed(k, "Button-Caption", {"Melody", "Forward", "Load", "Reflect", "Ok", "Cancel", "Delete",
                                 "Search", "Play", "Stop"});
  // Every message of the table, in the section its key names ("Err5" in [MSG-Err]), so
  // that a message added to the table is read from the language files at once.
  for (int i = 0; i < kMessageKeyCount; ++i) {
    const std::string key(languageKey(static_cast<MessageKey>(i)));
    const size_t digits = key.find_first_of("0123456789");
    k.push_back({"MSG-" + key.substr(0, digits), key});
  }
  for (const char* font : {"Font-Information", "Font-Other", "Font-Button"})
    addNamed(k, font, {"Name", "Size"});
  return k;
}

bool isFontSection(std::string_view section) { return section.substr(0, 5) == "Font-"; }

// A size that is missing, not a number or not usable takes the default.
FontSetting readFont(const PrivateProfile& profile, const char* section) {
  FontSetting font;
  font.name = profile.read(section, "Name");
  std::string size = profile.read(section, "Size");
  char* end = nullptr;
  double points = std::strtod(size.c_str(), &end);
  bool number = !size.empty() && end != size.c_str();
  font.size = (number && points >= 1 && points <= 96) ? points : UiTexts::kDefaultFontSize;
  return font;
}

// Two questions have no built-in text; these stand in when the language file has none.
constexpr std::string_view kConfirm5 =
    "The phone already holds another song in this place. Do you want to replace it?";
constexpr std::string_view kConfirm6 = "Do you want to delete";

}  // namespace

const std::vector<TextKey>& UiTexts::keys() {
  static const std::vector<TextKey> all = makeKeys();
  return all;
}

bool UiTexts::isMessageSection(std::string_view section) { return section.substr(0, 4) == "MSG-"; }

UiTexts::UiTexts() {
  load(PrivateProfile{});
}

void UiTexts::load(const PrivateProfile& profile) {
  m_texts.clear();
  m_messages = MessageTable{};
  m_informationFont = readFont(profile, "Font-Information");
  m_otherFont = readFont(profile, "Font-Other");
  m_buttonFont = readFont(profile, "Font-Button");
  m_hasLanguageTexts = false;
  m_locale = profile.read("Language", "Locale");
  for (const TextKey& k : keys()) {
    if (isFontSection(k.section)) continue;
    std::string value = profile.read(k.section, k.key);
    m_hasLanguageTexts = m_hasLanguageTexts || !value.empty();
    if (isMessageSection(k.section))
      m_messages.set(k.key, std::move(value));
    else
      m_texts[{k.section, k.key}] = std::move(value);
  }
  m_messages.set(MessageKey::About,
                 formatMessage(m_messages.text(MessageKey::About), {std::string(kVersion)}));
  fillDefaults();
}

void UiTexts::fillDefaults() {
  auto fill = [this](const char* key, std::string_view value) {
    std::string& text = m_texts[{"Button-Caption", key}];
    if (text.empty()) text = value;
  };
  fill("Ok", "OK");
  fill("Cancel", "Cancel");
  if (m_messages.text(MessageKey::ReplacePhoneSong).empty()) m_messages.set(MessageKey::ReplacePhoneSong, std::string(kConfirm5));
  if (m_messages.text(MessageKey::DeleteFromPhone).empty()) m_messages.set(MessageKey::DeleteFromPhone, std::string(kConfirm6));
  for (FontSetting* font : {&m_informationFont, &m_otherFont, &m_buttonFont})
    if (font->name.empty()) font->name = "Arial";
}

std::string UiTexts::text(std::string_view section, std::string_view key) const {
  if (isMessageSection(section)) return m_messages.text(key);
  auto it = m_texts.find(std::pair<std::string, std::string>(section, key));
  return it == m_texts.end() ? std::string() : it->second;
}

}  // namespace nt
