/*
 * Builds the melody editor's main window and carries input to the model that does the editing.
 * Menu actions, on-screen piano keys, the score, the palette and the computer keyboard all end in
 * a call on m_model or m_keys, followed by refresh(), which copies the model's state back into the
 * widgets. Note previews and playback go through the shared m_ctx.sound, which may be null, and
 * playback is told apart by its owner. The constructor must build the menus and the controls
 * before it sets the texts, and set the texts before the first refresh. Closing runs through
 * closeEvent, which can refuse it, and an accepted close deletes the window.
 */
#include "editor/ui/EditorWindow.h"

#include "widgets/AccessibleNames.h"

#include "sound/ui/SoundPlayback.h"

#include <QAction>
#include <span>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <tuple>

#include "base/Prompter.h"
#include "song/NoteTokens.h"
#include "song/PitchTables.h"
#include "widgets/BudgetLabel.h"
#include "widgets/PictureButton.h"
#include "widgets/ShiftDrag.h"
#include "widgets/WindowTexts.h"
#include "widgets/DialogOpener.h"
#include "editor/ui/KeyCaps.h"
#include "editor/ui/PaletteView.h"
#include "editor/ui/ScoreView.h"
#include "song/SongDocument.h"

namespace nt {

namespace {

constexpr int kClientWidth = 1005;
constexpr int kClientHeight = 416;
// Left edges of the black keys. Each is 16 pixels left of a seam between two white keys: the seams
// lie at 56 + 36n, so n = 1 gives 92 - 16 = 76 and n = 3 gives 164 - 16 = 148. The missing n (2,
// 5, 9 and so on) are the seams without a black key. Moving the white keys in buildKeyboard means
// moving these too.
const int kBlackKeyX[16] = {76, 148, 184, 256, 292, 328, 400, 436, 508, 544, 580, 652, 688, 760, 796, 832};

QString q(const std::string& s) { return QString::fromStdString(s); }

// The score keeps the keys: the buttons take no focus.
QToolButton* pictureButton(QWidget* parent, const char* name, const QPixmap& picture, const char* fallback) {
  QToolButton* b = pictureToolButton(parent, name, picture, fallback);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

}  // namespace

// With no clipboard passed in, the window makes its own QtClipboard and hands the model a
// reference to it. Members are initialised in the order the class declares them, so
// m_systemClipboard has to be declared ahead of m_model, which dereferences it. A clipboard passed
// in stays the caller's and is used by reference, so it must outlive the window.
EditorWindow::EditorWindow(UiContext ctx, FileChooser& chooser, std::string appFolder, Clipboard* clipboard,
                 QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                              Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint |
                              Qt::MSWindowsFixedSizeDialogHint),
      m_ctx(ctx),
      m_chooser(chooser),
      m_appFolder(std::move(appFolder)),
      m_systemClipboard(clipboard ? nullptr : std::make_unique<QtClipboard>()),
      m_model(ctx.st, ctx.texts.messages(), ctx.prompter,
              clipboard ? *clipboard : *m_systemClipboard),
      m_palette(m_model),
      m_runModal([](QDialog& d) { return d.exec(); }) {
  setObjectName("EditorWindow");
  setWindowTitle("Editor");
  // An accepted close deletes the window, so it has to be created with new, and a caller must not
  // use its pointer after that.
  setAttribute(Qt::WA_DeleteOnClose);
  // The order matters: applyTexts looks up menu actions and widgets by name, and refresh needs the
  // title that applyTexts stores and the piano menu's actions.
  buildMenus();
  buildControls();
  applyTexts();
  ShiftDrag::install(this);

  // Opening: the model takes the edit buffer, the palette starts on the quarter note.
  m_model.open();
  m_melodyLabels[1]->setText(QString::number(ctx.st.selectedPart));
  const std::string wave = ctx.texts.text("Form-Wave", ctx.st.edit.editWave == 1 ? "Square" : "Sine");
  // A missing text falls back to the English name. The value 1 is the square wave here and the
  // other values count as sine.
  m_waveLabels[1]->setText(q(wave.empty() ? (ctx.st.edit.editWave == 1 ? "Square" : "Sine") : wave));
  showEnvelope();
  refresh();

  adjustSize();
  // The client widget has a fixed size, so the size hint is that size plus the menu bar, and the
  // window cannot be resized away from the absolute positions used in buildControls.
  setFixedSize(sizeHint());
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
}

EditorWindow::~EditorWindow() {
  // What the editor started ends with it.
  if (m_ctx.sound && (playing() || m_ctx.sound->player().previewing())) m_ctx.sound->stop();
}

// The object names given here are keys, not decoration: action() finds the items by them, and
// refreshMenus uses its results without a null test, so renaming an item means changing both
// places.
void EditorWindow::buildMenus() {
  auto item = [](QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!keys.isEmpty()) a->setShortcut(keys);
    return a;
  };
  QMenu* file = menuBar()->addMenu("File(&F)");
  file->setObjectName("fileMenu");
  connect(item(file, "closeEditor", "Quit(&X)", QKeySequence("Ctrl+Q")), &QAction::triggered, this,
          [this] { close(); });

