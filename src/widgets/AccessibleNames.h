#pragma once

#include <initializer_list>

class QAction;
class QString;
class QWidget;

namespace nt {

class UiTexts;

// Gives each control of a window the name and description a screen reader reads, in
// the window's language, from what the window shows: a button's caption, the label
// that stands for a field (its buddy), the tool tip; the description from the tool
// tip, the frame around the control, the window's instruction or its title. Names and
// descriptions the window set itself stay. Runs again whenever the window takes its
// texts anew. texts may be null: the built-in English words.
void nameControls(QWidget& window, const UiTexts* texts);

// A name or description the window gives a control itself: nameControls leaves it.
void setOwnAccessibleName(QWidget& control, const QString& name);
void setOwnAccessibleDescription(QWidget& control, const QString& description);

// A button that does what a menu item does is described by the item and its keys
// ("Speed (Ctrl+T)"), so that a screen reader tells the shortcut too.
void describeByMenuItem(QWidget& control, const QAction& item);

// A pitch index (0: the A of octave 4) as a screen reader reads it, "C#5", with the
// note names of the language (Form-Editor KeyNames: "ド ド# レ ..."); empty outside 0..38.
QString noteName(const UiTexts* texts, int pitch);

// Moves the window's own buttons (OK, Cancel) to the end of its Tab order, after the
// controls they confirm, in the order given.
void putLastInTabOrder(QWidget& window, std::initializer_list<QWidget*> buttons);

}  // namespace nt
