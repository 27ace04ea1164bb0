/*
 * Shows the note palette and passes left-button presses, releases and double-clicks on to it. The
 * picture is not kept: each paint builds it again from the palette's chosen cells and overlays, so
 * after a change of that state update() is enough. The mouse handlers change the palette first,
 * then ask for a repaint, then call changed, so a listener finds the new state.
 */
#include "editor/ui/PaletteView.h"

#include <QMouseEvent>
#include <QPainter>

#include "widgets/PictureStore.h"

namespace nt {

namespace {
constexpr int kCell = NotePalette::kCellSize;
const QColor kOverlay(192, 192, 192);
}  // namespace

PaletteView::PaletteView(NotePalette& palette, EditorModel& model, PictureStore& pictures,
                         QWidget* parent)
    : QWidget(parent), m_palette(palette), m_model(model) {
  setObjectName("pctNote");
  setFixedSize(NotePalette::kWidth, NotePalette::kHeight);
  m_sheet = pictures.image("Note.bmp").toImage().convertToFormat(QImage::Format_RGB32);
}

QImage PaletteView::shown() const {
  QImage img = drawingSurface({NotePalette::kWidth, NotePalette::kHeight},
                               m_sheet.isNull() ? 1.0 : m_sheet.devicePixelRatio());
  img.fill(Qt::white);
  QPainter p(&img);
  for (int row = 0; row <= NotePalette::kSwitchRow; ++row)
    for (int column = 0; column < 2; ++column) {
      // The chosen version of a cell lies two columns to the right in the sheet: a chosen cell of
      // column 1 is cut from column 3, at the same row.
      const int sx = column * kCell + (m_palette.chosen(column, row) ? 2 * kCell : 0);
      if (!m_sheet.isNull()) drawSheetPart(p, QPointF(column * kCell, row * kCell), m_sheet, QRect(sx, row * kCell, kCell, kCell));
    }
  const PaletteOverlays o = m_palette.overlays();
  std::vector<QRect> grey;
  // The boxes are given in cells: shpTri[0] and shpTie each cover the four top rows of their
  // column, the others a single cell.
  if (o.shpTri[0]) grey.emplace_back(0, 0, kCell, 4 * kCell);
  if (o.shpTri[1]) grey.emplace_back(kCell, 6 * kCell, kCell, kCell);
  if (o.shpTie) grey.emplace_back(kCell, 0, kCell, 4 * kCell);
  if (o.shpPorT[0]) grey.emplace_back(kCell, 4 * kCell, kCell, kCell);
  if (o.shpPorT[1]) grey.emplace_back(kCell, 5 * kCell, kCell, kCell);
  if (o.shpPoint[0]) grey.emplace_back(0, 4 * kCell, kCell, kCell);
  if (o.shpPoint[1]) grey.emplace_back(0, 5 * kCell, kCell, kCell);
  // AND with light grey greys the white and keeps the glyphs readable.
  p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
  // The boxes must come after the glyphs, since AND works on what is already painted.
  for (const QRect& r : grey) p.fillRect(r, kOverlay);
  p.end();
  return img;
}

void PaletteView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Matters when the picture's pixel ratio differs from the screen's and the image is scaled.
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(0, 0, shown());
}

void PaletteView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  m_palette.press(e->position().toPoint().x(), e->position().toPoint().y());
  update();
  if (changed) changed();
}

void PaletteView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  m_palette.release();
  update();
  if (changed) changed();
}

// Qt sends this in place of the second press, so press() does not run for it; the release that
// follows still reaches mouseReleaseEvent().
void PaletteView::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  m_palette.doubleClick(e->position().toPoint().x(), e->position().toPoint().y());
  update();
  if (changed) changed();
}

}  // namespace nt
