#pragma once

#include <QList>
#include <QString>

class QMenuBar;

namespace nt {

// One row of a list of keys: the keys, and what they do. A row without keys is a
// heading.
struct KeyRow {
  QString keys;
  QString what;
};

// A menu text as a sentence shows it: without its access key ("&New", "新規(&N)") and
// without the dots of a command that opens a window.
QString plainMenuText(QString text);

// Every menu item of the bar that has a shortcut, in the order of the menus.
QList<KeyRow> menuShortcutRows(const QMenuBar& bar);

// The rows of a language text: "keys\twhat" a line; a line without a tab is a heading.
QList<KeyRow> keyRowsOf(const QString& text);

// The rows as a table of two columns, the keys in bold.
QString keyTableHtml(const QList<KeyRow>& rows);

}  // namespace nt
