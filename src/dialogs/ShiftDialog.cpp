/*
 * Shows the song's shift as a large number that steps up and down, and writes it back to the song
 * in apply(). The label's text is the value itself: step() reads it through shownValue(), has
 * shiftStep() work out the next one from the range and shows that. Two UpDown controls share one
 * place, and the range decides which of them is visible.
 */
#include "dialogs/ShiftDialog.h"

#include <QLabel>

#include "base/Prompter.h"
#include "widgets/UpDown.h"

namespace nt {

ShiftDialog::ShiftDialog(UiContext ctx, QWidget* parent) : SettingsDialog(ctx, parent) {
  setObjectName("ShiftDialog");
  setWindowTitle("Musical Interval");
  setFixedSize(300, 136);

  auto* info = new QLabel("Choose the Musical Interval.", this);
  info->setObjectName("lblInfo");
  info->setGeometry(12, 8, 276, 22);

  m_valueDisplay = new QLabel(this);
  m_valueDisplay->setObjectName("lblNum");
  m_valueDisplay->setGeometry(24, 40, 96, 52);
  m_valueDisplay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_valueDisplay->setStyleSheet("QLabel { background: black; color: #00ff00; padding-right: 6px; }");
  QFont big("DejaVu Sans Mono");
  big.setPixelSize(40);
  big.setBold(true);
  m_valueDisplay->setFont(big);
  m_valueDisplay->setProperty("ntKeepFont", true);

  m_upDown1 = new UpDown(this);
  m_upDown1->setObjectName("UpDown1");
  m_upDown1->setGeometry(124, 40, 20, 52);
  m_upDown2 = new UpDown(this);
  m_upDown2->setObjectName("UpDown2");
  m_upDown2->setGeometry(124, 40, 20, 52);

  m_rangeLabel = new QLabel(this);
  m_rangeLabel->setObjectName("lblShift");
  m_rangeLabel->setGeometry(24, 98, 160, 22);
  m_rangeLabel->setAlignment(Qt::AlignCenter);

  placeButtons(208, 52);

  m_range = shiftRange(ctx.st);
  m_rangeLabel->setText(QString::fromStdString(shiftRangeText(m_range)));
  // When the range has a single value, such as 0 to 0, stepping has nowhere to go. The second
  // control then takes the place of the first, and a step on it in either direction shows 0.
  bool fixed = m_range.minimum == m_range.maximum;
  m_upDown1->setVisible(!fixed);
  m_upDown2->setVisible(fixed);
  showValue(ctx.st.song.shift);

  connect(m_upDown1, &UpDown::stepped, this, &ShiftDialog::step);
  connect(m_upDown2, &UpDown::stepped, this, [this](int) {
    showValue(0);
    markChanged();
  });
  finishLoading("Interval");
}

void ShiftDialog::showValue(int v) { m_valueDisplay->setText(QString::number(v)); }

int ShiftDialog::shownValue() const { return shiftValue(m_valueDisplay->text().toStdString()); }

void ShiftDialog::step(int delta) {
  showValue(shiftStep(shownValue(), delta, m_range));
  markChanged();
}

bool ShiftDialog::apply() {
  const int v = shownValue();
  // The range counts only when the song has notes; without them the shown value is taken as it is.
  // A refusal leaves the song's shift and its changed flag alone.
  if (m_ctx.st.songHasNotes && !m_range.contains(v)) {
    m_ctx.prompter.error(m_ctx.texts.messages().error(MessageKey::ShiftOutOfRange));
    return false;
  }
  m_ctx.st.song.shift = v;
  m_ctx.st.songChanged = true;
  return true;
}

}  // namespace nt
