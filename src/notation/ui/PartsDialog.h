#pragma once

#include <QDialog>
#include <array>

#include "notation/Score.h"
#include "notation/ScoreImport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace nt {

class UiTexts;

// The parts dialog of the score import, like the channel dialog of the MIDI import:
// three rows, each a part of the score or "NoChoice", labelled by the melodies they
// fill, over a table of what each part holds. A part shown in two rows turns both
// lists red; OK needs one part and none twice. Cancel leaves the song as it was.
class PartsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit PartsDialog(const Score& score, QWidget* parent = nullptr, const UiTexts* texts = nullptr);

  // The rows as chosen, with the two options (valid after OK).
  ScorePartChoice choice() const;
  bool isMarked(int row) const { return m_marked[static_cast<size_t>(row)]; }
  // A double click on a part of the table: the first row still without a part takes it,
  // unless a row shows it already.
  void takePart(int part);

  QComboBox* partList(int row) const { return m_lists[static_cast<size_t>(row)]; }
  QPushButton* okButton() const { return m_okButton; }
  QPushButton* cancelButton() const { return m_cancelButton; }
  QCheckBox* octaveOption() const { return m_fitOctaves; }
  QCheckBox* firstNoteOption() const { return m_fromFirstNote; }
  QTableWidget* partTable() const { return m_table; }

  enum Column { ColPart, ColName, ColInstrument, ColStaves, ColNotes, ColRange, ColInRange, ColumnCount };

 private:
  void setUpTable(const Score& score);
  void checkRows();

  const UiTexts* m_texts;
  int m_partCount = 0;
  std::array<QComboBox*, 3> m_lists{};
  std::array<bool, 3> m_marked{};
  QTableWidget* m_table = nullptr;
  QCheckBox* m_fitOctaves = nullptr;
  QCheckBox* m_fromFirstNote = nullptr;
  QPushButton* m_okButton = nullptr;
  QPushButton* m_cancelButton = nullptr;
};

}  // namespace nt
