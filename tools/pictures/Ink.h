#pragma once

#include <QColor>
#include <QPainterPath>
#include <QPainter>
#include <QRectF>

// Colours and small drawing helpers shared by the pictures.
namespace ink {
inline const QColor kBlack(0, 0, 0);
inline const QColor kPink(255, 20, 147);
inline const QColor kWhite(255, 255, 255);
inline const QColor kButtonFace(240, 240, 240);
inline const QColor kOutline(40, 44, 60);
inline const QColor kTeal(0, 128, 128);

// The path moved so that its bounding box fits into box (keeping its aspect ratio)
// and is centred there.
QPainterPath fitInto(const QPainterPath& path, const QRectF& box);
// The path scaled by factor, then moved so that its origin lands on at.
QPainterPath placed(const QPainterPath& path, QPointF at, double scale = 1.0);
// An outline of text in a system font family at pixelSize.
QPainterPath textPath(const QString& text, const QString& family, double pixelSize,
                      bool bold = true, bool italic = false);
void fill(QPainter& p, const QPainterPath& path, const QColor& c);
}  // namespace ink

// Painters of the score glyph sheets and palettes (ScorePictures.cpp).
void paintScoreNote(QPainter& p, QSize s);
void paintScoreNotePink(QPainter& p, QSize s);
void paintFlag(QPainter& p, QSize s);
void paintMark(QPainter& p, QSize s);
void paintRhythm(QPainter& p, QSize s);
void paintNotePalette(QPainter& p, QSize s);
void paintArrow(QPainter& p, QSize s);
void paintMelody(QPainter& p, QSize s);
// The engraving signs (SignPictures.cpp).
void paintScoreSigns(QPainter& p, QSize s);

// Painters of the note picker's staff, heads and sharps (PickerPictures.cpp).
void paintSelectScale(QPainter& p, QSize s);
void paintSelectNoteBack(QPainter& p, QSize s);
void paintSelectSharp1(QPainter& p, QSize s);
void paintSelectSharp2(QPainter& p, QSize s);

// Painters of the dialog pictures (DialogPictures.cpp).
void paintTitle(QPainter& p, QSize s);
void paintVol(QPainter& p, QSize s);
void paintVolRebar(QPainter& p, QSize s);
void paintSine(QPainter& p, QSize s);
void paintSquare(QPainter& p, QSize s);
void paintPlay(QPainter& p, QSize s);
void paintStop(QPainter& p, QSize s);
void paintAttack(QPainter& p, QSize s);
void paintDecay(QPainter& p, QSize s);
void paintRelease(QPainter& p, QSize s);
void paintSustain(QPainter& p, QSize s);
void paintNodule(QPainter& p, QSize s);

// Painters of the button icons (ButtonPictures.cpp).
void paintPcToTel(QPainter& p, QSize s);
void paintTelToPc(QPainter& p, QSize s);
void paintCable(QPainter& p, QSize s);
void paintName(QPainter& p, QSize s);
void paintSpeed(QPainter& p, QSize s);
void paintShift(QPainter& p, QSize s);
void paintVolume(QPainter& p, QSize s);
void paintWalk(QPainter& p, QSize s);
void paintRun(QPainter& p, QSize s);
void paintOk(QPainter& p, QSize s);
void paintCancel(QPainter& p, QSize s);
void paintEnvelope(QPainter& p, QSize s);
void paintReflect(QPainter& p, QSize s);
void paintHead(QPainter& p, QSize s);
void paintTail(QPainter& p, QSize s);
void paintEnvName(QPainter& p, QSize s);
void paintDesktop(QPainter& p, QSize s);
void paintTel(QPainter& p, QSize s);
void paintListen(QPainter& p, QSize s);
void paintForward(QPainter& p, QSize s);
void paintGarbage(QPainter& p, QSize s);
void paintMute(QPainter& p, QSize s);
void paintLoad(QPainter& p, QSize s);
void paintSearch(QPainter& p, QSize s);