  m_editMenu = menuBar()->addMenu("Edit(&E)");
  m_editMenu->setObjectName("editMenu");
  // This table, the shortcuts and the names below it run in parallel by index, so a new command
  // needs an entry at the same position in each, and the loop's count of 5 raised.
  const std::pair<const char*, void (EditorModel::*)()> edits[] = {
      {"Undo(&U)", &EditorModel::editUndo}, {"Cut(&T)", &EditorModel::editCut},
      {"Copy(&C)", &EditorModel::editCopy}, {"Past(&P)", &EditorModel::editPaste},
      {"Delete(&D)", &EditorModel::editDelete}};
  const char* keys[] = {"Ctrl+Z", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Del"};
  const char* names[] = {"undo", "cut", "copy", "paste", "delete"};
  for (int i = 0; i < 5; ++i) {
    QAction* a = item(m_editMenu, names[i], edits[i].first, QKeySequence(keys[i]));
    // Edit commands start disabled; refreshMenus enables them from the model's state, first at the
    // end of the constructor.
    a->setEnabled(false);
    // The member pointer is copied into the lambda because the table is a local that is gone by
    // the time the action fires.
    auto op = edits[i].second;
    connect(a, &QAction::triggered, this, [this, op] {
      (m_model.*op)();
      refresh();
    });
  }
  // Redo follows Undo, with both usual keys.
  QAction* redo = new QAction("Redo(&R)", m_editMenu);
  redo->setObjectName("redo");
  redo->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
  redo->setEnabled(false);
  // insertAction does not take ownership. The parent given at construction frees the action and
  // also makes it reachable for action("redo").
  m_editMenu->insertAction(action("cut"), redo);
  connect(redo, &QAction::triggered, this, [this] {
    m_model.editRedo();
    refresh();
  });

  QMenu* sets = menuBar()->addMenu("Setting(&S)");
  sets->setObjectName("settingsMenu");
  connect(item(sets, "editEnvelope", "Envelope(&E)...", QKeySequence("Ctrl+E")), &QAction::triggered,
          this, [this] { editEnvelope(false); });
  QAction* wave = item(sets, "editWave", "Wave(&W)...", {});
  wave->setVisible(false);
  wave->setEnabled(false);
  connect(wave, &QAction::triggered, this, &EditorWindow::editWave);
  connect(item(sets, "editRhythm", "Rhythm(R)...", QKeySequence("Ctrl+R")), &QAction::triggered,
          this, [this] { editRhythm(false); });
  sets->addSeparator();
  QAction* previews = item(sets, "soundNotes", "Sound Notes While Entering(&N)", {});
  previews->setCheckable(true);
  // Set before the connection below, so showing the current choice does not call setPreviewOn.
  // Without a sound object the item shows as checked and toggling it has no effect.
  previews->setChecked(!m_ctx.sound || m_ctx.sound->previewOn);
  connect(previews, &QAction::toggled, this, [this](bool on) {
    if (m_ctx.sound) m_ctx.sound->setPreviewOn(on);
  });

  QMenu* play = menuBar()->addMenu("Play(&Y)");
  play->setObjectName("playMenu");
  // Ctrl+Space plays from the cursor and, while the part sounds, stops it.
  connect(item(play, "playFromCursor", "Play from Cursor(&P)", QKeySequence("Ctrl+Space")), &QAction::triggered, this,
          [this] { playing() ? stop() : playFromCursor(); });
  connect(item(play, "stop", "Stop(&S)", {}), &QAction::triggered, this, &EditorWindow::stop);
  buildInputMenu();
}

// Gives the entry keys a menu item each. An item passes pressKey the same EditorKeys code that
// keyPressEvent maps its key to, so menu and keyboard have one meaning; a changed key must be
// changed in both tables.
void EditorWindow::buildInputMenu() {
  // The keys that have no sign on the palette or keyboard are shown here with their
  // shortcut; the piano rows are on the help page.
  QMenu* input = menuBar()->addMenu("Input(&I)");
  input->setObjectName("inputMenu");
  struct Item {
    const char* name;
    const char* text;
    int key;
    QKeySequence keys;
  };
  const Item items[] = {
      {"octaveUp", "Octave up", EditorKeys::kPageUp, QKeySequence(Qt::Key_PageUp)},
      {"octaveDown", "Octave down", EditorKeys::kPageDown, QKeySequence(Qt::Key_PageDown)},
      {"wholeNote", "Whole note", EditorKeys::kF1, QKeySequence(Qt::Key_F1)},
      {"halfNote", "Half note", EditorKeys::kF2, QKeySequence(Qt::Key_F2)},
      {"quarterNote", "Quarter note", EditorKeys::kF3, QKeySequence(Qt::Key_F3)},
      {"eighthNote", "Eighth note", EditorKeys::kF4, QKeySequence(Qt::Key_F4)},
      {"tripletEighth", "Triplet eighth", EditorKeys::kF5, QKeySequence(Qt::Key_F5)},
      {"sixteenthNote", "Sixteenth note", EditorKeys::kF6, QKeySequence(Qt::Key_F6)},
      {"dot", "Dot", EditorKeys::kDot, QKeySequence(Qt::Key_Period)},
      {"tie", "Tie", EditorKeys::kTie, QKeySequence(Qt::Key_Equal)},
      {"rest", "Rest", EditorKeys::kRest, QKeySequence(Qt::Key_Space)},
  };
  int i = 0;
  for (const Item& it : items) {
    // The index is tested before it is raised, so the lines fall before the whole note (2) and
    // before the dot (8). That leaves groups of two octave keys, six note values, and dot, tie and
    // rest. An item inserted above shifts these numbers.
    if (i == 2 || i == 8) input->addSeparator();
    QAction* a = input->addAction(it.text);
    a->setObjectName(it.name);
    ++i;
    a->setShortcut(it.keys);
    // The code is copied out because the item table does not outlive this method.
    const int key = it.key;
    connect(a, &QAction::triggered, this, [this, key] { pressKey(key, false); });
  }
  buildPianoMenu(input);
  // The keys that move the cursor and the notes, shown with their keys: the keys stay
  // the window's (they repeat while held, Shift selects), so the items have no shortcut.
  input->addSeparator();
  // Name, text, key code, whether Shift is held, and the key to display. The two selecting items
  // reuse the plain arrow codes with Shift set to true.
  const std::tuple<const char*, const char*, int, bool, QKeySequence> moves[] = {
      {"previousNote", "Previous note", EditorKeys::kLeft, false, QKeySequence(Qt::Key_Left)},
      {"nextNote", "Next note", EditorKeys::kRight, false, QKeySequence(Qt::Key_Right)},
      {"selectPrevious", "Select the previous note too", EditorKeys::kLeft, true,
       QKeySequence(Qt::ShiftModifier | Qt::Key_Left)},
      {"selectNext", "Select the next note too", EditorKeys::kRight, true,
       QKeySequence(Qt::ShiftModifier | Qt::Key_Right)},
      {"goHead", "To the head", EditorKeys::kHome, false, QKeySequence(Qt::Key_Home)},
      {"goTail", "To the tail", EditorKeys::kEnd, false, QKeySequence(Qt::Key_End)},
      {"semitoneUp", "The note a semitone up", EditorKeys::kUp, false, QKeySequence(Qt::Key_Up)},
      {"semitoneDown", "The note a semitone down", EditorKeys::kDown, false, QKeySequence(Qt::Key_Down)},
      {"deleteBefore", "Delete the note before the cursor", EditorKeys::kBackspace, false,
       QKeySequence(Qt::Key_Backspace)},
  };
  for (const auto& [name, text, key, shift, keys] : moves) {
    QAction* a = input->addAction(text);
    a->setObjectName(name);
    // The key's name is kept aside and joined to the item only in applyTexts, after the window's
    // texts have been applied.
    m_shownKeys.emplace_back(a, keys.toString(QKeySequence::NativeText));
    // The init-captures make plain copies of the structured bindings, which refer to the local
    // table.
    connect(a, &QAction::triggered, this, [this, key = key, shift = shift] { pressKey(key, shift); });
  }
  QMenu* help = menuBar()->addMenu("Help(&H)");
  help->setObjectName("helpMenu");
  QAction* keys = help->addAction("Computer keyboard(&K)...");
  keys->setObjectName("keyboardHelp");
  connect(keys, &QAction::triggered, this, &EditorWindow::showKeyboardHelp);
}

void EditorWindow::buildPianoMenu(QMenu* input) {
  // Every piano key with its note at the rows' octave, named as the keyboard in use
  // labels it; the pitches the phone does not have are greyed.
  input->addSeparator();
  m_pianoMenu = input->addMenu("Piano keys");
  m_pianoMenu->setObjectName("pianoKeys");
  for (const EditorKeys::RowKey& k : EditorKeys::pianoKeys()) {
    // Created without text: refreshPianoMenu fills in the note and the key cap, on an octave
    // change and each time the menu is about to show.
    QAction* a = m_pianoMenu->addAction(QString());
    // The name ends in the US key, and refreshPianoMenu builds the same name to find the action
    // again.
    a->setObjectName(QString("pianoKey_") + k.usKey);
    const int key = k.usKey;
    connect(a, &QAction::triggered, this, [this, key] { pressKey(key, false); });
    // Semitone 11 closes the first octave, so the line divides the lower row from the upper one.
    if (k.semitone == 11) m_pianoMenu->addSeparator();
  }
  // The layout may have changed since the menu was last shown.
  connect(input, &QMenu::aboutToShow, this, &EditorWindow::refreshPianoMenu);
  connect(m_pianoMenu, &QMenu::aboutToShow, this, &EditorWindow::refreshPianoMenu);
}

// The caps and pianoKeys() are walked in step, so pianoKeyCaps() must give one cap for each key in
// the same order.
void EditorWindow::refreshPianoMenu() {
  const QStringList caps = pianoKeyCaps();
  qsizetype i = 0;
  for (const EditorKeys::RowKey& k : EditorKeys::pianoKeys()) {
    QAction* a = action(QString("pianoKey_") + k.usKey);
    // Dereferenced without a test: this relies on every key listed by pianoKeys() having a pitch
    // at the current octave, even one outside 0 .. kPitchCount - 1, which is only greyed below.
    const int pitch = *m_keys.rowPitchOf(k.usKey);
    a->setText(q(pitchName(pitch)) + '\t' + caps[i++]);
    a->setEnabled(pitch >= 0 && pitch < kPitchCount);
  }
}

void EditorWindow::buildControls() {
  auto* client = new QWidget(this);
  client->setObjectName("client");
  client->setFixedSize(kClientWidth, kClientHeight);
  setCentralWidget(client);
  PictureStore& pics = m_ctx.pictures;

  // Made before the score, which takes the scroll bar in its constructor.
  m_scrollBar = new QScrollBar(Qt::Horizontal, client);
  m_scrollBar->setObjectName("sclScore");
  m_scrollBar->setGeometry(124, 280, 797, 17);
  m_scrollBar->setRange(0, EditorState::kScrollMax);
  m_scrollBar->setSingleStep(1);
  m_scrollBar->setPageStep(4);
  // The keyboard stays with the window, not the bar.
  m_scrollBar->setFocusPolicy(Qt::NoFocus);
  // This is the way from the bar to the model. The way back is in refresh, which blocks this
  // signal.
  connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int v) {
    m_model.scrollTo(v);
    refresh();
  });

