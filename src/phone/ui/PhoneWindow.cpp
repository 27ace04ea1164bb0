/*
 * Provides what the phone windows share: slot lists, the listening frame, picture buttons, texts,
 * and the running of transfers. setState decides which controls are usable, and cancellable wraps
 * each exchange so that the Cancel button stops a running transfer instead of closing the window.
 * Slot names are held in m_names and repeated in two combo boxes; showSlotName keeps the three in
 * step. A derived window builds its widgets first, then calls applyPhoneTexts and setState, since
 * both work on what has been built.
 */
#include "phone/ui/PhoneWindow.h"

#include "widgets/AccessibleNames.h"

#include <QBitmap>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include "widgets/ShiftDrag.h"
#include "widgets/WindowTexts.h"
#include "phone/ui/QtTransferRunner.h"

namespace nt {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

std::string trimmed(const QString& s) { return s.trimmed().toStdString(); }

// Tool tips of the phone windows' buttons, from the button captions.
constexpr std::pair<const char*, const char*> kButtonTips[] = {
    {"cmdForwardV", "Forward"}, {"cmdDelete", "Delete"}, {"cmdMelodyV", "Melody"},
    {"cmdLoadV", "Load"},       {"cmdPlay", "Play"},     {"cmdStop", "Stop"},
};

}  // namespace

// A missing picture is left out; with both missing the icon is null, which pictureButton uses to
// fall back to text.
QIcon phoneButtonIcon(const QPixmap& normal, const QPixmap& disabled) {
  QIcon icon;
  if (!normal.isNull()) icon.addPixmap(normal, QIcon::Normal);
  if (!disabled.isNull()) {
    QPixmap clear = disabled;
    // Only the square icons float on the button face; the wide bitmaps are the face.
    if (disabled.width() == disabled.height()) {
      // The top left pixel gives the background colour, and pixels of exactly that colour become
      // transparent. A 32 by 32 icon is treated this way, a 75 by 32 bitmap is not.
      const QImage image = disabled.toImage();
      clear.setMask(QBitmap::fromImage(image.createMaskFromColor(image.pixel(0, 0), Qt::MaskInColor)));
    }
    icon.addPixmap(clear, QIcon::Disabled);
  }
  return icon;
}

PhoneWindow::PhoneWindow(UiContext ctx, const PhoneFiles& files, TransferRunner& runner,
                         PhoneSlotNames& names, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_ctx(ctx), m_files(files), m_runner(runner), m_names(names) {
  setModal(true);
}

QToolButton* PhoneWindow::pictureButton(const char* name, const QPixmap& normal, const QPixmap& disabled,
                                        const QRect& geometry, QWidget* parent) {
  auto* b = new QToolButton(parent ? parent : this);
  b->setObjectName(name);
  b->setGeometry(geometry);
  const QIcon icon = phoneButtonIcon(normal, disabled);
  b->setIcon(icon);
  // The icon is cut down to the button in each direction: a 75 by 32 picture on a 75 by 29 button
  // is shown at 75 by 29.
  const QSize picture = normal.isNull() ? QSize(32, 32) : normal.deviceIndependentSize().toSize();
  b->setIconSize(picture.boundedTo(geometry.size()));
  if (icon.isNull()) b->setText(name);  // a missing picture still leaves a usable button
  return b;
}

QLabel* PhoneWindow::picture(const char* name, const QPixmap& pixmap, const QRect& geometry) {
  auto* l = new QLabel(this);
  l->setObjectName(name);
  l->setGeometry(geometry);
  l->setPixmap(pixmap);
  return l;
}

// Row slot - 1 stands for the slot. The item text is the numbered label, while the item data holds
// the bare name, which fileText reads back.
QComboBox* PhoneWindow::slotList(const char* name, QWidget* parent, QPoint at) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->move(at);
  c->setFixedWidth(157);
  for (int slot = 1; slot <= kSlotCount; ++slot) {
    const std::string& n = m_names[static_cast<size_t>(slot - 1)];
    c->addItem(slotLabel(slot, n), q(n));
  }
  c->setCurrentIndex(0);
  return c;
}

// Slot 3 holding "Tune" reads "3: Tune"; without a name it reads "3: " and the translated word for
// empty, or "empty" if there is no translation.
QString PhoneWindow::slotLabel(int slot, const std::string& name) const {
  // The number tells the places apart when songs share a name; an empty place says so.
  std::string shown = name;
  if (name.empty()) {
    shown = m_ctx.texts.text("Form-Forward", "Empty");
    if (shown.empty()) shown = "empty";
  }
  return QString::number(slot) + ": " + q(shown);
}

