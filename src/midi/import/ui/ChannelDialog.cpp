/*
 * Lets the user give a MIDI channel to three rows of melodies, helped by a table of what the
 * channels hold. The constructor lays out the widgets at fixed places, fills the table and the
 * lists' tooltips from the summary, then connects the lists. Their current indices are the one
 * record of the chosen channels: index 0 means none, index n means channel n. takeChannel(),
 * choice() and checkRows() read them through rows(), and a changed index leads to checkRows(),
 * which marks duplicates and switches OK.
 */
#include "midi/import/ui/ChannelDialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "widgets/AccessibleNames.h"
#include "widgets/ShiftDrag.h"
#include "midi/import/ui/ImportTexts.h"
#include "midi/import/ui/RowListStyle.h"

namespace nt {

namespace {

constexpr int kWidth = 600;
constexpr const char* kRowMelodies[3] = {"1-3", "4-6", "7-9"};

}  // namespace

// A channel without notes returns early with range, share and instrument empty, which also keeps a
// note count of 0 out of the division below.
ChannelRowTexts channelRowTexts(const ChannelSummary& c, const UiTexts* texts) {
  ChannelRowTexts r;
  if (!c.hasNotes()) {
    r.notes = importText(texts, kSelectSection, "Empty", "no notes");
    return r;
  }
  r.notes = QString::number(c.notes);
  r.range = QString::fromStdString(keyName(c.lowestKey) + "\u2013" + keyName(c.highestKey));
  // Adding half the divisor rounds to the nearest percent: 2 of 3 notes give (200 + 1) / 3 = 67. A
  // share just under the whole can therefore read 100%, as 199 of 200 does: (19900 + 100) / 200.
  // 100LL keeps the product in 64 bits.
  r.inRange = QString::number((100LL * c.notesInRange + c.notes / 2) / c.notes) + "%";
  // Channel 10 sounds the drum kit whatever program it is given.
  const QString program = c.channel == 10 ? importText(texts, kSelectSection, "Drums", "Drums")
                                          : QString::fromStdString(std::string(generalMidiName(c.program)));
  const QString track = QString::fromStdString(c.trackName).trimmed();
  // The track name is added where it says something new: "Violin" with track "Solo" gives "Violin
  // (Solo)", while a track also called "Violin" gives the name once. Trimming makes a track name
  // of blanks count as empty.
  if (program.isEmpty()) r.instrument = track;
  else if (track.isEmpty() || track == program) r.instrument = program;
  else r.instrument = program + " (" + track + ")";
  return r;
}

ChannelDialog::ChannelDialog(QWidget* parent, const MidiFileSummary* summary, const UiTexts* texts)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_texts(texts) {
  setObjectName("ChannelDialog");
  setWindowTitle(importText(texts, kSelectSection, "Form", "Select import MIDI channel"));
  setFont(QFont("Arial", 9));

  const QString noChoice = importText(texts, kSelectSection, "NoChoice", "NoChoice");
  for (int i = 0; i < 3; ++i) {
    const size_t r = static_cast<size_t>(i);
    const int y = 16 + 34 * i;
    m_rowCaptions[r] = new QLabel(importText(texts, kSelectSection, "Row", "Melodies %s", {kRowMelodies[i]}), this);
    m_rowCaptions[r]->setObjectName(QString("lblPart_%1").arg(i));
    m_rowCaptions[r]->setGeometry(20, y, 150, 24);
    m_channelCaptions[r] = new QLabel(importText(texts, kSelectSection, "Channel", "MIDI Ch"), this);
    m_channelCaptions[r]->setObjectName(QString("lblMIDi_%1").arg(i));
    m_channelCaptions[r]->setGeometry(176, y, 110, 24);
    m_cmb[r] = new QComboBox(this);
    m_cmb[r]->setObjectName(QString("cmbChannel_%1").arg(i));
    m_cmb[r]->setEditable(false);
    m_cmb[r]->setItemDelegate(new QStyledItemDelegate(m_cmb[r]));
    m_cmb[r]->setGeometry(292, y, 110, 24);
    m_cmb[r]->addItem(noChoice);
    // Entry 0 is "NoChoice", so a channel's number is also its index. rows(), takeChannel() and
    // buildTable() rely on this; another entry in front would shift them all.
    for (int ch = 1; ch <= 16; ++ch) m_cmb[r]->addItem(QString::number(ch));
  }

  m_tblChannels = new QTableWidget(16, ColumnCount, this);
  m_tblChannels->setObjectName("tblChannels");
  m_tblChannels->setGeometry(20, 120, kWidth - 40, 16 * 20 + 26);
  setUpTable();
  // Must come after the lists are filled, because buildTable() also sets colours and tooltips on
  // their entries 1 to 16.
  if (summary) buildTable(*summary);
  connect(m_tblChannels, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { takeChannel(row + 1); });

  m_fitOctaves = new QCheckBox(importText(texts, kSelectSection, "Fit",
                                         "Move each channel by whole octaves into the phone's range"),
                              this);
  m_fitOctaves->setObjectName("chkOctave");
  m_fitOctaves->setGeometry(20, 476, kWidth - 40, 22);
  m_fitOctaves->setChecked(false);
  m_fromFirstNote = new QCheckBox(importText(texts, kSelectSection, "FirstNote", "Start at the bar of the first note"),
                                 this);
  m_fromFirstNote->setObjectName("chkFirstNote");
  m_fromFirstNote->setGeometry(20, 500, kWidth - 40, 22);
  m_fromFirstNote->setChecked(false);
  m_rangeLabel = new QLabel(importText(texts, kSelectSection, "PhoneRange",
                                     "The phone plays A4 to B7. Notes outside become rests."),
                          this);
  m_rangeLabel->setObjectName("lblRange");
  m_rangeLabel->setGeometry(20, 524, kWidth - 40, 20);

  m_okButton = new QPushButton(texts ? QString::fromStdString(texts->button("Ok")) : QString("OK"), this);
  m_okButton->setObjectName("cmdOK");
  QFont okFont("Arial");
  okFont.setPointSizeF(11.25);
  okFont.setBold(true);
  m_okButton->setFont(okFont);
  m_okButton->setGeometry((kWidth - 100) / 2, 554, 100, 30);
  m_okButton->setDefault(true);
  m_okButton->setAutoDefault(true);
  connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
  // Part of the design, never shown: the dialog is left only with OK.
  m_cancelButton = new QPushButton("Cancel", this);
  m_cancelButton->setObjectName("cmdCancel");
  m_cancelButton->hide();
  setFixedSize(kWidth, 598);

  // Index 0 is already current here and nothing has changed since connecting, so no signal brings
  // the first check; the call after the loop sets the initial marks and the state of OK.
  for (QComboBox* c : m_cmb) {
    c->setCurrentIndex(0);
    connect(c, &QComboBox::currentIndexChanged, this, [this] { checkRows(); });
  }
  checkRows();
  m_okButton->setFocus();
  // For a screen reader: each row's channel box is named by its caption and described by
  // the melodies it fills; the table by the window.
  for (size_t r = 0; r < 3; ++r) {
    m_channelCaptions[r]->setBuddy(m_cmb[r]);
    setOwnAccessibleDescription(*m_cmb[r], m_rowCaptions[r]->text());
  }
  setOwnAccessibleName(*m_tblChannels, windowTitle());
  setOwnAccessibleDescription(*m_tblChannels, m_rangeLabel->text());
  setOwnAccessibleDescription(*m_fitOctaves, m_rangeLabel->text());
  nameControls(*this, texts);

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  ShiftDrag::install(this);
}

void ChannelDialog::setUpTable() {
  // Both arrays follow the order of the Column enum. A new column without an entry here would
  // leave a null pointer, not a compile error.
  const char* keys[ColumnCount] = {"ColChannel", "ColNotes", "ColRange", "ColInRange", "ColInstrument"};
  const char* english[ColumnCount] = {"Ch", "Notes", "Range", "Playable", "Instrument"};
  QStringList headers;
  for (int c = 0; c < ColumnCount; ++c) headers << importText(m_texts, kSelectSection, keys[c], english[c]);
  m_tblChannels->setHorizontalHeaderLabels(headers);
  m_tblChannels->verticalHeader()->hide();
  m_tblChannels->verticalHeader()->setDefaultSectionSize(20);
  // Without this a double click would open a cell editor besides choosing the channel.
  m_tblChannels->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tblChannels->setSelectionMode(QAbstractItemView::NoSelection);
  m_tblChannels->setFocusPolicy(Qt::NoFocus);
  m_tblChannels->setColumnWidth(ColChannel, 36);
  m_tblChannels->setColumnWidth(ColNotes, 80);
  m_tblChannels->setColumnWidth(ColRange, 90);
  m_tblChannels->setColumnWidth(ColInRange, 80);
  // The instrument column gets no width of its own: it must stay last to take what the others
  // leave.
  m_tblChannels->horizontalHeader()->setStretchLastSection(true);
}

void ChannelDialog::buildTable(const MidiFileSummary& summary) {
  for (int row = 0; row < 16; ++row) {
    const ChannelSummary& ch = summary.channels[static_cast<size_t>(row)];
    const ChannelRowTexts t = channelRowTexts(ch, m_texts);
    const QString cells[ColumnCount] = {QString::number(row + 1), t.notes, t.range, t.inRange, t.instrument};
    for (int c = 0; c < ColumnCount; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (c != ColInstrument) item->setTextAlignment(Qt::AlignCenter);
      if (!ch.hasNotes()) item->setForeground(QColor(128, 128, 128));
      m_tblChannels->setItem(row, c, item);
    }
    // The lists say it too: a channel without notes is grey, each item tells its notes.
    for (QComboBox* cmb : m_cmb) {
      // The entry is row + 1 because entry 0 is "NoChoice". Grey is a hint, not a lock: the
      // channel can still be chosen.
      if (!ch.hasNotes()) cmb->setItemData(row + 1, QColor(128, 128, 128), Qt::ForegroundRole);
      cmb->setItemData(row + 1, t.instrument.isEmpty() ? t.notes : t.notes + " \u00b7 " + t.instrument,
                       Qt::ToolTipRole);
    }
  }
}

// With rows 3, none, none, a double click on channel 5 fills the second row, and a repeat changes
// nothing. When all three rows are taken the click has no effect. Setting the index triggers
// checkRows() through the list's signal.
void ChannelDialog::takeChannel(int channel) {
  // The first row without a channel takes it; a channel already chosen stays where it is.
  const std::array<int, 3> now = rows();
  for (int r : now)
    if (r == channel) return;
  for (size_t i = 0; i < 3; ++i)
    if (now[i] == kNoChoice) {
      m_cmb[i]->setCurrentIndex(channel);
      return;
    }
}

std::array<int, 3> ChannelDialog::rows() const {
  std::array<int, 3> r{};
  // Qt reports -1 for a list without a current entry, so that counts as no choice too.
  for (size_t i = 0; i < 3; ++i) r[i] = m_cmb[i]->currentIndex() <= 0 ? kNoChoice : m_cmb[i]->currentIndex();
  return r;
}

ChannelChoice ChannelDialog::choice() const {
  ChannelChoice c = ChannelChoice::fromRows(rows());
  c.fitOctaves = m_fitOctaves->isChecked();
  c.fromFirstNote = m_fromFirstNote->isChecked();
  return c;
}

// All three lists are restyled on each change, since changing one row can clear the mark of
// another: with 2, 2, 5 the first two are red, and moving the first to 3 must clear both.
void ChannelDialog::checkRows() {
  const ChannelRowsCheck check = checkChannelRows(rows());
  for (size_t i = 0; i < 3; ++i) {
    m_marked[i] = check.duplicate[i];
    m_cmb[i]->setStyleSheet(rowListStyle(m_marked[i]));
  }
  m_okButton->setEnabled(check.okEnabled);
}

void ChannelDialog::closeEvent(QCloseEvent* event) {
  // Only OK closes the dialog; the window manager's close request is refused.
  if (event->spontaneous()) event->ignore();
  else QDialog::closeEvent(event);
}

}  // namespace nt
