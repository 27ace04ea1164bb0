#include "widgets/FileDialogLocale.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>

namespace nt {

namespace {

// The columns of Qt's file model: name, size, kind, date modified.
enum Column { Name, Size, Kind, Modified };

class LocaleFileModel : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !files || !index.isValid()) return QIdentityProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const QLocale locale;
    switch (index.column()) {
      case Size:
        if (files->isDir(source)) return QIdentityProxyModel::data(index, role);
        return locale.formattedDataSize(files->size(source));
      case Kind: {
        // The shared MIME database has the kinds' names in many languages.
        // A kind the database does not know keeps Qt's own words ("sng File").
        const QMimeType type = m_mime.mimeTypeForFile(files->fileInfo(source), QMimeDatabase::MatchExtension);
        const QString comment = type.isValid() && !type.isDefault() ? type.comment() : QString();
        return comment.isEmpty() ? QIdentityProxyModel::data(index, role) : comment;
      }
      case Modified: {
        const QDateTime when = files->lastModified(source);
        return when.isValid() ? locale.toString(when, QLocale::ShortFormat) : QVariant();
      }
      default:
        return QIdentityProxyModel::data(index, role);
    }
  }

 private:
  QMimeDatabase m_mime;
};

}  // namespace

void followProgramLocale(QFileDialog& dialog) {
  dialog.setLocale(QLocale());
  // A native dialog of the desktop speaks the desktop's language and ignores the model.
  dialog.setProxyModel(new LocaleFileModel(&dialog));
  // Room for the columns in words longer than English ones.
  dialog.resize(dialog.sizeHint().expandedTo(QSize(860, 520)));
}

}  // namespace nt
