#pragma once

#include <QImage>
#include <QWidget>
#include <functional>

#include "editor/NotePalette.h"

namespace nt {

class PictureStore;

// pctNote: the note palette drawn from the left half of Note.bmp, the chosen cells from
// its right half, and light grey boxes over the cells the modes refuse.
class PaletteView : public QWidget {
 public:
  PaletteView(NotePalette& palette, EditorModel& model, PictureStore& pictures, QWidget* parent);

  std::function<void()> changed;
  QImage shown() const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;

 private:
  NotePalette& m_palette;
  EditorModel& m_model;
  QImage m_sheet;
};

}  // namespace nt
