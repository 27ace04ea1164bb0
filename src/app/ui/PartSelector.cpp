/*
 * Shows nine cells of 25 pixels, one for each part, and turns mouse, keyboard and screen reader
 * input into signals. Input does not change m_highlighted: the widget only reports the wish, and
 * the receiver answers with setHighlighted(), which repaints and tells assistive tools. Keys and
 * screen readers report a part number through partChosen, while a mouse press reports its x
 * position through partPressed.
 */
#include "app/ui/PartSelector.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <QPainter>

#include "app/ui/ShellRules.h"
#include "widgets/AccessibleNames.h"

namespace nt {

namespace {

// The selector as a screen reader meets it: a slider whose value is the chosen part.
class PartSelectorAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
 public:
  explicit PartSelectorAccessible(PartSelector* w) : QAccessibleWidget(w, QAccessible::Slider) {}
  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast matters: with two base classes the value interface has its own address, and Qt
    // reads the returned void pointer as exactly that type.
    if (t == QAccessible::ValueInterface) return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QVariant currentValue() const override { return selector()->highlighted(); }
  void setCurrentValue(const QVariant& value) override {
    const int part = value.toInt();
    // Takes the same way as a key press. A value that does not convert to a number becomes 0 and
    // is dropped here.
    if (part >= 1 && part <= 9) emit selector()->partChosen(part);
  }
  QVariant maximumValue() const override { return 9; }
  QVariant minimumValue() const override { return 1; }
  QVariant minimumStepSize() const override { return 1; }

 private:
  PartSelector* selector() const { return static_cast<PartSelector*>(widget()); }
};

QAccessibleInterface* partSelectorAccessible(const QString& className, QObject* object) {
  // The name check is what makes the static casts here and in selector() valid. Returning null
  // lets Qt go on to other factories.
  if (className == QLatin1String("nt::PartSelector") && object && object->isWidgetType())
    return new PartSelectorAccessible(static_cast<PartSelector*>(object));
  return nullptr;
}

}  // namespace

PartSelector::PartSelector(const QPixmap& picture, QWidget* parent)
    : QWidget(parent), m_picture(picture) {
  // A static local, so the factory is installed once, with the first selector made.
  static const bool installed = [] {
    QAccessible::installFactory(partSelectorAccessible);
    return true;
  }();
  (void)installed;
  setObjectName("pctNote");
  setFixedSize(225, 25);
  // Without tracking, moves arrive only while a button is held, and the tool tip could not follow
  // the pointer.
  setMouseTracking(true);
  // Reached by Tab and by a click, so that the keys below choose the part.
  setFocusPolicy(Qt::StrongFocus);
}

// Emits no signal, so it can be called from a slot of partChosen without a loop. A part outside 1
// to 9 leaves no cell marked. The value and name are set before the event goes out, so a reader
// that asks back gets the new ones.
void PartSelector::setHighlighted(int part) {
  m_highlighted = part;
  nameForScreenReaders();
  update();
  if (QAccessible::isActive()) {
    QAccessibleValueChangeEvent e(this, part);
    QAccessible::updateAccessibility(&e);
  }
}

void PartSelector::setMelodyWord(const QString& word) {
  m_melodyWord = word;
  nameForScreenReaders();
}

void PartSelector::setDescription(const QString& description) { setOwnAccessibleDescription(*this, description); }

void PartSelector::nameForScreenReaders() {
  // "Melody 3", as the tool tip says over the third cell.
  setOwnAccessibleName(*this, m_highlighted >= 1 && m_highlighted <= 9 ? m_melodyWord + " " + QString::number(m_highlighted)
                                                             : m_melodyWord);
}

void PartSelector::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!m_picture.isNull()) {
    p.drawPixmap(0, 0, m_picture);
  } else {
    // Without the picture: numbered cells.
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::black);
    for (int i = 0; i < 9; ++i) {
      p.drawRect(25 * i, 0, 24, 24);
      p.drawText(QRect(25 * i, 0, 25, 25), Qt::AlignCenter, QString::number(i + 1));
    }
  }
  if (m_highlighted >= 1 && m_highlighted <= 9) {
    // The green shape over the cell; multiplying keeps the cell's drawing readable.
    p.setCompositionMode(QPainter::CompositionMode_Multiply);
    // Part 3 covers x 50 to 75, one pixel into the next cell; the height beyond 25 is clipped by
    // the widget. White turns green and black stays black.
    p.fillRect(QRect(25 * (m_highlighted - 1), 0, 26, 50), QColor(0, 255, 0));
  }
  if (hasFocus()) {
    // Where the keys act: a dotted frame round the chosen cell, or round all of them.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    QPen pen(Qt::black, 1, Qt::DotLine);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const QRect cell = m_highlighted >= 1 && m_highlighted <= 9 ? QRect(25 * (m_highlighted - 1) + 1, 1, 22, 22)
                                                                : rect().adjusted(1, 1, -2, -2);
    p.drawRect(cell);
  }
}

void PartSelector::keyPressEvent(QKeyEvent* event) {
  // Keys of the number pad carry their own modifier, which is removed so that they count as plain
  // keys. Combinations with Ctrl, Alt or Shift go on to QWidget.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (mods != Qt::NoModifier) {
    QWidget::keyPressEvent(event);
    return;
  }
  // With no part marked the arrows count from 1: Right gives 2, Left stays at 1. At the ends the
  // same part is reported again, without wrapping round.
  const int current = m_highlighted >= 1 && m_highlighted <= 9 ? m_highlighted : 1;
  int part = 0;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up: part = std::max(1, current - 1); break;
    case Qt::Key_Right:
    case Qt::Key_Down: part = std::min(9, current + 1); break;
    case Qt::Key_Home: part = 1; break;
    case Qt::Key_End: part = 9; break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      emit editRequested();
      return;
    default:
      // The key codes of the digits are consecutive, so the difference is the part: Key_7 gives 7.
      // Key_0 leaves part at 0, which means not handled below.
      if (event->key() >= Qt::Key_1 && event->key() <= Qt::Key_9) part = event->key() - Qt::Key_0;
      break;
  }
  if (part == 0) {
    QWidget::keyPressEvent(event);
    return;
  }
  emit partChosen(part);
}

void PartSelector::focusInEvent(QFocusEvent* event) {
  update();
  QWidget::focusInEvent(event);
}

void PartSelector::focusOutEvent(QFocusEvent* event) {
  update();
  QWidget::focusOutEvent(event);
}

void PartSelector::mousePressEvent(QMouseEvent* event) {
  int x = event->position().toPoint().x();
  if (x >= 0 && x < 225) emit partPressed(x);
}

// The first press of the double click has already sent partPressed. QWidget's version is not
// called, as it would run mousePressEvent() and send it a second time.
void PartSelector::mouseDoubleClickEvent(QMouseEvent*) { emit editRequested(); }

void PartSelector::mouseMoveEvent(QMouseEvent* event) {
  setToolTip(QString::fromStdString(
      partToolTip(m_melodyWord.toStdString(), event->position().toPoint().x())));
}

}  // namespace nt
