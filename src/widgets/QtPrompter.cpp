/*
 * Shows messages and questions in modal Qt boxes. The message and question methods share showBox,
 * which returns the button pressed, while askText uses Qt's input dialog; both look up their
 * parent window at the moment of the call.
 */
#include "widgets/QtPrompter.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace nt {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Without a parent of its own the box goes over the active window; if there is none either, it
// gets no parent.
QWidget* parentFor(QWidget* preferred) {
  if (preferred) return preferred;
  return QApplication::activeWindow();
}

int showBox(QWidget* parent, QMessageBox::Icon icon, const Message& m,
            QMessageBox::StandardButtons buttons, QMessageBox::StandardButton byDefault) {
  QMessageBox box(icon, q(m.title), q(m.text), buttons, parentFor(parent));
  box.setDefaultButton(byDefault);
  return box.exec();
}

}  // namespace

void QtPrompter::error(const Message& m) {
  showBox(m_parent, QMessageBox::Critical, m, QMessageBox::Ok, QMessageBox::Ok);
}

void QtPrompter::information(const Message& m) {
  showBox(m_parent, QMessageBox::Information, m, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtPrompter::askYesNo(const Message& m) {
  // Closing the box with Escape counts as No, because No is then its only rejecting button.
  return showBox(m_parent, QMessageBox::Warning, m, QMessageBox::Yes | QMessageBox::No,
                 QMessageBox::Yes) == QMessageBox::Yes;
}

Answer QtPrompter::askYesNoCancel(const Message& m) {
  int r = showBox(m_parent, QMessageBox::Warning, m,
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  if (r == QMessageBox::Yes) return Answer::Yes;
  if (r == QMessageBox::No) return Answer::No;
  // Escape and closing the box end here too.
  return Answer::Cancel;
}

std::optional<std::string> QtPrompter::askText(const Message& m, const std::string& initial) {
  bool ok = false;
  QString answer = QInputDialog::getText(parentFor(m_parent), q(m.title), q(m.text),
                                         QLineEdit::Normal, q(initial), &ok);
  // The flag tells a cancelled input from an accepted empty one, which is returned as an empty
  // string.
  if (!ok) return std::nullopt;
  return answer.toStdString();
}

}  // namespace nt
