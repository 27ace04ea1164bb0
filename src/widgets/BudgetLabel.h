#pragma once

#include <QLabel>

#include "texts/UiTexts.h"
#include "phone/SongBudget.h"

namespace nt {

// One line of what the phone can take of the song: notes, pitch range against the
// shift, the longest wait and the longest note of a phone step. A figure that Save or
// Send would refuse is red and names its bar.
class BudgetLabel : public QLabel {
 public:
  BudgetLabel(const UiTexts& texts, QWidget* parent);

  void showBudget(const SongBudget& budget);
  const SongBudget& budget() const { return m_budget; }
  // The line without its colours, as a user reads it.
  QString plainText() const { return m_plain; }
  // The parts shown red, in the order notes, range, wait, note.
  QStringList overParts() const { return m_over; }

 private:
  QString phrase(const char* key, const char* fallback) const;

  const UiTexts& m_texts;
  SongBudget m_budget;
  QString m_plain;
  QStringList m_over;
};

}  // namespace nt