  m_score = new ScoreView(m_model, pics, m_scrollBar, client);
  m_score->move(20, 88);
  // The score and the palette do not redraw the window themselves; they report through these
  // callbacks, and refresh then brings the bar number, menus and budget into line with the edit.
  m_score->changed = [this] { refresh(); };
  m_score->contextMenu = [this](const QPoint& at) { m_editMenu->popup(at); };
  m_score->rhythmClicked = [this] { editRhythm(true); };
  m_score->noteClicked = [this] { previewNote(m_model.tokenAtCursor()); };
  m_score->handleStepped = [this](int top, bool sharp) {
    // The place's token as the handle's release would make it, sounded at once.
    EditorState& st = m_model.state();
    // makeMoveToken leaves its result in the state's moveToken. The old value is put back whether
    // or not a token could be made, so sounding a step of the drag does not change what the drag
    // itself holds.
    const std::string kept = st.moveToken;
    if (m_model.makeMoveToken(top, sharp ? '#' : ' ')) previewNote(st.moveToken);
    st.moveToken = kept;
  };

  m_paletteView = new PaletteView(m_palette, m_model, pics, client);
  m_paletteView->move(944, 88);
  m_paletteView->changed = [this] { refresh(); };

  buildKeyboard(client);
  buildButtonsAndLabels(client);
}

