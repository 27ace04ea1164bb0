/*
 * Shows nine checkboxes for the part flags in listenParts and copies them back in apply(), which
 * the base class runs on OK or on Yes to the closing question. Until then the boxes alone hold the
 * user's choice, so Cancel has nothing to undo.
 */
#include "dialogs/ListenPartsDialog.h"

#include <QCheckBox>
#include <QLabel>

namespace nt {

ListenPartsDialog::ListenPartsDialog(UiContext ctx, QWidget* parent) : SettingsDialog(ctx, parent) {
  setObjectName("ListenPartsDialog");
  setWindowTitle("Melody");
  setFixedSize(340, 172);

  auto* info = new QLabel("Check Melody to listen.", this);
  info->setObjectName("lblInfo");
  info->setGeometry(12, 8, 316, 22);
  for (int i = 0; i < 9; ++i) {
    auto* box = new QCheckBox(QString("Melody%1").arg(i + 1), this);
    box->setObjectName(QString("chkMelody_%1").arg(i));
    // Three boxes to a row: i = 5 is in column 2 and row 1, so it sits at x 216, y 68.
    box->setGeometry(16 + 100 * (i % 3), 40 + 28 * (i / 3), 96, 24);
    box->setChecked(ctx.st.listenParts[static_cast<size_t>(i)]);
    connect(box, &QCheckBox::clicked, this, [this] { markChanged(); });
    m_boxes[static_cast<size_t>(i)] = box;
  }
  placeButtons(252, 132);
  finishLoading("Melody");
}

bool ListenPartsDialog::apply() {
  for (int i = 0; i < 9; ++i) {
    Qt::CheckState s = m_boxes[static_cast<size_t>(i)]->checkState();
    if (s == Qt::PartiallyChecked) continue;  // the grey state leaves the part as it was
    m_ctx.st.listenParts[static_cast<size_t>(i)] = s == Qt::Checked;
  }
  return true;
}

}  // namespace nt
