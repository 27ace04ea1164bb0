/*
 * Lets a drag pause for a set time while Qt events continue to run.
 */
#include "editor/ui/QtDragAdapters.h"

#include <QEventLoop>
#include <QTimer>

namespace nt {

void QtDragEventPump::waitProcessingEvents(int milliseconds) {
  QEventLoop loop;
  QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace nt
