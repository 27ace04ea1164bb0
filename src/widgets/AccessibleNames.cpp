/*
 * Gives the controls of a window the names and descriptions a screen reader speaks. nameControls
 * walks the window's children and fills both from what is already there: captions, buddy labels,
 * tooltips, group titles and the window title. A name or description set through the setOwn
 * functions is flagged on the widget and stays as it is, whether set before or after that walk.
 * Other helpers build note names, describe a control by its menu item and move buttons to the end
 * of the tab order.
 */
#include "widgets/AccessibleNames.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QStringList>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <algorithm>
#include <QVariant>

#include "texts/UiTexts.h"
#include "widgets/KeyTable.h"

namespace nt {

namespace {

// These dynamic properties tell a caller's own text from one that nameControls filled in, so a
// second run, say with other texts, refreshes only the latter.
constexpr const char* kOwnName = "ntOwnAccessibleName";
constexpr const char* kOwnDescription = "ntOwnAccessibleDescription";

QString plain(const QString& text) {
  QString t = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
  // A doubled && is parked as \x01 while the single mnemonic marks go, then comes back as one &:
  // "Save && &Quit" becomes "Save & Quit".
  t.replace("&&", "\x01").remove('&').replace('\x01', '&');
  return t.simplified();
}

QString text(const UiTexts* texts, const char* key, const char* builtIn) {
  const std::string t = texts ? texts->button(key) : std::string();
  return t.empty() ? QString(builtIn) : QString::fromStdString(t);
}

// The label that stands for a field: the one whose buddy it is.
QString buddyText(QWidget& window, const QWidget* w) {
  for (const QLabel* l : window.findChildren<QLabel*>())
    if (l->buddy() == w && !plain(l->text()).isEmpty()) return plain(l->text());
  return {};
}

bool isConfirmButton(const QWidget* w) {
  const QString n = w->objectName();
  return n.startsWith("cmdOk", Qt::CaseInsensitive) || n == "cmdReflect";
}

bool isCancelButton(const QWidget* w) { return w->objectName().startsWith("cmdCancel"); }

// The first source with text wins, the control's own caption foremost; the result is empty when
// none has any.
QString nameOf(QWidget& window, QWidget* w, const UiTexts* texts) {
  if (auto* b = qobject_cast<QAbstractButton*>(w); b && !plain(b->text()).isEmpty()) return plain(b->text());
  // The arrows of an up-down control.
  if (auto* t = qobject_cast<QToolButton*>(w); t && t->arrowType() == Qt::UpArrow) return text(texts, "Up", "Up");
  if (auto* t = qobject_cast<QToolButton*>(w); t && t->arrowType() == Qt::DownArrow) return text(texts, "Down", "Down");
  if (QString buddy = buddyText(window, w); !buddy.isEmpty()) return buddy;
  if (QString tip = plain(w->toolTip()); !tip.isEmpty()) return tip;
  // The one table or list of a window is what the window is about.
  if (qobject_cast<QAbstractItemView*>(w)) return plain(window.windowTitle());
  return {};
}

QString descriptionOf(QWidget& window, QWidget* w, const QString& name, const UiTexts* texts) {
  auto* box = qobject_cast<QDialogButtonBox*>(w->parentWidget());
  if (isCancelButton(w) || (box && box->buttonRole(qobject_cast<QAbstractButton*>(w)) == QDialogButtonBox::RejectRole))
    return text(texts, "CancelTip", "Close the window and change nothing");
  if (isConfirmButton(w) || (box && box->buttonRole(qobject_cast<QAbstractButton*>(w)) == QDialogButtonBox::AcceptRole))
    return text(texts, "OkTip", "Take what is set here and close the window");
  // A tooltip that already served as the name is passed over, or it would be spoken twice.
  if (const QString tip = plain(w->toolTip()); !tip.isEmpty() && tip != name) return tip;
  // Walks outward, so the nearest titled group box wins.
  for (QWidget* p = w->parentWidget(); p && p != &window; p = p->parentWidget())
    if (auto* frame = qobject_cast<QGroupBox*>(p); frame && !plain(frame->title()).isEmpty()) return plain(frame->title());
  if (auto* info = window.findChild<QLabel*>("lblInfo"); info && !plain(info->text()).isEmpty()) return plain(info->text());
  return plain(window.windowTitle());
}

bool isControl(const QWidget* w) {
  return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
         qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
         w->focusPolicy() != Qt::NoFocus;
}

}  // namespace

void setOwnAccessibleName(QWidget& control, const QString& name) {
  control.setAccessibleName(name);
  control.setProperty(kOwnName, true);
}

void setOwnAccessibleDescription(QWidget& control, const QString& description) {
  control.setAccessibleDescription(description);
  control.setProperty(kOwnDescription, true);
}

QString noteName(const UiTexts* texts, int pitch) {
  if (pitch < 0 || pitch > 38) return {};
  static const QString kBuiltIn = "C C# D D# E F F# G G# A A# B";
  const std::string given = texts ? texts->text("Form-Editor", "KeyNames") : std::string();
  QStringList names = QString::fromStdString(given).split(' ', Qt::SkipEmptyParts);
  // Anything but twelve names would shift or overrun the index below, so the built-in list
  // replaces it.
  if (names.size() != 12) names = kBuiltIn.split(' ');
  // Counting from C makes the octave change at C: pitch 0 gives 9, so A4; pitch 3 gives 12, so C5;
  // the highest, 38, gives 47, so B7.
  const int fromC = pitch + 9;  // index 0 is the A of octave 4
  return names[fromC % 12] + QString::number(4 + fromC / 12);
}

void describeByMenuItem(QWidget& control, const QAction& item) {
  QString text = plainMenuText(item.text());
  QStringList keys;
  for (const QKeySequence& k : item.shortcuts()) keys << k.toString(QKeySequence::NativeText);
  if (!keys.isEmpty()) text += " (" + keys.join(", ") + ")";
  setOwnAccessibleDescription(control, text);
}

void putLastInTabOrder(QWidget& window, std::initializer_list<QWidget*> buttons) {
  QWidget* last = nullptr;
  // The focus chain is a ring, so the walk ends back at the window; last is then the final tab
  // stop that is not one of the buttons.
  for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
    if (std::find(buttons.begin(), buttons.end(), w) != buttons.end()) continue;
    if (w->window() == &window && (w->focusPolicy() & Qt::TabFocus)) last = w;
  }
  for (QWidget* b : buttons) {
    if (!b) continue;
    if (last) QWidget::setTabOrder(last, b);
    last = b;
  }
}

void nameControls(QWidget& window, const UiTexts* texts) {
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // findChildren also reaches the contents of child dialogs, which are windows of their own.
    if (w->window() != &window || !isControl(w)) continue;
    // A combo box's own line edit and list are named by the combo box.
    if (qobject_cast<QComboBox*>(w->parentWidget())) continue;
    // The name comes first because descriptionOf compares the tooltip with it.
    const QString name = w->property(kOwnName).toBool() ? w->accessibleName() : nameOf(window, w, texts);
    if (!w->property(kOwnName).toBool()) w->setAccessibleName(name);
    if (!w->property(kOwnDescription).toBool()) w->setAccessibleDescription(descriptionOf(window, w, name, texts));
  }
}

}  // namespace nt
