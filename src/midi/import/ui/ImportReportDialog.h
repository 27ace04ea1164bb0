#pragma once

#include <QDialog>
#include <vector>

#include "midi/import/ImportReport.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace nt {

class UiTexts;

// What an import took from each chosen channel (or score part), and the song's counted
// notes against the phone's limit, shown after Import.
class ImportReportDialog : public QDialog {
  Q_OBJECT
 public:
  // Without texts the built-in English ones are shown.
  explicit ImportReportDialog(const ImportReport& report, const UiTexts* texts = nullptr, QWidget* parent = nullptr);

  enum Column {
    ColMelodies,
    ColChannel,
    ColTaken,
    ColOutOfRange,
    ColDropped,
    ColFromChords,
    ColTooShort,
    ColCut,
    ColShift,
    ColumnCount
  };

  QTableWidget* table() const { return m_tblReport; }
  QLabel* countedLabel() const { return m_countedLabel; }
  QLabel* overLabel() const { return m_overLabel; }
  QPushButton* okButton() const { return m_okButton; }
  // A score's lines under the table: notes moved to the grid, notes left out.
  const std::vector<QLabel*>& partLabels() const { return m_partLabels; }

 private:
  QTableWidget* m_tblReport = nullptr;
  QLabel* m_infoLabel = nullptr;
  QLabel* m_countedLabel = nullptr;
  QLabel* m_overLabel = nullptr;
  std::vector<QLabel*> m_partLabels;
  QPushButton* m_okButton = nullptr;
};

}  // namespace nt
