// The desktop icons: every size drawn, and the SVG file the same picture as the PNGs,
// read back with a reader of its own.
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include "AppIcon.h"

namespace {

// Checks the icon files on disk against the drawing code's list of sizes and layers. The PNGs are
// tested for size and transparency; the SVG is parsed into painter paths, filled in file order on
// a transparent image and compared with the PNG of the same size, pixel by pixel. A null image
// carries a parse failure from the reader back to the test.
const QString kIcons = QStringLiteral(NT_ICON_DIR "/hicolor/");

// The path syntax the generator writes: absolute M, L and C with numbers.
QPainterPath parsePathData(const QString& d, bool* ok) {
  QPainterPath path;
  const QRegularExpression token("([MLC])|(-?[0-9]+(?:\\.[0-9]+)?)");
  QList<double> numbers;
  QChar command;
  // Turns the numbers gathered since the last letter into one segment. It runs when the next
  // letter arrives and once after the loop: in "M0 0 L10 0" the L performs the move, and the last
  // call draws the line.
  auto flush = [&]() -> bool {
    if (command.isNull()) return numbers.isEmpty();
    // The count must match exactly, so further pairs after one letter, as in "L1 2 3 4", are
    // refused.
    const int need = command == 'C' ? 6 : 2;
    if (numbers.size() != need) return false;
    if (command == 'M') path.moveTo(numbers[0], numbers[1]);
    else if (command == 'L') path.lineTo(numbers[0], numbers[1]);
    else path.cubicTo(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
    numbers.clear();
    return true;
  };
  *ok = true;
  for (auto it = token.globalMatch(d); it.hasNext();) {
    const auto m = it.next();
    if (!m.captured(1).isEmpty()) {
      if (!flush()) *ok = false;
      command = m.captured(1)[0];
    } else {
      numbers << m.captured(2).toDouble();
    }
  }
  if (!flush()) *ok = false;
  return path;
}

QImage renderSvg(const QByteArray& svg, int size, int* paths) {
  QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  // The paths are drawn in a square of 256 units, so at size 48 each unit covers 0.1875 of a
  // pixel.
  p.scale(size / 256.0, size / 256.0);
  QXmlStreamReader xml(svg);
  *paths = 0;
  while (!xml.atEnd()) {
    // The end of an element carries the same name, so without the test for a start each path would
    // be handled twice.
    if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("path")) continue;
    const auto a = xml.attributes();
    bool ok = false;
    QPainterPath path = parsePathData(a.value("d").toString(), &ok);
    if (!ok) return {};
    // Set in both cases, because a QPainterPath starts with the odd-even rule while SVG fills by
    // winding unless told otherwise.
    path.setFillRule(a.value("fill-rule") == QLatin1String("evenodd") ? Qt::OddEvenFill : Qt::WindingFill);
    p.fillPath(path, QColor(a.value("fill").toString()));
    ++*paths;
  }
  p.end();
  if (xml.hasError()) return {};
  return img.convertToFormat(QImage::Format_ARGB32);
}

// Pixels whose colour or cover differ by more than a rounding step.
int differingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      // The loops follow the size of a, so b must be at least as large. A channel that differs by
      // exactly 24 still passes.
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      if (std::abs(qRed(p) - qRed(q)) > 24 || std::abs(qGreen(p) - qGreen(q)) > 24 ||
          std::abs(qBlue(p) - qBlue(q)) > 24 || std::abs(qAlpha(p) - qAlpha(q)) > 24)
        ++n;
    }
  return n;
}

}  // namespace

class AppIconTest : public QObject {
  Q_OBJECT
 private slots:
  void everySizeIsDrawnOnATransparentTile();
  void theSvgIsThePictureOfThePngs();
};

void AppIconTest::everySizeIsDrawnOnATransparentTile() {
  for (int size : appIconSizes()) {
    const QString path = kIcons + QString("%1x%1/apps/").arg(size) + kAppIconName + ".png";
    const QImage img(path);
    QVERIFY2(!img.isNull(), qPrintable(path));
    QCOMPARE(img.size(), QSize(size, size));
    QVERIFY(img.hasAlphaChannel());
    QCOMPARE(qAlpha(img.pixel(0, 0)), 0);  // the rounded corner
    QCOMPARE(qAlpha(img.pixel(size / 2, size / 2)), 255);
  }
}

void AppIconTest::theSvgIsThePictureOfThePngs() {
  QFile f(kIcons + "scalable/apps/" + kAppIconName + ".svg");
  QVERIFY(f.open(QIODevice::ReadOnly));
  const QByteArray svg = f.readAll();
  for (int size : {48, 256}) {
    int paths = 0;
    const QImage back = renderSvg(svg, size, &paths);
    QVERIFY2(!back.isNull(), "the SVG file does not read back");
    // A layer missing from the file might change too few pixels to be noticed, so the paths are
    // counted as well.
    QCOMPARE(paths, static_cast<int>(appIconLayers().size()));
    // The limit below grows with the edge and not the area: 3 pixels may differ at size 48, 16 at
    // size 256.
    const QImage png(kIcons + QString("%1x%1/apps/").arg(size) + kAppIconName + ".png");
    // Two decimals in the file move an edge by at most a hundredth of a unit.
    QVERIFY2(differingPixels(back, png.convertToFormat(QImage::Format_ARGB32)) <= size / 16,
             qPrintable(QString::number(differingPixels(back, png))));
  }
}

QTEST_MAIN(AppIconTest)
#include "AppIconTest.moc"
