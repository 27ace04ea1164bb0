#pragma once

#include <QDialog>
#include <QIcon>
#include <QPixmap>
#include <functional>
#include <string_view>
#include <vector>

#include "widgets/UiContext.h"
#include "phone/Transfer.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QToolButton;

namespace nt {

// A picture button's icon: its picture, and the one shown while it is disabled. The
// disabled bitmaps have no transparency; their corner colour is taken as the background.
QIcon phoneButtonIcon(const QPixmap& normal, const QPixmap& disabled);

// What the forward and load windows share: the files and the transfer program, the
// slot names, the listen frame with play and stop, and the three window states.
class PhoneWindow : public QDialog {
  Q_OBJECT
 public:
  enum class State { Idle, Playing, Transferring };

  State state() const { return m_state; }
  bool playing() const { return m_playing; }
  int playedSlot() const { return m_playedSlot; }
  QComboBox* listBox() const { return m_listenSlots; }
  QComboBox* fileBox() const { return m_slots; }

 protected:
  PhoneWindow(UiContext ctx, const PhoneFiles& files, TransferRunner& runner, PhoneSlotNames& names,
              QWidget* parent);

  // A picture button with its disabled picture, and a plain picture.
  QToolButton* pictureButton(const char* name, const QPixmap& normal, const QPixmap& disabled,
                             const QRect& geometry, QWidget* parent = nullptr);
  QLabel* picture(const char* name, const QPixmap& pixmap, const QRect& geometry);
  // The slot list at x, y (157 wide), filled with the ten names.
  QComboBox* slotList(const char* name, QWidget* parent, QPoint at);
  // The listen frame with its picture above its top-left corner, the list and the buttons.
  void buildListen(const QRect& frame, int listY, int buttonsY);
  // Texts and fonts, the tool tips of the buttons and the listen rule.
  void applyPhoneTexts(std::string_view windowName);

  // Controls enabled in the idle state and disabled in both busy states.
  void addControl(QWidget* w) { m_controls.push_back(w); }
  void setState(State s);
  // One operation of the transfer program, with its result judged. Cancel stays
  // usable meanwhile and stops the program.
  bool transfer(TransferOp op, int slot);
  // The cancel button: stops a running transfer, else closes the window.
  void cancel();
  // Stops what the phone plays; a failure keeps the playing flag when asked to.
  void stopPlaying(bool keepFlagOnFailure);
  // Starts a slot playing (list index 1..10 of the slots); false when it failed.
  bool playSlot(int slot);
  std::string fileText() const;
  // An empty slot is told by its empty name, never by the text shown for it.
  bool slotEmpty(int slot) const;
  // Both lists show a name for a slot (1..10); the listen list is offset by its own.
  // An item's text is "3: Chime" (or "4: empty"); its data is the slot's stored name,
  // empty for an empty slot.
  void showSlotName(int slot, const std::string& name, int listOffset);
  QString slotLabel(int slot, const std::string& name) const;
  // The button that lists the phone's slots again, beside the slot list.
  QToolButton* refreshButton(QPoint at);

 public slots:
  void refreshSlots();

 protected:

  void keyPressEvent(QKeyEvent* event) override;

  UiContext m_ctx;
  PhoneFiles m_files;
  TransferRunner& m_runner;
  PhoneSlotNames& m_names;
  QGroupBox* m_listenFrame = nullptr;
  QLabel* m_listenPicture = nullptr;
  QComboBox* m_listenSlots = nullptr;
  QComboBox* m_slots = nullptr;
  QToolButton* m_playButton = nullptr;
  QToolButton* m_stopButton = nullptr;
  QToolButton* m_default = nullptr;
  QToolButton* m_cancel = nullptr;
  bool m_playing = false;
  int m_listOffset = 0;  // rows of the listen list before slot 1
  int m_playedSlot = 0;

 private:
  // Runs a transfer with Cancel usable.
  bool cancellable(const std::function<bool()>& run);

  bool m_transferRunning = false;
  State m_state = State::Idle;
  std::vector<QWidget*> m_controls;
};

}  // namespace nt
