#pragma once

#include <QString>

namespace nt {

// The look of an import dialog's row lists: with a border of its own the list is drawn
// flat, so a marked row is pure red; the open list gets colours of its own (the
// menu-like drawing took the box's background for its highlight, white on white).
inline QString rowListStyle(bool marked) {
  return QString("QComboBox { background-color: %1; color: black; border: 1px solid rgb(122, 122, 122);"
                 " padding: 1px 4px; }"
                 " QComboBox QAbstractItemView { background-color: white; color: black;"
                 " selection-background-color: rgb(0, 84, 166); selection-color: white; }")
      .arg(marked ? "rgb(255, 0, 0)" : "rgb(255, 255, 255)");
}

}  // namespace nt
