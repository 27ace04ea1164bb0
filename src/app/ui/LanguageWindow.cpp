/*
 * Shows a small modal list of language files whose current row is the answer. Ok or a double click
 * accepts it; until allowCancel has been called, reject does nothing, so Escape cannot leave the
 * window. m_done is set just before the dialog accepts or rejects and decides whether a close
 * event is let through.
 */
#include "app/ui/LanguageWindow.h"

#include "widgets/AccessibleNames.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>

namespace nt {

LanguageWindow::LanguageWindow(const std::vector<std::string>& files, size_t preselected, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("LanguageWindow");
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
  for (const std::string& f : files) m_list->addItem(QString::fromStdString(f));
  // With an empty list even row 0 fails this test, no row is current and chosen gives nothing.
  if (preselected < files.size()) m_list->setCurrentRow(static_cast<int>(preselected));

  auto* ok = new QPushButton("Ok", this);
  ok->setObjectName("cmdOk");
  ok->setGeometry(210, 28, 78, 26);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &LanguageWindow::okClicked);
  connect(m_list, &QListWidget::itemDoubleClicked, this, &LanguageWindow::okClicked);
  // No language file is chosen yet: the window's own English words name its controls.
  label->setBuddy(m_list);
  nameControls(*this, nullptr);

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

std::optional<std::string> LanguageWindow::chosen() const {
  QListWidgetItem* item = m_list->currentItem();
  if (!item) return std::nullopt;
  return item->text().toStdString();
}

void LanguageWindow::allowCancel(const QString& caption) {
  m_cancellable = true;
  auto* cancel = new QPushButton(caption, this);
  cancel->setObjectName("cmdCancel");
  cancel->setGeometry(210, 60, 78, 26);
  connect(cancel, &QPushButton::clicked, this, &LanguageWindow::reject);
  // Changing a window flag hides a window already on screen, so call this before showing it.
  setWindowFlag(Qt::WindowCloseButtonHint, true);
  // Run a second time to take in the new button, which the constructor's call could not see.
  nameControls(*this, nullptr);
}

void LanguageWindow::reject() {
  if (!m_cancellable) return;
  m_done = true;
  // Clearing the row makes chosen return nothing after a cancel, whatever was highlighted before.
  m_list->setCurrentRow(-1);
  QDialog::reject();
}

void LanguageWindow::okClicked() {
  m_done = true;
  accept();
}

void LanguageWindow::closeEvent(QCloseEvent* event) {
  if (m_done) event->accept();
  else event->ignore();
}

}  // namespace nt
