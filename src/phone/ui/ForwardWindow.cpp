/*
 * Turns the current song into the forward file and has the phone take it, either to keep it in a
 * slot or to play it at once; slots can also be played and deleted. sendSong and play both go
 * through writeForwardData, which has to succeed before the transfer, because the transfer is
 * about the file it leaves behind. Playing a slot is left to PhoneWindow, while the current song
 * gets a timer here that brings the window back to idle. Each handler that starts a transfer sets
 * the window state first and returns it to Idle when the work ends or fails.
 */
#include "phone/ui/ForwardWindow.h"

#include <QComboBox>
#include <algorithm>
#include <QLabel>
#include <QToolButton>

#include "widgets/DialogOpener.h"
#include "phone/ForwardConversion.h"

namespace nt {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// The widgets come first and the texts after them, because applyPhoneTexts looks the widgets up by
// object name. Renaming one here silently loses its tip or font.
ForwardWindow::ForwardWindow(UiContext ctx, const PhoneFiles& files, TransferRunner& runner, PhoneSlotNames& names,
                       QWidget* parent)
    : PhoneWindow(ctx, files, runner, names, parent) {
  setObjectName("ForwardWindow");
  setWindowTitle("Communicate");
  setFixedSize(394, 219);
  PictureStore& pics = m_ctx.pictures;

  auto* info = new QLabel("Select forwarding address.", this);
  info->setObjectName("lblInfo");
  info->move(16, 16);
  info->setFixedWidth(362);
  picture("imgDesktop", pics.button("Desktop-B.bmp"), {16, 44, 32, 32});
  m_songLabel = new QLabel(q(m_ctx.st.song.name), this);
  m_songLabel->setObjectName("lblSong");
  m_songLabel->setGeometry(16, 76, 154, 16);
  m_songLabel->setStyleSheet("QLabel { background: black; color: #00ff00; }");
  picture("imgTel", pics.button("Tel-B.bmp"), {16, 96, 32, 32});
  m_slots = slotList("cmbFile", this, {16, 128});

  buildListen({196, 56, 181, 105}, 32, 72);
  // Row 0 of the listening list is the current song, which pushes the slots down by one, so a row
  // number here equals the slot number. Slot 3 is row 3 in this list but row 2 in m_slots.
  // m_listOffset passes the shift on to refreshSlots, which would otherwise overwrite row 0.
  m_listenSlots->insertItem(0, q(m_ctx.st.song.name), q(m_ctx.st.song.name));
  m_listenSlots->setCurrentIndex(0);
  m_listOffset = 1;
  refreshButton({174, 128});

  auto* cmdForward = pictureButton("cmdForwardV", pics.button("Forward-B.ico"), pics.button("Forward-N.bmp"),
                                   {60, 172, 75, 32});
  auto* cmdDelete = pictureButton("cmdDelete", pics.button("GarbageBag-B.ico"),
                                  pics.button("GarbageBag-N.bmp"), {140, 172, 75, 32});
  auto* cmdMelody = pictureButton("cmdMelodyV", pics.button("Mute-B.ico"), pics.button("Mute-N.bmp"),
                                  {220, 172, 75, 32});
  m_cancel = pictureButton("cmdCancelV", pics.button("Cancel-B.ico"), pics.button("Cancel-N.bmp"),
                           {300, 172, 75, 32});
  m_default = cmdForward;
  // Kept from the design, never shown.
  for (auto [name, icon, disabled, x] :
       {std::tuple{"cmdSpeed", "Speed-B.ico", "Speed-N.bmp", 296}, std::tuple{"cmdShift", "Shift-B.ico", "Shift-N.bmp", 328},
        std::tuple{"cmdVol", "Vol-B.ico", "Vol-N.bmp", 360}})
    pictureButton(name, pics.button(icon), pics.button(disabled), {x, 0, 32, 32})->hide();
  pictureButton("cmdNew", {}, {}, {48, 96, 32, 32})->hide();

  // The listening list, Play and the refresh button were already added by the helpers that built
  // them.
  for (QWidget* w : std::initializer_list<QWidget*>{m_slots, cmdDelete, cmdMelody}) addControl(w);
  connect(m_playButton, &QToolButton::clicked, this, &ForwardWindow::play);
  connect(m_stopButton, &QToolButton::clicked, this, &ForwardWindow::stop);
  connect(cmdForward, &QToolButton::clicked, this, &ForwardWindow::sendSong);
  connect(cmdDelete, &QToolButton::clicked, this, &ForwardWindow::deleteSong);
  connect(cmdMelody, &QToolButton::clicked, this, &ForwardWindow::chooseListenParts);
  connect(m_cancel, &QToolButton::clicked, this, &ForwardWindow::cancel);

  applyPhoneTexts("Forward");
  setState(State::Idle);
  m_playEnd.setSingleShot(true);
  connect(&m_playEnd, &QTimer::timeout, this, &ForwardWindow::playEnded);
}

// Old files go first, so a refused conversion or a failed write cannot leave an earlier song to be
// sent. Each failure shows its own message, so callers just give up on false. Sending passes true
// for allParts, playing passes false.
bool ForwardWindow::writeForwardData(bool allParts) {
  removeForwardFiles(m_files);
  ForwardFile data;
  if (const int result = makeForwardData(m_ctx.st, allParts, data); result != kForwardOk) {
    m_ctx.prompter.error(m_ctx.texts.messages().error(refusalMessage(result)));
    return false;
  }
  // play turns this into the timer's span: 150 units give 150 * 20 + 500 = 3500 ms, with a ceiling
  // of 24 hours.
  m_totalUnits = data.totalTime;
  if (const WriteResult written = writeForwardFile(m_files, data); !written.ok()) {
    std::string text = m_ctx.texts.messages().text(MessageKey::SongNotWritten) + "\n" + m_files.forwardFile();
    if (!written.detail.empty()) text += "\n" + written.detail;
    m_ctx.prompter.error(Message{"", m_ctx.texts.messages().text(MessageKey::ErrorTitle), text});
    return false;
  }
  return true;
}

// Row 0 plays the current song, any other row the slot of that number. The timer of an earlier
// play is stopped before either path, or it could end the new one too soon.
void ForwardWindow::play() {
  const int index = m_listenSlots->currentIndex();
  if (index > 0 && slotEmpty(index)) {
    m_ctx.prompter.error(m_ctx.texts.messages().error(MessageKey::NoSong));
    return;
  }
  m_playEnd.stop();
  if (index > 0) {
    playSlot(index);
    return;
  }
  // The slot number is noted before the transfer because both playEnded and the later Stop request
  // depend on it.
  m_playedSlot = kCurrentSongSlot;
  setState(State::Playing);
  m_playing = true;
  bool sounding = false;
  if (!m_ctx.st.songHasNotes) {
    m_ctx.prompter.error(m_ctx.texts.messages().error(MessageKey::NothingToSend));
  } else if (writeForwardData(false)) {
    sounding = transfer(TransferOp::PlayCurrent, kCurrentSongSlot);
  }
  // Reached with false when the song has no notes, the file was not written or the transfer
  // failed. The window then goes back to idle without starting the timer.
  if (!sounding) {
    setState(State::Idle);
    m_playing = false;
    return;
  }
  // Units of 20 ms, and a little for the phone to take the song and let it ring out.
  m_playEnd.start(static_cast<int>(std::min<long>(m_totalUnits * 20 + 500, 24L * 3600 * 1000)));
}

// The timer speaks for the current song alone. A slot that is playing keeps the window in Playing
// until Stop.
void ForwardWindow::playEnded() {
  if (!m_playing || m_playedSlot != kCurrentSongSlot) return;
  setState(State::Idle);
  m_playing = false;
}

// The timer is stopped first so that it cannot set the window idle in the middle of the Stop
// transfer. After a failed stop the playing flag stays set, so another click sends the request
// again.
void ForwardWindow::stop() {
  m_playEnd.stop();
  stopPlaying(true);
}

void ForwardWindow::sendSong() {
  if (!m_ctx.st.songHasNotes) {
    m_ctx.prompter.error(m_ctx.texts.messages().error(MessageKey::NothingToSend));
    return;
  }
  setState(State::Transferring);
  // A song the phone cannot hold is said before any question about the slot.
  if (writeForwardData(true)) {
    const int slot = m_slots->currentIndex() + 1;
    // The phone keeps the name cut to its length: that is what the slot will show.
    const std::string kept = phoneKeptName(m_ctx.st.song.name);
    // Replacing is asked about when the slot holds a song of another name; sending "Tune" over
    // "Tune" goes ahead without a question. Both names are trimmed, or a blank left at the end by
    // the cut would make equal names differ.
    const bool asked = !slotEmpty(slot) && fileText() != q(kept).trimmed().toStdString();
    if (!asked || m_ctx.prompter.askYesNo(m_ctx.texts.messages().question(MessageKey::ReplacePhoneSong))) {
      if (transfer(TransferOp::Send, slot)) showSlotName(slot, kept, 1);
    }
  }
  setState(State::Idle);
}

void ForwardWindow::deleteSong() {
  // An empty place has nothing to delete and nothing to ask.
  if (slotEmpty(m_slots->currentIndex() + 1)) return;
  // The question is put together before showSlotName runs, because fileText reads the name that
  // showSlotName clears.
  Message m = m_ctx.texts.messages().question(MessageKey::DeleteFromPhone);
  m.text += " " + fileText() + "?";
  if (!m_ctx.prompter.askYesNo(m)) return;
  const int slot = m_slots->currentIndex() + 1;
  // The slot shows as empty at once; a failed delete leaves it so.
  showSlotName(slot, "", 1);
  setState(State::Transferring);
  transfer(TransferOp::Delete, slot);
  setState(State::Idle);
}

// Without a dialog opener the button does nothing.
void ForwardWindow::chooseListenParts() {
  if (!m_ctx.dialogs) return;
  const std::unique_ptr<QDialog> d = m_ctx.dialogs->melodyDialog(m_ctx, this);
  runModal(*d);
}

}  // namespace nt
