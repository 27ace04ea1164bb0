#pragma once

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <array>

#include "midi/import/NotePicker.h"

class QCheckBox;
class QPushButton;

namespace nt {

class PictureStore;
class UiTexts;

// One note head (or sharp and head) of the picker's staff; a press chooses or frees it.
class PickerBox : public QLabel {
  Q_OBJECT
 public:
  PickerBox(PickerKey key, QWidget* parent);
  PickerKey key() const { return m_key; }
  // Chosen or not, as a screen reader is told (a check box).
  bool chosen() const { return m_chosen; }
  void setChosen(bool on);

 signals:
  void pressed(PickerKey key);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  // Tab reaches a shown note; Space or Enter chooses it, as a click does.
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  PickerKey m_key;
  bool m_chosen = false;
};

// The staff of the picker; draws the ledger lines of the notes it shows.
class PickerStaff : public QWidget {
  Q_OBJECT
 public:
  PickerStaff(QPixmap staff, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap m_staff;
};

// The note picker: the pitches of a chord as note heads on a staff; the user keeps
// exactly three. Modal, no close box, left with OK, or with cmdAuto, which also asks for
// the automatic choice for every later chord of the import. The automatic first choice
// (chkDef, ticked) takes three at once when the window shows.
class NotePickerDialog : public QDialog {
  Q_OBJECT
 public:
  // Without texts the built-in English ones are shown.
  explicit NotePickerDialog(PictureStore& pictures, QWidget* parent = nullptr, const UiTexts* texts = nullptr);

  // The caller's set-up: the candidate list, whose pitches are shown, and where the
  // chord stands.
  void setCandidates(const NoteCandidates& candidates);
  void setPlace(const ChordPlace& place);
  // True when the window was left with cmdAuto.
  bool automaticForTheRest() const { return m_automaticRest; }
  // After OK: the candidates with every entry of a pitch not chosen emptied.
  const NoteCandidates& candidates() const { return m_candidates; }

  // A click on the box of a pitch (ignored for a box not shown).
  void pressBox(PickerKey key);
  bool isChosen(PickerKey key) const { return flag(key); }
  int chosenCount() const { return m_count; }
  PickerBox* box(PickerKey key) const;
  QPushButton* okButton() const { return m_okButton; }
  QPushButton* autoButton() const { return m_autoButton; }
  QLabel* placeLabel() const { return m_placeLabel; }
  QCheckBox* chkDef() const { return m_rememberChoice; }

 public slots:
  void reject() override {}  // Escape does not leave the picker

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void activate();
  void okClicked();
  void autoClicked();
  void finish(const std::vector<PickerKey>& chosen);
  void showPicture(PickerKey key);
  void nameNotes();
  bool flag(PickerKey key) const;
  bool& flag(PickerKey key);

  PickerStaff* m_scaleStaff = nullptr;
  std::array<PickerBox*, 23> m_noteBoxes{};
  std::array<PickerBox*, 16> m_sharpBoxes{};
  std::array<bool, 23> m_whiteChosen{};
  std::array<bool, 16> m_blackChosen{};
  int m_count = 0;
  bool m_activated = false;
  QPixmap m_head[2];    // normal, chosen
  QPixmap m_sharp1[2];  // sharps whose note lies in a space
  QPixmap m_sharp2[2];  // sharps whose note lies on a line
  const UiTexts* m_texts;
  QLabel* m_messageLabel = nullptr;
  QLabel* m_placeLabel = nullptr;
  QPushButton* m_okButton = nullptr;
  QPushButton* m_autoButton = nullptr;
  bool m_automaticRest = false;
  QCheckBox* m_rememberChoice = nullptr;
  NoteCandidates m_candidates;
};

}  // namespace nt
