/*
 * Builds the main window and joins its menus, buttons and score to the song state shared with the
 * dialogs and the editor. Menu actions, found by object name, are the centre: buttons trigger them
 * or call the same slots. File commands go to the song document, phone and export commands to
 * their own helpers, and each setting change runs through changeSettings, which records it for
 * undo. The window registers itself as the state's display and redraws when told of changes. Most
 * commands that alter or replace the song stop playback first, so the play line does not run over
 * another song.
 */
#include "app/ui/MainWindow.h"

#include "dialogs/StandardDialogs.h"
#include "phone/ForwardConversion.h"

#include <QStatusBar>

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QToolButton>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QProcess>
#include <QVBoxLayout>

#include "app/ui/OverviewScore.h"
#include "app/ui/PartSelector.h"
#include "app/ui/ShellRules.h"
#include "base/FileMessage.h"
#include "base/Prompter.h"
#include "base/UserFile.h"
#include "widgets/AccessibleNames.h"
#include "widgets/BudgetLabel.h"
#include "widgets/KeyTable.h"
#include "widgets/ShiftDrag.h"
#include "widgets/WindowTexts.h"
#include "dialogs/ShiftDialog.h"
#include "dialogs/RhythmDialog.h"
#include "dialogs/SpeedDialog.h"
#include "dialogs/VolumeDialog.h"
#include "editor/ui/EditorWindow.h"
#include "midi/import/ui/MidiFileCommands.h"
#include "notation/NotationFile.h"
#include "notation/ui/NotationFileCommands.h"
#include "phone/ForwardReading.h"
#include "phone/ui/PhoneCommands.h"
#include "song/SongChecks.h"
#include "song/SongFile.h"
#include "song/SongName.h"
#include "base/AtomicFile.h"
#include "dialogs/ListenPartsDialog.h"
#include "sound/SoundFile.h"
#include "sound/ui/SoundPlayback.h"

namespace nt {

namespace {

// Everything in the application folder as of old; else the transfer program is told
// where the run's files and the settings are.
PhoneFiles phoneFiles(const AppPaths& p) {
  // The short form is taken only when all three places match the application folder; moving just
  // one of them, such as the settings, needs the long form.
  if (p.runFolder == p.appFolder && p.settingsFolder == p.appFolder && p.transferProgram == p.appFolder + "Comport")
    return PhoneFiles(p.appFolder.toStdString());
  return PhoneFiles(p.runFolder.toStdString(), p.settingsFolder.toStdString(), p.transferProgram.toStdString());
}

// The imports run their windows over the main window and show the song in it.
class WindowImports : public SongImports {
 public:
  // Window and context are kept by reference, so a context field set later in the window's
  // constructor is seen here too. This object must not outlive the window.
  WindowImports(MainWindow& window, const UiContext& ctx, std::string runFolder, std::function<int(QDialog&)> runModal)
      : m_window(window), m_ctx(ctx), m_runFolder(std::move(runFolder)), m_runModal(std::move(runModal)) {}

  bool isScore(const std::string& bytes) const override {
    // The kind comes from the bytes, not from the file's name.
    const ImportKind kind = importKindOf(bytes);
    return kind == ImportKind::MusicXml || kind == ImportKind::Rtttl;
  }
  bool isMidi(const std::string& bytes) const override { return importKindOf(bytes) == ImportKind::Midi; }
  void importScore(const std::string& bytes, const FileChoice& file) override {
    SongDocument& doc = m_window.document();
    // The two callbacks let the import tell the document when it begins and when its result can be
    // shown. They hold doc and file by reference and are valid only while this call runs.
    const NotationCommandContext ctx{m_ctx, &m_window, m_runModal, [&] { doc.beginImport(file); },
                                     [&] { doc.showImport(); }};
    runNotationImport(ctx, importKindOf(bytes), bytes);
  }
  bool importMidi(const std::string& path) override {
    SongDocument& doc = m_window.document();
    // Unlike a score import this takes the path instead of the bytes and has no callback for the
    // beginning.
    return runMidiImport({m_ctx, m_runFolder, &m_window, m_runModal, [&] { doc.showImport(); }}, path);
  }
  bool exportMidi(const std::string& path) override { return runMidiExport(m_ctx, path); }

