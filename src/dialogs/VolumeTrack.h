#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

namespace nt {

// One volume track (37 x 156) with its knob (21 x 14 at x 8). A click on the track
// puts the knob on the clicked band; dragging the knob moves it in whole bands.
class VolumeTrack : public QWidget {
  Q_OBJECT
 public:
  VolumeTrack(const QPixmap& track, const QPixmap& knob, QWidget* parent);

  int volume() const;
  void setVolume(int v);
  int knobTop() const;
  QLabel* knob() const { return m_knob; }

 signals:
  void changed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void placeKnob(int top);

  QPixmap m_track;
  QLabel* m_knob;
  int m_grabY = 0;
  bool m_dragging = false;
};

}  // namespace nt
