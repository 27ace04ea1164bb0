/*
 * Lets the user reduce a chord to three pitches by pressing note heads on a drawn staff. All 39
 * boxes are built hidden; setCandidates() shows those of the chord and must run before the window
 * opens, since the first show event makes the automatic choice from m_candidates. Mouse, keyboard
 * and screen reader all emit PickerBox::pressed, which leads to pressBox(), where flags, count and
 * OK button are kept in step. Both buttons end in finish(), which trims m_candidates before
 * accept() lets the caller read it.
 */
#include "midi/import/ui/NotePickerDialog.h"

#include <QBitmap>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>
#include <iterator>
#include <vector>

#include "widgets/PictureStore.h"
#include "midi/import/NotePicker.h"
#include "song/NoteToken.h"
#include "widgets/ShiftDrag.h"
#include "widgets/AccessibleNames.h"
#include "midi/import/ui/ImportTexts.h"

namespace nt {

namespace {

// The tops of the sharp boxes: the row of the natural note below each.
constexpr int kSharpTop[16] = {159, 145, 138, 124, 117, 110, 96, 89, 75, 68, 61, 47, 40, 26, 19, 12};
constexpr int kNoteX = 57;
constexpr int kSharpX = 72;

// Steps lie 7 pixels apart and count upwards, so step 0 has its top at 159 and step 22 at 5.
int whiteTop(int w) { return 159 - 7 * w; }
// The white step of the natural note a sharp stands on.
int naturalOf(int k) { return (159 - kSharpTop[k]) / 7; }
// Sharps whose note lies in a space take the first sharp picture.
bool inSpace(int k) {
  // These are the sharps whose natural is an odd step: k = 2 has top 138, so (159 - 138) / 7 = 3,
  // while k = 1 has 145 and gives 2, a line. A change to kSharpTop must be matched here.
  for (int s : {2, 3, 5, 6, 9, 12, 13, 15})
    if (s == k) return true;
  return false;
}

// A cut of a picture sheet, its white made transparent so the staff shows through.
QPixmap cut(const QPixmap& sheet, int x, int width) {
  if (sheet.isNull()) return QPixmap();
  QPixmap p = sheetPart(sheet, QRect(x, 0, width, 7));
  // The mask takes out exact white only; a near-white pixel in the sheet would still cover the
  // staff.
  p.setMask(p.createMaskFromColor(Qt::white));
  return p;
}

}  // namespace

namespace {

// A note of the picker as a screen reader meets it: a check box, checked when chosen.
class PickerBoxAccessible : public QAccessibleWidget {
 public:
  explicit PickerBoxAccessible(PickerBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {
    addControllingSignal(QStringLiteral("pressed(PickerKey)"));
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.checkable = true;
    s.checked = static_cast<PickerBox*>(widget())->chosen();
    return s;
  }
  QStringList actionNames() const override { return {toggleAction()}; }
  void doAction(const QString& name) override {
    auto* box = static_cast<PickerBox*>(widget());
    // The action sends the same signal as a click, so the limit of three in pressBox() holds for
    // it too.
    if (name == toggleAction()) emit box->pressed(box->key());
  }
};

QAccessibleInterface* pickerBoxAccessible(const QString& className, QObject* object) {
  // Qt passes the full class name with its namespace, so renaming or moving PickerBox means
  // changing this string. Null leaves the object to other factories.
  if (className == QLatin1String("nt::PickerBox") && object && object->isWidgetType())
    return new PickerBoxAccessible(static_cast<PickerBox*>(object));
  return nullptr;
}

}  // namespace

PickerBox::PickerBox(PickerKey key, QWidget* parent) : QLabel(parent), m_key(key) {
  static const bool installed = [] {
    QAccessible::installFactory(pickerBoxAccessible);
    return true;
  }();
  (void)installed;
  setObjectName(QString(key.black ? "pctSharp_%1" : "pctNote_%1").arg(key.index));
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  // Hidden explicitly, so that showing the dialog does not bring up every box with it.
  hide();
}

void PickerBox::setChosen(bool on) {
  if (m_chosen == on) return;
  m_chosen = on;
  if (QAccessible::isActive()) {
    QAccessible::State changed;
    // The bit says that the checked state changed, not what it is now. The value comes from
    // state(), which is why m_chosen is set before the event goes out.
    changed.checked = true;
    QAccessibleStateChangeEvent e(this, changed);
    QAccessible::updateAccessibility(&e);
  }
}

void PickerBox::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit pressed(m_key);
  QLabel::mousePressEvent(event);
}

void PickerBox::keyPressEvent(QKeyEvent* event) {
  // Handled without the base class, so Enter does not travel on to the dialog and press its
  // default OK button.
  if (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    emit pressed(m_key);
    return;
  }
  QLabel::keyPressEvent(event);
}

void PickerBox::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!hasFocus()) return;
  QPainter p(this);
  p.setPen(QPen(QColor(0, 90, 200), 1, Qt::DotLine));
  p.drawRect(rect().adjusted(0, 0, -1, -1));
}

