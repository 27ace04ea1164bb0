#pragma once

class QFileDialog;

namespace nt {

// Qt's own file dialog in the language the user chose in the program, not in the one
// of $LANG: Qt's file model formats sizes, dates and kinds in the system's locale, so
// the dialog shows them through a model that uses the program's locale (QLocale()).
// Qt's translations give the dialog's words.
void followProgramLocale(QFileDialog& dialog);

}  // namespace nt
