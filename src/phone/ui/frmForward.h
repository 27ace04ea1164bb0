#pragma once

#include <functional>

#include "phone/ui/PhoneWindow.h"

namespace nt {

// Sends the current song to a slot of the phone, deletes a slot, and plays a slot or
// the current song on the phone.
class frmForward : public PhoneWindow {
  Q_OBJECT
 public:
  frmForward(UiContext ctx, const PhoneFiles& files, TransferRunner& runner, PhoneSlotNames& names,
             QWidget* parent = nullptr);

  // Runs the melody dialog; tests replace it.
  std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };

  void cmdPlay();
  void cmdStop();
  void cmdForwardV();
  void cmdDelete();
  void cmdMelodyV();

 private:
  // The conversion and Forward.ti; false (with its message) when nothing may be sent.
  bool writeForwardData(bool allParts);

  QLabel* m_lblSong = nullptr;
};

}  // namespace nt
