/*
 * Lets the user pick one of two wave forms with radio buttons. The constructor builds a row for
 * each and checks the one that matches editWave, a click marks the dialog changed, and apply()
 * writes the choice back to the shared song state.
 */
#include "dialogs/WaveDialog.h"

#include "widgets/WindowTexts.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

namespace nt {

WaveDialog::WaveDialog(UiContext ctx, QWidget* parent) : SettingsDialog(ctx, parent) {
  setObjectName("WaveDialog");
  setWindowTitle("Wave");
  setFixedSize(260, 150);

  auto* info = new QLabel("Select a wave type.", this);
  info->setObjectName("lblInfo");
  info->setGeometry(16, 10, 230, 20);
  auto* group = new QButtonGroup(this);
  const char* names[] = {"Sine", "Square"};
  const char* pictures[] = {"Sine.bmp", "Square.bmp"};
  for (int i = 0; i < 2; ++i) {
    m_opt[i] = new QRadioButton(waveName(i), this);
    m_opt[i]->setObjectName(QString("optWave_%1").arg(i));
    m_opt[i]->setGeometry(24, 40 + 34 * i, 90, 24);
    // The button's id is the wave number, the same 0 or 1 that editWave holds.
    group->addButton(m_opt[i], i);
    auto* img = new QLabel(this);
    img->setObjectName(QString("imgWave_%1").arg(i));
    img->setGeometry(124, 40 + 34 * i, 48, 24);
    img->setPixmap(ctx.pictures.image(pictures[i]));
    img->setToolTip(names[i]);
  }
  // An editWave other than 1 selects Sine, so one option is checked from the start. idClicked
  // answers clicks, not setChecked(), so this marks no change.
  m_opt[ctx.st.edit.editWave == 1 ? 1 : 0]->setChecked(true);
  connect(group, &QButtonGroup::idClicked, this, [this](int) { markChanged(); });

  // Text buttons here, with the captions of the language file.
  okButton()->setObjectName("cmdOk");
  cancelButton()->setObjectName("cmdCancel");
  for (QToolButton* b : {okButton(), cancelButton()}) {
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setFixedSize(72, 26);
  }
  okButton()->setText("Ok");
  cancelButton()->setText("Cancel");
  okButton()->move(96, 114);
  cancelButton()->move(176, 114);
  finishLoading("Wave");
}

QString WaveDialog::waveName(int wave) const { return nt::waveName(m_ctx.texts, wave); }

bool WaveDialog::apply() {
  // The group is exclusive, so the state of the second button alone decides.
  m_ctx.st.edit.editWave = m_opt[1]->isChecked() ? 1 : 0;
  return true;
}

}  // namespace nt
