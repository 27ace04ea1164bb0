#pragma once

#include <QDialog>
#include <array>

#include "midi/import/ChannelChoice.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace nt {

// The channel dialog of the MIDI import: three rows, each a MIDI channel or "NoChoice".
// A channel shown in two rows turns both lists red; OK needs at least one channel and
// none twice. It has no close box and is left only with OK.
class frmSelect : public QDialog {
  Q_OBJECT
 public:
  explicit frmSelect(QWidget* parent = nullptr);

  // The rows as chosen: a channel 1..16 or kNoChoice each.
  std::array<int, 3> rows() const;
  // The tracks of the normalised file the rows stand for (valid after OK).
  ChannelChoice choice() const { return ChannelChoice::fromRows(rows()); }
  bool isMarked(int row) const { return m_marked[static_cast<size_t>(row)]; }

  QComboBox* cmbChannel(int row) const { return m_cmb[static_cast<size_t>(row)]; }
  QPushButton* okButton() const { return m_cmdOK; }

 public slots:
  void reject() override {}  // Escape does not leave the dialog

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void checkRows();

  std::array<QLabel*, 3> m_lblPart{};
  std::array<QLabel*, 3> m_lblMIDi{};
  std::array<QComboBox*, 3> m_cmb{};
  std::array<bool, 3> m_marked{};
  QPushButton* m_cmdOK = nullptr;
  QPushButton* m_cmdCancel = nullptr;
};

}  // namespace nt
