/*
 * Lets the user assign the parts of a score to three rows of melodies and set two import options.
 * The constructor builds everything at fixed positions, fills the lists and the table from the
 * same part summaries, and connects the signals last. The lists hold the state: choice() reads
 * them afresh each time, and any change of a list runs checkRows, which recolours the lists and
 * enables or disables OK. A double click in the table goes through takePart, which only sets a
 * list and so ends in the same check.
 */
#include "notation/ui/PartsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "midi/import/ChannelSummary.h"
#include "midi/import/ui/ImportTexts.h"
#include "midi/import/ui/RowListStyle.h"
#include "widgets/ShiftDrag.h"
#include "widgets/AccessibleNames.h"

namespace nt {

namespace {

constexpr const char* kSection = "Form-SelectPart";
constexpr int kWidth = 640;
constexpr int kTableRows = 12;
// Row i stands for melodies 3i + 1 to 3i + 3, so the last row (i = 2) is 7-9.
constexpr const char* kRowMelodies[3] = {"1-3", "4-6", "7-9"};

// A part without a name is shown by its number, counted from 1; longer names are cut to 40
// characters.
QString shownName(const ScorePartSummary& s, int number) {
  return s.name.empty() ? QString::number(number) : QString::fromStdString(s.name).left(40);
}

}  // namespace

PartsDialog::PartsDialog(const Score& score, QWidget* parent, const UiTexts* texts)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_texts(texts), m_partCount(static_cast<int>(score.parts.size())) {
  setObjectName("PartsDialog");
  setWindowTitle(importText(texts, kSection, "Form", "Select import score parts"));
  setFont(QFont("Arial", 9));

  const QString noChoice = importText(texts, kSection, "NoChoice", "NoChoice");
  for (int i = 0; i < 3; ++i) {
    const size_t r = static_cast<size_t>(i);
    const int y = 16 + 34 * i;
    auto* caption = new QLabel(importText(texts, kSection, "Row", "Melodies %s", {kRowMelodies[i]}), this);
    caption->setObjectName(QString("lblRow_%1").arg(i));
    caption->setGeometry(20, y, 150, 24);
    auto* partCaption = new QLabel(importText(texts, kSection, "Part", "Part"), this);
    partCaption->setObjectName(QString("lblPart_%1").arg(i));
    partCaption->setGeometry(176, y, 70, 24);
    m_lists[r] = new QComboBox(this);
    m_lists[r]->setObjectName(QString("cmbPart_%1").arg(i));
    m_lists[r]->setItemDelegate(new QStyledItemDelegate(m_lists[r]));
    m_lists[r]->setGeometry(250, y, 260, 24);
    partCaption->setBuddy(m_lists[r]);  // read by a screen reader as the list's label
    setOwnAccessibleDescription(*m_lists[r], caption->text());
    // Entry 0 is "NoChoice", so part p (from 0) stands at entry p + 1. choice() and takePart()
    // rely on this shift.
    m_lists[r]->addItem(noChoice);
    for (int p = 0; p < m_partCount; ++p) {
      const ScorePartSummary s = summarisePart(score.parts[static_cast<size_t>(p)]);
      // The name is added only if there is one, since shownName would otherwise repeat the number.
      m_lists[r]->addItem(QString::number(p + 1) + (s.name.empty() ? QString() : "  " + shownName(s, p + 1)));
      // Grey is only a colour here: a part without notes can still be selected.
      if (s.notes == 0) m_lists[r]->setItemData(p + 1, QColor(128, 128, 128), Qt::ForegroundRole);
    }
  }

  m_table = new QTableWidget(m_partCount, ColumnCount, this);
  m_table->setObjectName("tblParts");
  m_table->setGeometry(20, 120, kWidth - 40, kTableRows * 20 + 26);
  setUpTable(score);
  // The table counts rows from 0, takePart counts parts from 1.
  connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { takePart(row + 1); });

  // The first free line under the table: 120 + 240 + 26 + 12 = 398, which makes the dialog 398 +
  // 124 = 522 high.
  const int below = 120 + kTableRows * 20 + 26 + 12;
  m_fitOctaves = new QCheckBox(importText(texts, kSection, "Fit", "Move each part by whole octaves into the phone's range"), this);
  m_fitOctaves->setObjectName("chkOctave");
  m_fitOctaves->setGeometry(20, below, kWidth - 40, 22);
  m_fromFirstNote = new QCheckBox(importText(texts, kSection, "FirstNote", "Start at the bar of the first note"), this);
  m_fromFirstNote->setObjectName("chkFirstNote");
  m_fromFirstNote->setGeometry(20, below + 24, kWidth - 40, 22);
  auto* range = new QLabel(importText(texts, kSection, "PhoneRange", "The phone plays A4 to B7. Notes outside become rests."), this);
  range->setObjectName("lblRange");
  range->setGeometry(20, below + 48, kWidth - 40, 20);

  // texts may be null; the buttons then use their English captions.
  m_okButton = new QPushButton(texts ? QString::fromStdString(texts->button("Ok")) : QString("OK"), this);
  m_okButton->setObjectName("cmdOK");
  QFont buttonFont("Arial");
  buttonFont.setPointSizeF(11.25);
  buttonFont.setBold(true);
  m_okButton->setFont(buttonFont);
  m_okButton->setGeometry(kWidth / 2 - 110, below + 80, 100, 30);
  m_okButton->setDefault(true);
  connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
  m_cancelButton = new QPushButton(texts ? QString::fromStdString(texts->button("Cancel")) : QString("Cancel"), this);
  m_cancelButton->setObjectName("cmdCancel");
  m_cancelButton->setFont(buttonFont);
  m_cancelButton->setGeometry(kWidth / 2 + 10, below + 80, 100, 30);
  connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
  setFixedSize(kWidth, below + 124);