PickerStaff::PickerStaff(QPixmap staff, QWidget* parent) : QWidget(parent), m_staff(std::move(staff)) {
  setObjectName("pctScale");
  setFixedSize(120, 172);
}

void PickerStaff::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  p.drawPixmap(0, 0, m_staff);
  // Ledger lines from the staff out to each shown note beyond it (lines lie on even steps).
  auto ledgers = [&](int w, int x0, int x1) {
    // Both loops run outwards from the first ledger line, step 2 below or 14 above: a note at step
    // 17 gets lines at 14 and 16, one at step 0 at 2 and 0, one at step 5 none. The + 3 puts the
    // line in the middle row of the 7-pixel box.
    for (int s = 2; s >= w; s -= 2) p.fillRect(x0, whiteTop(s) + 3, x1 - x0, 1, Qt::black);
    for (int s = 14; s <= w; s += 2) p.fillRect(x0, whiteTop(s) + 3, x1 - x0, 1, Qt::black);
  };
  for (const QObject* child : children()) {
    const auto* b = qobject_cast<const PickerBox*>(child);
    if (!b || b->isHidden()) continue;
    if (b->key().black) ledgers(naturalOf(b->key().index), kSharpX + 4, kSharpX + 20);
    else ledgers(b->key().index, kNoteX - 3, kNoteX + 13);
  }
}