void EditorWindow::buildButtonsAndLabels(QWidget* client) {
  PictureStore& pics = m_ctx.pictures;
  m_envelopeButton = pictureButton(client, "cmdEnv", pics.button("Env-B.ico"), "Env");
  m_envelopeButton->move(20, 52);
  connect(m_envelopeButton, &QToolButton::clicked, this, [this] { editEnvelope(true); });
  m_headButton = pictureButton(client, "cmdHead", pics.button("Head.ico"), "|<");
  m_headButton->move(232, 52);
  m_tailButton = pictureButton(client, "cmdTail", pics.button("Tail.ico"), ">|");
  m_tailButton->move(264, 52);
  // Play and Stop take a second picture for the disabled state, which Qt shows when
  // refreshPlayButtons disables the button. The icon is a little smaller than its button: 77 x 27
  // gives 73 x 21.
  auto soundButton = [&](const char* name, const char* picture, const char* disabled, QRect geometry) {
    auto* b = new QToolButton(client);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setFocusPolicy(Qt::NoFocus);
    QIcon icon(pics.image(picture));
    icon.addPixmap(pics.image(disabled), QIcon::Disabled);
    b->setIcon(icon);
    b->setIconSize(QSize(geometry.width() - 4, geometry.height() - 6));
    return b;
  };
  m_playButton = soundButton("cmdPlay", "play.bmp", "playN.bmp", {760, 54, 77, 27});
  m_stopButton = soundButton("cmdStop", "Stop.bmp", "StopN.bmp", {840, 54, 77, 27});
  m_playButton->setToolTip("Play from the cursor (Ctrl+Space)");
  m_stopButton->setToolTip("Stop (Ctrl+Space)");
  connect(m_playButton, &QToolButton::clicked, this, &EditorWindow::playFromCursor);
  connect(m_stopButton, &QToolButton::clicked, this, &EditorWindow::stop);
  // Without a sound object there is nothing to connect. The buttons still exist then, and a click
  // on Play returns at the start of playFromCursor.
  if (m_ctx.sound) {
    connect(m_ctx.sound, &SoundPlayback::playTickChanged, this, &EditorWindow::onPlayTick);
    connect(m_ctx.sound, &SoundPlayback::playEnded, this, &EditorWindow::onPlayEnded);
  }
  refreshPlayButtons();
  // Head and tail act on the release, and Shift there makes a selection.
  m_headButton->installEventFilter(this);
  m_tailButton->installEventFilter(this);

  auto* imgNodule = new QLabel(client);
  imgNodule->setObjectName("imgNodule");
  imgNodule->setGeometry(232, 24, 32, 16);
  imgNodule->setPixmap(pics.button("Nodule-B.bmp"));
  m_barNumber = new QLabel(client);
  m_barNumber->setObjectName("lblNowNodule");
  m_barNumber->setGeometry(264, 24, 48, 16);
  m_barNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_barNumber->setStyleSheet("QLabel { background: black; color: #00ff00; font-weight: bold; padding-right: 2px; }");
  m_barNumber->setProperty("ntKeepFont", true);

  auto label = [client](const QString& name, const QString& text, QPoint at) {
    auto* l = new QLabel(text, client);
    l->setObjectName(name);
    l->move(at);
    return l;
  };
  m_melodyLabels[0] = label("lblMelody_0", "Melody:", {64, 60});
  // The x of 0 is only a start: applyTexts moves this value, and the wave value below, to the
  // right of its caption once the caption's width is known.
  m_melodyLabels[1] = label("lblMelody_1", "", {0, 60});
  m_envelopeLabels[0] = label("lblEnv_0", "Env:", {330, 44});
  m_envelopeLabels[0]->hide();
  m_envelopeLabels[1] = label("lblEnv_1", "", {330, 60});
  m_waveLabels[0] = label("lblWave_0", "Wave:", {600, 60});
  m_waveLabels[1] = label("lblWave_1", "", {0, 60});
  m_waveLabels[0]->hide();
  m_waveLabels[1]->hide();
  m_waveLabels[0]->installEventFilter(this);
  // The notes the computer keyboard's rows play, beside the on-screen keys, and the sign
  // of a key pressed beyond the phone's range under it.
  m_rowsLabel = label("lblRows", "", {892, 314});
  // The fixed width with word wrap lets adjustSize in refreshRows change only the height, so the
  // text stays in the strip right of the keys, the last of which ends at 885.
  m_rowsLabel->setFixedWidth(110);
  m_rowsLabel->setWordWrap(true);
  m_rangeSign = label("lblKeyOutOfRange", "", {892, 366});
  m_rangeSign->setFixedSize(110, 46);
  m_rangeSign->setWordWrap(true);
  m_rangeSign->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  m_rangeSign->setStyleSheet("QLabel { color: #d00000; font-weight: bold; }");
  m_rangeSign->hide();
  m_rangeSignTimer = new QTimer(this);
  m_rangeSignTimer->setSingleShot(true);
  m_rangeSignTimer->setInterval(2500);
  connect(m_rangeSignTimer, &QTimer::timeout, m_rangeSign, &QWidget::hide);
  // What the phone can take of the song with this melody, above everything else.
  m_budget = new BudgetLabel(m_ctx.texts, client);
  m_budget->setGeometry(20, 2, 965, 18);
  for (int i = 0; i < 3; ++i) {
    // Three figures at x 700, 760 and 820, filled in by refresh with the end cell, the cursor cell
    // and the token count. They are visible only when NT_DEBUG_MODE is set.
    m_diag[i] = label(QString("Label%1").arg(i + 1), "", {700 + 60 * i, 24});
    m_diag[i]->setVisible(NT_DEBUG_MODE);
  }
}

// Qt sends pressed, then released, then clicked, so a key sounds on the press, falls silent on the
// release and only then enters its note. Dragging the pointer off a held key gives a release
// without a click: the note was heard but is not entered.
void EditorWindow::buildKeyboard(QWidget* client) {
  for (int k = 0; k < 23; ++k) {
    auto* b = new QPushButton(client);
    b->setObjectName(QString("cmdKeybordW_%1").arg(k));
    // Keys are 37 pixels wide at a step of 36, so neighbours share one border column. The last one
    // starts at 56 + 36 * 22 = 848.
    b->setGeometry(56 + 36 * k, 312, 37, 101);
    b->setFocusPolicy(Qt::NoFocus);
    // The pianoRow rule draws the band under the keys that the computer keyboard reaches;
    // refreshRows sets the property.
    b->setStyleSheet("QPushButton { background: white; border: 1px solid black; border-radius: 0; }"
                     "QPushButton:pressed { background: #c8d8f0; }"
                     "QPushButton[pianoRow=\"true\"] { border-bottom: 6px solid #3c78d8; }");
    connect(b, &QPushButton::clicked, this, [this, k] {
      m_model.keyboardNote(kWhiteKey, k);
      refresh();
    });
    // The key sounds while it is held.
    connect(b, &QPushButton::pressed, this, [this, k] { previewNote(keyToken(kWhiteKey, k), true); });
    connect(b, &QPushButton::released, this, &EditorWindow::endPreviewNote);
    m_white[static_cast<size_t>(k)] = b;
  }
  for (int k = 0; k < 16; ++k) {
    auto* b = new QPushButton(client);
    b->setObjectName(QString("cmdKeybordB_%1").arg(k));
    b->setGeometry(kBlackKeyX[k], 312, 27, 69);
    b->setFocusPolicy(Qt::NoFocus);
    b->setStyleSheet("QPushButton { background: black; border: 1px solid black; border-radius: 0; }"
                     "QPushButton:pressed { background: #40506a; }"
                     "QPushButton[pianoRow=\"true\"] { border-bottom: 6px solid #6d9eeb; }");
    // Black keys overlap the white ones and must lie above them, or the white keys would cover
    // them and take their clicks.
    b->raise();
    connect(b, &QPushButton::clicked, this, [this, k] {
      m_model.keyboardNote(kBlackKey, k);
      refresh();
    });
    connect(b, &QPushButton::pressed, this, [this, k] { previewNote(keyToken(kBlackKey, k), true); });
    connect(b, &QPushButton::released, this, &EditorWindow::endPreviewNote);
    m_black[static_cast<size_t>(k)] = b;
  }
}