QToolButton* PhoneWindow::refreshButton(QPoint at) {
  auto* b = new QToolButton(this);
  b->setObjectName("cmdRefresh");
  b->setGeometry(at.x(), at.y(), 22, 22);
  b->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
  b->setToolTip("Refresh");
  connect(b, &QToolButton::clicked, this, &PhoneWindow::refreshSlots);
  addControl(b);
  return b;
}

void PhoneWindow::refreshSlots() {
  setState(State::Transferring);
  const TransferContext ctx{m_files, m_runner, m_ctx.texts.messages(), m_ctx.prompter};
  // The listing goes into a local copy, so a failed or cancelled refresh leaves the names on show
  // as they were.
  PhoneSlotNames names;
  if (cancellable([&] { return listPhoneSlots(ctx, names); }))
    for (int slot = 1; slot <= kSlotCount; ++slot) showSlotName(slot, names[static_cast<size_t>(slot - 1)], m_listOffset);
  setState(State::Idle);
}

void PhoneWindow::buildListen(const QRect& frame, int listY, int buttonsY) {
  m_listenFrame = new QGroupBox("Listen", this);
  m_listenFrame->setObjectName("fraListen");
  m_listenFrame->setGeometry(frame);
  m_listenSlots = slotList("cmbList", m_listenFrame, {12, listY});
  m_playButton = pictureButton("cmdPlay", m_ctx.pictures.image("play.bmp"), m_ctx.pictures.image("playN.bmp"),
                            {12, buttonsY, 73, 21}, m_listenFrame);
  m_stopButton = pictureButton("cmdStop", m_ctx.pictures.image("Stop.bmp"), m_ctx.pictures.image("StopN.bmp"),
                            {96, buttonsY, 73, 21}, m_listenFrame);
  // The picture sits on the frame's top edge, in front of it.
  m_listenPicture = picture("pctListen", m_ctx.pictures.button("Listen-B.bmp"), {frame.x() + 8, frame.y() - 12, 32, 32});
  m_listenPicture->raise();
  // Stop is not added with these two. Controls in that group are disabled while a song plays,
  // which is just when Stop is needed, so setState handles it separately.
  addControl(m_listenSlots);
  addControl(m_playButton);
}

// Works by object name and skips what a window does not have, so one method serves windows with
// different controls. An empty text leaves the existing tip in place.
void PhoneWindow::applyPhoneTexts(std::string_view windowName) {
  applyWindowTexts(*this, windowName, m_ctx.texts);
  for (auto [control, key] : kButtonTips)
    if (auto* w = findChild<QWidget*>(control))
      if (std::string tip = m_ctx.texts.button(key); !tip.empty()) w->setToolTip(q(tip));
  const std::string section = windowSection(windowName);
  if (std::string address = m_ctx.texts.text(section, "Address"); !address.empty())
    for (const char* name : {"imgTel", "cmbFile"})
      if (auto* w = findChild<QWidget*>(name)) w->setToolTip(q(address));
  if (std::string refresh = m_ctx.texts.text("Form-Forward", "Refresh"); !refresh.empty())
    if (auto* b = findChild<QWidget*>("cmdRefresh")) b->setToolTip(q(refresh));
  if (std::string song = m_ctx.texts.text(section, "SongName"); !song.empty())
    for (const char* name : {"imgDesktop", "lblSong"})
      if (auto* w = findChild<QWidget*>(name)) w->setToolTip(q(song));
  // The listen text is the frame's picture's tip; the frame then carries no caption.
  if (std::string listen = m_ctx.texts.text("Form-Forward", "Listen"); !listen.empty() && m_listenFrame) {
    m_listenFrame->setTitle("");
    m_listenPicture->setToolTip(q(listen));
  }
  for (const char* name : {"lblSong", "lblAddress"})
    if (auto* w = findChild<QWidget*>(name)) w->setFont(fontFor(m_ctx.texts.informationFont(), font()));
  // The phone's place is read by its picture; what is in the listening frame by the
  // frame, named as its picture (its caption gave way to the picture).
  if (auto* picture = findChild<QLabel*>("imgTel"))
    if (auto* list = findChild<QWidget*>("cmbFile")) {
      picture->setBuddy(list);
      picture->setAccessibleName(picture->toolTip());
    }
  if (m_listenFrame && m_listenPicture) m_listenFrame->setAccessibleName(m_listenPicture->toolTip());
  // Tab: the phone's place and its refresh, then what listens, then the buttons.
  if (auto* file = findChild<QWidget*>("cmbFile"))
    if (auto* refresh = findChild<QWidget*>("cmdRefresh")) QWidget::setTabOrder(file, refresh);
  // The tips set here name the picture buttons for a screen reader too.
  nameControls(*this, &m_ctx.texts);
  ShiftDrag::install(this);
}

