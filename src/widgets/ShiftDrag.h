#pragma once

#include <QObject>

class QWidget;

namespace nt {

// Holding Shift (and no other modifier) and pressing the left button on a window's
// background moves the window, as if its title bar had been grabbed.
class ShiftDrag : public QObject {
  Q_OBJECT
 public:
  // Watches the window and, for a main window, its central widget; the filter is
  // owned by the window.
  static void install(QWidget* window);

  // The rule itself, for tests: a press that starts a move.
  static bool startsMove(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  explicit ShiftDrag(QWidget* window);
  QWidget* m_window;
};

}  // namespace nt
