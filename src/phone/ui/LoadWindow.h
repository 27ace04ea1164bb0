#pragma once

#include "phone/ui/PhoneWindow.h"

namespace nt {

// Loads a song from a slot of the phone into the current song; a slot can be played
// on the phone first.
class LoadWindow : public PhoneWindow {
  Q_OBJECT
 public:
  LoadWindow(UiContext ctx, const PhoneFiles& files, TransferRunner& runner, PhoneSlotNames& names,
          QWidget* parent = nullptr);

  void play();
  void stop();
  void loadSong();

 public slots:
  // Closing by any way stops a slot that is sounding first.
  void reject() override;
};

}  // namespace nt