// applyWindowTexts comes first, because the key names are appended to whatever item text it leaves
// and m_title is read from the title it leaves. m_title is kept without the star, which refresh
// puts in front as needed.
void EditorWindow::applyTexts() {
  applyWindowTexts(*this, "Edit", m_ctx.texts);
  for (auto& [item, keys] : m_shownKeys) item->setText(item->text() + '\t' + keys);
  nameKeysAndScore();
  m_title = windowTitle();
  // The values sit 7 pixels right of their captions.
  for (auto [caption, value] : {std::pair{m_melodyLabels[0], m_melodyLabels[1]}, std::pair{m_waveLabels[0], m_waveLabels[1]}}) {
    // The caption is sized to its text first, since the value is placed by its width: a caption at
    // x 64 that is 50 wide puts the value at 64 + 50 + 7 = 121.
    caption->adjustSize();
    value->move(caption->x() + caption->width() + 7, caption->y());
  }
}

void EditorWindow::nameKeysAndScore() {
  // A screen reader reads each piano key by its note ("C#5") and what it does.
  auto text = [this](const char* key, const char* builtIn) {
    const std::string t = m_ctx.texts.text("Form-Editor", key);
    return QString::fromStdString(t.empty() ? std::string(builtIn) : t);
  };
  const QString tip = text("PianoTip", "Piano key: enters the note and sounds it while it is held");
  // The spans let one loop serve both key arrays in spite of their different lengths, and k is the
  // key's number within its own colour.
  for (auto [kind, keys] : {std::pair{PianoKey::White, std::span<QPushButton* const>(m_white)},
                            std::pair{PianoKey::Black, std::span<QPushButton* const>(m_black)}})
    for (size_t k = 0; k < keys.size(); ++k) {
      setOwnAccessibleName(*keys[k], noteName(&m_ctx.texts, pianoKeyPitch(kind, static_cast<int>(k))));
      setOwnAccessibleDescription(*keys[k], tip);
    }
  setOwnAccessibleName(*m_scrollBar, text("ScoreScroll", "Position in the melody"));
  // Buttons take their description from the menu item that does the same thing. A pair is skipped
  // when either half is not found.
  for (auto [button, item] : {std::pair{"cmdEnv", "editEnvelope"}, std::pair{"cmdPlay", "playFromCursor"},
                              std::pair{"cmdStop", "stop"}})
    if (auto* b = findChild<QWidget*>(button); b && action(item)) describeByMenuItem(*b, *action(item));
}

// Searches all descendants by object name and gives null for an unknown name.
QAction* EditorWindow::action(const QString& name) const { return findChild<QAction*>(name); }

QString EditorWindow::barNumberShown() const { return m_barNumber->text(); }
QString EditorWindow::envelopeShown() const { return m_envelopeLabels[1]->text(); }
QString EditorWindow::melodyShown() const { return m_melodyLabels[1]->text(); }

// The wave, rhythm and help dialogs run through this one function object, which the constructor
// sets to exec(). The envelope window does not, as it is shown without blocking.
int EditorWindow::runModal(QDialog& d) { return m_runModal(d); }

// ---------------------------------------------------------------- display

void EditorWindow::refresh() {
  const EditorState& st = m_model.state();
  // The sound was started from the text kept in m_playedText, so any edit to the notes ends it.
  // Scrolling or moving the cursor leaves the text alone and the music goes on. stop() does not
  // call refresh, so this cannot recurse.
  if (playing() && m_ctx.st.edit.noteText != m_playedText) stop();
  if (m_scrollBar->value() != st.scrollValue) {
    // Without the blocker, setting the value would emit valueChanged, which scrolls the model and
    // calls refresh again.
    const QSignalBlocker block(m_scrollBar);
    m_scrollBar->setValue(st.scrollValue);
  }
  m_score->redraw();
  m_paletteView->update();
  m_barNumber->setText(QString::number(m_model.barNumber()));
  m_diag[0]->setText(QString::number(st.endCell));
  m_diag[1]->setText(QString::number(st.cursorCell));
  m_diag[2]->setText(QString::number(st.tokenCount));
  refreshMenus();
  refreshRows();
  refreshBudget();
  // A leading star marks a melody changed since the editor opened.
  setWindowTitle((st.dirty ? "*" : "") + m_title);
}

void EditorWindow::refreshBudget() {
  // The live budget measures only what changed; the label is rewritten only when a
  // figure did.
  const SongBudget& b = m_liveBudget.measure(m_ctx.st);
  // The flag forces the first display, even if the first figures happen to equal the label's
  // initial budget.
  if (m_budgetShown && b == m_budget->budget()) return;
  m_budgetShown = true;
  m_budget->showBudget(b);
}

void EditorWindow::refreshRows() {
  // All that follows depends on the octave alone, so the usual refresh after an edit stops here.
  if (m_keys.octave() == m_rowsOctave) return;
  m_rowsOctave = m_keys.octave();
  // The lower row covers one octave and the upper row starts right above it: with low at 12, the
  // lower row is 12 to 23 and the upper begins at 24.
  const int low = m_keys.rowsLowest(), high = m_keys.rowsHighest();
  QString text = QString::fromStdString(m_ctx.texts.text("Form-Editor", "Rows"));
  if (text.isEmpty()) text = "Computer keys: lower row %1-%2, upper row %3-%4";
  text.replace("%1", q(pitchName(low))).replace("%2", q(pitchName(low + 11)));
  text.replace("%3", q(pitchName(low + 12))).replace("%4", q(pitchName(high)));
  m_rowsLabel->setText(text);
  m_rowsLabel->adjustSize();
  refreshPianoMenu();
  // The on-screen keys the rows reach carry a band.
  auto mark = [](QPushButton* b, bool on) {
    // An unset property reads as false, so a key that was never marked is left alone, and only
    // keys whose state changes pay for restyling.
    if (b->property("pianoRow").toBool() == on) return;
    b->setProperty("pianoRow", on);
    // Qt does not apply a style sheet's property selectors again when a dynamic property changes;
    // unpolishing and polishing makes it do so.
    b->style()->unpolish(b);
    b->style()->polish(b);
  };
  for (int k = 0; k < 23; ++k) {
    const int pitch = pianoKeyPitch(PianoKey::White, k);
    mark(m_white[static_cast<size_t>(k)], pitch >= low && pitch <= high);
  }
  for (int k = 0; k < 16; ++k) {
    const int pitch = pianoKeyPitch(PianoKey::Black, k);
    mark(m_black[static_cast<size_t>(k)], pitch >= low && pitch <= high);
  }
}

