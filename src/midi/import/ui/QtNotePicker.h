#pragma once

#include <functional>

#include "midi/import/NotePicker.h"

class QDialog;
class QWidget;

namespace nt {

class PictureStore;

// Runs a modal window; tests replace it to answer the windows.
using ModalRunner = std::function<int(QDialog&)>;

// The import's note picker as a window: frmSelectNote, once per chord to thin out.
class QtNotePicker : public NotePicker {
 public:
  QtNotePicker(PictureStore& pictures, QWidget* parent, ModalRunner run);
  void selectNotes(NoteCandidates& candidates) override;

 private:
  PictureStore& m_pictures;
  QWidget* m_parent;
  ModalRunner m_run;
};

}  // namespace nt
