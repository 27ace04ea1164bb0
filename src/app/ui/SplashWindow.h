#pragma once

#include <QDialog>
#include <QPixmap>

namespace nt {

// The splash window: the title picture, centred, without border; it closes itself
// after the given time (3000 ms in the program).
class SplashWindow : public QDialog {
  Q_OBJECT
 public:
  SplashWindow(const QPixmap& picture, int milliseconds, QWidget* parent = nullptr);
};

}  // namespace nt
