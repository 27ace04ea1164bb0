/*
 * Edits one envelope in four number boxes, with a graph that is redrawn at each change. The window
 * starts from the values in the shared edit buffer; every edit goes through boxChanged, which
 * corrects the text, updates the time shown and marks the window as changed. Opening and saving
 * move the box texts from and to an envelope file, and a name taken from the file's title goes
 * into the edit buffer at once. The four values reach the edit buffer only in closeEvent. Box
 * index 0 to 3 means attack, decay, release and sustain throughout, which is not the order of the
 * lines in the graph.
 */
#include "dialogs/EnvelopeWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>

#include "widgets/PictureStore.h"
#include "base/FileMessage.h"
#include "base/FileChooser.h"
#include "base/Prompter.h"
#include "widgets/ShiftDrag.h"
#include "widgets/WindowTexts.h"
#include "editor/EnvelopeFile.h"
#include "song/SongDocument.h"
#include "song/SongName.h"

namespace nt {

namespace {

constexpr int kStep = 16;
constexpr int kGraphWidth = 1013;
// The last horizontal grid line lies at 33 * 16 = 528, so this height just keeps it visible.
constexpr int kGraphHeight = 531;
constexpr int kGraphTop = 136;
const char* const kFilter = "Envelope (*.env)|*.env";

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

EnvelopeWindow::EnvelopeWindow(UiContext ctx, FileChooser& chooser, std::string appFolder, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      m_ctx(ctx),
      m_chooser(chooser),
      m_appFolder(std::move(appFolder)) {
  setObjectName("EnvelopeWindow");
  setWindowTitle("Envelope");
  // Qt deletes the window once a close is accepted, so a pointer to it must not be used after
  // that; an ignored close keeps it alive.
  setAttribute(Qt::WA_DeleteOnClose);
  buildMenus();
  buildControls();
  applyTexts();
  ShiftDrag::install(this);

  m_envelopeName->setText(q(ctx.st.edit.editPartName));
  const EditBuffer& e = ctx.st.edit;
  const int values[4] = {e.editAttack, e.editDecay, e.editRelease, e.editSustain};
  // Each setText runs boxChanged, which reads all four boxes and draws into m_picEnvScr.
  // buildControls must therefore have made every control before this loop.
  for (int i = 0; i < 4; ++i) m_boxes[static_cast<size_t>(i)]->setText(QString::number(values[i]));
  drawGraph();
  // Filling the boxes above has set the flag through boxChanged. Without this reset an untouched
  // window would count as changed when it closes.
  m_changed = false;
  adjustSize();
  setFixedSize(sizeHint());
}

void EnvelopeWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu("File(&F)");
  file->setObjectName("fileMenu");
  auto item = [file](const char* name, const char* text, const char* keys) {
    QAction* a = file->addAction(text);
    a->setObjectName(name);
    a->setShortcut(QKeySequence(keys));
    return a;
  };
  connect(item("openEnvelope", "Open(&O)...", "Ctrl+O"), &QAction::triggered, this, &EnvelopeWindow::openFile);
  file->addSeparator();
  connect(item("saveEnvelope", "Save(&S)", "Ctrl+S"), &QAction::triggered, this, &EnvelopeWindow::saveFile);
  connect(item("saveEnvelopeAs", "SaveAs(&A)...", "Ctrl+A"), &QAction::triggered, this, &EnvelopeWindow::saveFileAs);
  file->addSeparator();
  // Goes through close(), so Quit and the title bar's button both end in closeEvent.
  connect(item("closeEnvelope", "Quit(&Q)", "Ctrl+Q"), &QAction::triggered, this, [this] { close(); });
}

void EnvelopeWindow::buildControls() {
  auto* client = new QWidget(this);
  client->setObjectName("client");
  client->setFixedSize(kGraphWidth + 3, kGraphTop + kGraphHeight + 2);
  setCentralWidget(client);
  auto label = [client](const QString& name, const QString& text, QRect at) {
    auto* l = new QLabel(text, client);
    l->setObjectName(name);
    l->setGeometry(at);
    return l;
  };
  auto* imgName = label("imgName", "", {8, 8, 32, 32});
  imgName->setPixmap(m_ctx.pictures.button("Name-Env.ico"));
  label("lblName_0", "Name", {46, 14, 60, 20});
  m_envelopeName = label("lblName_1", "", {110, 10, 240, 26});
  m_envelopeName->setStyleSheet("QLabel { background: black; color: #00ff00; font-weight: bold; padding-left: 4px; }");
  m_envelopeName->setProperty("ntKeepFont", true);

  const char* names[] = {"Attack", "Decay", "Release", "Sustain"};
  const char* pictures[] = {"Attack.bmp", "Decay.bmp", "Release.bmp", "Sustain.bmp"};
  const EnvelopeRange ranges[] = {kAttackRange, kDecayRange, kReleaseRange, kSustainRange};
  for (int i = 0; i < 4; ++i) {
    // Four columns 250 pixels apart, at x = 8, 258, 508 and 758.
    const int x = 8 + 250 * i;
    auto* img = label(QString("img%1").arg(names[i]), "", {x, 60, 32, 32});
    img->setPixmap(m_ctx.pictures.button(pictures[i]));
    img->setToolTip(names[i]);
    QLabel* caption = label(QString("lbl%1").arg(names[i]), names[i], {x + 40, 46, 100, 18});
    auto* box = new QLineEdit(client);
    caption->setBuddy(box);  // the box is read by its caption
    box->setObjectName(QString("txtEnvData_%1").arg(i));
    box->setGeometry(x + 40, 66, 52, 24);
    box->setAlignment(Qt::AlignRight);
    box->setMaxLength(kEnvelopeLimits[static_cast<size_t>(i)].maxLength);
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this, i] { boxChanged(i); });
    m_boxes[static_cast<size_t>(i)] = box;
    label(QString("lblRange_%1").arg(i), QString("(%1 to %2)").arg(ranges[i].minimum).arg(ranges[i].maximum),
          {x + 98, 70, 80, 18});
    // Sustain, index 3, is a level and not a length of time, so it gets no time label.
    // m_timeLabels[3] must not be used, and boxChanged makes the same test.
    if (i < 3) {
      label(QString("lblEnvInf_%1").arg(i), "* 20msec", {x + 40, 96, 80, 18});
      m_timeLabels[static_cast<size_t>(i)] =
          label(QString("lblTotalInf_%1").arg(i), "", {x + 124, 96, 100, 18});
    }
  }
  m_picEnvScr = label("picEnvScr", "", {0, kGraphTop, kGraphWidth, kGraphHeight});
}

