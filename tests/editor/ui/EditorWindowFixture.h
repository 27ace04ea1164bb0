#pragma once

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <deque>
#include <memory>
#include <optional>

#include "tests/TestSongs.h"
#include "tests/WindowContext.h"
#include "editor/ScoreGeometry.h"
#include "editor/ui/PaletteView.h"
#include "editor/ui/ScoreView.h"
#include "editor/ui/EditorWindow.h"
#include "song/SongState.h"

namespace nt::test {

// A song, its texts and pictures, and an editor window opened on part 1.
struct OpenEditor : WindowContext {
  EditorWindow* w = nullptr;

  // pictureRatio: the screen's device pixel ratio the pictures are chosen for (0: the
  // application's).
  explicit OpenEditor(const std::string& notes, Rhythm rhythm = {4, 4}, const char* language = "English",
                      double pictureRatio = 0)
      : WindowContext(language) {
    pictures.setDevicePixelRatio(pictureRatio);
    st.song.rhythmNumerator = rhythm.numerator;
    st.song.rhythmDenominator = rhythm.denominator;
    st.song.parts[0].notes = notes;
    relayoutSong(st);
    st.selectedPart = 1;
    loadEditBuffer(st);
    QApplication::clipboard()->clear();
    w = new EditorWindow(ctx, chooser, NT_APP_DIR "/");
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    w->show();
  }
  ~OpenEditor() { delete w; }

  const EditorState& s() const { return w->model().state(); }
  const std::string& text() const { return st.edit.noteText; }
  ScoreView* score() const { return w->score(); }

  // A press and release on the score at the centre of visible cell b.
  void clickCell(int b, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(score(), Qt::LeftButton, mods, QPoint(score::cellCentreX(b), 100));
  }
  void white(int k) { QTest::mouseClick(w->whiteKey(k), Qt::LeftButton); }
  void black(int k) { QTest::mouseClick(w->blackKey(k), Qt::LeftButton); }
  void palette(int column, int row) {
    // Squares are 25 pixels wide and high, and 12 more reaches the middle: column 1, row 2 is
    // clicked at (37, 62).
    QTest::mouseClick(w->paletteView(), Qt::LeftButton, {}, QPoint(column * 25 + 12, row * 25 + 12));
  }
  void trigger(const char* action) { w->action(action)->trigger(); }

  // Here button is the one that caused the event and buttons are those held after it. A move
  // therefore passes NoButton with the left one held, and a release passes LeftButton with none
  // held. The handlers have run when this returns.
  static void send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button,
                   Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = {}) {
    QMouseEvent e(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, buttons, mods);
    QApplication::sendEvent(to, &e);
  }
  // A drag on the score from one point to another, the left button held.
  void dragScore(QPoint from, QPoint to) {
    send(score(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send(score(), QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    send(score(), QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  }
};

}  // namespace nt::test
