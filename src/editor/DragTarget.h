#pragma once

namespace nt {

// What the drag manager needs of a scroll bar; the window adapts its own.
class DragScrollBar {
 public:
  virtual ~DragScrollBar() = default;
  virtual int value() const = 0;
  virtual void setValue(int value) = 0;
  virtual int minimum() const = 0;
  virtual int maximum() const = 0;
  virtual int smallChange() const = 0;
};

// The drawing area a drag runs over.
class DragArea {
 public:
  virtual ~DragArea() = default;
  virtual double innerWidth() const = 0;
  virtual double innerHeight() const = 0;
};

// Waiting while window events go on being processed (mouse moves and the release
// arrive as nested calls of the drag manager). Tests script it.
class DragEventPump {
 public:
  virtual ~DragEventPump() = default;
  virtual void waitProcessingEvents(int milliseconds) = 0;
};

}  // namespace nt
