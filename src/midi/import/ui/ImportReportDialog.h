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

  enum Column { ColMelodies, ColChannel, ColTaken, ColOutOfRange, ColDropped, ColCut, ColShift, ColumnCount };

  QTableWidget* table() const { return m_tblReport; }
  QLabel* countedLabel() const { return m_lblCounted; }
  QLabel* overLabel() const { return m_lblOver; }
  QPushButton* okButton() const { return m_cmdOK; }

 private:
  QTableWidget* m_tblReport = nullptr;
  QLabel* m_lblInfo = nullptr;
  QLabel* m_lblCounted = nullptr;
  QLabel* m_lblOver = nullptr;
  QPushButton* m_cmdOK = nullptr;
};

}  // namespace nt
