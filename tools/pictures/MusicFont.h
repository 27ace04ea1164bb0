#pragma once

#include <QPainterPath>
#include <QRawFont>
#include <QString>

// Outlines of the Emmentaler music font. Sizes are given as the staff space in pixels;
// the font's em is four staff spaces.
class MusicFont {
 public:
  // Code points of the glyphs the pictures use.
  enum Glyph : char32_t {
    RestWhole = 0xE000,
    RestHalf = 0xE001,
    RestQuarter = 0xE008,
    RestEighth = 0xE00B,
    RestSixteenth = 0xE00C,
    Sharp = 0xE013,
    Natural = 0xE01D,
    Dot = 0xE038,
    ClefG = 0xE085,
    FlagUp8 = 0xE0D2,
    FlagUp16 = 0xE0D3,
    FlagDown8 = 0xE0DA,
    FlagDown16 = 0xE0DB,
    HeadWhole = 0xE0E8,
    HeadHalf = 0xE0E9,
    HeadBlack = 0xE0EA,
  };

  explicit MusicFont(const QString& fileName);
  bool isValid() const { return m_valid; }

  // The glyph's outline with its origin at (0, 0), y growing downwards.
  QPainterPath glyph(char32_t codePoint, double staffSpace) const;
  // A time-signature digit string ("16") as one outline.
  QPainterPath digits(const QString& text, double staffSpace) const;

  static MusicFont& instance();
  static void setFileName(const QString& fileName);

 private:
  QPainterPath path(const QString& text, double staffSpace) const;
  QString m_fileName;
  bool m_valid = false;
};
