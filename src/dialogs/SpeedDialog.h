#pragma once

#include <array>

#include "dialogs/SettingsDialog.h"

class QRadioButton;

namespace nt {

// The song's speed: slow (2), middle (3) or fast (4).
class SpeedDialog : public SettingsDialog {
  Q_OBJECT
 public:
  SpeedDialog(UiContext ctx, QWidget* parent = nullptr);

  // Selects the option of a speed value (any value but 2, 3, 4 selects the middle).
  void selectSpeed(int speed);
  int chosenSpeed() const;
  QRadioButton* option(int i) const { return m_options[static_cast<size_t>(i)]; }

 protected:
  bool apply() override;

 private:
  std::array<QRadioButton*, 3> m_options{};
};

}  // namespace nt
