#pragma once

#include <QDialog>
#include <QPixmap>

class QTimer;

namespace nt {

// The splash window: the title picture, centred, without border; it closes itself
// the given time after it was shown (3000 ms in the program).
class SplashWindow : public QDialog {
  Q_OBJECT
 public:
  SplashWindow(const QPixmap& picture, int milliseconds, QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QTimer* m_timer = nullptr;
  bool m_shown = false;
};

}  // namespace nt
