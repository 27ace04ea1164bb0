#pragma once

#include <QImage>
#include <QList>
#include <QString>

// Writes a Windows icon file holding the images (each at most 256 x 256) as 32-bit
// DIB entries with an AND mask, so that every icon reader accepts it.
bool writeIcoFile(const QString& fileName, const QList<QImage>& images);
QByteArray icoBytes(const QList<QImage>& images);