// Idle enables everything. Playing leaves Stop, and Transferring leaves neither Stop nor the
// default button. Cancel is also usable outside Idle while a transfer runs, so that it can be
// broken off.
void PhoneWindow::setState(State s) {
  m_state = s;
  for (QWidget* w : m_controls) w->setEnabled(s == State::Idle);
  if (m_cancel) m_cancel->setEnabled(s == State::Idle || m_transferRunning);
  if (m_default) m_default->setEnabled(s == State::Idle);
  if (m_stopButton) m_stopButton->setEnabled(s != State::Transferring);
}

bool PhoneWindow::transfer(TransferOp op, int slot) {
  const TransferContext ctx{m_files, m_runner, m_ctx.texts.messages(), m_ctx.prompter};
  return cancellable([&] { return transferWithPhone(ctx, op, slot); });
}

// The flag is set before run starts, because cancel uses it to choose between stopping the
// transfer and closing the window. The caller sets the state beforehand and resets it afterwards.
bool PhoneWindow::cancellable(const std::function<bool()>& run) {
  m_transferRunning = true;
  if (m_cancel) {
    markTransferCancel(m_cancel);
    m_cancel->setEnabled(true);
  }
  const bool ok = run();
  m_transferRunning = false;
  // Cancel follows the state again. After a slot has started to play the state is Playing, so
  // Cancel stays disabled until the window is idle.
  if (m_cancel) m_cancel->setEnabled(m_state == State::Idle);
  return ok;
}

// reject is virtual, so closing from here also runs a derived window's own closing steps.
void PhoneWindow::cancel() {
  if (m_transferRunning) {
    m_runner.cancel();
    return;
  }
  reject();
}

// Does nothing when no song is playing, so it may be called on any close. The window becomes idle
// whether or not the phone obeyed. keepFlagOnFailure decides what a failure leaves: with true the
// song still counts as playing and Stop can be tried again, with false it is given up.
void PhoneWindow::stopPlaying(bool keepFlagOnFailure) {
  if (!m_playing) return;
  m_stopButton->setEnabled(false);
  const bool ok = transfer(TransferOp::Stop, m_playedSlot);
  setState(State::Idle);
  m_playing = keepFlagOnFailure && !ok;
  m_stopButton->setEnabled(true);
}

// The slot is noted first because stopPlaying names it in its request. On success the window stays
// in Playing; on failure, state and flag are both taken back.
bool PhoneWindow::playSlot(int slot) {
  m_playedSlot = slot;
  setState(State::Playing);
  m_playing = true;
  if (transfer(TransferOp::PlaySlot, slot)) return true;
  setState(State::Idle);
  m_playing = false;
  return false;
}

// Reads the item data, since the visible text also carries the slot number.
std::string PhoneWindow::fileText() const { return trimmed(m_slots->currentData().toString()); }

// A number out of range counts as empty, and is tested before the names are indexed. A list
// without a selection has index -1, which callers turn into slot 0, so it ends up here as empty.
bool PhoneWindow::slotEmpty(int slot) const {
  return slot < 1 || slot > kSlotCount || m_names[static_cast<size_t>(slot - 1)].empty();
}

// The slot must lie in 1 to kSlotCount, as it is not checked here. listOffset is the number of
// rows ahead of slot 1 in the listening list: with 1, slot 3 changes row 2 of m_slots and row 3 of
// m_listenSlots.
void PhoneWindow::showSlotName(int slot, const std::string& name, int listOffset) {
  m_names[static_cast<size_t>(slot - 1)] = name;
  for (auto [box, index] : {std::pair{m_slots, slot - 1}, std::pair{m_listenSlots, slot - 1 + listOffset}}) {
    box->setItemText(index, slotLabel(slot, name));
    box->setItemData(index, q(name));
  }
}

// The keypad modifier is let through so that the Enter key of the number pad works too. A key
// whose button is disabled is swallowed: passed on to QDialog, Escape would close the window while
// Cancel is disabled.
void PhoneWindow::keyPressEvent(QKeyEvent* event) {
  // Enter is the default button and Escape the cancel button, each only while usable.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && m_default) {
      if (m_default->isEnabled()) m_default->click();
      return;
    }
    if (event->key() == Qt::Key_Escape && m_cancel) {
      if (m_cancel->isEnabled()) m_cancel->click();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

}  // namespace nt
