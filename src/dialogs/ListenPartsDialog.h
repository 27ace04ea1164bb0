#pragma once

#include <array>

#include "dialogs/SettingsDialog.h"

class QCheckBox;

namespace nt {

// Which of the nine parts sound when listening to the song on the phone.
class ListenPartsDialog : public SettingsDialog {
  Q_OBJECT
 public:
  ListenPartsDialog(UiContext ctx, QWidget* parent = nullptr);
  QCheckBox* box(int i) const { return m_boxes[static_cast<size_t>(i)]; }

 protected:
  bool apply() override;

 private:
  std::array<QCheckBox*, 9> m_boxes{};
};

}  // namespace nt
