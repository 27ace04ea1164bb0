/*
 * Asks the user for a file through Qt's file dialog. open and save differ only in the flag they
 * hand to run, which sets the dialog up from the request, runs it modally and returns the full
 * path with the bare file name, or nullopt when the user cancels.
 */
#include "widgets/QtFileChooser.h"

#include <QFileDialog>
#include <QFileInfo>

#include "app/ui/ShellRules.h"
#include "widgets/FileDialogLocale.h"

namespace nt {

std::optional<FileChoice> QtFileChooser::open(const FileRequest& request) {
  return run(request, false);
}

std::optional<FileChoice> QtFileChooser::save(const FileRequest& request) {
  return run(request, true);
}

std::optional<FileChoice> QtFileChooser::run(const FileRequest& request, bool saving) {
  QFileDialog dialog(m_parent);
  dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  followProgramLocale(dialog);
  QStringList filters;
  for (const std::string& f : dialogFilters(request.filter)) filters << QString::fromStdString(f);
  dialog.setNameFilters(filters);
  // From here on an empty field of the request leaves the dialog's own default in place. Qt adds
  // this suffix to a typed name that has none.
  if (!request.defaultSuffix.empty()) dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
  if (!request.confirmOverwrite) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  // Set before the file is selected, so that a bare file name is taken in this folder.
  if (!request.initialFolder.empty()) dialog.setDirectory(QString::fromStdString(request.initialFolder));
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  if (!request.title.empty()) dialog.setWindowTitle(QString::fromStdString(request.title));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  const QString path = dialog.selectedFiles().front();
  return FileChoice{path.toStdString(), QFileInfo(path).fileName().toStdString()};
}

}  // namespace nt
