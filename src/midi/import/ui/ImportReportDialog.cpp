/*
 * Shows what an import took from each channel or score part and what was lost on the way. The
 * constructor does all the work: it fills the table, derives the window's width from the finished
 * columns, and then stacks the remaining labels and the OK button below, with y as the running
 * position. The order matters, because the width must be known before the labels are placed and
 * the final y before the window's size is fixed.
 */
#include "midi/import/ui/ImportReportDialog.h"

#include <QGuiApplication>
#include <algorithm>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include "widgets/ShiftDrag.h"
#include "widgets/AccessibleNames.h"
#include "midi/import/ui/ImportTexts.h"

namespace nt {

namespace {

constexpr int kWidth = 480;  // at least
constexpr int kRowHeight = 22;
constexpr int kNameChars = 24;  // of a score part's name in its cell

// Puts a plus sign before positive numbers so that a shift up reads as one: 2 becomes "+2", 0
// stays "0", and -2 brings its own sign.
QString signedNumber(int n) { return n > 0 ? "+" + QString::number(n) : QString::number(n); }

}  // namespace

ImportReportDialog::ImportReportDialog(const ImportReport& report, const UiTexts* texts, QWidget* parent)
    : QDialog(parent) {
  setObjectName("ImportReportDialog");
  setWindowTitle(importText(texts, kReportSection, "Form", "Import Report"));
  const bool score = report.source == ImportSource::ScoreParts;

  m_infoLabel = new QLabel(score ? importText(texts, kReportSection, "TextParts", "What the import took from each chosen part:")
                                 : importText(texts, kReportSection, "Text", "What the import took from each chosen channel:"),
                         this);
  m_infoLabel->setObjectName("lblInfo");
  m_infoLabel->move(16, 12);
  // Sets just the height for now; the width follows once the table has been measured.
  m_infoLabel->setFixedHeight(20);

  const int rows = static_cast<int>(report.channels.size());
  m_tblReport = new QTableWidget(rows, ColumnCount, this);
  m_tblReport->setObjectName("tblReport");
  // The height must hold all the rows, since the scroll bars are switched off below. Three rows
  // give 28 + 66 = 94, the 28 being for the heading; an empty report still keeps the space of one
  // row.
  const int tableHeight = 28 + kRowHeight * std::max(rows, 1);
  // keys, english and the cells of a row are parallel lists indexed by column. A new column needs
  // its entry at the same place in all three, or headings and values drift apart.
  const char* keys[ColumnCount] = {"ColMelodies", "ColChannel",  "ColTaken", "ColOutOfRange", "ColDropped",
                                   "ColChords",   "ColTooShort", "ColCut",   "ColShift"};
  const char* english[ColumnCount] = {"Melodies",
                                      "Ch",
                                      "Notes taken",
                                      "Out of range (rests)",
                                      "Dropped (over ten at once)",
                                      "Dropped from chords",
                                      "Too short for the phone's grid",
                                      "Cut at 1000 tokens",
                                      "Octave shift"};
  // These entries must be replaced before the loop below turns the arrays into headings.
  if (score) {
    // A score part is no channel, and its lines take nine notes at once.
    keys[ColChannel] = "ColPart";
    english[ColChannel] = "Part";
    keys[ColDropped] = "ColDroppedNine";
    english[ColDropped] = "Dropped (over nine at once)";
  }
  QStringList headers;
  for (int c = 0; c < ColumnCount; ++c) headers << importText(texts, kReportSection, keys[c], english[c]);
  m_tblReport->setHorizontalHeaderLabels(headers);
  m_tblReport->verticalHeader()->hide();
  m_tblReport->verticalHeader()->setDefaultSectionSize(kRowHeight);
  m_tblReport->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_tblReport->setSelectionMode(QAbstractItemView::NoSelection);
  m_tblReport->setFocusPolicy(Qt::NoFocus);
  m_tblReport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  m_tblReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

  const QString yes = importText(texts, kReportSection, "Yes", "yes");
  const QString no = importText(texts, kReportSection, "No", "no");
  for (int r = 0; r < rows; ++r) {
    const ChannelImportReport& ch = report.channels[static_cast<size_t>(r)];
    // Rows count from 0 and stand for three melodies each: row 0 gives "1-3" and row 2 gives
    // "7-9".
    const int first = 3 * ch.row + 1;
    QString source = QString::number(ch.channel);
    // The name is shortened after its conversion to QString, so the cut counts UTF-16 units and
    // cannot split a UTF-8 sequence.
    if (!ch.name.empty()) source += "  " + QString::fromStdString(ch.name).left(kNameChars);
    const QString cells[ColumnCount] = {QString("%1-%2").arg(first).arg(first + 2),
                                        source,
                                        QString::number(ch.notesTaken),
                                        QString::number(ch.notesOutOfRange),
                                        QString::number(ch.notesDropped),
                                        QString::number(ch.notesDroppedFromChords),
                                        QString::number(ch.notesTooShort),
                                        ch.cut ? yes : no,
                                        signedNumber(ch.octaveShift)};
    for (int c = 0; c < ColumnCount; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      item->setTextAlignment(Qt::AlignCenter);
      // What the user lost is drawn in red.
      const bool loss = (c == ColOutOfRange && ch.notesOutOfRange > 0) || (c == ColDropped && ch.notesDropped > 0) ||
                        (c == ColFromChords && ch.notesDroppedFromChords > 0) ||
                        (c == ColTooShort && ch.notesTooShort > 0) || (c == ColCut && ch.cut);
      if (loss) item->setForeground(QColor(192, 0, 0));
      m_tblReport->setItem(r, c, item);
    }
  }

  // Every heading is read whole, in any language: the window is as wide as the table.
  m_tblReport->resizeColumnsToContents();
  int tableWidth = 2 * m_tblReport->frameWidth();
  for (int c = 0; c < ColumnCount; ++c) {
    // Widens each column by 12 pixels beyond its content, then adds the new width to the sum. Nine
    // columns measured at 60 with a frame of 1 give 2 + 9 * 72 = 650.
    m_tblReport->setColumnWidth(c, m_tblReport->columnWidth(c) + 12);
    tableWidth += m_tblReport->columnWidth(c);
  }
  // The 32 is a margin of 16 on either side: a table of 650 makes a window of 682, while one of
  // 400 leaves it at the minimum of 480.
  const int width = std::max(kWidth, tableWidth + 32);
  m_tblReport->setGeometry(16, 38, tableWidth, tableHeight);
  m_infoLabel->setFixedWidth(width - 32);

  int y = 38 + tableHeight + 10;
  // What only a score has: written values the song cannot hold, notes it does not play.
  for (const ChannelImportReport& ch : report.channels) {
    const struct {
      const char* key;
      const char* english;
      int count;
    } facts[] = {{"Moved", "Part %d: %d notes moved back to the song's grid (values it cannot hold)", ch.notesMoved},
                 {"LeftOut", "Part %d: %d grace, cue or percussion notes left out", ch.notesLeftOut}};
    // The source is not asked for here: a channel import gets no such lines as long as both its
    // counts are 0. A skipped fact does not move y, so no gap is left.
    for (const auto& f : facts) {
      if (f.count == 0) continue;
      const QString text =
          importText(texts, kReportSection, f.key, f.english, {std::to_string(ch.channel), std::to_string(f.count)});
      auto* label = new QLabel(text, this);
      label->setObjectName(QString("lbl%1_%2").arg(f.key).arg(ch.row));
      label->setGeometry(16, y, width - 32, 20);
      m_partLabels.push_back(label);
      y += 22;
    }
  }
  m_countedLabel = new QLabel(importText(texts, kReportSection, "Counted",
                                       "The song counts %d notes; the phone takes at most %d.",
                                       {std::to_string(report.countedNotes), std::to_string(report.noteLimit)}),
                            this);
  m_countedLabel->setObjectName("lblCounted");
  m_countedLabel->setGeometry(16, y, width - 32, 20);
  y += 22;
  m_overLabel = new QLabel(score ? importText(texts, kReportSection, "OverParts",
                                              "The song is too large for the phone. Choose fewer parts or shorten the "
                                              "melodies.")
                                 : importText(texts, kReportSection, "Over",
                                              "The song is too large for the phone. Choose fewer channels or shorten "
                                              "the melodies."),
                         this);
  m_overLabel->setObjectName("lblOver");
  m_overLabel->setGeometry(16, y, width - 32, 20);
  m_overLabel->setStyleSheet("color: rgb(192, 0, 0);");
  // A song exactly at the limit raises no warning. The label's space stays reserved when it is
  // hidden, because y moves on in either case.
  m_overLabel->setVisible(report.countedNotes > report.noteLimit);
  y += 30;

  m_okButton = new QPushButton(texts ? QString::fromStdString(texts->button("Ok")) : QString("OK"), this);
  m_okButton->setObjectName("cmdOK");
  m_okButton->setGeometry((width - 100) / 2, y, 100, 30);
  m_okButton->setDefault(true);
  connect(m_okButton, &QPushButton::clicked, this, &QDialog::accept);
  // 44 covers the button's height of 30 and 14 below it. The size has to be fixed before the
  // window is centred, as rect() is read there.
  setFixedSize(width, y + 44);
  nameControls(*this, texts);

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  ShiftDrag::install(this);
}

}  // namespace nt
