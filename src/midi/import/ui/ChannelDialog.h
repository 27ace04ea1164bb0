#pragma once

#include <QDialog>
#include <array>

#include "midi/import/ChannelChoice.h"
#include "midi/import/ChannelSummary.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace nt {

class UiTexts;

// The channel dialog of the MIDI import: three rows, each a MIDI channel or "NoChoice",
// labelled by the melodies they fill, over a table of what each channel of the file
// holds. A channel shown in two rows turns both lists red; OK needs at least one channel
// and none twice. It has no close box and is left only with OK.
class ChannelDialog : public QDialog {
  Q_OBJECT
 public:
  // Without a summary the table stays empty; without texts the built-in English ones
  // are shown.
  explicit ChannelDialog(QWidget* parent = nullptr, const MidiFileSummary* summary = nullptr,
                     const UiTexts* texts = nullptr);

  // The rows as chosen: a channel 1..16 or kNoChoice each.
  std::array<int, 3> rows() const;
  // The tracks of the normalised file the rows stand for, and the options (valid after
  // OK).
  ChannelChoice choice() const;
  bool isMarked(int row) const { return m_marked[static_cast<size_t>(row)]; }
  // A double click on a channel of the table: the first row still without a channel
  // takes it, unless a row shows it already.
  void takeChannel(int channel);

  QComboBox* cmbChannel(int row) const { return m_cmb[static_cast<size_t>(row)]; }
  QPushButton* okButton() const { return m_okButton; }
  QCheckBox* chkOctave() const { return m_fitOctaves; }
  QCheckBox* chkFirstNote() const { return m_fromFirstNote; }
  QTableWidget* channelTable() const { return m_tblChannels; }

  // Columns of the channel table.
  enum Column { ColChannel, ColNotes, ColRange, ColInRange, ColInstrument, ColumnCount };

 public slots:
  void reject() override {}  // Escape does not leave the dialog

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void setUpTable();
  void buildTable(const MidiFileSummary& summary);
  void checkRows();

  const UiTexts* m_texts;
  std::array<QLabel*, 3> m_rowCaptions{};
  std::array<QLabel*, 3> m_channelCaptions{};
  std::array<QComboBox*, 3> m_cmb{};
  std::array<bool, 3> m_marked{};
  QTableWidget* m_tblChannels = nullptr;
  QCheckBox* m_fitOctaves = nullptr;
  QCheckBox* m_fromFirstNote = nullptr;
  QLabel* m_rangeLabel = nullptr;
  QPushButton* m_okButton = nullptr;
  QPushButton* m_cancelButton = nullptr;
};

// What the channel table shows of a channel: its notes, range, playable share and
// instrument, in the dialog's language.
struct ChannelRowTexts {
  QString notes, range, inRange, instrument;
};
ChannelRowTexts channelRowTexts(const ChannelSummary& c, const UiTexts* texts);

}  // namespace nt
