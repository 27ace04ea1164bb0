#include "midi/import/ui/QtNotePicker.h"

#include "midi/import/ui/NotePickerDialog.h"

namespace nt {

QtNotePicker::QtNotePicker(PictureStore& pictures, QWidget* parent, ModalRunner run, const UiTexts* texts)
    : m_pictures(pictures), m_parent(parent), m_run(std::move(run)), m_texts(texts) {
  if (!m_run) m_run = [](QDialog& d) { return d.exec(); };
}

void QtNotePicker::selectNotes(NoteCandidates& candidates, const ChordPlace& place) {
  if (!m_automaticRest) {
    NotePickerDialog d(m_pictures, m_parent, m_texts);
    d.setCandidates(candidates);
    d.setPlace(place);
    if (m_run(d) == QDialog::Accepted) {
      candidates = d.candidates();
      m_automaticRest = d.automaticForTheRest();
      return;
    }
  }
  // Asked for, or should the window end otherwise (it is left only with its buttons):
  // the reduction still needs three pitches, so the automatic first choice stands.
  keepChosen(candidates, automaticChoice(candidates));
}

}  // namespace nt
