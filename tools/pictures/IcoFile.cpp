/*
 * Packs images into one icon file in memory, then saves it in a single step. icoBytes builds the
 * directory and the picture data side by side, taking each image's data from dibEntry, and joins
 * them at the end. Numbers go through put16 and put32 low byte first, whatever the machine's byte
 * order.
 */
#include "IcoFile.h"

#include <QFile>
#include <QSaveFile>

namespace {
void put16(QByteArray& b, quint16 v) {
  b.append(char(v & 0xFF));
  b.append(char(v >> 8));
}
void put32(QByteArray& b, quint32 v) {
  for (int i = 0; i < 4; ++i) b.append(char((v >> (8 * i)) & 0xFF));
}

// BITMAPINFOHEADER, colour rows bottom-up in BGRA, then the 1-bit mask (1 = transparent).
QByteArray dibEntry(const QImage& source) {
  const QImage img = source.convertToFormat(QImage::Format_ARGB32);
  const int w = img.width(), h = img.height();
  // Mask rows are padded to whole 32-bit words: 16 pixels take 4 bytes, 33 take 8.
  const int maskStride = ((w + 31) / 32) * 4;
  QByteArray b;
  put32(b, 40);
  put32(b, quint32(w));
  put32(b, quint32(2 * h));  // colour and mask together
  put16(b, 1);
  put16(b, 32);
  put32(b, 0);
  put32(b, quint32(w * h * 4 + maskStride * h));
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  put32(b, 0);
  for (int y = h - 1; y >= 0; --y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) put32(b, line[x]);  // ARGB32 in memory order is BGRA
  }
  for (int y = h - 1; y >= 0; --y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    QByteArray row(maskStride, '\0');
    for (int x = 0; x < w; ++x)
      if (qAlpha(line[x]) == 0) row[x / 8] = char(row[x / 8] | (0x80 >> (x % 8)));
    b.append(row);
  }
  return b;
}
}  // namespace

QByteArray icoBytes(const QList<QImage>& images) {
  QByteArray head, body;
  put16(head, 0);
  put16(head, 1);  // icon
  put16(head, quint16(images.size()));
  // Picture data starts after the 6-byte header and 16 bytes per image, so two images put the
  // first entry at 38.
  quint32 offset = 6 + 16 * quint32(images.size());
  for (const QImage& img : images) {
    const QByteArray entry = dibEntry(img);
    // A byte cannot hold 256, so 0 stands for it.
    head.append(char(img.width() >= 256 ? 0 : img.width()));
    head.append(char(img.height() >= 256 ? 0 : img.height()));
    head.append('\0');  // no palette
    head.append('\0');
    put16(head, 1);
    put16(head, 32);
    put32(head, quint32(entry.size()));
    put32(head, offset);
    offset += quint32(entry.size());
    body.append(entry);
  }
  return head + body;
}

bool writeIcoFile(const QString& fileName, const QList<QImage>& images) {
  QSaveFile f(fileName);
  if (!f.open(QIODevice::WriteOnly)) return false;
  f.write(icoBytes(images));
  // A failed write also surfaces here, and an existing file then keeps its old content.
  return f.commit();
}