void EnvelopeWindow::applyTexts() {
  applyWindowTexts(*this, "Envelope", m_ctx.texts);
}

QString EnvelopeWindow::timeShown(int i) const { return m_timeLabels[static_cast<size_t>(i)]->text(); }
QString EnvelopeWindow::nameShown() const { return m_envelopeName->text(); }
QImage EnvelopeWindow::graph() const { return m_picEnvScr->pixmap().toImage(); }
// Puts the text through the value rule again, so the graph and the edit buffer get the rule's
// number and not a raw conversion of the text.
int EnvelopeWindow::value(int i) const { return envelopeValue(i, box(i)->text().toStdString()).value; }

std::array<std::string, 4> EnvelopeWindow::boxTexts() const {
  std::array<std::string, 4> t;
  for (int i = 0; i < 4; ++i) t[static_cast<size_t>(i)] = box(i)->text().toStdString();
  return t;
}

// ---------------------------------------------------------------- the value rule

void EnvelopeWindow::boxChanged(int i) {
  // setText below emits textChanged at once and would enter this method again; the flag stops that
  // inner call.
  if (m_applying) return;
  QLineEdit* b = box(i);
  const EnvelopeValue v = envelopeValue(i, b->text().toStdString());
  m_applying = true;
  // Text that already fits the rule is left alone, so normal typing does not disturb the caret or
  // the selection.
  if (b->text() != q(v.text)) {
    // setText moves the caret to the end, so its place is put back, held to the new length: caret
    // 3 in a text cut to 2 characters becomes 2.
    const int caret = b->cursorPosition();
    b->setText(q(v.text));
    b->setCursorPosition(std::min(caret, static_cast<int>(b->text().size())));
  }
  if (v.selectAll) b->selectAll();
  m_applying = false;
  if (i < 3) m_timeLabels[static_cast<size_t>(i)]->setText(q(envelopeTimeText(v.value)));
  drawGraph();
  m_changed = true;
}

