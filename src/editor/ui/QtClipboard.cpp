/*
 * Reads and writes the system clipboard through Qt, giving an empty string or doing nothing when
 * there is no clipboard object.
 */
#include "editor/ui/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace nt {

std::string QtClipboard::text() const {
  const QClipboard* c = QGuiApplication::clipboard();
  return c ? c->text().toStdString() : std::string();
}

void QtClipboard::setText(const std::string& text) {
  if (QClipboard* c = QGuiApplication::clipboard()) c->setText(QString::fromStdString(text));
}

}  // namespace nt
