/*
 * Shows the language files of a folder and copies the selected one over the active file, byte for
 * byte. The constructor fills the list and selects a row; Ok and a double-click both lead to
 * okClicked, which copies, reports a failure and closes. Until then m_done is false and closeEvent
 * turns every close request away.
 */
#include "app/ui/frmLanguage.h"

#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

#include "app/ui/ShellRules.h"
#include "base/AtomicFile.h"
#include "base/Prompter.h"

namespace nt {

frmLanguage::frmLanguage(QString languageFolder, QString activeFile, Prompter& prompter,
                         QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_folder(std::move(languageFolder)), m_activeFile(std::move(activeFile)), m_prompter(prompter) {
  setObjectName("frmLanguage");
  setWindowTitle("Language Select");
  setModal(true);
  setFixedSize(298, 122);

  auto* label = new QLabel("Select your language.", this);
  label->setObjectName("lblInfo");
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  label->setGeometry(10, 6, 278, 20);

  m_list = new QListWidget(this);
  m_list->setObjectName("filLanguage");
  m_list->setGeometry(10, 28, 190, 86);
  std::vector<std::string> names;
  for (const QString& name : QDir(m_folder).entryList({"*.ini"}, QDir::Files, QDir::Name | QDir::IgnoreCase)) {
    m_list->addItem(name);
    names.push_back(name.toStdString());
  }
  // names and the list are filled in the same loop, so the index is also the row. A negative index
  // leaves the row unset.
  if (int i = preselectLanguage(names); i >= 0) m_list->setCurrentRow(i);

  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("cmdOk");
  ok->setGeometry(210, 28, 78, 26);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &frmLanguage::okClicked);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &frmLanguage::okClicked);

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

QString frmLanguage::selectedFile() const {
  QListWidgetItem* item = m_list->currentItem();
  return item ? item->text() : QString();
}

// The dialog closes in every case: with no selection nothing is copied, and a failed read or write
// is reported first. The source is read completely before the active file is touched, so an
// unreadable source leaves that file as it was.
void frmLanguage::okClicked() {
  const QString chosen = selectedFile();
  if (!chosen.isEmpty()) {
    std::string bytes;
    const QString source = QDir(m_folder).filePath(chosen);
    WriteResult r;
    if (!readWholeFile(source.toStdString(), bytes)) {
      r = WriteResult{WriteStatus::CannotCreate, "cannot read " + source.toStdString()};
    } else {
      r = writeFileAtomically(m_activeFile.toStdString(), bytes);
    }
    if (!r.ok()) {
      // The program goes on with its built-in texts and asks again next time.
      m_prompter.error(Message{"", "Language Select",
                               "The language file could not be copied to\n" +
                                   m_activeFile.toStdString() + "\n" + r.detail});
    }
  }
  // Set before accept(), so that a close event from here on is let through.
  m_done = true;
  accept();
}

void frmLanguage::closeEvent(QCloseEvent* event) {
  if (m_done) event->accept();
  else event->ignore();
}

}  // namespace nt
