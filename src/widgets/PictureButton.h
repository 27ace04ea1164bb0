#pragma once

#include <QPixmap>
#include <QString>

class QToolButton;
class QWidget;

namespace nt {

// A 32 x 32 tool button showing a picture, or the fallback text when the picture is
// missing (the program stays usable without its picture files).
QToolButton* pictureToolButton(QWidget* parent, const char* name, const QPixmap& picture, const QString& fallback);

}  // namespace nt
