#pragma once

#include <QColor>
#include <QImage>
#include <functional>

#include "editor/StaffEngraving.h"

class QPainter;

namespace nt {

// Draws an engraving plan: stems, beams, ties, ledger lines and brackets as lines and
// shapes, heads, flags, signs, dots and numbers cut from the sign sheet by AND. Voices
// for which pink() holds are drawn in the sheet's pink. A missing sheet leaves the
// cut signs out.
class EngravingPainter {
 public:
  static const QColor kPinkInk;

  explicit EngravingPainter(QImage sheet = {});
  void setSheet(QImage sheet);

  void paint(QPainter& p, const EngravingPlan& plan, const std::function<bool(int voice)>& pink = {}) const;
  // The "8" above the clef.
  void paintClefOctave(QPainter& p) const;

 private:
  QImage m_sheet;
};

}  // namespace nt