 private:
  MainWindow& m_window;
  const UiContext& m_ctx;
  std::string m_runFolder;
  std::function<int(QDialog&)> m_runModal;
};

}  // namespace

namespace {

constexpr const char* kBuiltInFilter = "MusicFile (*.sng)|*.sng";
// The keys of the window that no menu item shows, when the language file has none.
constexpr const char* kBuiltInKeysHelp =
    "\nPart selector\n1 ... 9\tchoose that melody\nLeft / Right\tthe melody before / after\n"
    "Enter\tedit the melody\nTab\tthe next control";

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

MainWindow::MainWindow(UiContext ctx, AppPaths paths, FileChooser& chooser, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_ctx(ctx), m_st(ctx.st), m_paths(std::move(paths)), m_chooser(chooser),
      m_imports(std::make_unique<WindowImports>(*this, m_ctx, m_paths.runFolder.toStdString(),
                                                [this](QDialog& d) { return runModal(d); })),
      m_document(ctx.st, ctx.prompter, ctx.texts.messages(), chooser, *m_imports, *this) {
  // The program's windows open the settings dialogs of the dialogs library.
  if (!m_ctx.dialogs) m_ctx.dialogs = &standardDialogs();
  setObjectName("MainWindow");
  // The default runner blocks until the dialog closes. The function is looked up at each call, so
  // replacing it later also affects the imports, which go through runModal.
  m_runModal = [](QDialog& d) { return d.exec(); };
  // The menus stay inside the window so that its layout is the same on every desktop.
  menuBar()->setNativeMenuBar(false);
  // The menus come first because buildControls connects its buttons to actions it looks up by
  // name; in the other order it would find none.
  buildMenus();
  buildControls();
  // The size is taken after menus, client area and status line exist, since all of them add to the
  // hint.
  setFixedSize(sizeHint());
  if (QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  // From here on the state can call back into this window; the controls those calls touch have
  // been built.
  m_st.display = this;
  m_document.setFolders(m_paths.documentFolder.toStdString(), m_paths.sampleFolder.toStdString());
  // Needs the finished controls, because it renames them, places labels by their width and hands
  // the document its filters.
  applyTexts();
  refreshTitle();
  // Sound is optional: without a player nothing is connected and play returns at once.
  if (m_ctx.sound) {
    connect(m_ctx.sound, &SoundPlayback::playTickChanged, this, &MainWindow::onPlayTick);
    connect(m_ctx.sound, &SoundPlayback::playEnded, this, &MainWindow::onPlayEnded);
  }
  refreshPlayButtons();
}

MainWindow::~MainWindow() {
  // The editor is a window of its own working on the song this window shows; it does
  // not outlive it.
  delete editor.data();
  // Cleared only if it still points here, so that another display registered in the meantime is
  // kept.
  if (m_st.display == this) m_st.display = nullptr;
}

// ---------------------------------------------------------------- construction

void MainWindow::buildControls() {
  auto* client = new QWidget(this);
  client->setObjectName("client");
  // The geometry below is in pixels of this fixed area; nothing is managed by a layout.
  client->setFixedSize(1016, 561);
  setCentralWidget(client);

  auto* line1 = new QFrame(client);
  line1->setObjectName("Line1");
  line1->setGeometry(0, 1, 1016, 1);
  line1->setStyleSheet("background: white;");
  auto* line2 = new QFrame(client);
  line2->setObjectName("Line2");
  line2->setGeometry(0, 0, 1016, 1);
  line2->setStyleSheet("background: gray;");

  m_partSelector = new PartSelector(m_ctx.pictures.image("Melody.bmp"), client);
  m_partSelector->move(0, 2);
  // A press arrives as an x position and still has to be turned into a melody number; partChosen
  // already carries the number.
  connect(m_partSelector, &PartSelector::partPressed, this, &MainWindow::selectPart);
  connect(m_partSelector, &PartSelector::partChosen, this, &MainWindow::choosePart);
  connect(m_partSelector, &PartSelector::editRequested, this, &MainWindow::editMelody);

  auto button = [&](const char* name, const char* icon, QRect geometry) {
    auto* b = new QToolButton(client);
    b->setObjectName(name);
    b->setGeometry(geometry);
    QPixmap picture = m_ctx.pictures.button(icon);
    // A missing picture leaves the button without an icon but still working.
    if (!picture.isNull()) {
      b->setIcon(QIcon(picture));
      b->setIconSize(QSize(geometry.width() - 4, geometry.height() - 4));
    }
    return b;
  };
  m_sendButton = button("cmdFormat", "Pc-to-Tel.ico", {284, 1, 64, 32});
  m_loadButton = button("cmdLoad", "Tel-to-Pc.ico", {348, 1, 64, 32});
  QToolButton* cmdSerialPort = button("cmdSerialPort", "Cable.ico", {412, 1, 64, 32});
  QToolButton* cmdName = button("cmdName", "Name-B.ico", {16, 33, 32, 32});
  QToolButton* cmdSpeed = button("cmdSpeed", "Speed-B.ico", {488, 33, 32, 32});
  QToolButton* cmdShift = button("cmdShift", "Shift-B.ico", {548, 33, 32, 32});
  QToolButton* cmdVol = button("cmdVol", "Vol-B.ico", {608, 33, 32, 32});
  // Triggering the action instead of calling its code keeps button and menu item alike, including
  // when the action is disabled.
  connect(m_sendButton, &QToolButton::clicked, action("sendToPhone"), &QAction::trigger);
  connect(m_loadButton, &QToolButton::clicked, action("loadFromPhone"), &QAction::trigger);
  connect(cmdSerialPort, &QToolButton::clicked, action("serialPort"), &QAction::trigger);
  // The hidden button stays connected; the same command is reached from the phone menu.
  cmdSerialPort->hide();
  connect(cmdName, &QToolButton::clicked, this, &MainWindow::editName);
  connect(cmdSpeed, &QToolButton::clicked, this, &MainWindow::editSpeed);
  connect(cmdShift, &QToolButton::clicked, this, &MainWindow::editShift);
  connect(cmdVol, &QToolButton::clicked, this, &MainWindow::editVolumes);
  // The listen pictures of the phone windows, the second one shown while disabled.
  auto soundButton = [&](const char* name, const char* picture, const char* disabled, QRect geometry) {
    auto* b = new QToolButton(client);
    b->setObjectName(name);
    b->setGeometry(geometry);
    QIcon icon(m_ctx.pictures.image(picture));
    // Qt shows this second pixmap by itself whenever refreshPlayButtons disables the button.
    icon.addPixmap(m_ctx.pictures.image(disabled), QIcon::Disabled);
    b->setIcon(icon);
    b->setIconSize(QSize(geometry.width() - 4, geometry.height() - 6));
    return b;
  };
  m_playButton = soundButton("cmdPlay", "play.bmp", "playN.bmp", {488, 4, 77, 27});
  m_stopButton = soundButton("cmdStop", "Stop.bmp", "StopN.bmp", {568, 4, 77, 27});
  m_playButton->setToolTip("Play (Space)");
  m_stopButton->setToolTip("Stop (Space)");
  connect(m_playButton, &QToolButton::clicked, this, &MainWindow::play);
  connect(m_stopButton, &QToolButton::clicked, this, &MainWindow::stop);

  auto label = [&](const char* name, const QString& text, QPoint at) {
    auto* l = new QLabel(text, client);
    l->setObjectName(name);
    l->move(at);
    return l;
  };
  label("lblTitle", "Song", {16, 48})->hide();
  m_songName = label("lblTitle_Name", "NoTitle", {56, 48});
  m_songName->setFixedSize(361, 17);
  m_songName->setStyleSheet("QLabel { background: black; color: #00ff00; font-weight: bold; }");

  m_barSpeed = new QProgressBar(client);
  m_barSpeed->setObjectName("barSpeed");
  m_barSpeed->setGeometry(532, 48, 163, 17);
  // The range must cover the levels refreshLabels sets from speedBarLevel.
  m_barSpeed->setRange(0, 10);
  m_barSpeed->setTextVisible(false);
  m_barSpeed->hide();
  auto* imgSlow = new QLabel(client);
  imgSlow->setObjectName("imgSlow");
  imgSlow->setPixmap(m_ctx.pictures.button("Wark.ico"));
  imgSlow->move(532, 16);
  imgSlow->hide();
  auto* imgFast = new QLabel(client);
  imgFast->setObjectName("imgFast");
  imgFast->setPixmap(m_ctx.pictures.button("Run.ico"));
  imgFast->move(664, 16);
  imgFast->hide();
  label("lblSpeed", "Speed", {532, 0})->hide();
  label("lblSlow", "Slow", {560, 16})->hide();
  label("lblFast", "Fast", {630, 16})->hide();
  m_shiftCaption = label("lblShift_L", "Shift =", {712, 48});
  m_shiftValue = label("lblShift_R", "0", {760, 48});
  m_volumeCaption = label("lblVol_L", "Vol", {804, 48});
  m_volumeValues = label("lblVol_R", "", {840, 48});
  // The labels are hidden but still kept up to date, and shiftShown and volumesShown read their
  // text.
  for (QLabel* l : {m_shiftCaption, m_shiftValue, m_volumeCaption, m_volumeValues}) l->hide();

  // The button of the old design behind the first strip does nothing and is covered: it
  // stays out of the window, which would otherwise give Tab and screen readers a stop
  // no one can see.

  m_overview = new OverviewScore(m_st, m_ctx.pictures, client);
  m_overview->setObjectName("overview");
  m_overview->move(16, 84);
  connect(m_overview, &OverviewScore::rhythmClicked, this, &MainWindow::editRhythm);

  // The status line measures the song against the phone as it changes.
  m_budget = new BudgetLabel(m_ctx.texts, statusBar());
  statusBar()->addWidget(m_budget, 1);
  statusBar()->setSizeGripEnabled(false);

  // Tab in reading order: the top row (part selector, phone, play), then the song's
  // buttons, then the score.
  QWidget* order[] = {m_partSelector, m_sendButton, m_loadButton, cmdSerialPort, m_playButton, m_stopButton,
                      cmdName, cmdSpeed, cmdShift, cmdVol, m_overview->scrollBar()};
  // setTabOrder links two widgets at a time, so the eleven entries are chained by ten calls, each
  // starting where the last one ended. A new control belongs in the array at its place in the
  // reading order.
  for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
  ShiftDrag::install(this);
}

void MainWindow::buildMenus() {
  // Makes one menu item. The name is what action() finds it by, so it must be unique in the
  // window. Without a slot the item starts disabled, and the caller must connect and enable it, as
  // save and exit do below.
  auto item = [this](QMenu* menu, const QString& name, const QString& text,
                     const QKeySequence& keys, void (MainWindow::*slot)()) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    a->setParent(menu);
    if (!keys.isEmpty()) a->setShortcut(keys);
    if (slot) connect(a, &QAction::triggered, this, slot);
    else a->setEnabled(false);
    return a;
  };
  m_fileMenu = menuBar()->addMenu("File(&F)");
  m_fileMenu->setObjectName("fileMenu");
  item(m_fileMenu, "newSong", "New(&N)", QKeySequence("Ctrl+N"), &MainWindow::startNewSong);
  item(m_fileMenu, "openSong", "Open(&O)...", QKeySequence("Ctrl+O"), &MainWindow::openFile);
  m_fileMenu->addSeparator();
  item(m_fileMenu, "importMidi", "Import(&I)...", QKeySequence("Ctrl+I"), &MainWindow::importFile);
  item(m_fileMenu, "exportMidi", "Export(&E)...", QKeySequence("Ctrl+E"), &MainWindow::exportFile);
  item(m_fileMenu, "exportMusicXml", "Export MusicXML(&M)...", {}, &MainWindow::exportMusicXml);
  item(m_fileMenu, "exportRingtone", "Export Ringtone(&R)...", {}, &MainWindow::exportRingtone);
  item(m_fileMenu, "exportSound", "Export Sound(&W)...", {}, &MainWindow::exportSound);
  m_fileMenu->addSeparator();
  QAction* save = item(m_fileMenu, "saveSong", "Save(&S)", QKeySequence("Ctrl+S"), nullptr);
  // saveFile returns a bool and so does not fit the slot type that item takes; the lambda drops
  // the result. The same goes for close.
  connect(save, &QAction::triggered, this, [this] { saveFile(); });
  save->setEnabled(true);
  item(m_fileMenu, "saveSongAs", "SaveAs(&A)...", {}, &MainWindow::saveFileAs);
  m_fileMenu->addSeparator();
  QAction* exit = item(m_fileMenu, "quit", "Exit(&X)", QKeySequence("Ctrl+Q"), nullptr);
  connect(exit, &QAction::triggered, this, [this] { close(); });
  exit->setEnabled(true);

  m_editMenu = menuBar()->addMenu("Edit(&E)");
  m_editMenu->setObjectName("editMenu");
  QAction* undo = item(m_editMenu, "undo", "Undo(&U)", QKeySequence("Ctrl+Z"), &MainWindow::undo);
  QAction* redo = item(m_editMenu, "redo", "Redo(&E)", {}, &MainWindow::redo);
  redo->setShortcuts({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")});
  // There is nothing to undo yet; refreshHistoryMenu enables the two items once the history has
  // steps.
  undo->setEnabled(false);
  redo->setEnabled(false);
  m_editMenu->addSeparator();
  item(m_editMenu, "editMelody", "Edit Melody(&M)...", {}, &MainWindow::editMelody);
  m_editMenu->addSeparator();
  item(m_editMenu, "editSpeed", "Speed(&T)...", QKeySequence("Ctrl+T"), &MainWindow::editSpeed);
  item(m_editMenu, "editShift", "Shift(&H)...", QKeySequence("Ctrl+H"), &MainWindow::editShift);
  item(m_editMenu, "editVolumes", "Volume(&V)...", QKeySequence("Ctrl+M"), &MainWindow::editVolumes);
  item(m_editMenu, "editRhythm", "Rhythm(&R)...", QKeySequence("Ctrl+R"), &MainWindow::editRhythm);

  m_phoneMenu = menuBar()->addMenu("Communicate(&C)");
  m_phoneMenu->setObjectName("phoneMenu");
  // The phone commands live with the phone windows; a load is shown here.
  auto phone = [this] { return std::make_unique<PhoneCommands>(m_ctx, phoneFiles(m_paths), this, m_runModal); };
  // Ctrl+W closes a window on every desktop; Ctrl+U ("upload") closes nothing anywhere.
  QAction* forward = item(m_phoneMenu, "sendToPhone", "Foward(&W)...", QKeySequence("Ctrl+U"), nullptr);
  // phone is captured by value because the local variable is gone when the action runs. It makes
  // new commands for each use, with the paths and the dialog runner of that moment.
  connect(forward, &QAction::triggered, this, [this, phone] {
    stopPlayback();
    phone()->sendToPhone(NT_DEBUG_MODE);
  });
  m_phoneMenu->addSeparator();
  QAction* load = item(m_phoneMenu, "loadFromPhone", "Load(&L)...", QKeySequence("Ctrl+L"), nullptr);
  connect(load, &QAction::triggered, this, [this, phone] {
    auto commands = phone();
    stopPlayback();
    // The question about unsaved changes comes before the transfer, so refusing it leaves both the
    // song and the phone alone. A failed load also ends here, with the present song untouched by
    // the steps below.
    if (!m_document.saveFirst() || !commands->loadFromPhone()) return;
    m_document.takeSongFromPhone();
    // The notes must be taken from the timelines before the new layout, because relayoutSong
    // builds the timelines from the notes; the other way round the loaded melodies would be lost.
    notesFromTimelines(m_st);
    relayoutSong(m_st);
    // Deleted last, after the song has been taken over.
    commands->deleteInterchangeFiles();
  });
  m_phoneMenu->addSeparator();
  QAction* connection = item(m_phoneMenu, "serialPort", "Connection(&P)...", {}, nullptr);
  connect(connection, &QAction::triggered, this, [phone] { phone()->setUpSerialPort(); });
  for (QAction* a : {forward, load, connection}) a->setEnabled(true);

  m_playMenu = menuBar()->addMenu("Play(&Y)");
  m_playMenu->setObjectName("playMenu");
  // Space plays and, while the song sounds, stops it.
  QAction* playAction = item(m_playMenu, "play", "Play(&P)", QKeySequence(Qt::Key_Space), nullptr);
  connect(playAction, &QAction::triggered, this, [this] { playing() ? stop() : play(); });
  QAction* stopAction = item(m_playMenu, "stop", "Stop(&S)", {}, &MainWindow::stop);
  m_playMenu->addSeparator();
  item(m_playMenu, "listenParts", "Parts to Listen To(&M)...", {}, &MainWindow::chooseListenParts);
  // Both items were made enabled or disabled by whether they had a slot; play has a lambda and
  // needs this.
  playAction->setEnabled(true);
  stopAction->setEnabled(true);

  m_settingsMenu = menuBar()->addMenu("Settings(&S)");
  m_settingsMenu->setObjectName("settingsMenu");
  QAction* language = item(m_settingsMenu, "language", "Language(&L)...", {}, nullptr);
  language->setEnabled(true);
  connect(language, &QAction::triggered, this, [this] {
    // The callback is set from outside; while it is empty the menu item does nothing.
    if (changeLanguage) changeLanguage();
  });

  QMenu* help = menuBar()->addMenu("Help(&H)");
  help->setObjectName("helpMenu");
  item(help, "readme", "Readme(&R)...", {}, &MainWindow::showReadme);
  item(help, "shortcuts", "Keyboard Shortcuts(&K)...", {}, &MainWindow::showShortcuts);
  item(help, "about", "About(&A)...", {}, &MainWindow::showAbout);
}

void MainWindow::applyTexts() {
  // The general texts go in first: the label widths measured at the end of this function depend on
  // them.
  applyWindowTexts(*this, "Zizodir", m_ctx.texts);
  m_partSelector->setMelodyWord(q(m_ctx.texts.text("Form-Zizodir", "Melody")));
  m_partSelector->setDescription(q(textOr("MelodyTip", "The melody to edit and to show in pink: 1 to 9 or the arrow keys choose it, Enter edits it")));
  // The buttons tell the menu item they stand for and its keys.
  for (auto [button, item] : {std::pair{"cmdFormat", "sendToPhone"}, std::pair{"cmdLoad", "loadFromPhone"},
                              std::pair{"cmdSerialPort", "serialPort"}, std::pair{"cmdSpeed", "editSpeed"},
                              std::pair{"cmdShift", "editShift"}, std::pair{"cmdVol", "editVolumes"},
                              std::pair{"cmdPlay", "play"}, std::pair{"cmdStop", "stop"}})
    if (auto* b = findChild<QWidget*>(button); b && action(item)) describeByMenuItem(*b, *action(item));
  // The name button has no menu item to describe it, so it borrows the text of the question it
  // asks.
  if (auto* b = findChild<QWidget*>("cmdName"))
    setOwnAccessibleDescription(*b, q(m_ctx.texts.messages().text(MessageKey::EnterSongName)));
  QScrollBar* scroll = m_overview->scrollBar();
  setOwnAccessibleName(*scroll, q(textOr("ScoreScroll", "Position in the score")));
  setOwnAccessibleDescription(*scroll, q(textOr("ScoreScrollTip", "Moves the three staves through the song; a click on a time signature changes the rhythm")));
  // The values sit 10 pixels right of their captions.
  for (auto [caption, value] : {std::pair{m_shiftCaption, m_shiftValue}, std::pair{m_volumeCaption, m_volumeValues}}) {
    // The caption is measured in its present language before the value is placed: a caption at x
    // 712 that becomes 45 wide puts its value at 767.
    caption->adjustSize();
    value->move(caption->x() + caption->width() + 10, caption->y());
  }
  // The filters are handed over again at each change of language, so the next file dialog uses the
  // new words.
  m_document.setFilters({songFilter(), midiFilterText(m_ctx.texts), importFilterText(m_ctx.texts), openFilter()});
}

QAction* MainWindow::action(const QString& name) const { return findChild<QAction*>(name); }

std::string MainWindow::textOr(const char* key, const char* builtIn) const {
  // An empty text counts as missing, so a language file cannot blank one of these texts on
  // purpose.
  const std::string t = m_ctx.texts.text("Form-Zizodir", key);
  return t.empty() ? std::string(builtIn) : t;
}

std::string MainWindow::captionText() const { return m_ctx.texts.text("Form-Zizodir", "Form"); }

std::string MainWindow::openFilter() const {
  // Songs first; MIDI files are imported as Import does; any other file is read by
  // what it holds.
  std::string all = m_ctx.texts.text("Form-Zizodir", "AllFiles");
  if (all.empty()) all = "All files (*)|*";
  // Filters are joined with the same "|" that separates a description from its pattern, so each
  // part must be whole pairs or the later ones shift.
  return songFilter() + "|" + midiFilterText(m_ctx.texts) + "|" + all;
}

std::string MainWindow::songFilter() const {
  std::string f = m_ctx.texts.text("Form-Zizodir", "Filter");
  return f.empty() ? std::string(kBuiltInFilter) : f;
}

int MainWindow::runModal(QDialog& d) {
  // Goes through the replaceable runner; the window's own dialogs and the imports should use this
  // method rather than exec.
  const int result = m_runModal(d);
  refreshTitle();  // a dialog may have changed the song
  return result;
}

// ---------------------------------------------------------------- display

void MainWindow::retranslate() {
  // Texts first, then the status line and title, which are composed from them.
  applyTexts();
  // Every text on show follows at once: the status line is written anew in its words.
  refreshBudget();
  refreshTitle();
}

void MainWindow::refreshTitle() {
  // A leading star marks a song with changes that are not saved.
  setWindowTitle(q(nt::windowTitle(captionText(), (m_st.songChanged ? "*" : "") + m_document.title())));
}

void MainWindow::refreshBudget() {
  // Display calls can come before buildControls has made the status line, and then there is
  // nothing to write to.
  if (!m_budget) return;
  m_budget->showBudget(songBudget(m_st));
  refreshTitle();
}

bool MainWindow::event(QEvent* e) {
  // Back from the editor or a window of its own: the song may have changed.
  if (e->type() == QEvent::WindowActivate && m_budget) refreshTitle();
  return QMainWindow::event(e);
}

void MainWindow::refreshLabels() {
  refreshBudget();
  // A negative level means there is no bar position for this speed; the bar then keeps its old
  // value.
  if (int level = speedBarLevel(m_st.song.speed); level >= 0) m_barSpeed->setValue(level);
  m_shiftValue->setText(q(shiftText(m_st.song.shift)));
  volumesChanged();
}

void MainWindow::resetDisplay() {
  // Another song: the steps of the last one do not apply to it.
  m_history.clear();
  refreshHistoryMenu();
  m_partSelector->setHighlighted(m_st.selectedPart);
  refreshTitle();
  // Shows the placeholder whatever name the state holds; showSongSettings puts the song's own name
  // in its place.
  m_songName->setText("NoTitle");
  refreshLabels();
  m_overview->resetScroll();
}

void MainWindow::showSongSettings() {
  // The label is written from the song, so the name must be in the state before this is called.
  m_songName->setText(q(m_st.song.name));
  refreshLabels();
}

void MainWindow::lockForEditor(bool on) {
  // Called with true before the editor is made and with false from its closed signal; each lock
  // needs its matching release or the menus stay shut. The play menu is left out and keeps
  // working.
  m_fileMenu->setEnabled(!on);
  m_editMenu->setEnabled(!on);
  m_phoneMenu->setEnabled(!on);
  // The texts stay as the editor took them while it is open.
  m_settingsMenu->setEnabled(!on);
  // The settings' steps wait while a melody is edited: their shortcuts would still act.
  if (on) {
    action("undo")->setEnabled(false);
    action("redo")->setEnabled(false);
  } else {
    // Enabled again by what the history holds, not simply switched on.
    refreshHistoryMenu();
  }
  m_partSelector->setEnabled(!on);
  // The phone buttons disappear instead of turning grey, while the part selector stays visible but
  // disabled.
  m_sendButton->setVisible(!on);
  m_loadButton->setVisible(!on);
}

void MainWindow::editMelody() {
  if (editor) return;  // one editor at a time; the menus are locked while it is open
  stopPlayback();
  // The selected melody goes into the edit buffer before the editor window is created, so the
  // window finds its content ready.
  loadEditBuffer(m_st);
  lockForEditor(true);
  // Created without a parent, as a window of its own, which is why the destructor has to delete
  // it.
  auto* w = new EditorWindow(m_ctx, m_chooser, m_paths.documentFolder.toStdString());
  // The unlocking is connected before the window is shown, so no way of closing it can be missed.
  connect(w, &EditorWindow::closed, this, [this] { lockForEditor(false); });
  editor = w;
  w->show();
}

void MainWindow::clearOverview() { m_overview->clear(); }

QString MainWindow::songNameShown() const { return m_songName->text(); }
QString MainWindow::volumesShown() const { return m_volumeValues->text(); }
QString MainWindow::shiftShown() const { return m_shiftValue->text(); }

void MainWindow::songLaidOut() {
  // A song that changed under the play line is not the one that sounds.
  stopPlayback();
  // The score is drawn again before its scroll range is adapted to the new length, and the budget
  // is measured last.
  m_overview->redraw();
  m_overview->updateRange();
  refreshBudget();
}
int MainWindow::overviewScrollMax() const { return m_overview->scrollMax(); }
void MainWindow::setOverviewScroll(int quarterSteps) { m_overview->setScroll(quarterSteps); }
// The volumes are shown in parentheses, read from the state at each call.
void MainWindow::volumesChanged() { m_volumeValues->setText(q("(" + volumesText(m_st) + ")")); }

// ---------------------------------------------------------------- file commands

void MainWindow::startNewSong() {
  // Stopped before the document asks about unsaved changes, so the sound stays off even if the
  // user then cancels.
  stopPlayback();
  m_document.startNew();
}

void MainWindow::openFile() {
  stopPlayback();
  m_document.open();
}

void MainWindow::importFile() {
  stopPlayback();
  m_document.import();
}

// Saving does not change the notes, so the song may go on sounding.
bool MainWindow::saveFile() { return m_document.save(); }
void MainWindow::saveFileAs() { m_document.saveAs(); }
void MainWindow::exportFile() { m_document.exportMidi(); }

void MainWindow::closeEvent(QCloseEvent* event) {
  if (editor) {  // hidden behind the envelope editor it still holds the edit
    // The main window cannot be closed while an editor exists; the edit has to be finished there
    // first.
    event->ignore();
    return;
  }
  // False means that the song is neither saved nor given up, so the window stays open.
  if (!m_document.saveFirst()) {
    event->ignore();
    return;
  }
  event->accept();
  // Sent only when the close is certain, after both refusals above.
  emit ending();
}

void MainWindow::openCommandLineFile(const std::string& commandLine) {
  m_document.openAtStart(commandLineFile(commandLine));
}

// ---------------------------------------------------------------- song commands

template <class Command>
void MainWindow::changeSettings(Command command) {
  // The settings are copied before the command runs and handed to the history afterwards. A
  // command that returns early, such as a cancelled rhythm dialog, still comes back here, so
  // record also sees changes that did not happen.
  SongSettings before = m_history.before(m_st);
  command();
  m_history.record(m_st, std::move(before));
  refreshHistoryMenu();
  refreshTitle();
}

void MainWindow::editSpeed() {
  stopPlayback();
  changeSettings([this] {
    SpeedDialog d(m_ctx, this);
    runModal(d);
    // Runs after a cancel too; it only writes the state's values to the labels again.
    refreshLabels();
  });
}

void MainWindow::editShift() {
  stopPlayback();
  changeSettings([this] {
    ShiftDialog d(m_ctx, this);
    // The dialog gets the context and with it the shared state; its result is not looked at here,
    // the labels are simply read anew.
    runModal(d);
    refreshLabels();
  });
}

void MainWindow::editVolumes() {
  stopPlayback();
  changeSettings([this] {
    VolumeDialog d(m_ctx, this);
    runModal(d);
    refreshLabels();
  });
}

void MainWindow::editRhythm() {
  stopPlayback();
  changeSettings([this] {
    // The dialog works on this local copy, so leaving it without Ok changes nothing in the song.
    Rhythm rhythm = songRhythm(m_st.song);
    RhythmDialog d(m_ctx, rhythm, this);
    runModal(d);
    // Leaves only the lambda; changeSettings still finishes its work.
    if (d.result() != QDialog::Accepted) return;
    setSongRhythm(m_st.song, rhythm);
    // An open editor lays its melody out for the new rhythm when it is shown again.
    if (editor) m_st.edit.editRhythm = rhythm;
    m_st.songChanged = true;
    // Bars depend on the rhythm, so the song is laid out again, and only after the new rhythm is
    // in the state.
    relayoutSong(m_st);
  });
}

void MainWindow::editName() {
  // Playback goes on here, since a name does not affect the sound.
  changeSettings([this] {
    std::optional<std::string> answer = m_ctx.prompter.askText(
        m_ctx.texts.messages().message(MessageKey::EnterSongName, MessageKey::SongNameTitle), m_songName->text().toStdString());
    // Cancel gives an empty answer, which keeps the name.
    std::string name = answer.value_or(std::string());
    // The answer is checked as typed and cleaned afterwards; a refused name leaves label, song and
    // changed mark as they were.
    if (!validateSongName(m_st, name, m_ctx.checks())) return;
    name = cleanName(name);
    // Label and song get the same cleaned text, so what is shown is what is kept.
    m_songName->setText(q(name));
    m_st.song.name = name;
    m_st.songChanged = true;
  });
}

void MainWindow::undo() {
  stopPlayback();
  // The history writes the earlier settings into the state; settingsRestored then brings the
  // window into line with it.
  m_history.undo(m_st);
  settingsRestored();
}

void MainWindow::redo() {
  stopPlayback();
  m_history.redo(m_st);
  settingsRestored();
}

void MainWindow::settingsRestored() {
  // Undo and redo can bring back any setting, so name, labels, title and both menu items are all
  // refreshed.
  m_songName->setText(q(m_st.song.name));
  refreshLabels();
  refreshTitle();
  refreshHistoryMenu();
}

void MainWindow::refreshHistoryMenu() {
  action("undo")->setEnabled(m_history.canUndo());
  action("redo")->setEnabled(m_history.canRedo());
}

void MainWindow::selectPart(int x) { choosePart(partAtX(x)); }

void MainWindow::choosePart(int n) {
  // A number outside 1 to 9 is ignored, so selectPart can pass on what partAtX gives without
  // checking it.
  if (n < 1 || n > 9) return;
  m_partSelector->setHighlighted(n);
  // Stored counting from 1; exportRingtone subtracts 1 to get an index, so melody 1 is index 0.
  m_st.selectedPart = n;
  if (m_st.songHasNotes) m_overview->redraw();
}

void MainWindow::showAbout() {
  m_ctx.prompter.information(m_ctx.texts.messages().message(MessageKey::About, MessageKey::InformationTitle));
}

void MainWindow::showShortcuts() {
  // Made from the menus as they are, so that the list always says what the keys do.
  QList<KeyRow> rows = menuShortcutRows(*menuBar());
  const std::string more = m_ctx.texts.text("Form-Zizodir", "KeysHelp");
  // The keys no menu shows are added after the menu rows, from the language file or the built-in
  // list.
  rows += keyRowsOf(q(more.empty() ? std::string(kBuiltInKeysHelp) : more));
  QDialog list(this);
  list.setObjectName("ShortcutsDialog");
  // The title is the menu item's own text without its menu marks, so it follows the language.
  list.setWindowTitle(plainMenuText(action("shortcuts")->text()));
  auto* layout = new QVBoxLayout(&list);
  auto* page = new QLabel(keyTableHtml(rows), &list);
  page->setObjectName("lblKeys");
  page->setTextFormat(Qt::RichText);
  page->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  layout->addWidget(page);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &list);
  buttons->button(QDialogButtonBox::Ok)->setText(q(m_ctx.texts.button("Ok")));
  connect(buttons, &QDialogButtonBox::accepted, &list, &QDialog::accept);
  layout->addWidget(buttons);
  runModal(list);
}

void MainWindow::showReadme() {
  const QString path = readmeFor(m_paths, m_ctx.texts.locale());
  // Checked here because the opener is a separate program whose failure would not say that the
  // file is absent.
  if (!QFileInfo(path).isFile()) {
    Message m = m_ctx.texts.messages().message(MessageKey::FileMissing, MessageKey::OpenFileTitle);
    m.text += "\n" + path.toStdString();
    m_ctx.prompter.error(m);
    return;
  }
  // The desktop's program for text files opens it, started with the path as its one
  // argument (never through a shell). xdg-open starts even where no program takes
  // text files and then ends with an error: only its end tells, so the readme is shown
  // here when it fails.
  // Without a parent: a program that stays open (an editor run by xdg-open itself)
  // outlives this window instead of being ended with it.
  auto* opener = new QProcess;
  opener->setProgram(documentOpener);
  opener->setArguments({path});
  opener->setStandardInputFile(QProcess::nullDevice());
  // The opener can end long after this call, when the window may be gone; the guarded pointer then
  // reads as null and nothing is shown.
  QPointer<MainWindow> self(this);
  auto failed = [self, opener, path] {
    // The process has no parent, so each ending must schedule its deletion: here after a failure,
    // in the finished handler after a success.
    opener->deleteLater();
    if (self) self->showReadmeHere(path);
  };
  connect(opener, &QProcess::errorOccurred, opener, [failed](QProcess::ProcessError e) {
    // Only a failed start is handled here, because finished is not sent then. A crash sends both
    // signals and is left to finished; handling it twice would open the readme twice.
    if (e == QProcess::FailedToStart) failed();
  });
  connect(opener, &QProcess::finished, opener, [opener, failed](int code, QProcess::ExitStatus status) {
    // A crash or an exit code other than 0 counts as failure; a normal exit with 0 means the
    // desktop took the file.
    if (status != QProcess::NormalExit || code != 0) failed();
    else opener->deleteLater();
  });
  opener->start();
}

void MainWindow::showReadmeHere(const QString& path) {
  QFile file(path);
  // The file was there earlier but may be unreadable or gone by now, as this can run after the
  // opener has ended.
  if (!file.open(QIODevice::ReadOnly)) {
    Message m = m_ctx.texts.messages().message(MessageKey::FileMissing, MessageKey::OpenFileTitle);
    m.text += "\n" + path.toStdString();
    m_ctx.prompter.error(m);
    return;
  }
  QDialog viewer(this);
  viewer.setObjectName("dlgReadme");
  viewer.setWindowTitle(QFileInfo(path).fileName());
  auto* text = new QPlainTextEdit(QString::fromUtf8(file.readAll()), &viewer);
  text->setObjectName("txtReadme");
  text->setReadOnly(true);
  // A fixed-width font keeps columns aligned by spaces in a plain text file.
  text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text->setAccessibleName(QFileInfo(path).fileName());
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &viewer);
  // The Close button has the reject role, so the box reports it as rejected and not as accepted.
  connect(buttons, &QDialogButtonBox::rejected, &viewer, &QDialog::reject);
  auto* layout = new QVBoxLayout(&viewer);
  layout->addWidget(text);
  layout->addWidget(buttons);
  viewer.resize(720, 560);
  runModal(viewer);
}

// ---------------------------------------------------------------- sound

bool MainWindow::playing() const { return m_ctx.sound && m_ctx.sound->playingFor(this); }

void MainWindow::play() {
  if (!m_ctx.sound) return;
  // The play line goes to the start only if playback really began; the buttons are refreshed in
  // either case.
  if (m_ctx.sound->playSong(this, m_st, 0)) m_overview->setPlayTick(0);
  refreshPlayButtons();
}

void MainWindow::stop() { stopPlayback(); }

void MainWindow::stopPlayback() {
  // Stops only a sound this window started, so one owned by another window goes on. The line is
  // taken away regardless, -1 standing for no position.
  if (playing()) m_ctx.sound->stop();
  m_overview->setPlayTick(-1);
  refreshPlayButtons();
}

void MainWindow::onPlayTick(QObject* owner, int tick) {
  // The signal reaches every connected window; ticks that belong to another owner must not move
  // this score's line.
  if (owner != this) return;
  m_overview->setPlayTick(tick);
}

void MainWindow::onPlayEnded(QObject* owner) {
  if (owner != this) return;
  m_overview->setPlayTick(-1);
  // Reached when the sound ends, so that Play becomes available again without a click on Stop.
  refreshPlayButtons();
}

void MainWindow::refreshPlayButtons() {
  const bool on = playing();
  // Play and Stop are never enabled together: exactly one of them follows the playing state.
  if (m_playButton) m_playButton->setEnabled(!on);
  if (m_stopButton) m_stopButton->setEnabled(on);
}

void MainWindow::chooseListenParts() {
  ListenPartsDialog d(m_ctx, this);
  // Runs outside changeSettings, so choosing what to hear does not become an undo step.
  runModal(d);
}

void MainWindow::exportSound() {
  stopPlayback();
  // What the phone cannot hold is not written, as `ninetone-cli render` refuses it.
  if (m_st.songHasNotes && !checkSongSize(m_st, m_ctx.checks())) return;
  const SoundFile sound = songSoundFile(m_st, false);
  // An empty song skips the size check above and ends here with a plain notice; any other nonzero
  // code is reported as an error.
  if (sound.message == kNothingToSend) {
    m_ctx.prompter.information(m_ctx.texts.messages().message(MessageKey::NothingInSong, MessageKey::InformationTitle));
    return;
  }
  if (sound.message != 0) {
    m_ctx.prompter.error(m_ctx.texts.messages().error(refusalMessage(sound.message)));
    return;
  }
  std::string proposal = m_document.title();
  // Only the last extension is replaced: "a.b.sng" is proposed as "a.b.wav", and a title without a
  // dot just gets ".wav" added.
  if (const size_t dot = proposal.rfind('.'); dot != std::string::npos) proposal = proposal.substr(0, dot);
  std::string filter = m_ctx.texts.text("Form-Zizodir", "SoundFilter");
  if (filter.empty()) filter = "WAV sound of the song, 8000 Hz mono (*.wav)|*.wav";
  std::string title = m_ctx.texts.text("Form-Zizodir", "SoundTitle");
  if (title.empty()) title = "Export the Song's Sound as WAV";
  std::optional<FileChoice> choice =
      m_chooser.save(FileRequest{m_document.dialogFolder(), proposal + ".wav", filter, "wav", true, title});
  // The user cancelled; nothing has been written so far, the sound exists only in memory.
  if (!choice) return;
  const WriteResult written = writeFileAtomically(choice->path, sound.bytes);
  if (written.ok()) {
    // A successful write may still need a word to the user about other names of the file.
    tellOtherNames(choice->path, written);
    return;
  }
  Message m = writeFailureMessage(m_ctx.texts.messages(), MessageKey::SoundNotWritten, choice->path, written);
  // The helper words the message; its key is then set to that of the sound export.
  m.key = std::string(languageKey(MessageKey::SoundNotWritten));
  m_ctx.prompter.error(m);
}

void MainWindow::tellOtherNames(const std::string& path, const WriteResult& written) {
  // A count of zero says nothing, so the usual export ends without a message.
  if (written.otherNames > 0) m_ctx.prompter.information(otherNamesMessage(m_ctx.texts.messages(), path, written.otherNames));
}

void MainWindow::exportMusicXml() {
  stopPlayback();
  // The song is checked before the file dialog, so no one picks a name for a song that is then
  // refused.
  if (!checkSongForSave(m_st, m_ctx.checks())) return;
  const FileRequest request{m_document.dialogFolder(), m_document.exportFileName("musicxml"), musicXmlFilterText(m_ctx.texts), "musicxml", true};
  // A cancelled dialog gives no choice and the export does not start.
  if (const std::optional<FileChoice> choice = m_chooser.save(request)) runMusicXmlExport(m_ctx, choice->path);
}

void MainWindow::exportRingtone() {
  stopPlayback();
  // The whole song has to pass this check, although only the selected melody is written.
  if (!checkSongForSave(m_st, m_ctx.checks())) return;
  const FileRequest request{m_document.dialogFolder(), m_document.exportFileName("rtttl"), ringtoneFilterText(m_ctx.texts), "rtttl", true};
  if (const std::optional<FileChoice> choice = m_chooser.save(request))
    runRingtoneExport(m_ctx, choice->path, m_st.selectedPart - 1);
}

}  // namespace nt
