#pragma once

#include <QWidget>

#include "song/SongState.h"

class QScrollBar;

namespace nt {

// The area of the three overview strips and their scroll bar in the main window.
class OverviewHost : public QWidget {
  Q_OBJECT
 public:
  OverviewHost(SongState& st, const QString& pictureFolder, QWidget* parent);

  void redraw();
  void clear();
  int scrollMax() const;
  void setScroll(int quarterSteps);
  int scroll() const;

 signals:
  void rhythmClicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  SongState& m_st;
  QScrollBar* m_scroll;
};

}  // namespace nt
