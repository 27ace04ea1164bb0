#pragma once

#include <functional>

#include "midi/import/NotePicker.h"

class QDialog;
class QWidget;

namespace nt {

class PictureStore;
class UiTexts;

// Runs a modal window; tests replace it to answer the windows.
using ModalRunner = std::function<int(QDialog&)>;

// The import's note picker as a window: NotePickerDialog, once per chord to thin out,
// until the user asks for the automatic choice for the rest of the import.
class QtNotePicker : public NotePicker {
 public:
  QtNotePicker(PictureStore& pictures, QWidget* parent, ModalRunner run, const UiTexts* texts = nullptr);
  void selectNotes(NoteCandidates& candidates, const ChordPlace& place) override;
  bool automaticForTheRest() const { return m_automaticRest; }

 private:
  PictureStore& m_pictures;
  QWidget* m_parent;
  ModalRunner m_run;
  const UiTexts* m_texts;
  bool m_automaticRest = false;
};

}  // namespace nt
