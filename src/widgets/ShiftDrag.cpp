/*
 * Lets the window system move a window on a Shift press, by an event filter that swallows just the
 * press that started a move.
 */
#include "widgets/ShiftDrag.h"

#include <QMainWindow>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace nt {

ShiftDrag::ShiftDrag(QWidget* window) : QObject(window), m_window(window) {}

void ShiftDrag::install(QWidget* window) {
  auto* filter = new ShiftDrag(window);
  window->installEventFilter(filter);
  // The central widget covers the main window and gets presses first. It has to be set before
  // install is called.
  if (auto* main = qobject_cast<QMainWindow*>(window); main && main->centralWidget())
    main->centralWidget()->installEventFilter(filter);
}

bool ShiftDrag::startsMove(Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
  // Compared for equality, so Ctrl+Shift does not match.
  return button == Qt::LeftButton && modifiers == Qt::ShiftModifier;
}

bool ShiftDrag::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (startsMove(mouse->button(), mouse->modifiers())) {
      // Null until the native window exists; the press is then passed on.
      if (QWindow* handle = m_window->window()->windowHandle()) {
        handle->startSystemMove();
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace nt
