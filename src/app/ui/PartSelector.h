#pragma once

#include <QPixmap>
#include <QWidget>

namespace nt {

// The part selector pctNote: nine cells of 25 pixels ("Melody.bmp"), the selected one
// highlighted in green (shpPoint). A press chooses a part, a double-click asks for the
// melody editor, and the tool tip names the part under the mouse. From the keyboard
// the digits 1 to 9 and the arrows choose a part, Enter asks for the editor.
class PartSelector : public QWidget {
  Q_OBJECT
 public:
  PartSelector(const QPixmap& picture, QWidget* parent);

  int highlighted() const { return m_highlighted; }  // 0: none
  void setHighlighted(int part);
  // The word of the tool tip and of the name a screen reader reads ("Melody 3"), and
  // the description it reads.
  void setMelodyWord(const QString& word);
  void setDescription(const QString& description);
  const QString& melodyWord() const { return m_melodyWord; }

 signals:
  void partPressed(int x);
  // A part chosen from the keyboard.
  void partChosen(int part);
  void editRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void nameForScreenReaders();

  QPixmap m_picture;
  QString m_melodyWord = "Melody";
  int m_highlighted = 0;
};

}  // namespace nt
