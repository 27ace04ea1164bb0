/*
 * Looks up the program's messages by key, preferring a text that was set at run time and falling
 * back to a built-in English one. set() fills the run-time map; text() reads that map first and
 * then the constant table behind builtInDefault(). message() calls text() twice, so the title and
 * the body fall back independently of each other. Placeholders such as %s and %d and the \r\n line
 * breaks come back exactly as stored, so filling them in is left to the caller.
 */
#include "base/MessageTable.h"

#include <array>
#include <utility>

namespace nt {

namespace {

// Both views point at string literals, which live as long as the program, so copying an entry or
// returning its text never leaves a dangling view.
struct Default {
  std::string_view key;
  std::string_view text;
};

const std::array<Default, 47>& defaults() {
  // The size is part of the type: an added message needs the 47 raised in both places, or the
  // build fails with too many initializers. A number set too high compiles and leaves entries with
  // an empty key and text at the end.
  static const std::array<Default, 47> table = {{
      {"Err0", "<Language.ini> File Setting is not correct !!\r\nSome menus are displayed in the early stages."},
      {"Err1", "Already Open."},
      {"Err2", "Not existence a forwarding data."},
      {"Err3", "File is not existence."},
      {"Err4", "Over the sphere of Shift! Please, set it again."},
      {"Err5", "It exceeds the permission quantity of the note\r\nwhich it is possible to input."},
      {"Err6", "The interval of the sound opens too much.\r\nAdjust in the way of quickening a speed, \r\nor shorting a Stop Note, and so on."},
      {"Err7", "There is a sound to continue in the sounding for the long time.\r\nMake it correct."},
      {"Err8", "The music name which contained a symbol and space can not be specified."},
      {"Err9", "No Song!"},
      {"Err10", "Music size exceeds!"},
      {"Err11", "Communication Error!"},
      {"Err19", "This file cannot be opened: it is not a regular file,\r\nor it is far larger than a file of its kind can be."},
      {"Information0", "Because the standard volume didn't exist, it was adjusted."},
      {"Information1", "Input a Music Name."},
      {"Information2", "Input a Envelop Name."},
      {"Confirm1", "Contents are changed. Is it reflected?"},
      {"Confirm2", "Contents are changed. Does it save?"},
      {"Confirm3", "exists already. Does it overwrite?"},
      {"Confirm4", "When the note doesn't exist in the melody data,\r\nit makes volume 0."},
      {"Title0", "Error Message"},
      {"Title1", "Verification"},
      {"Title2", "Information"},
      {"Title3", "The Music Name Input"},
      {"Title4", "Save as"},
      {"Title5", "Open File"},
      // The system's own messages: each is followed by a line with a path or a reason.
      {"System0", "No language file was found in"},
      {"System1", "The program uses its built-in English texts."},
      {"System2", "The chosen language could not be kept in"},
      {"System3", "The song could not be saved to"},
      {"System4", "The envelope file could not be read:"},
      {"System5", "The envelope could not be saved to"},
      {"System6", "The song could not be written to"},
      {"System7", "The picture folder of the installation is missing:"},
      {"System8", "A picture of the installation is missing or unreadable:"},
      {"System9", "The transfer program could not be started:"},
      {"System10", "The transfer program stopped unexpectedly:"},
      {"System11", "The serial port cannot be opened: you have no permission to use it.\r\n"
                   "On Debian, join the group \"dialout\" (sudo adduser $USER dialout) and log in again."},
      {"System12", "The program goes on without its pictures."},
      {"System13", "The MIDI file could not be written."},
      // Sound: %s is the reason (one of System17..20), a device's name, %d a rate.
      {"System14", "The sound could not be written to"},
      {"System15", "The song cannot be heard: %s\r\nRender it to a WAV file (File > Export Sound...) or send it to the phone."},
      {"System16", "Notes cannot be heard while they are entered: %s"},
      {"System17", "No sound output device was found."},
      {"System18", "The sound output \"%s\" cannot play 16-bit mono sound at %d Hz."},
      {"System19", "The sound output \"%s\" could not be opened."},
      {"System20", "Sound was asked for from another thread of the program."},
  }};
  return table;
}

}  // namespace

std::string_view MessageTable::builtInDefault(std::string_view key) {
  // A linear search with an exact, case-sensitive match; if a key stood twice, the first entry
  // would win.
  for (const auto& d : defaults())
    if (d.key == key) return d.text;
  return {};
}

MessageTable::MessageTable() = default;

std::string MessageTable::text(std::string_view key) const {
  auto it = m_texts.find(key);
  // An empty stored text counts as not set: after set("Err9", "") the result is still "No Song!".
  if (it != m_texts.end() && !it->second.empty()) return it->second;
  // A key found in neither place gives an empty string, with no error raised.
  return std::string(builtInDefault(key));
}

void MessageTable::set(std::string_view key, std::string value) {
  // A second set() of the same key replaces the earlier text. Keys outside the built-in table are
  // accepted too.
  m_texts[std::string(key)] = std::move(value);
}

Message MessageTable::message(std::string_view key, std::string_view titleKey) const {
  // The order is key, title, body, while the parameters name the body's key before the title's.
  return Message{std::string(key), text(titleKey), text(key)};
}

}  // namespace nt