NotePickerDialog::NotePickerDialog(PictureStore& pictures, QWidget* parent, const UiTexts* texts)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_texts(texts) {
  setObjectName("NotePickerDialog");
  setWindowTitle(importText(texts, kSelectNoteSection, "Form", "Select Note"));
  setFixedSize(300, 254);

  m_messageLabel = new QLabel(importText(texts, kSelectNoteSection, "Text", "Select three notes for using."), this);
  m_messageLabel->setObjectName("lblMsg");
  m_messageLabel->setGeometry(16, 10, 268, 20);
  m_placeLabel = new QLabel(this);
  m_placeLabel->setObjectName("lblPlace");
  m_placeLabel->setGeometry(16, 30, 268, 20);

  m_scaleStaff = new PickerStaff(pictures.image("SelectScale.bmp"), this);
  m_scaleStaff->move(16, 56);
  const QPixmap heads = pictures.image("SelectNoteBack.bmp");
  const QPixmap sharp1 = pictures.image("SelectSharp1.bmp");
  const QPixmap sharp2 = pictures.image("SelectSharp2.bmp");
  for (int i = 0; i < 2; ++i) {
    m_head[i] = cut(heads, 10 * i, 10);
    m_sharp1[i] = cut(sharp1, 17 * i, 17);
    m_sharp2[i] = cut(sharp2, 17 * i, 17);
  }
  for (int w = 0; w < 23; ++w) {
    auto* b = new PickerBox({false, w}, m_scaleStaff);
    b->setGeometry(kNoteX, whiteTop(w), 10, 7);
    connect(b, &PickerBox::pressed, this, &NotePickerDialog::pressBox);
    m_noteBoxes[static_cast<size_t>(w)] = b;
  }
  for (int k = 0; k < 16; ++k) {
    auto* b = new PickerBox({true, k}, m_scaleStaff);
    b->setGeometry(kSharpX, kSharpTop[k], 17, 7);
    connect(b, &PickerBox::pressed, this, &NotePickerDialog::pressBox);
    m_sharpBoxes[static_cast<size_t>(k)] = b;
  }

  m_okButton = new QPushButton("OK", this);
  m_okButton->setObjectName("cmdOK");
  QFont bold = m_okButton->font();
  bold.setBold(true);
  m_okButton->setFont(bold);
  m_okButton->setGeometry(196, 196, 88, 32);
  m_okButton->setDefault(true);
  m_okButton->setEnabled(false);
  connect(m_okButton, &QPushButton::clicked, this, &NotePickerDialog::okClicked);

  m_autoButton = new QPushButton(importText(texts, kSelectNoteSection, "Auto",
                                         "Choose automatically\nfor the rest of\nthis import"),
                              this);
  m_autoButton->setObjectName("cmdAuto");
  m_autoButton->setGeometry(140, 104, 152, 62);
  connect(m_autoButton, &QPushButton::clicked, this, &NotePickerDialog::autoClicked);

  // Part of the design, never shown: the automatic first choice is always on.
  m_rememberChoice = new QCheckBox(this);
  m_rememberChoice->setObjectName("chkDef");
  m_rememberChoice->setChecked(true);
  m_rememberChoice->hide();
  // Has to come after the boxes are placed and both buttons made: it sorts by position and ends
  // the tab order at the buttons.
  nameNotes();
  nameControls(*this, texts);

  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  ShiftDrag::install(this);
}

PickerBox* NotePickerDialog::box(PickerKey key) const {
  if (key.black) return key.index >= 0 && key.index < 16 ? m_sharpBoxes[static_cast<size_t>(key.index)] : nullptr;
  return key.index >= 0 && key.index < 23 ? m_noteBoxes[static_cast<size_t>(key.index)] : nullptr;
}

// Indexes without a range check, unlike box(), which answers null for a key off the staff; the key
// given here has to be in range.
bool NotePickerDialog::flag(PickerKey key) const {
  return key.black ? m_blackChosen[static_cast<size_t>(key.index)] : m_whiteChosen[static_cast<size_t>(key.index)];
}
bool& NotePickerDialog::flag(PickerKey key) {
  return key.black ? m_blackChosen[static_cast<size_t>(key.index)] : m_whiteChosen[static_cast<size_t>(key.index)];
}

void NotePickerDialog::showPicture(PickerKey key) {
  const int chosen = flag(key) ? 1 : 0;
  const QPixmap& p = !key.black ? m_head[chosen] : inSpace(key.index) ? m_sharp1[chosen] : m_sharp2[chosen];
  box(key)->setPixmap(p);
  box(key)->setChosen(chosen);
}

void NotePickerDialog::nameNotes() {
  // Each note by its name and octave ("C#5"), in the words of the editor's keyboard.
  std::vector<PickerBox*> all(m_noteBoxes.begin(), m_noteBoxes.end());
  all.insert(all.end(), m_sharpBoxes.begin(), m_sharpBoxes.end());
  for (PickerBox* b : all) {
    const PickerKey key = b->key();
    setOwnAccessibleName(*b, noteName(m_texts, pianoKeyPitch(key.black ? PianoKey::Black : PianoKey::White, key.index)));
    setOwnAccessibleDescription(*b, m_messageLabel->text());
  }
  // Tab goes down the staff as it is read, from the highest note.
  std::stable_sort(all.begin(), all.end(), [](PickerBox* a, PickerBox* b) {
    // On a shared row the natural comes before the sharp, x 57 before 72: step 2 and sharp 1 both
    // have their top at 145.
    return a->y() != b->y() ? a->y() < b->y() : a->x() < b->x();
  });
  for (size_t i = 1; i < all.size(); ++i) QWidget::setTabOrder(all[i - 1], all[i]);
  if (!all.empty()) {
    QWidget::setTabOrder(all.back(), m_autoButton);
    QWidget::setTabOrder(m_autoButton, m_okButton);
  }
}

