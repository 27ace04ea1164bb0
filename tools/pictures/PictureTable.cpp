#include "PictureTable.h"

#include <QDir>

#include "IcoFile.h"
#include "Ink.h"
#include "editor/ScoreSigns.h"

namespace {

using K = PictureKind;
const QString I = QStringLiteral("Image"), B = QStringLiteral("Bmp");

const QList<PictureSpec> kTable = {
    // Score glyph sheets, cut by coordinates by the score windows.
    {I, "ScoreNote.bmp", {258, 65}, K::Bitmap, paintScoreNote},
    {I, "ScoreNote_Pink.bmp", {258, 65}, K::Bitmap, paintScoreNotePink},
    {I, "Flag.bmp", {52, 65}, K::Bitmap, paintFlag},
    // Heads, flags, signs and numbers the scores are engraved from (editor/ScoreSigns.h).
    {I, "ScoreSigns.bmp", {nt::signs::kSheetWidth, nt::signs::kSheetHeight}, K::Bitmap, paintScoreSigns},
    {I, "Mark.bmp", {30, 50}, K::Bitmap, paintMark},
    // The time-signature numbers 1 to 16: number n is the cell of 21 x 16 at x 21 (n - 1).
    {I, "Rhythm.bmp", {336, 16}, K::Bitmap, paintRhythm},
    {I, "Melody.bmp", {225, 25}, K::Bitmap, paintMelody},
    {I, "Note.bmp", {100, 175}, K::Bitmap, paintNotePalette},
    {I, "Arrow.bmp", {8, 8}, K::Bitmap, paintArrow},
    {I, "Vol.bmp", {37, 156}, K::Bitmap, paintVol},
    {I, "VolRebar.bmp", {21, 14}, K::Bitmap, paintVolRebar},
    {I, "Sine.bmp", {48, 24}, K::Bitmap, paintSine},
    {I, "Square.bmp", {48, 24}, K::Bitmap, paintSquare},
    {I, "play.bmp", {73, 21}, K::Bitmap, paintPlay},
    {I, "playN.bmp", {73, 21}, K::DisabledBitmap, paintPlay},
    {I, "Stop.bmp", {73, 21}, K::Bitmap, paintStop},
    {I, "StopN.bmp", {73, 21}, K::DisabledBitmap, paintStop},
    // Note picker: the staff, the heads (normal, chosen) and the sharps in a space and
    // on a line (normal at x 0, chosen at x 17).
    {I, "SelectScale.bmp", {120, 172}, K::Bitmap, paintSelectScale},
    {I, "SelectNoteBack.bmp", {20, 7}, K::Bitmap, paintSelectNoteBack},
    {I, "SelectSharp1.bmp", {34, 7}, K::Bitmap, paintSelectSharp1},
    {I, "SelectSharp2.bmp", {34, 7}, K::Bitmap, paintSelectSharp2},
    // Splash and main window.
    {B, "TITLE_Kestrin_2.bmp", {317, 360}, K::Bitmap, paintTitle},
    {B, "Pc-to-Tel.ico", {32, 32}, K::Icon, paintPcToTel},
    {B, "Tel-to-Pc.ico", {32, 32}, K::Icon, paintTelToPc},
    {B, "Cable.ico", {32, 32}, K::Icon, paintCable},
    {B, "Name-B.ico", {32, 32}, K::Icon, paintName},
    {B, "Speed-B.ico", {32, 32}, K::Icon, paintSpeed},
    {B, "Shift-B.ico", {32, 32}, K::Icon, paintShift},
    {B, "Vol-B.ico", {32, 32}, K::Icon, paintVolume},
    {B, "Wark.ico", {32, 32}, K::Icon, paintWalk},
    {B, "Run.ico", {32, 32}, K::Icon, paintRun},
    // Dialogs.
    {B, "Ok-B.ico", {32, 32}, K::Icon, paintOk},
    {B, "Ok-N.bmp", {32, 32}, K::DisabledBitmap, paintOk},
    {B, "Cancel-B.ico", {32, 32}, K::Icon, paintCancel},
    {B, "Cancel-N.bmp", {32, 32}, K::DisabledBitmap, paintCancel},
    // Melody editor.
    {B, "Env-B.ico", {32, 32}, K::Icon, paintEnvelope},
    {B, "Refrect-B.ico", {32, 32}, K::Icon, paintReflect},
    {B, "Head.ico", {32, 32}, K::Icon, paintHead},
    {B, "Tail.ico", {32, 32}, K::Icon, paintTail},
    {B, "Nodule-B.bmp", {32, 16}, K::Bitmap, paintNodule},
    // Envelope editor.
    {B, "Name-Env.ico", {32, 32}, K::Icon, paintEnvName},
    {B, "Attack.bmp", {32, 32}, K::Bitmap, paintAttack},
    {B, "Decay.bmp", {32, 32}, K::Bitmap, paintDecay},
    {B, "Release.bmp", {32, 32}, K::Bitmap, paintRelease},
    {B, "Sustain.bmp", {32, 32}, K::Bitmap, paintSustain},
    // Phone windows: each button with its disabled form.
    {B, "Desktop-B.bmp", {32, 32}, K::Bitmap, paintDesktop},
    {B, "Tel-B.bmp", {32, 32}, K::Bitmap, paintTel},
    {B, "Listen-B.bmp", {32, 32}, K::Bitmap, paintListen},
    {B, "Forward-B.ico", {32, 32}, K::Icon, paintForward},
    {B, "Forward-N.bmp", {32, 32}, K::DisabledBitmap, paintForward},
    {B, "GarbageBag-B.ico", {32, 32}, K::Icon, paintGarbage},
    {B, "GarbageBag-N.bmp", {32, 32}, K::DisabledBitmap, paintGarbage},
    {B, "Mute-B.ico", {32, 32}, K::Icon, paintMute},
    {B, "Mute-N.bmp", {32, 32}, K::DisabledBitmap, paintMute},
    {B, "Load-B.ico", {32, 32}, K::Icon, paintLoad},
    {B, "Load-N.bmp", {32, 32}, K::DisabledBitmap, paintLoad},
    {B, "Speed-N.bmp", {32, 32}, K::DisabledBitmap, paintSpeed},
    {B, "Shift-N.bmp", {32, 32}, K::DisabledBitmap, paintShift},
    {B, "Vol-N.bmp", {32, 32}, K::DisabledBitmap, paintVolume},
    {B, "Search-B.ico", {32, 32}, K::Icon, paintSearch},
};

QImage paintOn(const PictureSpec& spec, QImage::Format format, const QColor& background, int scale) {
  QImage img(spec.size * scale, format);
  img.fill(background);
  QPainter p(&img);
  // The painters draw in the picture's own pixels; a 2x picture is the same drawing
  // on a finer grid.
  if (scale != 1) {
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
  }
  spec.paint(p, spec.size);
  p.end();
  return img;
}

// Grey and faded, as a button shows its picture while it cannot be pressed.
QImage disabledForm(const QImage& picture) {
  QImage img = picture.convertToFormat(QImage::Format_RGB32);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int g = qGray(line[x]);
      const int v = 255 - (255 - g) * 45 / 100;
      line[x] = qRgb(v, v, v);
    }
  }
  return img;
}

