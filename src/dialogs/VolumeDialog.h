#pragma once

#include <array>

#include "dialogs/SettingsDialog.h"

namespace nt {

class VolumeTrack;

// The nine volume levels. OK commits them through the volume check, which may ask to
// silence the parts without notes; No to that question keeps the dialog open.
class VolumeDialog : public SettingsDialog {
  Q_OBJECT
 public:
  VolumeDialog(UiContext ctx, QWidget* parent = nullptr);

  VolumeTrack* track(int i) const { return m_tracks[static_cast<size_t>(i)]; }

 protected:
  bool apply() override;

 private:
  std::array<VolumeTrack*, 9> m_tracks{};
};

}  // namespace nt
