/*
 * Turns a SongBudget into one line of rich text. showBudget first collects the parts, each with
 * its text, an over flag and a bar, then walks them once to build the coloured line, the plain
 * line (also the tool tip) and the list of exceeded parts, so the three agree. The label keeps a
 * reference to the UiTexts it is given, which must therefore outlive it.
 */
#include "widgets/BudgetLabel.h"

#include <vector>

namespace nt {

namespace {

// 3 becomes "+3", 0 stays "0" and -2 stays "-2".
QString signedNumber(int v) { return v > 0 ? QString("+%1").arg(v) : QString::number(v); }

}  // namespace

BudgetLabel::BudgetLabel(const UiTexts& texts, QWidget* parent) : QLabel(parent), m_texts(texts) {
  setObjectName("lblBudget");
  setTextFormat(Qt::RichText);
  setProperty("ntKeepFont", false);
}

QString BudgetLabel::phrase(const char* key, const char* fallback) const {
  const std::string t = m_texts.text("Form-Zizodir", key);
  return QString::fromStdString(t.empty() ? std::string(fallback) : t);
}

void BudgetLabel::showBudget(const SongBudget& b) {
  m_budget = b;
  const QString inBar = phrase("Budget4", "in bar %1");
  struct Part {
    QString text;
    bool over;
    // Zero or less means there is no bar to name, and the text then goes without one.
    int bar;
  };
  const QString range =
      b.hasNotes ? phrase("Budget1", "Range %1-%2, shift %3 (fits %4 to %5)")
                       .arg(QString::fromStdString(pitchName(b.lowest)), QString::fromStdString(pitchName(b.highest)),
                            signedNumber(b.shift), signedNumber(b.shiftMin), signedNumber(b.shiftMax))
                 : phrase("Budget5", "No notes");
  std::vector<Part> parts = {
      {phrase("Budget0", "Notes %1/%2").arg(b.notes).arg(b.noteLimit), b.notesOver, b.notesOverBar},
      {range, b.pitchOver, b.pitchOverBar},
  };
  // Without notes there is nothing to wait between and no note to hold.
  if (b.hasNotes) {
    parts.push_back({phrase("Budget2", "Longest wait %1/%2").arg(b.longestWait).arg(b.waitLimit), b.waitOver,
                     b.waitBar});
    parts.push_back({phrase("Budget3", "Longest note %1/%2").arg(b.longestNote).arg(b.noteLengthLimit),
                     b.noteLengthOver, b.noteLengthBar});
  }
  QStringList rich, plain;
  // The other results are replaced whole, but this list is appended to, so a second call would
  // otherwise keep the parts of the first.
  m_over.clear();
  for (const Part& p : parts) {
    QString t = p.text;
    if (p.over) {
      if (p.bar > 0) t += " " + inBar.arg(p.bar);
      m_over << t;
      // The label reads its text as HTML, so a "<" or "&" in a translated text has to be escaped
      // here; the plain copies keep the text as it is.
      rich << QString("<span style='color:#d00000; font-weight:bold'>%1</span>").arg(t.toHtmlEscaped());
    } else {
      rich << t.toHtmlEscaped();
    }
    plain << t;
  }
  m_plain = plain.join("  |  ");
  setText(rich.join("&nbsp;&nbsp;|&nbsp;&nbsp;"));
  setToolTip(m_plain);
}

}  // namespace nt