bool isIconPainter(PaintFunction f) {
  for (const PictureSpec& s : kTable)
    if (s.paint == f && s.kind == PictureKind::Icon) return true;
  return false;
}

}  // namespace

const QList<PictureSpec>& pictureTable() { return kTable; }

QImage renderPicture(const PictureSpec& spec, int scale) {
  switch (spec.kind) {
    case PictureKind::Icon:
      return paintOn(spec, QImage::Format_ARGB32_Premultiplied, Qt::transparent, scale)
          .convertToFormat(QImage::Format_ARGB32);
    case PictureKind::DisabledBitmap: {
      // Icons are drawn on the button face, full-face buttons on themselves.
      const QColor bg = isIconPainter(spec.paint) ? ink::kButtonFace : ink::kWhite;
      return disabledForm(paintOn(spec, QImage::Format_RGB32, bg, scale));
    }
    case PictureKind::Bitmap:
      break;
  }
  // Score pictures are copied with AND and need pure white; the button folder's
  // pictures sit on dialogs and get the button face.
  const QColor bg = spec.folder == "Bmp" ? ink::kButtonFace : ink::kWhite;
  return paintOn(spec, QImage::Format_RGB32, bg, scale);
}

QString doubleSizeName(const QString& name) {
  const int dot = name.lastIndexOf('.');
  return (dot < 0 ? name : name.left(dot)) + "@2x.png";
}

bool hasDoubleSize(const PictureSpec&) { return true; }

bool writePicture(const PictureSpec& spec, const QString& appDir, QString* error) {
  const QString dir = QDir(appDir).filePath(spec.folder);
  if (!QDir().mkpath(dir)) {
    if (error) *error = "cannot create " + dir;
    return false;
  }
  const QString path = QDir(dir).filePath(spec.name);
  const QImage img = renderPicture(spec);
  bool ok = false;
  if (spec.kind == PictureKind::Icon) {
    const QImage small = img.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    ok = writeIcoFile(path, {img, small});
  } else {
    ok = img.save(path, "BMP");
  }
  if (!ok && error) *error = "cannot write " + path;
  if (ok && hasDoubleSize(spec)) {
    const QString big = QDir(dir).filePath(doubleSizeName(spec.name));
    ok = renderPicture(spec, 2).save(big, "PNG");
    if (!ok && error) *error = "cannot write " + big;
  }
  return ok;
}
