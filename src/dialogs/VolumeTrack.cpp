/*
 * Shows a volume level as the height of a knob over a track and lets the mouse change it. No
 * separate level is kept: volume() derives it from the knob's y, and setVolume() converts the
 * other way. Presses on the track reach mousePressEvent(), those on the knob eventFilter(), and
 * both ways move the knob through placeKnob().
 */
#include "dialogs/VolumeTrack.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "dialogs/DialogRules.h"

namespace nt {

VolumeTrack::VolumeTrack(const QPixmap& track, const QPixmap& knob, QWidget* parent)
    : QWidget(parent), m_track(track) {
  setFixedSize(37, kTrackHeight);
  m_knob = new QLabel(this);
  m_knob->setFixedSize(21, 14);
  if (knob.isNull()) {
    m_knob->setStyleSheet("QLabel { background: #808080; border: 1px solid black; }");
  } else {
    m_knob->setPixmap(knob);
  }
  // The label gets the mouse events over it, so the track has to filter them to run the drag.
  m_knob->installEventFilter(this);
  placeKnob(kKnobTopMax);
}

int VolumeTrack::knobTop() const { return m_knob->y(); }
int VolumeTrack::volume() const { return knobVolume(knobTop()); }
// The nt:: is needed because the member knobTop() hides the free function of that name.
void VolumeTrack::setVolume(int v) { placeKnob(nt::knobTop(v)); }
void VolumeTrack::placeKnob(int top) { m_knob->move(8, top); }

void VolumeTrack::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!m_track.isNull()) {
    p.drawPixmap(0, 0, m_track);
    return;
  }
  // Without the picture: a plain slot.
  p.fillRect(rect(), QColor(224, 224, 224));
  // The slot's 5 pixels from x 16 and the knob's 21 from x 8 share the middle column, 18.
  p.fillRect(QRect(16, 8, 5, height() - 16), Qt::black);
}

void VolumeTrack::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || event->modifiers() != Qt::NoModifier) {
    QWidget::mousePressEvent(event);
    return;
  }
  placeKnob(knobTopForClick(event->position().toPoint().y()));
  emit changed();
}

bool VolumeTrack::eventFilter(QObject* watched, QEvent* event) {
  if (watched != m_knob) return QWidget::eventFilter(watched, event);
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
      type != QEvent::MouseButtonRelease)
    return QWidget::eventFilter(watched, event);
  auto* mouse = static_cast<QMouseEvent*>(event);
  switch (type) {
    case QEvent::MouseButtonPress:
      if (mouse->button() == Qt::LeftButton) {
        m_dragging = true;
        // Stays fixed for the whole drag: grabbed at 5, a pointer at 12 inside the knob gives d =
        // 7, and the knob's own move then shrinks that offset.
        m_grabY = mouse->position().toPoint().y();
        emit changed();
        return true;
      }
      break;
    case QEvent::MouseMove:
      if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
        // The offset is measured inside the knob, which moves with every whole band.
        int d = mouse->position().toPoint().y() - m_grabY;
        placeKnob(knobTopAfterDrag(knobTop(), d));
        return true;
      }
      break;
    case QEvent::MouseButtonRelease:
      m_dragging = false;
      return true;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace nt
