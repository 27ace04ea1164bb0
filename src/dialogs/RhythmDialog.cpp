/*
 * Lets the user pick a time signature with two sets of radio buttons and draws the choice on a
 * small staff. The checked buttons are the only record of the choice: numerator() and
 * denominator() read it from them, for the preview as well as for apply(). A new denominator goes
 * through applyDenominatorRule(), which can move the numerator, and the preview is drawn after
 * that. The caller's rhythm is held by reference and written in apply() alone, so it must outlive
 * the dialog.
 */
#include "dialogs/RhythmDialog.h"

#include <QButtonGroup>
#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>

#include "dialogs/DialogRules.h"
#include "widgets/PictureStore.h"
#include "widgets/TimeSignature.h"

namespace nt {

RhythmDialog::RhythmDialog(UiContext ctx, Rhythm& rhythm, QWidget* parent)
    : SettingsDialog(ctx, parent), m_rhythm(rhythm) {
  setObjectName("RhythmDialog");
  setWindowTitle("Rhythm");
  setFixedSize(384, 200);

  auto* fraNumerator = new QGroupBox("Numerator", this);
  fraNumerator->setObjectName("fraNumerator");
  fraNumerator->setGeometry(12, 8, 200, 124);
  auto* numGroup = new QButtonGroup(this);
  for (int i = 0; i < 16; ++i) {
    auto* opt = new QRadioButton(QString::number(i + 1), fraNumerator);
    opt->setObjectName(QString("optNumerator_%1").arg(i));
    opt->setGeometry(10 + 47 * (i % 4), 22 + 24 * (i / 4), 44, 22);
    numGroup->addButton(opt, i);
    m_num[static_cast<size_t>(i)] = opt;
  }
  auto* fraDenominator = new QGroupBox("Denominator", this);
  fraDenominator->setObjectName("fraDenominator");
  fraDenominator->setGeometry(12, 138, 200, 52);
  auto* denGroup = new QButtonGroup(this);
  for (int i = 0; i < 4; ++i) {
    auto* opt = new QRadioButton(QString::number(denominatorOfIndex(i)), fraDenominator);
    opt->setObjectName(QString("optDenominator_%1").arg(i));
    opt->setGeometry(10 + 47 * i, 22, 44, 22);
    denGroup->addButton(opt, i);
    m_den[static_cast<size_t>(i)] = opt;
  }

  m_rhythmPicture = new QLabel(this);
  m_rhythmPicture->setObjectName("pctRhythm");
  m_rhythmPicture->setGeometry(226, 12, 145, 129);
  m_rhythmPicture->setFrameShape(QFrame::Box);
  m_clef = ctx.pictures.image("Mark.bmp");
  m_numbers = ctx.pictures.image("Rhythm.bmp").toImage().convertToFormat(QImage::Format_RGB32);
  placeButtons(262, 154);

  const Rhythm start = m_rhythm;
  // A numerator outside 1 to 16 is clamped so that the index stays in the array: 0 checks the
  // button for 1, and 20 the one for 16. The rule below can still move it to fit the denominator.
  m_num[static_cast<size_t>(std::clamp(start.numerator, 1, 16) - 1)]->setChecked(true);
  m_den[static_cast<size_t>(denominatorIndex(start.denominator))]->setChecked(true);
  applyDenominatorRule();
  drawPreview();

  // idClicked comes from user clicks, not from setChecked(), so the checks made in the handlers
  // don't call the handlers again.
  connect(numGroup, &QButtonGroup::idClicked, this, [this](int id) { chooseNumerator(id + 1); });
  connect(denGroup, &QButtonGroup::idClicked, this, &RhythmDialog::chooseDenominator);
  finishLoading("Rhythm");
}

int RhythmDialog::numerator() const {
  for (int i = 0; i < 16; ++i)
    if (m_num[static_cast<size_t>(i)]->isChecked()) return i + 1;
  return 4;
}

int RhythmDialog::denominator() const {
  for (int i = 0; i < 4; ++i)
    if (m_den[static_cast<size_t>(i)]->isChecked()) return denominatorOfIndex(i);
  return 4;
}

// n must be 1 to 16, as it becomes an index unchecked. A numerator that the present denominator
// disables is ignored, without marking a change.
void RhythmDialog::chooseNumerator(int n) {
  if (!m_num[static_cast<size_t>(n - 1)]->isEnabled()) return;
  m_num[static_cast<size_t>(n - 1)]->setChecked(true);
  markChanged();
  drawPreview();
}

void RhythmDialog::chooseDenominator(int index) {
  m_den[static_cast<size_t>(index)]->setChecked(true);
  applyDenominatorRule();
  markChanged();
  drawPreview();
}

void RhythmDialog::applyDenominatorRule() {
  const int den = denominator();
  // The new denominator must already be checked when this runs. The numerator to keep is worked
  // out before any button changes; checking it at the end unchecks the former one, since the group
  // is exclusive.
  const int kept = numeratorForDenominator(den, numerator());
  for (int n = 1; n <= 16; ++n) m_num[static_cast<size_t>(n - 1)]->setEnabled(numeratorAllowed(den, n));
  m_num[static_cast<size_t>(kept - 1)]->setChecked(true);
}

void RhythmDialog::drawPreview() {
  // At the pictures' ratio, sharp on a screen of high density.
  const double ratio = m_ctx.pictures.surfaceRatio();
  // At a ratio of 2 this makes 290 x 258 pixels; with the ratio set on the surface, the painter
  // still works in the label's 145 x 129 units.
  QPixmap surface(QSize(145, 129) * ratio);
  surface.setDevicePixelRatio(ratio);
  surface.fill(Qt::white);
  QPainter p(&surface);
  p.setPen(Qt::black);
  for (int y = 48; y <= 80; y += 8) drawPixelLine(p, 0, y, 144, y);
  if (!m_clef.isNull()) {
    // AND keeps the white of the picture transparent on the white surface.
    p.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    p.drawPixmap(5, 40, m_clef);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  drawTimeSignatureNumber(p, m_numbers, 33, 49, numerator());
  drawTimeSignatureNumber(p, m_numbers, 33, 65, denominator());
  p.end();
  m_rhythmPicture->setPixmap(surface);
}

QPixmap RhythmDialog::preview() const { return m_rhythmPicture->pixmap(); }

bool RhythmDialog::apply() {
  m_rhythm = Rhythm{numerator(), denominator()};
  return true;
}

}  // namespace nt
