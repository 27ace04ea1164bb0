/*
 * Asks which MIDI channel each of three parts takes. Every change of a list runs checkRows(),
 * which reads all rows back, lets checkChannelRows() judge them, recolours the lists and switches
 * OK. The lists themselves hold the choice; only the marks are stored beside them, for isMarked().
 */
#include "midi/import/ui/frmSelect.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include "dialogs/ui/ShiftDrag.h"

namespace nt {

namespace {

// With a border of its own the list is drawn flat, so the marking is the pure colour.
constexpr const char* kWhiteList =
    "QComboBox { background-color: rgb(255, 255, 255); border: 1px solid rgb(122, 122, 122); padding: 1px 4px; }";
constexpr const char* kRedList =
    "QComboBox { background-color: rgb(255, 0, 0); border: 1px solid rgb(122, 122, 122); padding: 1px 4px; }";

}  // namespace

frmSelect::frmSelect(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName("frmSelect");
  setWindowTitle("Select import MIDI channel");
  setFont(QFont("Arial", 9));
  setFixedSize(260, 164);

  for (int i = 0; i < 3; ++i) {
    const size_t r = static_cast<size_t>(i);
    const int y = 16 + 34 * i;
    m_lblPart[r] = new QLabel(QString("Part %1").arg(i), this);
    m_lblPart[r]->setObjectName(QString("lblPart_%1").arg(i));
    m_lblPart[r]->setGeometry(20, y, 56, 24);
    m_lblMIDi[r] = new QLabel("MIDI Ch", this);
    m_lblMIDi[r]->setObjectName(QString("lblMIDi_%1").arg(i));
    m_lblMIDi[r]->setGeometry(84, y, 56, 24);
    m_cmb[r] = new QComboBox(this);
    m_cmb[r]->setObjectName(QString("cmbChannel_%1").arg(i));
    m_cmb[r]->setEditable(false);
    m_cmb[r]->setGeometry(148, y, 92, 24);
    m_cmb[r]->addItem("NoChoice");
    // "NoChoice" holds index 0, so the index of each later entry equals its channel number and
    // rows() can return it unconverted.
    for (int ch = 1; ch <= 16; ++ch) m_cmb[r]->addItem(QString::number(ch));
  }

  m_cmdOK = new QPushButton("OK", this);
  m_cmdOK->setObjectName("cmdOK");
  QFont okFont("Arial");
  okFont.setPointSizeF(11.25);
  okFont.setBold(true);
  m_cmdOK->setFont(okFont);
  m_cmdOK->setGeometry(80, 120, 100, 30);
  m_cmdOK->setDefault(true);
  m_cmdOK->setAutoDefault(true);
  connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);
  // Part of the design, never shown: the dialog is left only with OK.
  m_cmdCancel = new QPushButton("Cancel", this);
  m_cmdCancel->setObjectName("cmdCancel");
  m_cmdCancel->hide();

  for (QComboBox* c : m_cmb) {
    c->setCurrentIndex(0);
    connect(c, &QComboBox::currentIndexChanged, this, [this] { checkRows(); });
  }
  // No signal has reached checkRows() yet, so the first state is set by hand. It touches all three
  // lists and the OK button, which must exist by now.
  checkRows();
  m_cmdOK->setFocus();

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  ShiftDrag::install(this);
}

std::array<int, 3> frmSelect::rows() const {
  std::array<int, 3> r{};
  // An index of -1, a list with no current entry, counts as no choice too.
  for (size_t i = 0; i < 3; ++i) r[i] = m_cmb[i]->currentIndex() <= 0 ? kNoChoice : m_cmb[i]->currentIndex();
  return r;
}

void frmSelect::checkRows() {
  const ChannelRowsCheck check = checkChannelRows(rows());
  for (size_t i = 0; i < 3; ++i) {
    m_marked[i] = check.duplicate[i];
    // Unmarked rows are restyled as well, or a list once red would stay red after the other row
    // was changed.
    m_cmb[i]->setStyleSheet(m_marked[i] ? kRedList : kWhiteList);
  }
  m_cmdOK->setEnabled(check.okEnabled);
}

// A close() from code does not end a visible dialog either: QDialog answers it with reject(),
// which is empty in this class.
void frmSelect::closeEvent(QCloseEvent* event) {
  // Only OK closes the dialog; the window manager's close request is refused.
  if (event->spontaneous()) event->ignore();
  else QDialog::closeEvent(event);
}

}  // namespace nt
