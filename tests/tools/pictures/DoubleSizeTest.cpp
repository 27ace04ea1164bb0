// The 2x pictures for screens of high density: drawn for every picture (buttons, the
// score's glyph sheets, the part digits, the staves), the same drawing as the 1x one on
// twice the grid, and chosen by the picture store from a ratio of 1.5.
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "PictureTable.h"
#include "widgets/PictureStore.h"

namespace {

// The mean difference per channel between two pictures of one size, 0 to 255.
double meanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  for (int j = 0; j < x.height(); ++j)
    for (int i = 0; i < x.width(); ++i) {
      const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
      sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
             std::abs(qAlpha(p) - qAlpha(q));
    }
  return sum / (4.0 * x.width() * x.height());
}

}  // namespace

class DoubleSizeTest : public QObject {
  Q_OBJECT
 private slots:
  void everyPictureHasItsDoubleSizeForm();
  void theStoreChoosesByTheDevicePixelRatio_data();
  void theStoreChoosesByTheDevicePixelRatio();
};

void DoubleSizeTest::everyPictureHasItsDoubleSizeForm() {
  int drawn = 0;
  for (const PictureSpec& s : pictureTable()) {
    const QString big = QStringLiteral(NT_APP_DIR "/") + s.folder + "/" + doubleSizeName(s.name);
    QVERIFY(hasDoubleSize(s));
    const QImage img(big);
    QVERIFY2(!img.isNull(), qPrintable(big));
    QCOMPARE(img.size(), s.size * 2);
    QCOMPARE(img.hasAlphaChannel(), s.kind == PictureKind::Icon);
    // Brought down to 1x it is the 1x picture, give or take the edges' smoothing: a
    // painter that ignores the scale draws a quarter of the picture and fails here.
    const QImage down = img.scaled(s.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const double d = meanDifference(down, renderPicture(s));
    QVERIFY2(d < 12, qPrintable(s.name + ": " + QString::number(d)));
    // A sheet is cut by coordinates and copied with AND: its white paper stays pure white.
    if (s.kind == PictureKind::Bitmap && renderPicture(s).pixel(0, 0) == qRgb(255, 255, 255))
      QCOMPARE(img.pixel(0, 0), qRgb(255, 255, 255));
    ++drawn;
  }
  QVERIFY(drawn > 0);
}

void DoubleSizeTest::theStoreChoosesByTheDevicePixelRatio_data() {
  QTest::addColumn<double>("ratio");
  QTest::addColumn<bool>("doubled");
  QTest::newRow("1") << 1.0 << false;
  QTest::newRow("1.49") << 1.49 << false;
  QTest::newRow("1.5") << 1.5 << true;
  QTest::newRow("2") << 2.0 << true;
  QTest::newRow("3") << 3.0 << true;
}

void DoubleSizeTest::theStoreChoosesByTheDevicePixelRatio() {
  QFETCH(double, ratio);
  QFETCH(bool, doubled);
  nt::PictureStore store(NT_APP_DIR "/Image", NT_APP_DIR "/Bmp", nullptr);
  store.setDevicePixelRatio(ratio);
  const QPixmap ok = store.button("Ok-B.ico");
  QCOMPARE(ok.deviceIndependentSize().toSize(), QSize(32, 32));  // the same place on the window
  QCOMPARE(ok.devicePixelRatio(), doubled ? 2.0 : 1.0);
  QCOMPARE(ok.size(), doubled ? QSize(64, 64) : QSize(32, 32));
  // The score's sheets and the part digits too, and the surfaces drawn from them.
  for (const char* sheet : {"ScoreNote.bmp", "Melody.bmp", "SelectScale.bmp"}) {
    const QPixmap p = store.image(sheet);
    QCOMPARE(p.devicePixelRatio(), doubled ? 2.0 : 1.0);
    QCOMPARE(p.deviceIndependentSize().toSize(), store.image(sheet).deviceIndependentSize().toSize());
  }
  QCOMPARE(store.surfaceRatio(), doubled ? 2.0 : 1.0);

  // An installation without the 2x form still gives the picture.
  QTemporaryDir dir;
  QFile::copy(NT_APP_DIR "/Bmp/Ok-B.ico", dir.filePath("Ok-B.ico"));
  nt::PictureStore partial(dir.path(), dir.path(), nullptr);
  partial.setDevicePixelRatio(ratio);
  QCOMPARE(partial.button("Ok-B.ico").size(), QSize(32, 32));
  QVERIFY(partial.missing().empty());
}

QTEST_MAIN(DoubleSizeTest)
#include "DoubleSizeTest.moc"