// Expects a pitch outside 0 .. kPitchCount - 1, as pressPianoKey checks before calling: a negative
// one counts as below and any other as above. The text's %1 is the key's note, and %2 and %3 are
// the lowest and highest notes available.
void EditorWindow::showOutOfRange(int pitch) {
  const bool below = pitch < 0;
  std::string text = m_ctx.texts.text("Form-Editor", below ? "KeyBelow" : "KeyAbove");
  if (text.empty()) text = below ? "%1 is below the phone's range (%2 to %3)" : "%1 is above the phone's range (%2 to %3)";
  m_rangeSign->setText(q(text).replace("%1", q(pitchName(pitch)))
                           .replace("%2", q(pitchName(0)))
                           .replace("%3", q(pitchName(kPitchCount - 1))));
  m_rangeSign->show();
  // Starting a running timer begins its interval afresh, so the sign stays for 2.5 seconds after
  // the latest such key.
  m_rangeSignTimer->start();
}

QString EditorWindow::rowsShown() const { return m_rowsLabel->text(); }
// isVisible is also false while the window itself is hidden, so the answer is empty then even if
// the sign is switched on.
QString EditorWindow::keyOutOfRangeShown() const { return m_rangeSign->isVisible() ? m_rangeSign->text() : QString(); }

void EditorWindow::refreshMenus() {
  const EditorState& st = m_model.state();
  action("undo")->setEnabled(st.undoEnabled);
  action("redo")->setEnabled(st.redoEnabled);
  action("cut")->setEnabled(st.cutCopyDeleteEnabled);
  action("copy")->setEnabled(st.cutCopyDeleteEnabled);
  action("paste")->setEnabled(st.pasteEnabled);
  action("delete")->setEnabled(st.cutCopyDeleteEnabled);
}

void EditorWindow::showEnvelope() {
  const EditBuffer& e = m_ctx.st.edit;
  // The placeholders follow the label's order of attack, decay, release, sustain, not the common
  // one with sustain third. Values of 1, 2, 3 and 4 in that order read (A=1,D=2,R=3,S=4).
  m_envelopeLabels[1]->setText(QString("(A=%1,D=%2,R=%3,S=%4)")
                           .arg(e.editAttack).arg(e.editDecay).arg(e.editRelease).arg(e.editSustain));
  m_envelopeLabels[1]->adjustSize();
}

// ---------------------------------------------------------------- commands

void EditorWindow::goToHead(bool shift) {
  m_model.goHead(shift);
  refresh();
}

void EditorWindow::goToTail(bool shift) {
  m_model.goTail(shift);
  refresh();
}

// The envelope button hides the editor meanwhile and the menu item leaves it in view. While
// m_envelope is set, a further call only brings that window forward. Nothing opens without a
// dialog provider.
void EditorWindow::editEnvelope(bool hideEditor) {
  if (m_envelope) {
    m_envelope->raise();
    m_envelope->activateWindow();
    return;
  }
  if (!m_ctx.dialogs) return;
  // The first callback marks the melody as changed. The second shows the new figures and brings
  // the editor back, which undoes the hide() below; without it a hidden editor would stay out of
  // sight.
  QWidget* env = m_ctx.dialogs->envelopeWindow(
      m_ctx, m_chooser, m_appFolder, this, [this] { m_model.state().dirty = true; },
      [this] {
        showEnvelope();
        show();
        activateWindow();
      });
  m_envelope = env;
  if (hideEditor) hide();
  env->show();
}

void EditorWindow::editWave() {
  if (!m_ctx.dialogs) return;
  const std::unique_ptr<QDialog> dlg = m_ctx.dialogs->waveDialog(m_ctx, this);
  if (runModal(*dlg) == QDialog::Accepted) {
    m_model.state().dirty = true;
    // Read again from the edit buffer after acceptance, so the label follows what the buffer now
    // holds.
    m_waveLabels[1]->setText(waveName(m_ctx.texts, m_ctx.st.edit.editWave));
  }
}

void EditorWindow::editRhythm(bool fromPicture) {
  if (!m_ctx.dialogs) return;
  // The dialog changes the rhythm the melody is laid out for; the song takes it when the
  // edit is applied, or at once from the rhythm picture.
  const std::unique_ptr<QDialog> dlg = m_ctx.dialogs->rhythmDialog(m_ctx, m_ctx.st.edit.editRhythm, this);
  runModal(*dlg);
  // The outcome is read from the dialog and not from runModal's return value, so whatever stands
  // in m_runModal must finish the dialog through accept() for the change to count.
  if (dlg->result() != QDialog::Accepted) return;
  m_model.applyRhythmChange(fromPicture);
  refresh();
}

// ---------------------------------------------------------------- events

void EditorWindow::pressKey(int key, bool shift) {
  // press answers whether the key was taken; a key that was not leaves the display as it is.
  if (m_keys.press(key, shift)) refresh();
}

// Gives the key's US character code, or 0 for a key that is not on the piano rows. If the event
// has a scan code, that alone decides: the character is not tried as a second chance, so a key
// elsewhere that types a row's letter does not play.
int EditorWindow::pianoKeyOf(const QKeyEvent& event) {
  // By the key's place where the platform tells it (every layout), else by the
  // character a US layout types there.
  const EditorKeys::RowKey* k = event.nativeScanCode() != 0 ? EditorKeys::pianoKeyAt(static_cast<int>(event.nativeScanCode()))
                                                              : EditorKeys::pianoKeyOf(event.key());
  return k ? k->usKey : 0;
}

