/*
 * Turns text into glyph outlines through one shared font object, made on the first instance()
 * call. glyph and digits both go through path, which opens the font file anew at the size asked
 * for.
 */
#include "MusicFont.h"

#include <QFile>
#include <memory>

namespace {
QString g_fileName = QStringLiteral(NT_MUSIC_FONT);
std::unique_ptr<MusicFont> g_font;
}  // namespace

MusicFont::MusicFont(const QString& fileName) : m_fileName(fileName) {
  m_valid = QFile::exists(fileName) && QRawFont(fileName, 32).isValid();
}

QPainterPath MusicFont::path(const QString& text, double staffSpace) const {
  // A staff space of 8 gives a 32-pixel font.
  QRawFont font(m_fileName, 4.0 * staffSpace);
  QPainterPath out;
  if (!font.isValid()) return out;
  const QList<quint32> glyphs = font.glyphIndexesForString(text);
  const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
  QPointF pen(0, 0);
  for (qsizetype i = 0; i < glyphs.size(); ++i) {
    out.addPath(font.pathForGlyph(glyphs[i]).translated(pen));
    pen += advances[i];
  }
  return out;
}

QPainterPath MusicFont::glyph(char32_t codePoint, double staffSpace) const {
  return path(QString::fromUcs4(&codePoint, 1), staffSpace);
}

QPainterPath MusicFont::digits(const QString& text, double staffSpace) const {
  return path(text, staffSpace);
}

MusicFont& MusicFont::instance() {
  if (!g_font) g_font = std::make_unique<MusicFont>(g_fileName);
  return *g_font;
}

void MusicFont::setFileName(const QString& fileName) {
  g_fileName = fileName;
  // References obtained from instance() dangle after this; its next call builds a font from the
  // new name.
  g_font.reset();
}
