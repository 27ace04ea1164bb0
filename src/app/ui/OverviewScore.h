#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "editor/ui/EngravingPainter.h"
#include "song/SongState.h"

class QScrollBar;

namespace nt {

class PictureStore;

// The main window's read-only score of the whole song: three strips of three parts
// each (pctScore(0..2)) over a scroll bar (sclScore) that moves in quarter steps of
// 12 ticks. The notes of selectedPart are pink. Each strip is composed off screen and
// shown in one piece.
class OverviewScore : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kStripWidth = 985;
  static constexpr int kStripHeight = 149;
  static constexpr int kStripPitch = 152;  // strips at y 84, 236, 388 of the main window
  static constexpr int kBackWidth = 984;
  static constexpr int kBackHeight = 146;
  static constexpr int kScrollBarTop = 2 * kStripPitch + kStripHeight + 2;

  // pictureFolder holds ScoreNote.bmp, ScoreNote_Pink.bmp (rests), ScoreSigns.bmp
  // (notes), Mark.bmp and Rhythm.bmp; a missing picture leaves its glyphs out.
  OverviewScore(SongState& state, const QString& pictureFolder, QWidget* parent = nullptr);
  // The same pictures through the store, which tells the user about a missing one.
  OverviewScore(SongState& state, PictureStore& pictures, QWidget* parent = nullptr);

  // drawOverview(firstTick): the three strips with their notes.
  void redraw();
  // clearOverview: only the empty staves.
  void clear();
  // setOverviewRange: the scroll bar's maximum from the timelines' length.
  void updateRange();
  // The display reset: maximum, value and the remembered value 0.
  void resetScroll();

  int scrollMax() const;
  int scroll() const;
  // Moves the scroll bar; firstTick follows as a user's move would.
  void setScroll(int quarterSteps);

  // The strips as shown (three strips of 985 x 149 one below the other, 152 apart), at
  // the ratio of the pictures (a 2x picture store gives them twice as many pixels).
  QImage render() const;
  // One strip composed from tick first, as redraw() would draw it.
  QImage renderStrip(int strip, int first, bool withNotes = true) const;

  // The play line at a tick of the song (-1: none). The view scrolls along when the
  // line would leave it.
  void setPlayTick(int tick);
  int playTick() const { return m_playTick; }
  // Where the line stands in the strips (x in pixels), -1 when it is not shown.
  int playLineX() const;

  QScrollBar* scrollBar() const { return m_scroll; }
  QSize sizeHint() const override;

 signals:
  // The time signature of a strip was clicked (imgRhythm): open the rhythm dialog.
  void rhythmClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void build(const std::function<QImage(const char* name)>& load);
  void onScrollChanged(int value);
  void drawBackground(QImage& back) const;
  bool overRhythm(const QPoint& pos) const;
  const QImage& sheet(int which) const;
  // The device pixels of a strip to a pixel of the window.
  double ratio() const;

  SongState& m_state;
  QImage m_black, m_pink, m_mark, m_rhythm;
  EngravingPainter m_engraver;
  std::array<QImage, 3> m_strips;
  QScrollBar* m_scroll = nullptr;
  int m_lastScroll = 0;
  bool m_settingRange = false;
  bool m_pressOnRhythm = false;
  int m_playTick = -1;
};

}  // namespace nt
