/*
 * Fetches a song from a phone slot into the forward file and reads that file into the current
 * song. loadSong closes the window with accept only when both steps succeed, and sets
 * loadedFromPhone, which tells the caller that the song was replaced. Playing and stopping a slot
 * use PhoneWindow's shared methods.
 */
#include "phone/ui/LoadWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>

#include "phone/ForwardReading.h"

namespace nt {

LoadWindow::LoadWindow(UiContext ctx, const PhoneFiles& files, TransferRunner& runner, PhoneSlotNames& names,
                 QWidget* parent)
    : PhoneWindow(ctx, files, runner, names, parent) {
  setObjectName("LoadWindow");
  setWindowTitle("Load");
  setFixedSize(395, 221);
  // Cleared on opening, so leaving the window without a load reports none.
  m_ctx.st.loadedFromPhone = false;
  PictureStore& pics = m_ctx.pictures;

  auto* info = new QLabel("Select loading address for a song.", this);
  info->setObjectName("lblInfo");
  info->move(16, 16);
  info->setFixedWidth(363);
  picture("imgTel", pics.button("Tel-B.bmp"), {16, 52, 32, 32});
  m_slots = slotList("cmbFile", this, {16, 84});
  refreshButton({174, 84});
  buildListen({196, 64, 181, 101}, 28, 68);

  m_default = pictureButton("cmdLoadV", pics.button("Load-B.ico"), pics.button("Load-N.bmp"), {220, 176, 75, 29});
  m_cancel = pictureButton("cmdCancelV", pics.button("Cancel-B.ico"), pics.button("Cancel-N.bmp"),
                           {300, 176, 75, 29});
  addControl(m_slots);

  connect(m_playButton, &QToolButton::clicked, this, &LoadWindow::play);
  connect(m_stopButton, &QToolButton::clicked, this, &LoadWindow::stop);
  connect(m_default, &QToolButton::clicked, this, &LoadWindow::loadSong);
  connect(m_cancel, &QToolButton::clicked, this, &LoadWindow::cancel);

  applyPhoneTexts("Load");
  setState(State::Idle);
}

// No row for the current song is added here, so row 0 is slot 1, unlike in the forward window.
void LoadWindow::play() {
  const int slot = m_listenSlots->currentIndex() + 1;
  if (slotEmpty(slot)) {
    m_ctx.prompter.error(m_ctx.texts.messages().error(MessageKey::NoSong));
    return;
  }
  playSlot(slot);
}

// With false the playing flag is dropped even if the phone did not confirm, so a second click
// sends nothing.
void LoadWindow::stop() { stopPlaying(false); }

void LoadWindow::loadSong() {
  if (slotEmpty(m_slots->currentIndex() + 1)) {
    m_ctx.prompter.error(m_ctx.texts.messages().error(MessageKey::NoSong));
    return;
  }
  setState(State::Transferring);
  // An old Forward.ti must not pass for the song of this slot.
  removeForwardFiles(m_files);
  const bool sent = transfer(TransferOp::Load, m_slots->currentIndex() + 1);
  setState(State::Idle);
  // The file is read only after a successful transfer. If either step fails, the window stays open
  // and idle, and another slot can be tried.
  if (sent && readForwardFile(m_ctx.st, m_files.forwardFile(), m_ctx.texts.messages(), m_ctx.prompter)) {
    m_ctx.st.loadedFromPhone = true;
    accept();
  }
}

void LoadWindow::reject() {
  // A slot that is sounding is stopped before the window goes.
  stopPlaying(false);
  QDialog::reject();
}

}  // namespace nt
