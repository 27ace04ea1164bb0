/*
 * Produces lists of keys as KeyRow values, from a menu bar or from a language text, and renders
 * them as an HTML table. An empty keys field is what marks a heading: keyRowsOf leaves it empty
 * and keyTableHtml lets such a row span both columns.
 */
#include "widgets/KeyTable.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStringList>

namespace nt {

QString plainMenuText(QString text) {
  // Has to go before the single "&" is removed, or "新規(&N)" would end as "新規(N)".
  static const QRegularExpression accessKeyInBrackets("\\(&[^)]\\)");
  text.remove(accessKeyInBrackets);
  // A doubled "&&" stands for a real ampersand, so it is parked as \x01 while the single ones go:
  // "Cut && &Paste" becomes "Cut & Paste".
  text.replace("&&", "\x01").remove('&').replace('\x01', '&');
  if (text.endsWith("...")) text.chop(3);
  if (text.endsWith(QChar(0x2026))) text.chop(1);
  return text.trimmed();
}

QList<KeyRow> menuShortcutRows(const QMenuBar& bar) {
  QList<KeyRow> rows;
  for (const QAction* top : bar.actions()) {
    const QMenu* menu = top->menu();
    if (!menu) continue;
    for (const QAction* a : menu->actions()) {
      if (a->isSeparator() || a->shortcuts().isEmpty()) continue;
      QStringList keys;
      for (const QKeySequence& k : a->shortcuts()) keys << k.toString(QKeySequence::NativeText);
      rows.push_back({keys.join(", "), plainMenuText(a->text())});
    }
  }
  return rows;
}

QList<KeyRow> keyRowsOf(const QString& text) {
  QList<KeyRow> rows;
  QString plain = text;
  plain.replace("\r", "");
  for (const QString& line : plain.split('\n')) {
    const qsizetype tab = line.indexOf('\t');
    // Only the first tab splits the line; later ones stay in the description.
    if (tab < 0) rows.push_back({{}, line});
    else rows.push_back({line.left(tab), line.mid(tab + 1)});
  }
  return rows;
}

QString keyTableHtml(const QList<KeyRow>& rows) {
  QString html = "<table cellspacing='2'>";
  for (const KeyRow& r : rows) {
    // An empty line of the text arrives here as well, and the trailing space keeps its row from
    // collapsing.
    if (r.keys.isEmpty())
      html += QString("<tr><td colspan='2'>%1&nbsp;</td></tr>").arg(r.what.toHtmlEscaped());
    else
      html += QString("<tr><td><b>%1</b></td><td>&nbsp;&nbsp;%2</td></tr>")
                  .arg(r.keys.toHtmlEscaped(), r.what.toHtmlEscaped());
  }
  return html + "</table>";
}

}  // namespace nt
