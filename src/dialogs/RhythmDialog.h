#pragma once

#include <QImage>
#include <QPixmap>
#include <array>

#include "dialogs/SettingsDialog.h"

class QButtonGroup;
class QLabel;
class QRadioButton;

namespace nt {

// The time signature: numerators 1 to 16 over 2, 4, 8 or 16, only the allowed pairs
// selectable. It starts from the rhythm it is given and writes the choice there on OK
// (the dialog is then accepted); the caller commits it.
class RhythmDialog : public SettingsDialog {
  Q_OBJECT
 public:
  RhythmDialog(UiContext ctx, Rhythm& rhythm, QWidget* parent = nullptr);

  int numerator() const;
  int denominator() const;
  QRadioButton* numeratorOption(int n) const { return m_num[static_cast<size_t>(n - 1)]; }
  QRadioButton* denominatorOption(int index) const { return m_den[static_cast<size_t>(index)]; }
  // The preview as drawn.
  QPixmap preview() const;

  void chooseDenominator(int index);
  void chooseNumerator(int n);

 protected:
  bool apply() override;

 private:
  void applyDenominatorRule();
  void drawPreview();

  Rhythm& m_rhythm;
  std::array<QRadioButton*, 16> m_num{};
  std::array<QRadioButton*, 4> m_den{};
  QLabel* m_rhythmPicture;
  QPixmap m_clef;
  QImage m_numbers;
};

}  // namespace nt
