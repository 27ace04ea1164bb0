#pragma once

#include <QPointer>
#include <QScrollBar>
#include <QWidget>

#include "editor/DragTarget.h"

namespace nt {

// The score's scroll bar as the drag manager sees it.
class QtDragScrollBar : public DragScrollBar {
 public:
  explicit QtDragScrollBar(QScrollBar* bar) : m_bar(bar) {}
  int value() const override { return m_bar ? m_bar->value() : 0; }
  void setValue(int value) override {
    if (m_bar) m_bar->setValue(value);
  }
  int minimum() const override { return m_bar ? m_bar->minimum() : 0; }
  int maximum() const override { return m_bar ? m_bar->maximum() : 0; }
  int smallChange() const override { return m_bar ? m_bar->singleStep() : 0; }

 private:
  QPointer<QScrollBar> m_bar;
};

class QtDragArea : public DragArea {
 public:
  explicit QtDragArea(QWidget* w) : m_w(w) {}
  double innerWidth() const override { return m_w ? m_w->width() : 0; }
  double innerHeight() const override { return m_w ? m_w->height() : 0; }

 private:
  QPointer<QWidget> m_w;
};

// Waits in a local event loop that a single-shot timer ends: the window stays live
// (moves and the release arrive meanwhile) and the thread sleeps between events.
class QtDragEventPump : public DragEventPump {
 public:
  void waitProcessingEvents(int milliseconds) override;
};

}  // namespace nt
