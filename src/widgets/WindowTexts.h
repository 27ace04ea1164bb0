#pragma once

#include <QFont>
#include <QString>
#include <string>
#include <string_view>

#include "texts/UiTexts.h"

class QWidget;

namespace nt {

// The language-file section of a window name ("Zizodir" -> "Form-Zizodir",
// "Interval" -> "Form-Musical Interval", ...); empty for an unknown name.
std::string windowSection(std::string_view windowName);

// A font setting as a QFont; a size that is not positive keeps the base font's size.
QFont fontFor(const FontSetting& setting, const QFont& base);

// A window takes its texts and fonts when it loads. Controls are found by their
// object names (the control names, arrays as name_index; menus and actions by what they do):
// the caption from "Form", lblInfo from "Text", the Ok and Cancel buttons (cmdOkV,
// cmdCancelV tool tips; cmdOk, cmdCancel captions), the texts each window name lists,
// and the fonts: Font-Other for the window, Font-Information for the instruction
// label, frames and the melody check boxes, Font-Button for the buttons.
// A text replaces the design text only when it is not empty, except the menu
// captions, the button captions, the melody check boxes and the volume dialog's
// "Melody" label, which are set even when empty - unless the language file gave no
// known text at all, when every design caption stays. A text that is not replaced
// shows the design text again, also after another language was applied.
void applyWindowTexts(QWidget& window, std::string_view windowName, const UiTexts& texts);

// The name of a wave as the wave dialog and the editor show it ("Sine", "Square").
QString waveName(const UiTexts& texts, int wave);

}  // namespace nt
