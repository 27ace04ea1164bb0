#include <QDir>
#include <QFile>
#include <QTest>

#include "IcoFile.h"
#include "PictureTable.h"

namespace {
bool inkIn(const QImage& img, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(img.pixel(x, y)) < 200) return true;
  return false;
}

const PictureSpec* spec(const QString& name) {
  for (const PictureSpec& s : pictureTable())
    if (s.name == name) return &s;
  return nullptr;
}
}  // namespace

class PicturesTest : public QObject {
  Q_OBJECT
 private slots:
  void installedUnderTheirNamesAndSizes();
  void iconsAreRealIcoFiles();
  void glyphSheetCutsHoldOnlyTheirOwnSign();
  void pinkSheetMatchesTheBlackOne();
  void timeSignatureCellsAndClefLines();
};

void PicturesTest::installedUnderTheirNamesAndSizes() {
  // Every picture the windows name is in the application folder with its size.
  for (const PictureSpec& s : pictureTable()) {
    const QString path = QStringLiteral(NT_APP_DIR "/") + s.folder + "/" + s.name;
    const QImage img(path);
    QVERIFY2(!img.isNull(), qPrintable(path));
    QCOMPARE(img.size(), s.size);
  }
  for (const char* name : {"ScoreNote.bmp", "Flag.bmp", "Mark.bmp", "Note.bmp", "Arrow.bmp",
                           "TITLE_Kestrin_2.bmp", "Head.ico", "Env-B.ico", "Nodule-B.bmp"})
    QVERIFY2(spec(name), name);
  QCOMPARE(spec("ScoreNote.bmp")->size, QSize(258, 65));
  QCOMPARE(spec("Note.bmp")->size, QSize(100, 175));
  QCOMPARE(spec("TITLE_Kestrin_2.bmp")->size, QSize(317, 360));
}

void PicturesTest::iconsAreRealIcoFiles() {
  QFile f(QStringLiteral(NT_APP_DIR "/Bmp/Ok-B.ico"));
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray b = f.readAll();
  QCOMPARE(b.left(6), QByteArray("\0\0\1\0\2\0", 6));  // an icon with two images
  QCOMPARE(quint8(b[6]), quint8(32));
  QCOMPARE(quint8(b[22]), quint8(16));
  // Read back through the icon reader: the transparent corner and the drawn check.
  const QImage img = renderPicture(*spec("Ok-B.ico"));
  QImage back;
  QVERIFY(back.loadFromData(icoBytes({img}), "ICO"));
  QCOMPARE(back.size(), QSize(32, 32));
  QCOMPARE(qAlpha(back.pixel(0, 0)), 0);
  QCOMPARE(back.convertToFormat(QImage::Format_ARGB32).pixel(16, 20), img.pixel(16, 20));
}

void PicturesTest::glyphSheetCutsHoldOnlyTheirOwnSign() {
  const QImage sheet = renderPicture(*spec("ScoreNote.bmp"));
  // The gaps between the 25-pixel cells stay white, so no cut takes a neighbour.
  for (int x = 26; x < 235; x += 26) QVERIFY2(!inkIn(sheet, QRect(x, 0, 1, 65)), qPrintable(QString::number(x)));
  QVERIFY(!inkIn(sheet, QRect(0, 0, 1, 65)));  // the editor cuts the whole rest from x 0
  QVERIFY(!inkIn(sheet, QRect(0, 32, 258, 1)));
  // Every glyph cell holds ink.
  for (int k = 0; k < 9; ++k) {
    QVERIFY(inkIn(sheet, QRect(1 + 26 * k, 0, 25, 32)));
    QVERIFY(inkIn(sheet, QRect(1 + 26 * k, 33, 25, 32)));
  }
  // The sign column: ties, sharp, triplet mark and end marker, each in its own rows.
  QVERIFY(inkIn(sheet, QRect(235, 0, 23, 5)));           // tie of "="
  QVERIFY(!inkIn(sheet, QRect(235, 5, 23, 12)));          // nothing else in the tie's 25 x 16
  QVERIFY(!inkIn(sheet, QRect(235, 0, 8, 5)));            // the editor's sharp cut starts clean
  QVERIFY(inkIn(sheet, QRect(235, 17, 8, 14)));           // sharp
  QVERIFY(!inkIn(sheet, QRect(243, 16, 15, 16)));
  QVERIFY(inkIn(sheet, QRect(235, 33, 23, 8)));           // triplet mark
  QVERIFY(!inkIn(sheet, QRect(235, 41, 23, 10)));
  QVERIFY(inkIn(sheet, QRect(235, 51, 23, 5)));           // tie of "|"
  QVERIFY(inkIn(sheet, QRect(235, 57, 8, 8)));            // end marker
  // A note head sits on its line: glyph top + 27.
  QVERIFY(qGray(sheet.pixel(53 + 12, 27)) < 60);
  QVERIFY(qGray(sheet.pixel(53 + 12, 20)) > 200);
}

void PicturesTest::pinkSheetMatchesTheBlackOne() {
  const QImage black = renderPicture(*spec("ScoreNote.bmp"));
  const QImage pink = renderPicture(*spec("ScoreNote_Pink.bmp"));
  int inked = 0;
  for (int y = 0; y < 65; ++y)
    for (int x = 0; x < 258; ++x) {
      const bool b = qGray(black.pixel(x, y)) < 128;
      const QRgb p = pink.pixel(x, y);
      if (b) {
        ++inked;
        QVERIFY(qRed(p) > 200 && qGreen(p) < 140);
      } else if (qGray(black.pixel(x, y)) == 255) {
        QCOMPARE(p, qRgb(255, 255, 255));
      }
    }
  QVERIFY(inked > 500);
}

void PicturesTest::timeSignatureCellsAndClefLines() {
  const QImage rhythm = renderPicture(*spec("Rhythm.bmp"));
  for (int n = 1; n <= 16; ++n) QVERIFY(inkIn(rhythm, QRect(21 * (n - 1) + 1, 0, 19, 16)));
  // The clef carries the staff lines at the rows the staves use, so a plain copy keeps them.
  const QImage mark = renderPicture(*spec("Mark.bmp"));
  for (int y : {8, 16, 24, 32, 40}) QCOMPARE(qGray(mark.pixel(29, y)), 0);
  QCOMPARE(qGray(mark.pixel(29, 12)), 255);
}

QTEST_MAIN(PicturesTest)
#include "PicturesTest.moc"
