#pragma once

#include <QDialog>

#include "midi/import/ImportReport.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace nt {

class UiTexts;

// What an import took from each chosen channel, and the song's counted notes against
// the phone's limit, shown after Import.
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

 private:
  QTableWidget* m_tblReport = nullptr;
  QLabel* m_infoLabel = nullptr;
  QLabel* m_countedLabel = nullptr;
  QLabel* m_overLabel = nullptr;
  QPushButton* m_okButton = nullptr;
};

}  // namespace nt
