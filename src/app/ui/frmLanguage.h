#pragma once

#include <QDialog>

class QListWidget;

namespace nt {

class Prompter;

// The first-start language choice: the language files of the language folder,
// "English.ini" preselected; Ok copies the chosen one to the active language file.
// Its own texts are fixed, since no language file exists yet. Ok is the only way out.
class frmLanguage : public QDialog {
  Q_OBJECT
 public:
  frmLanguage(QString languageFolder, QString activeFile, Prompter& prompter,
              QWidget* parent = nullptr);

  QListWidget* list() const { return m_list; }
  QString selectedFile() const;

 public slots:
  void okClicked();
  void reject() override {}  // no close box and no Escape

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QString m_folder;
  QString m_activeFile;
  Prompter& m_prompter;
  QListWidget* m_list;
  bool m_done = false;
};

}  // namespace nt