  // Connected only now because checkRows reads both check boxes and sets the OK button. Adding the
  // first entry to an empty list already changes its index, so an earlier connection would run the
  // check before those controls exist.
  for (QComboBox* c : m_lists) {
    c->setCurrentIndex(0);
    connect(c, &QComboBox::currentIndexChanged, this, [this] { checkRows(); });
  }
  // A score of one part needs no choosing.
  if (m_partCount == 1) m_lists[0]->setCurrentIndex(1);
  // Needed for scores where no list has changed since connecting, so that OK starts in the state
  // that fits the empty rows.
  checkRows();
  m_okButton->setFocus();
  nameControls(*this, texts);
  // Centring uses rect(), so it has to follow setFixedSize.
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  ShiftDrag::install(this);
}

void PartsDialog::setUpTable(const Score& score) {
  // Keys, English headers and widths follow the order of the Column enum; a new column needs an
  // entry in each of them.
  const char* keys[ColumnCount] = {"ColPart", "ColName", "ColInstrument", "ColStaves", "ColNotes", "ColRange", "ColInRange"};
  const char* english[ColumnCount] = {"Part", "Name", "Instrument", "Staves", "Notes", "Range", "Playable"};
  QStringList headers;
  for (int c = 0; c < ColumnCount; ++c) headers << importText(m_texts, kSection, keys[c], english[c]);
  m_table->setHorizontalHeaderLabels(headers);
  m_table->verticalHeader()->hide();
  m_table->verticalHeader()->setDefaultSectionSize(20);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Cells can be neither selected nor focused, so the keyboard stays with the lists and buttons;
  // double clicks still arrive.
  m_table->setSelectionMode(QAbstractItemView::NoSelection);
  m_table->setFocusPolicy(Qt::NoFocus);
  const int widths[ColumnCount] = {40, 150, 150, 50, 50, 80, 60};
  for (int c = 0; c < ColumnCount; ++c) m_table->setColumnWidth(c, widths[c]);
  m_table->horizontalHeader()->setStretchLastSection(true);
  for (int row = 0; row < m_partCount; ++row) {
    const ScorePartSummary s = summarisePart(score.parts[static_cast<size_t>(row)]);
    QString cells[ColumnCount];
    cells[ColPart] = QString::number(row + 1);
    cells[ColName] = shownName(s, row + 1);
    cells[ColInstrument] = QString::fromStdString(s.instrument).left(40);
    cells[ColStaves] = QString::number(s.staves);
    // A part without notes has no lowest or highest key and would divide by zero in the
    // percentage, so its last two cells stay blank.
    if (s.notes == 0) {
      cells[ColNotes] = importText(m_texts, kSection, "Empty", "no notes");
    } else {
      cells[ColNotes] = QString::number(s.notes);
      cells[ColRange] = QString::fromStdString(keyName(s.lowestKey) + "\u2013" + keyName(s.highestKey));
      // Adding half the divisor rounds to the nearest percent: 2 of 3 notes give (200 + 1) / 3 =
      // 67. It also means that 199 of 200 shows as 100%. The long long factor keeps the product
      // from overflowing an int.
      cells[ColInRange] = QString::number((100LL * s.notesInRange + s.notes / 2) / s.notes) + "%";
    }
    for (int c = 0; c < ColumnCount; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c != ColName && c != ColInstrument) item->setTextAlignment(Qt::AlignCenter);
      if (s.notes == 0) item->setForeground(QColor(128, 128, 128));
      // The table takes ownership of the item.
      m_table->setItem(row, c, item);
    }
  }
}

// part counts from 1 and is therefore also the list entry to set. With rows {0, kNoPart, kNoPart},
// part 2 puts the second list on entry 2, while part 1 changes nothing. When all three rows are
// taken, nothing happens either.
void PartsDialog::takePart(int part) {
  const ScorePartChoice now = choice();
  for (int r : now.rows)
    if (r == part - 1) return;
  for (size_t i = 0; i < 3; ++i)
    if (now.rows[i] == kNoPart) {
      m_lists[i]->setCurrentIndex(part);
      return;
    }
}

ScorePartChoice PartsDialog::choice() const {
  ScorePartChoice c;
  // Entry 0 and Qt's -1 for no selection both become kNoPart; entry 3 becomes part index 2.
  for (size_t i = 0; i < 3; ++i) c.rows[i] = m_lists[i]->currentIndex() <= 0 ? kNoPart : m_lists[i]->currentIndex() - 1;
  c.fitOctaves = m_fitOctaves->isChecked();
  c.fromFirstNote = m_fromFirstNote->isChecked();
  return c;
}

// Sets the style of all three lists each time, so a list loses its mark as soon as its part is no
// longer chosen twice.
void PartsDialog::checkRows() {
  const PartRowsCheck check = checkPartRows(choice(), m_partCount);
  for (size_t i = 0; i < 3; ++i) {
    m_marked[i] = check.duplicate[i];
    m_lists[i]->setStyleSheet(rowListStyle(m_marked[i]));
  }
  m_okButton->setEnabled(check.okEnabled);
}

}  // namespace nt
