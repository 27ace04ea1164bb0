/*
 * Runs the phone commands from start to end: check the song, fetch the slot names, show a modal
 * window and report back. The slot names, the runner and the file paths live here and are handed
 * to each window, which exists only while its command runs. Sending cleans up the interchange
 * files itself; loading leaves that to the caller.
 */
#include "phone/ui/PhoneCommands.h"

#include <QDir>

#include "phone/ui/QtTransferRunner.h"
#include "phone/ui/ForwardWindow.h"
#include "phone/ui/LoadWindow.h"
#include "phone/ui/SerialPortWindow.h"
#include "song/SongChecks.h"

namespace nt {

namespace {

std::string folderOf(const QString& appFolder) {
  QString f = QDir::cleanPath(appFolder);
  return f.toStdString();
}

// Normalises the spelling of a path, so "/opt/app/./" becomes "/opt/app". An empty folder stays
// empty.
std::string cleaned(const std::string& folder) {
  return folder.empty() ? folder : QDir::cleanPath(QString::fromStdString(folder)).toStdString();
}

}  // namespace

PhoneCommands::PhoneCommands(UiContext ctx, const QString& appFolder, QWidget* parent, ModalRunner runModal)
    : PhoneCommands(ctx, PhoneFiles{folderOf(appFolder)}, parent, std::move(runModal)) {}

PhoneCommands::PhoneCommands(UiContext ctx, const PhoneFiles& files, QWidget* parent, ModalRunner runModal)
    : m_ctx(ctx), m_files{cleaned(files.folder), cleaned(files.settingsFolder), files.transferProgram},
      m_parent(parent), m_runModal(std::move(runModal)), m_runner(std::make_unique<QtTransferRunner>()) {
  // An empty runner falls back to exec, so the commands can call m_runModal without testing it.
  if (!m_runModal) m_runModal = [](QDialog& d) { return d.exec(); };
}

PhoneCommands::~PhoneCommands() = default;

bool PhoneCommands::listPhoneSongs() {
  const TransferContext ctx{m_files, *m_runner, m_ctx.texts.messages(), m_ctx.prompter};
  return listPhoneSlots(ctx, m_names);
}

// The song checks come before any contact with the phone, and a failed one returns with the
// interchange files untouched. Once they pass, the files are deleted at the end even when the
// listing failed and no window was shown.
void PhoneCommands::sendToPhone(bool developmentMode) {
  SongState& st = m_ctx.st;
  if (!checkVolumes(st, m_ctx.checks())) return;
  if (st.songHasNotes && shiftOutOfRange(st)) {
    m_ctx.prompter.error(m_ctx.texts.messages().error(MessageKey::ShiftOutOfRange));
    return;
  }
  if (!checkSongSize(st, m_ctx.checks())) return;
  bool listed = true;
  if (developmentMode) {
    // Each slot gets a name, so none counts as empty and the play, delete and replace paths can be
    // reached without a listing.
    for (int i = 0; i < kSlotCount; ++i) m_names[static_cast<size_t>(i)] = "UnknwonFile" + std::to_string(i);
  } else {
    listed = listPhoneSongs();
  }
  if (listed) {
    ForwardWindow window(m_ctx, m_files, *m_runner, m_names, m_parent);
    m_runModal(window);
  }
  deleteInterchangeFiles();
}

bool PhoneCommands::loadFromPhone() {
  // Only a load of this command may tell the caller to take the phone's song.
  m_ctx.st.loadedFromPhone = false;
  if (!listPhoneSongs()) return false;
  LoadWindow window(m_ctx, m_files, *m_runner, m_names, m_parent);
  m_runModal(window);
  return m_ctx.st.loadedFromPhone;
}

void PhoneCommands::setUpSerialPort() {
  SerialPortWindow window(m_ctx, m_files.settings(), m_parent);
  m_runModal(window);
}

// The nt:: is needed: inside the class the bare name finds this method, which takes no arguments,
// and hides the free function.
void PhoneCommands::deleteInterchangeFiles() { nt::deleteInterchangeFiles(m_files); }

}  // namespace nt