// Keys are tried in a fixed order: menu modifiers, piano places, named keys, then the base class.
// Piano places come before the named table, so a place that types "." on some layout plays its
// note and does not set a dot. Shift is not among the modifiers sent away, because it is passed on
// to m_keys.
void EditorWindow::keyPressEvent(QKeyEvent* event) {
  // Shortcuts with Ctrl or Alt belong to the menus.
  if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
    QMainWindow::keyPressEvent(event);
    return;
  }
  if (const int piano = pianoKeyOf(*event); piano != 0) {
    pressPianoKey(piano, *event);
    // Accepted even if the press was a repeat or out of range, so the key does not travel on as
    // unhandled.
    event->accept();
    return;
  }
  static const std::pair<int, int> kNamed[] = {
      {Qt::Key_Left, EditorKeys::kLeft},       {Qt::Key_Right, EditorKeys::kRight},
      {Qt::Key_Up, EditorKeys::kUp},           {Qt::Key_Down, EditorKeys::kDown},
      {Qt::Key_Home, EditorKeys::kHome},       {Qt::Key_End, EditorKeys::kEnd},
      {Qt::Key_PageUp, EditorKeys::kPageUp},   {Qt::Key_PageDown, EditorKeys::kPageDown},
      {Qt::Key_Backspace, EditorKeys::kBackspace}, {Qt::Key_Delete, EditorKeys::kDelete},
      {Qt::Key_F1, EditorKeys::kF1}, {Qt::Key_F2, EditorKeys::kF2}, {Qt::Key_F3, EditorKeys::kF3},
      {Qt::Key_F4, EditorKeys::kF4}, {Qt::Key_F5, EditorKeys::kF5}, {Qt::Key_F6, EditorKeys::kF6},
      {Qt::Key_Period, EditorKeys::kDot},     {Qt::Key_Equal, EditorKeys::kTie},
      {Qt::Key_Space, EditorKeys::kRest},
  };
  // -1 stands for no match, so the test below lets through any code from 0 up.
  int key = -1;
  for (auto [from, to] : kNamed)
    if (from == event->key()) key = to;
  // A held Space enters one rest; held arrows repeat.
  if (key == EditorKeys::kRest && m_repeats.isRepeat(key, event->isAutoRepeat(), event->timestamp())) {
    event->accept();
    return;
  }
  if (key >= 0 && m_keys.press(key, event->modifiers() & Qt::ShiftModifier)) {
    refresh();
    event->accept();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void EditorWindow::pressPianoKey(int key, const QKeyEvent& event) {
  // A held key enters one note, not a run of them; the same key pressed again quickly,
  // however quickly, is a note of its own.
  if (m_repeats.isRepeat(key, event.isAutoRepeat(), event.timestamp())) return;
  const std::optional<int> pitch = m_keys.rowPitchOf(key);
  // A key beyond the range enters nothing and shows the sign instead. Pitch -1 is the first one
  // below, and kPitchCount itself the first one above.
  if (pitch && (*pitch < 0 || *pitch >= kPitchCount)) {
    showOutOfRange(*pitch);
    return;
  }
  // A playable key takes the sign down at once, without waiting for its timer.
  m_rangeSign->hide();
  if (!m_keys.press(key, event.modifiers() & Qt::ShiftModifier)) return;
  refresh();
  // The key sounds its note as the on-screen key does, while it is held.
  int kind = 0, number = 0;
  // The pitch is turned into an on-screen key's kind and number so that both ways of playing build
  // the same token. If there is no such key, the note is entered without a sound.
  if (pitch && EditorKeys::keyOfPitch(*pitch, kind, number)) {
    previewNote(keyToken(kind, number), true);
    // Remembered so that keyReleaseEvent can tell which key's release ends the sound.
    m_previewKey = key;
  }
}

void EditorWindow::keyReleaseEvent(QKeyEvent* event) {
  // Only the release of the key that sounds now ends the preview: press A, press B, let go of A,
  // and B sounds on. Releases marked as auto-repeat are passed over, since some platforms send
  // them while the key is still down.
  if (!event->isAutoRepeat() && m_previewKey != -1 && pianoKeyOf(*event) == m_previewKey) {
    m_previewKey = -1;
    endPreviewNote();
  }
  QMainWindow::keyReleaseEvent(event);
}

QString EditorWindow::keyboardHelpText() const {
  std::string text = m_ctx.texts.text("Form-Editor", "KeysHelp");
  if (text.empty())
    text = "%1\tC to B\n%2\tan octave higher\n"
           "Page Up / Page Down\toctave\nF1 ... F6\tnote values\n.\tdot\n=\ttie\nSpace\trest\n"
           "Left / Right, Shift\tcursor, selection\nHome / End\thead, tail\nUp / Down\ta semitone\n"
           "Backspace / Delete\tdelete";
  // The rows as the keyboard in use labels their places.
  QStringList rows[2];
  const QStringList caps = pianoKeyCaps();
  qsizetype i = 0;
  // The caps run in the order of pianoKeys(), and each goes to the list of its key's row: 0 for
  // the lower row (%1), 1 for the upper (%2).
  for (const EditorKeys::RowKey& k : EditorKeys::pianoKeys()) rows[k.row] << caps[i++];
  // One row a line, the key and what it does in two columns.
  QString html = "<table cellspacing='2'>";
  const QString page = QString::fromStdString(text).replace("%1", rows[0].join(' ')).replace("%2", rows[1].join(' '));
  // Texts from the table may spell line breaks and tabs as a backslash and a letter, while the
  // built-in text has the real characters; both forms end up the same here.
  for (QString line : QString(page).replace("\\n", "\n").replace("\r", "").split('\n')) {
    line.replace("\\t", "\t");
    // The first tab splits key from meaning: "Space", tab, "rest" has it at 5, so the left part is
    // "Space" and the right part starts at 6. A line without a tab spans both columns. The parts
    // are escaped because a cap such as "<" would otherwise be read as markup.
    const int tab = line.indexOf('\t');
    if (tab < 0)
      html += QString("<tr><td colspan='2'>%1&nbsp;</td></tr>").arg(line.toHtmlEscaped());
    else
      html += QString("<tr><td><b>%1</b></td><td>&nbsp;&nbsp;%2</td></tr>")
                  .arg(line.left(tab).toHtmlEscaped(), line.mid(tab + 1).toHtmlEscaped());
  }
  return html + "</table>";
}

void EditorWindow::showKeyboardHelp() {
  // The dialog lives on the stack and frees its children on return, which is why runModal has to
  // block until it is finished.
  QDialog dlg(this);
  dlg.setObjectName("KeysDialog");
  const QAction* item = action("keyboardHelp");
  // The title comes from the menu item, less its mnemonic mark and dots: "Computer
  // keyboard(&K)..." becomes "Computer keyboard(K)". text() returns a copy, so the item keeps its
  // own text.
  dlg.setWindowTitle(item ? item->text().remove('&').remove("...") : QString("Keyboard"));
  auto* layout = new QVBoxLayout(&dlg);
  auto* page = new QLabel(keyboardHelpText(), &dlg);
  page->setObjectName("lblKeys");
  page->setTextFormat(Qt::RichText);
  layout->addWidget(page);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromStdString(m_ctx.texts.button("Ok")).isEmpty()
                                                     ? QString("OK")
                                                     : QString::fromStdString(m_ctx.texts.button("Ok")));
  connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  layout->addWidget(buttons);
  runModal(dlg);
}

