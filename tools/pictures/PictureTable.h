#pragma once

#include <QImage>
#include <QList>
#include <QPainter>
#include <QSize>
#include <QString>

// How a picture is written: a Windows bitmap on white, an icon (transparent, written
// with a 16 x 16 companion) or the greyed bitmap a button shows while disabled.
enum class PictureKind { Bitmap, Icon, DisabledBitmap };

using PaintFunction = void (*)(QPainter&, QSize);

struct PictureSpec {
  QString folder;  // "Image" or "Bmp"
  QString name;    // the installed file name
  QSize size;
  PictureKind kind;
  PaintFunction paint;
};

// Every picture of the installation.
const QList<PictureSpec>& pictureTable();

// The picture as it is written (for an icon its largest image); scale 2 draws it for
// screens of high density.
QImage renderPicture(const PictureSpec& spec, int scale = 1);

// Every picture has a 2x form beside it, "Ok-B@2x.png" for "Ok-B.ico", read when the
// screen's device pixel ratio is 1.5 or more; the score sheets are cut by their 1x
// coordinates times two.
bool hasDoubleSize(const PictureSpec& spec);
QString doubleSizeName(const QString& name);

// Writes one picture below the application folder; false with a message on failure.
bool writePicture(const PictureSpec& spec, const QString& appDir, QString* error);
