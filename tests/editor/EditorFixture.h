#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>

#include "base/MessageTable.h"
#include "base/ScriptedPrompter.h"
#include "editor/EditorModel.h"
#include "editor/NotePalette.h"
#include "editor/StringClipboard.h"
#include "song/SongState.h"
#include "tests/TestSongs.h"

namespace nt::test {

inline std::string join(std::initializer_list<const char*> tokens) {
  std::string s;
  for (const char* t : tokens) s += t;
  return s;
}


// An editor opened on one part's notes, with a string clipboard and scripted prompts.
class EditorFixture : public ::testing::Test {
 protected:
  SongState st;
  MessageTable texts;
  ScriptedPrompter prompter;
  StringClipboard clipboard;
  EditorModel m{st, texts, prompter, clipboard};
  NotePalette palette{m};

  void open(const std::string& notes, int numerator = 4, int denominator = 4) {
    newSong(st, 2);
    st.edit.editRhythm = {numerator, denominator};
    st.edit.noteText = notes;
    st.edit.topCell = 0;
    m.open();
  }
  const EditorState& s() const { return m.state(); }
  const std::string& text() const { return m.noteText(); }
  int tokenNo(int cell) const { return m.grid().tokenNo(cell); }

  // The cursor onto a cell that holds a token or slot, as a click there does.
  void cursorTo(int cell) {
    if (!m.cellVisible(cell)) m.scrollTo(std::max(0, (cell - 48) / 12));
    m.moveCursorTo(cell - m.topCell());
    ASSERT_EQ(s().cursorCell, cell);
  }
  // A press on the score: the selection goes, the cursor comes.
  void click(int cell) {
    m.state().selectionActive = false;
    cursorTo(cell);
    m.updateSelection();
  }
  // A click with the palette: cell (column, row) in palette pixels.
  void pressPalette(int column, int row) {
    palette.press(column * 25 + 3, row * 25 + 3);
    palette.release();
  }
  void key(int white) { m.keyboardNote(kWhiteKey, white); }
};

// White keys of the on-screen keyboard.
constexpr int kC5 = 2, kD5 = 3, kE5 = 4, kF5 = 5, kG5 = 6;

}  // namespace nt::test