// Head and Tail are handled here because the clicked signal does not tell whether Shift was down.
// As with a normal click, only a left release inside the button counts. The event always goes on
// to the base class, so the button still pops back up.
bool EditorWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease && (watched == m_headButton || watched == m_tailButton)) {
    auto* me = static_cast<QMouseEvent*>(event);
    auto* button = static_cast<QWidget*>(watched);
    if (me->button() == Qt::LeftButton && button->rect().contains(me->position().toPoint())) {
      const bool shift = me->modifiers() & Qt::ShiftModifier;
      if (watched == m_headButton) goToHead(shift);
      else goToTail(shift);
    }
  }
  if (event->type() == QEvent::MouseButtonPress && watched == m_waveLabels[0]) editWave();
  return QMainWindow::eventFilter(watched, event);
}

bool EditorWindow::event(QEvent* event) {
  // A piano key's place plays its note even where the layout types a character that a
  // menu takes as its shortcut (the dot's "." on some layouts).
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) && pianoKeyOf(*key) != 0) {
      // Accepting a ShortcutOverride tells Qt to deliver the key as an ordinary press and not to
      // fire the shortcut; the press then reaches keyPressEvent, which plays the note.
      event->accept();
      return true;
    }
  }
  // Coming back from the main window, whose rhythm pictures may have changed the rhythm.
  if (event->type() == QEvent::WindowActivate) {
    m_model.followRhythm();
    refresh();
  }
  return QMainWindow::event(event);
}

// Three things can keep the window open: a drag in progress, an envelope window that refuses to
// close, and the answer to the question about changes. The drag is tested first because an
// accepted close deletes the window, and the drag's handler would return into a destroyed object.
void EditorWindow::closeEvent(QCloseEvent* event) {
  if (m_score->dragging()) {
    // A drag's wait is running inside a handler of this window.
    event->ignore();
    return;
  }
  // The envelope editor asks its own question first; staying there keeps this open.
  if (m_envelope && !m_envelope->close()) {
    event->ignore();
    return;
  }
  // The dirty flag is read only after the envelope window has closed, since that window's callback
  // can still set it.
  EditorState& st = m_model.state();
  // The lambda is the saving step: it has the model write its edit back and reports success.
  const Closing closing = closeWithChanges(m_ctx.prompter, m_ctx.texts.messages(), st.dirty, [this] {
    m_model.reflect();
    return true;
  });
  if (closing == Closing::Stays) {
    event->ignore();
    return;
  }
  if (closing == Closing::Dropped) st.dirty = false;
  event->accept();
  // Deletion on close is deferred to the event loop, so slots connected directly to this signal
  // still find the window whole.
  emit closed();
}

// ---------------------------------------------------------------- sound

int EditorWindow::partIndex() const { return std::clamp(m_ctx.st.selectedPart, 1, kPartCount) - 1; }

// True only for playback that this window began; sound started by another owner reads as not
// playing.
bool EditorWindow::playing() const { return m_ctx.sound && m_ctx.sound->playingFor(this); }

void EditorWindow::playFromCursor() {
  if (!m_ctx.sound) return;
  const int from = m_model.state().cursorCell;
  // The edit buffer is passed beside the song, so what is heard includes changes not yet applied.
  // The cursor's cell serves as the starting tick, and if playback does not start, neither the
  // text nor the play line is touched.
  if (m_ctx.sound->playPart(this, m_ctx.st, partIndex(), m_ctx.st.edit, from)) {
    m_playedText = m_ctx.st.edit.noteText;
    m_score->setPlayCell(from);
  }
  refreshPlayButtons();
}

void EditorWindow::stop() {
  // Tested first so that this does not silence sound belonging to another owner. The play line is
  // cleared in either case, with -1 meaning no line.
  if (playing()) m_ctx.sound->stop();
  m_score->setPlayCell(-1);
  refreshPlayButtons();
}

void EditorWindow::onPlayTick(QObject* owner, int tick) {
  // The sound object is shared and its signal reaches every listener, so ticks for other owners
  // are dropped.
  if (owner != this) return;
  // The score turns the page when the line leaves it.
  if (!m_model.cellVisible(tick)) {
    // The page is turned before the line is placed, so the line is set on the part of the melody
    // now in view.
    m_model.scrollToBarOf(tick);
    refresh();
  }
  m_score->setPlayCell(tick);
}

void EditorWindow::onPlayEnded(QObject* owner) {
  if (owner != this) return;
  m_score->setPlayCell(-1);
  refreshPlayButtons();
}

void EditorWindow::refreshPlayButtons() {
  // The two buttons always take opposite states, so Stop is enabled only while this window's
  // playback runs.
  const bool on = playing();
  if (m_playButton) m_playButton->setEnabled(!on);
  if (m_stopButton) m_stopButton->setEnabled(on);
}

void EditorWindow::previewNote(const std::string& token, bool held) {
  // A token under eight characters is no complete note and stays silent; this also catches the
  // empty token that keyToken gives for a key without a note.
  if (!m_ctx.sound || token.size() < 8) return;
  // A preview and the part are not played together: the running playback gives way, and its line
  // and buttons are reset by stop().
  if (playing()) stop();
  m_ctx.sound->previewToken(m_ctx.st, m_ctx.st.edit, partIndex(), token, held);
}

void EditorWindow::endPreviewNote() {
  if (m_ctx.sound) m_ctx.sound->endPreview();
}

// Builds the token that a piano key's preview sounds: the head names the note and the tail adds
// four characters, so a head of four reaches the eight that previewNote asks for. A kind that is
// neither white nor black, or a pitch without a head, gives an empty token and so no sound.
std::string EditorWindow::keyToken(int kind, int key) {
  const int pitch = pianoKeyPitch(kind == kWhiteKey ? PianoKey::White : PianoKey::Black, key);
  const std::string head = kind == kWhiteKey || kind == kBlackKey ? noteHead(pitch) : std::string();
  if (head.empty()) return {};
  return head + " 4  ";
}

}  // namespace nt