bool EnvelopeWindow::eventFilter(QObject* watched, QEvent* event) {
  auto* b = qobject_cast<QLineEdit*>(watched);
  if (b && event->type() == QEvent::FocusIn) {
    // After the press that gave the focus, so the selection stays.
    QTimer::singleShot(0, b, [b] { b->selectAll(); });
  } else if (b && event->type() == QEvent::ShortcutOverride &&
             static_cast<QKeyEvent*>(event)->keyCombination() ==
                 QKeyCombination(Qt::ControlModifier, Qt::Key_A)) {
    // Ctrl+A is the menu's Save As; the box would take it as select-all.
    event->ignore();
    return true;
  } else if (b && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Enter acts like Tab here. Returning true keeps the key from the box itself.
      focusNextChild();
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void EnvelopeWindow::drawGraph() {
  // At the pictures' ratio, sharp on a screen of high density.
  const double ratio = m_ctx.pictures.surfaceRatio();
  // The pixmap has ratio times as many pixels, but the painter keeps logical units: at ratio 2 it
  // is 2026 pixels wide and x still runs to 1013.
  QPixmap surface(QSize(kGraphWidth, kGraphHeight) * ratio);
  surface.setDevicePixelRatio(ratio);
  surface.fill(Qt::white);
  QPainter p(&surface);
  const QColor grey(128, 128, 128), darkRed(128, 0, 0);
  p.setPen(grey);
  for (int x = 0; x < kGraphWidth; x += kStep) drawPixelLine(p, x, 0, x, kGraphHeight);
  for (int k = 0; k <= 33; ++k) {
    // These four rows, ten steps apart, are drawn in dark red by the next loop.
    if (k == 3 || k == 13 || k == 23 || k == 33) continue;
    drawPixelLine(p, 0, k * kStep, kGraphWidth, k * kStep);
  }
  p.setPen(darkRed);
  for (int k : {3, 13, 23, 33}) drawPixelLine(p, 0, k * kStep, kGraphWidth, k * kStep);

  // Five corners in grid steps make four lines. A corner at (2, 3) lands on pixel (32, 48).
  const auto points = envelopeGraph(value(0), value(1), value(2), value(3));
  // Turned on only after the grid, whose straight lines are drawn without smoothing.
  p.setRenderHint(QPainter::Antialiasing);
  const QColor colours[4] = {QColor(0, 90, 200), QColor(0, 150, 60), QColor(200, 120, 0), QColor(180, 0, 120)};
  for (int i = 0; i < 4; ++i) {
    p.setPen(QPen(colours[i], 3, Qt::SolidLine, Qt::RoundCap));
    // Sustain is the third corner to the fourth, release the last.
    const auto& a = points[static_cast<size_t>(i)];
    const auto& b = points[static_cast<size_t>(i + 1)];
    p.drawLine(QPointF(a.x * kStep, a.y * kStep), QPointF(b.x * kStep, b.y * kStep));
  }
  // The painter must let go of the surface before the label takes it.
  p.end();
  m_picEnvScr->setPixmap(surface);
}

// ---------------------------------------------------------------- files

void EnvelopeWindow::setDirty() {
  if (markEditorDirty) markEditorDirty();
}

void EnvelopeWindow::takeName(const std::string& title) {
  // A title that yields no name leaves the current name as it is.
  if (auto name = envelopeNameFromTitle(title)) {
    m_ctx.st.edit.editPartName = cleanName(*name);
    m_envelopeName->setText(q(m_ctx.st.edit.editPartName));
  }
}

void EnvelopeWindow::openFile() {
  const std::string filter = m_ctx.texts.text("Form-Envelope", "Filter");
  auto choice = m_chooser.open(FileRequest{m_appFolder, "", filter.empty() ? kFilter : filter, "env", false});
  // Cancel leaves the boxes, the path and the name untouched.
  if (!choice) return;
  ReadResult why;
  const auto fields = readEnvelopeFile(choice->path, &why);
  if (!fields) {
    // Taking 1 for every value of a file that could not be read would lose the envelope.
    m_ctx.prompter.error(readFailureMessage(m_ctx.texts.messages(), MessageKey::EnvelopeUnreadable, MessageKey::OpenFileTitle, choice->path, why));
    return;
  }
  // The rule sees the whole field: the box's length limit would cut "1000" to "100".
  for (int i = 0; i < 4; ++i) box(i)->setText(q(envelopeValue(i, (*fields)[static_cast<size_t>(i)]).text));
  // setText emits nothing when a box already holds the same text, so the rule is run once more for
  // each box to bring the time labels and the graph up to date.
  for (int i = 0; i < 4; ++i) boxChanged(i);
  m_path = choice->path;
  m_title = choice->title;
  takeName(m_title);
  m_changed = true;
  setDirty();
}

bool EnvelopeWindow::writeTo(const std::string& path) {
  const WriteResult r = writeEnvelopeFile(path, boxTexts());
  if (r.ok()) {
    if (r.otherNames > 0) m_ctx.prompter.information(otherNamesMessage(m_ctx.texts.messages(), path, r.otherNames));
    return true;
  }
  // Saying nothing would let the user believe the envelope is safe.
  m_ctx.prompter.error(writeFailureMessage(m_ctx.texts.messages(), MessageKey::EnvelopeNotSaved, path, r));
  return false;
}

void EnvelopeWindow::saveFile() {
  // Without a file opened or saved in this window there is no path yet, so Save asks for one.
  if (m_path.empty()) {
    saveFileAs();
    return;
  }
  writeTo(m_path);
  setDirty();
}

void EnvelopeWindow::saveFileAs() {
  const std::string filter = m_ctx.texts.text("Form-Envelope", "Filter");
  auto choice = m_chooser.save(
      FileRequest{m_appFolder, m_ctx.st.edit.editPartName, filter.empty() ? kFilter : filter, "env", true});
  if (!choice) return;
  // The path, title and name change only after a successful write. After a failed one, a later
  // Save still goes to the earlier file.
  if (writeTo(choice->path)) {
    m_path = choice->path;
    m_title = choice->title;
    takeName(m_title);
  }
  setDirty();
}

void EnvelopeWindow::closeEvent(QCloseEvent* event) {
  // m_changed is about values not yet handed to the edit buffer, so saving to a file does not
  // clear it. The lambda does the handing over: it copies the four values, takes the name again if
  // a file was used, and marks the editor.
  const Closing closing = closeWithChanges(m_ctx.prompter, m_ctx.texts.messages(), m_changed, [this] {
    EditBuffer& e = m_ctx.st.edit;
    e.editAttack = value(0);
    e.editDecay = value(1);
    e.editRelease = value(2);
    e.editSustain = value(3);
    if (!m_title.empty()) takeName(m_title);
    setDirty();
    return true;
  });
  if (closing == Closing::Stays) {
    event->ignore();
    return;
  }
  m_changed = false;
  m_path.clear();
  m_title.clear();
  event->accept();
  // Called last, when the close is settled but the window object still exists.
  if (onClosed) onClosed();
}

}  // namespace nt
