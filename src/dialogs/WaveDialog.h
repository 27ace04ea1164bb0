#pragma once

#include <QString>

#include "dialogs/SettingsDialog.h"

class QRadioButton;

namespace nt {

// The wave form of the part under edit: sine or square. Ok writes editWave.
class WaveDialog : public SettingsDialog {
  Q_OBJECT
 public:
  explicit WaveDialog(UiContext ctx, QWidget* parent = nullptr);

  QRadioButton* option(int i) const { return m_opt[i]; }
  // The name the editor's wave label shows ("Sine", "Square" from the language file).
  QString waveName(int wave) const;

 protected:
  bool apply() override;

 private:
  QRadioButton* m_opt[2];
};

}  // namespace nt