void NotePickerDialog::setCandidates(const NoteCandidates& candidates) {
  m_candidates = candidates;
  for (const std::string& entry : candidates) {
    // Entries without a key are passed over, and entries with the same key share one box. Boxes
    // are only shown here, none hidden, so a second call would leave the first chord's notes
    // standing; QtNotePicker makes a new dialog for each chord.
    const std::optional<PickerKey> key = pickerKeyOf(entry);
    if (!key) continue;
    showPicture(*key);
    box(*key)->show();
  }
  m_scaleStaff->update();
}

void NotePickerDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window can get more show events, for example when restored after being minimised; without
  // the flag each would throw away the user's choice.
  if (!m_activated) activate();
}

void NotePickerDialog::activate() {
  m_activated = true;
  m_count = 0;
  m_whiteChosen.fill(false);
  m_blackChosen.fill(false);
  // The shown boxes are exactly the candidates' pitches.
  if (m_rememberChoice->isChecked()) {
    for (PickerKey key : automaticChoice(m_candidates)) {
      flag(key) = true;
      // Counts keys, not flags, so automaticChoice() has to give distinct keys for m_count to
      // match the notes chosen.
      ++m_count;
    }
  }
  for (PickerBox* b : m_noteBoxes) showPicture(b->key());
  for (PickerBox* b : m_sharpBoxes) showPicture(b->key());
  m_okButton->setEnabled(m_count == 3);
}

void NotePickerDialog::pressBox(PickerKey key) {
  PickerBox* b = box(key);
  // box() turns away a key out of range before flag() indexes with it. isVisibleTo(this) also
  // holds for a shown box while the dialog itself is not yet on screen.
  if (!b || !b->isVisibleTo(this)) return;
  // A fourth note is refused and replaces nothing: one of the three must be freed first, which
  // takes m_count to 2 and turns OK off.
  if (!flag(key) && m_count == 3) return;
  flag(key) = !flag(key);
  m_count += flag(key) ? 1 : -1;
  showPicture(key);
  m_okButton->setEnabled(m_count == 3);
}

void NotePickerDialog::setPlace(const ChordPlace& place) {
  // The channel field fills the last placeholder in both wordings; for a score it is shown as the
  // part number.
  m_placeLabel->setText(importText(m_texts, kSelectNoteSection, place.scorePart ? "PlacePart" : "Place",
                                   place.scorePart ? "Bar %d, beat %d, part %d" : "Bar %d, beat %d, MIDI channel %d",
                                   {std::to_string(place.bar), std::to_string(place.beat),
                                    std::to_string(place.channel)}));
}

void NotePickerDialog::okClicked() {
  std::vector<PickerKey> chosen;
  for (int w = 0; w < 23; ++w)
    if (m_whiteChosen[static_cast<size_t>(w)]) chosen.push_back({false, w});
  for (int k = 0; k < 16; ++k)
    if (m_blackChosen[static_cast<size_t>(k)]) chosen.push_back({true, k});
  finish(chosen);
}

void NotePickerDialog::autoClicked() {
  // Three the user has chosen here stand; otherwise this chord too is chosen for.
  m_automaticRest = true;
  if (m_count == 3) okClicked();
  else finish(automaticChoice(m_candidates));
}

void NotePickerDialog::finish(const std::vector<PickerKey>& chosen) {
  keepChosen(m_candidates, chosen);
  m_whiteChosen.fill(false);
  m_blackChosen.fill(false);
  m_count = 0;
  m_okButton->setEnabled(false);
  accept();
}

// A close request from the window system is refused. A close() from code goes on to QDialog, which
// calls reject() on a visible dialog; that is empty here, so the window stays.
void NotePickerDialog::closeEvent(QCloseEvent* event) {
  if (event->spontaneous()) event->ignore();
  else QDialog::closeEvent(event);
}

}  // namespace nt
