#pragma once

#include <QPixmap>
#include <QWidget>

namespace nt {

// The part selector pctNote: nine cells of 25 pixels ("Melody.bmp"), the selected one
// highlighted in green (shpPoint). A press chooses a part, a double-click asks for the
// melody editor, and the tool tip names the part under the mouse.
class PartSelector : public QWidget {
  Q_OBJECT
 public:
  PartSelector(const QPixmap& picture, QWidget* parent);

  int highlighted() const { return m_highlighted; }  // 0: none
  void setHighlighted(int part);
  void setMelodyWord(const QString& word) { m_melodyWord = word; }

 signals:
  void partPressed(int x);
  void editRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  QPixmap m_picture;
  QString m_melodyWord = "Melody";
  int m_highlighted = 0;
};

}  // namespace nt
