#pragma once

#include <QDialog>

#include "widgets/UiContext.h"

class QToolButton;

namespace nt {

// The pattern every settings dialog follows: picture buttons OK (default) and Cancel,
// a changed flag set by every change, and closing by the close box with changes asks
// Confirm1: Yes applies as OK does, No discards, Cancel stays.
class SettingsDialog : public QDialog {
  Q_OBJECT
 public:
  SettingsDialog(UiContext ctx, QWidget* parent);

  bool changed() const { return m_changed; }
  QToolButton* okButton() const { return m_ok; }
  QToolButton* cancelButton() const { return m_cancel; }

 public slots:
  void okClicked();
  void cancelClicked();

 protected:
  // Writes the dialog's values; false keeps the dialog open (a refused check).
  virtual bool apply() = 0;
  // After Yes to the closing question and a refused apply: stay open (the default)
  // or close without applying.
  virtual bool staysOpenWhenRefused() const { return true; }

  void markChanged() { m_changed = true; }
  void clearChanged() { m_changed = false; }
  // Places OK and Cancel (32 x 32 each) side by side from x, y.
  void placeButtons(int x, int y, bool vertical = false);
  // Takes texts and fonts, then lets Shift-drag move the window.
  void finishLoading(std::string_view windowName);

  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

  UiContext m_ctx;

 private:
  QToolButton* m_ok;
  QToolButton* m_cancel;
  bool m_changed = false;
};

}  // namespace nt
