#pragma once

#include <QDialog>
#include <optional>
#include <string>
#include <vector>

class QListWidget;

namespace nt {

// The first-start language choice: the language files of the language folder with
// one preselected ("English.ini" when present). Its own texts are fixed, since no
// language file has been read yet, and Ok is the only way out.
class LanguageWindow : public QDialog {
  Q_OBJECT
 public:
  LanguageWindow(const std::vector<std::string>& files, size_t preselected, QWidget* parent = nullptr);
  // A later change of language: a Cancel button with this caption leaves it as it was.
  void allowCancel(const QString& caption);

  QListWidget* list() const { return m_list; }
  // The file chosen with Ok; nothing when the list is empty.
  std::optional<std::string> chosen() const;

 public slots:
  void okClicked();
  void reject() override;  // at the first start: no close box and no Escape

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  QListWidget* m_list;
  bool m_done = false;
  bool m_cancellable = false;
};

}  // namespace nt
