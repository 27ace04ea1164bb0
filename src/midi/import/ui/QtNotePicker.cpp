#include "midi/import/ui/QtNotePicker.h"

#include "midi/import/ui/frmSelectNote.h"

namespace nt {

QtNotePicker::QtNotePicker(PictureStore& pictures, QWidget* parent, ModalRunner run)
    : m_pictures(pictures), m_parent(parent), m_run(std::move(run)) {
  if (!m_run) m_run = [](QDialog& d) { return d.exec(); };
}

void QtNotePicker::selectNotes(NoteCandidates& candidates) {
  frmSelectNote d(m_pictures, m_parent);
  d.setCandidates(candidates);
  if (m_run(d) == QDialog::Accepted) {
    candidates = d.candidates();
    return;
  }
  // The window is left only with OK; should it end otherwise, the reduction still
  // needs three pitches, so the automatic first choice stands.
  keepChosen(candidates, automaticChoice(candidates));
}

}  // namespace nt
