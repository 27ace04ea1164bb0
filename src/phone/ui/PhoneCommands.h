#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "widgets/UiContext.h"
#include "phone/Transfer.h"

class QDialog;
class QWidget;

namespace nt {

// The main window's Forward, Load and Connection commands: the checks, the list of
// the phone's songs, the modal phone windows and the interchange files afterwards.
class PhoneCommands {
 public:
  using ModalRunner = std::function<int(QDialog&)>;

  // appFolder holds Comport and the interchange files.
  PhoneCommands(UiContext ctx, const QString& appFolder, QWidget* parent, ModalRunner runModal);
  // The interchange files, the settings and the transfer program where files says.
  PhoneCommands(UiContext ctx, const PhoneFiles& files, QWidget* parent, ModalRunner runModal);
  ~PhoneCommands();

  // In development mode the list is made up instead of asked from the phone.
  void sendToPhone(bool developmentMode = false);
  // True when the song was replaced by one from the phone (the caller refreshes and
  // then calls deleteInterchangeFiles). The save question is the caller's.
  bool loadFromPhone();
  void setUpSerialPort();
  void deleteInterchangeFiles();

  const PhoneFiles& files() const { return m_files; }

 private:
  bool listPhoneSongs();

  UiContext m_ctx;
  PhoneFiles m_files;
  QWidget* m_parent;
  ModalRunner m_runModal;
  std::unique_ptr<TransferRunner> m_runner;
  PhoneSlotNames m_names;
};

}  // namespace nt
