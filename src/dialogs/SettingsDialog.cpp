/*
 * Gives the settings dialogs their OK and Cancel buttons, their keys and one way to close. A
 * derived constructor makes its controls, calls placeButtons() and then finishLoading(); later
 * user changes set m_changed through markChanged(). OK and Enter call apply() whether or not
 * anything changed, while the close box goes through closeWithChanges(), which gets the flag and
 * apply() and whose answer picks how the dialog ends.
 */
#include "dialogs/SettingsDialog.h"

#include "widgets/AccessibleNames.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QToolButton>

#include "base/Prompter.h"
#include "song/SongDocument.h"
#include "widgets/PictureButton.h"
#include "widgets/ShiftDrag.h"
#include "widgets/WindowTexts.h"

namespace nt {

SettingsDialog::SettingsDialog(UiContext ctx, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_ctx(ctx) {
  setModal(true);
  m_ok = pictureToolButton(this, "cmdOkV", m_ctx.pictures.button("Ok-B.ico"), "OK");
  m_cancel = pictureToolButton(this, "cmdCancelV", m_ctx.pictures.button("Cancel-B.ico"), "Cancel");
  connect(m_ok, &QToolButton::clicked, this, &SettingsDialog::okClicked);
  connect(m_cancel, &QToolButton::clicked, this, &SettingsDialog::cancelClicked);
}

void SettingsDialog::placeButtons(int x, int y, bool vertical) {
  m_ok->move(x, y);
  m_cancel->move(vertical ? x : x + 40, vertical ? y + 40 : y);
}

// Call it once the derived controls are made and filled. Clearing the flag last drops changes
// marked while filling them, so a dialog just opened counts as unchanged.
void SettingsDialog::finishLoading(std::string_view windowName) {
  // OK and Cancel are made first; Tab reaches them after what they confirm.
  putLastInTabOrder(*this, {m_ok, m_cancel});
  applyWindowTexts(*this, windowName, m_ctx.texts);
  ShiftDrag::install(this);
  m_changed = false;
}

void SettingsDialog::okClicked() {
  // A refused apply() leaves m_changed as it was, so edits still count as unsaved when the user
  // then uses the close box.
  if (!apply()) return;
  m_changed = false;
  accept();
}

void SettingsDialog::cancelClicked() {
  m_changed = false;
  reject();
}

// Enter on the number pad arrives with KeypadModifier, so that modifier is let through;
// Shift+Enter and the like go on to QDialog.
void SettingsDialog::keyPressEvent(QKeyEvent* event) {
  // Enter is the default button OK and Escape the cancel button Cancel.
  if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      okClicked();
      return;
    }
    if (event->key() == Qt::Key_Escape) {
      cancelClicked();
      return;
    }
  }
  QDialog::keyPressEvent(event);
}

void SettingsDialog::closeEvent(QCloseEvent* event) {
  switch (closeWithChanges(m_ctx.prompter, m_ctx.texts.messages(), m_changed, [this] { return apply(); },
                           !staysOpenWhenRefused())) {
    case Closing::Unchanged:
      QDialog::closeEvent(event);  // closes as Cancel does
      return;
    case Closing::Stays:
      event->ignore();
      return;
    case Closing::Applied:
      m_changed = false;
      accept();
      event->accept();
      return;
    case Closing::Dropped:
      m_changed = false;
      reject();
      event->accept();
      return;
  }
}

}  // namespace nt
