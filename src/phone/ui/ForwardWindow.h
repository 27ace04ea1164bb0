#pragma once

#include <QTimer>
#include <functional>

#include "phone/ui/PhoneWindow.h"

namespace nt {

// Sends the current song to a slot of the phone, deletes a slot, and plays a slot or
// the current song on the phone.
class ForwardWindow : public PhoneWindow {
  Q_OBJECT
 public:
  ForwardWindow(UiContext ctx, const PhoneFiles& files, TransferRunner& runner, PhoneSlotNames& names,
             QWidget* parent = nullptr);

  // Runs the melody dialog; tests replace it.
  std::function<int(QDialog&)> runModal = [](QDialog& d) { return d.exec(); };

  void play();
  void stop();
  void sendSong();
  void deleteSong();
  void chooseListenParts();

  // Runs while the phone plays the current song: the song's total time from the phone
  // file, after which the window is idle again by itself.
  QTimer& playEnd() { return m_playEnd; }

 private:
  void playEnded();
  // The conversion and Forward.ti; false (with its message) when nothing may be sent.
  bool writeForwardData(bool allParts);

  QLabel* m_songLabel = nullptr;
  QTimer m_playEnd;
  long m_totalUnits = 0;  // of the last Forward.ti written
};

}  // namespace nt
