#pragma once

#include "dialogs/DialogRules.h"
#include "dialogs/SettingsDialog.h"

class QLabel;

namespace nt {

class UpDown;

// The song's shift in semitones, limited to the range that keeps every note playable.
class ShiftDialog : public SettingsDialog {
  Q_OBJECT
 public:
  ShiftDialog(UiContext ctx, QWidget* parent = nullptr);

  const ShiftRange& range() const { return m_range; }
  int shownValue() const;
  QLabel* rangeLabel() const { return m_rangeLabel; }
  UpDown* stepper() const { return m_upDown1; }
  UpDown* zeroer() const { return m_upDown2; }
  void step(int delta);

 protected:
  bool apply() override;
  // Yes to the closing question with a value out of range closes without applying.
  bool staysOpenWhenRefused() const override { return false; }

 private:
  void showValue(int v);

  ShiftRange m_range;
  QLabel* m_valueDisplay;
  QLabel* m_rangeLabel;
  UpDown* m_upDown1;
  UpDown* m_upDown2;
};

}  // namespace nt
