// Every window as a screen reader and a keyboard meet it: each control that can be used
// has a name and a description in the window's language, Tab goes through the controls
// in reading order with the window's buttons last, and no Tab stop is hidden.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <climits>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <functional>
#include <memory>

#include "ShellFixture.h"
#include "app/ui/LanguageWindow.h"
#include "app/ui/MainWindow.h"
#include "base/PrivateProfile.h"
#include "base/UserFile.h"
#include "dialogs/EnvelopeWindow.h"
#include "dialogs/ListenPartsDialog.h"
#include "dialogs/RhythmDialog.h"
#include "dialogs/ShiftDialog.h"
#include "dialogs/SpeedDialog.h"
#include "dialogs/StandardDialogs.h"
#include "dialogs/VolumeDialog.h"
#include "dialogs/WaveDialog.h"
#include "editor/ui/EditorWindow.h"
#include "midi/import/ChannelSummary.h"
#include "midi/import/ui/ChannelDialog.h"
#include "midi/import/ui/ImportReportDialog.h"
#include "midi/import/ui/NotePickerDialog.h"
#include "notation/MusicXmlReader.h"
#include "notation/ui/PartsDialog.h"
#include "phone/Transfer.h"
#include "phone/ui/ForwardWindow.h"
#include "phone/ui/LoadWindow.h"
#include "phone/ui/SerialPortWindow.h"
#include "song/NoteTokens.h"

using namespace nt;
using namespace nt::test;

namespace {

class NoTransfer : public TransferRunner {
 public:
  TransferExit run(const std::string&, const std::vector<std::string>&) override { return {true, 0, {}}; }
};

// What every window is made with, in one language.
struct Setting {
  AppFolder folder;
  SongState st;
  UiTexts texts;
  ScriptedPrompter prompter;
  ScriptedFileChooser chooser;
  PictureStore pictures{folder.path("Image"), folder.path("Bmp"), nullptr};
  NoTransfer runner;
  PhoneFiles files{folder.root().toStdString()};
  PhoneSlotNames names{};

  explicit Setting(const QString& language) {
    std::string bytes;
    readWholeFile(folder.file("Language/" + language), bytes);
    texts.load(PrivateProfile::parse(bytes));
    newSong(st, 2);
    st.song.parts[0].notes = "  C  4    E  8    G  8  ";
    relayoutSong(st);
    names[0] = "Tune";
  }
  UiContext ctx() { return UiContext{st, texts, prompter, pictures, nullptr, &standardDialogs()}; }
};

bool isInteractive(QAccessibleInterface* i) {
  switch (i->role()) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::ScrollBar:
    case QAccessible::Dial:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::PageTabList:
      return true;
    default:
      break;
  }
  // A widget of its own that takes the focus is a control too.
  auto* w = qobject_cast<QWidget*>(i->object());
  return w && w->focusPolicy() != Qt::NoFocus;
}

QString describe(QAccessibleInterface* i) {
  QObject* o = i->object();
  return QString("%1 '%2' (%3)")
      .arg(o ? o->metaObject()->className() : "?", o ? o->objectName() : QString())
      .arg(int(i->role()));
}

// The controls of a window a screen reader would find without a name or a description.
QStringList unnamedControls(QWidget& window) {
  QStringList found;
  std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* i) {
    if (!i || i->state().invisible) return;
    if (isInteractive(i)) {
      if (i->text(QAccessible::Name).trimmed().isEmpty()) found << "no name: " + describe(i);
      // On Linux a list's name is its value; what it is for is told by its label.
      if (i->role() == QAccessible::ComboBox) {
        bool labelled = false;
        for (const auto& [label, relation] : i->relations(QAccessible::Label))
          labelled = labelled || !label->text(QAccessible::Name).trimmed().isEmpty();
        // or by the named frame it stands in
        for (QAccessibleInterface* p = i->parent(); p && !labelled; p = p->parent())
          labelled = p->role() == QAccessible::Grouping && !p->text(QAccessible::Name).trimmed().isEmpty();
        if (!labelled) found << "no label: " + describe(i);
      }
      if (i->text(QAccessible::Description).trimmed().isEmpty()) found << "no description: " + describe(i);
    }
    for (int c = 0; c < i->childCount(); ++c) walk(i->child(c));
  };
  walk(QAccessible::queryAccessibleInterface(&window));
  return found;
}

// The window's Tab stops in the order Tab visits them, as a user pressing Tab meets
// them (a group of radio buttons is one stop, at its chosen button).
QList<QWidget*> tabStops(QWidget& window) {
  QApplication::setActiveWindow(&window);
  (void)QTest::qWaitForWindowActive(&window);
  window.setFocus();
  QList<QWidget*> stops;
  for (int guard = 0; guard < 200; ++guard) {
    QWidget* from = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
    QTest::keyClick(from, Qt::Key_Tab);
    QWidget* now = QApplication::focusWidget();
    if (!now || now == &window || stops.contains(now)) break;
    stops << now;
  }
  return stops;
}

// Whether a user can see the control: inside the window and not covered by another.
bool seenOnScreen(QWidget& window, QWidget* w) {
  if (!w->isVisible() || w->width() < 2 || w->height() < 2) return false;
  const QRect area(w->mapTo(&window, QPoint(0, 0)), w->size());
  if (!window.rect().intersects(area)) return false;
  QWidget* top = window.childAt(area.center());
  return top && (top == w || w->isAncestorOf(top));
}

bool isWindowButton(QWidget* w) {
  const QString n = w->objectName();
  auto* push = qobject_cast<QPushButton*>(w);
  return n.startsWith("cmdOk") || n.startsWith("cmdOK") || n.startsWith("cmdCancel") || (push && push->isDefault()) ||
         qobject_cast<QDialogButtonBox*>(w->parentWidget());
}

}  // namespace

class AccessibilityTest : public QObject {
  Q_OBJECT
 private slots:
  void everyWindow_data();
  void everyWindow();
};

using Factory = std::function<QWidget*(Setting&)>;
Q_DECLARE_METATYPE(Factory)

void AccessibilityTest::everyWindow_data() {
  QTest::addColumn<QString>("language");
  QTest::addColumn<Factory>("make");
  // The editor keeps every key for entering notes: Tab moves nowhere there, and each of
  // its buttons has a menu item and a key of its own (its Help lists them).
  QTest::addColumn<bool>("tabs");
  const QList<QPair<const char*, Factory>> windows = {
      {"main window", [](Setting& s) -> QWidget* {
         auto* w = new MainWindow(s.ctx(), AppPaths::forFolder(s.folder.root()), s.chooser);
         w->songLaidOut();
         return w;
       }},
      {"editor", [](Setting& s) -> QWidget* {
         loadEditBuffer(s.st);
         return new EditorWindow(s.ctx(), s.chooser, s.folder.root().toStdString());
       }},
      {"envelope", [](Setting& s) -> QWidget* {
         loadEditBuffer(s.st);
         return new EnvelopeWindow(s.ctx(), s.chooser, s.folder.root().toStdString());
       }},
      {"speed", [](Setting& s) -> QWidget* { return new SpeedDialog(s.ctx()); }},
      {"shift", [](Setting& s) -> QWidget* { return new ShiftDialog(s.ctx()); }},
      {"rhythm", [](Setting& s) -> QWidget* {
         static Rhythm rhythm{3, 4};
         return new RhythmDialog(s.ctx(), rhythm);
       }},
      {"volume", [](Setting& s) -> QWidget* { return new VolumeDialog(s.ctx()); }},
      {"listen parts", [](Setting& s) -> QWidget* { return new ListenPartsDialog(s.ctx()); }},
      {"wave", [](Setting& s) -> QWidget* {
         loadEditBuffer(s.st);
         return new WaveDialog(s.ctx());
       }},
      {"send to phone", [](Setting& s) -> QWidget* { return new ForwardWindow(s.ctx(), s.files, s.runner, s.names); }},
      {"load from phone", [](Setting& s) -> QWidget* { return new LoadWindow(s.ctx(), s.files, s.runner, s.names); }},
      {"serial port", [](Setting& s) -> QWidget* {
         return new SerialPortWindow(s.ctx(), s.folder.root().toStdString());
       }},
      {"channels", [](Setting& s) -> QWidget* {
         static MidiFileSummary summary;
         std::string bytes;
         readWholeFile(NT_SOURCE_DIR "/fuzz/corpus/midi_import/poly.mid", bytes);
         summary = summariseMidi(bytes);
         return new ChannelDialog(nullptr, &summary, &s.texts);
       }},
      {"note picker", [](Setting& s) -> QWidget* {
         auto* d = new NotePickerDialog(s.pictures, nullptr, &s.texts);
         d->setCandidates({"  C  2  ", "  F# 2  ", "  G  2  ", "  B  2  ", "> D  2  "});
         return d;
       }},
      {"import report", [](Setting& s) -> QWidget* {
         static ImportReport report;
         report.channels.resize(1);
         report.countedNotes = 12;
         return new ImportReportDialog(report, &s.texts);
       }},
      {"score parts", [](Setting& s) -> QWidget* {
         static ScoreReadResult score;
         auto part = [](const char* id, const char* octave) {
           return std::string("<part id=\"") + id + "\"><measure number=\"1\"><attributes><divisions>1</divisions>"
                  "</attributes><note><pitch><step>C</step><octave>" + octave +
                  "</octave></pitch><duration>4</duration><type>whole</type></note></measure></part>";
         };
         score = readScore("<score-partwise version=\"3.1\"><part-list><score-part id=\"P1\"><part-name>Flute"
                           "</part-name></score-part><score-part id=\"P2\"><part-name>Bass</part-name></score-part>"
                           "</part-list>" + part("P1", "5") + part("P2", "4") + "</score-partwise>");
         return new PartsDialog(score.score, nullptr, &s.texts);
       }},
      {"language", [](Setting&) -> QWidget* {
         auto* w = new LanguageWindow({"English.ini", "Japanese.ini"}, 0);
         w->allowCancel("Cancel");
         return w;
       }},
  };
  for (const char* language : {"English.ini", "Japanese.ini"})
    for (const auto& [name, make] : windows)
      QTest::newRow(qPrintable(QString("%1, %2").arg(name, language)))
          << QString(language) << make << (QString(name) != "editor");
}

void AccessibilityTest::everyWindow() {
  QFETCH(QString, language);
  QFETCH(Factory, make);
  QFETCH(bool, tabs);
  Setting setting(language);
  std::unique_ptr<QWidget> window(make(setting));
  window->show();
  QVERIFY(QTest::qWaitForWindowExposed(window.get()));
  // NT_SCREENSHOT_DIR=folder keeps a picture of each window for a look by eye (with
  // QT_SCALE_FACTOR=1.5 or 2 as a screen of high density shows it).
  if (const QString dir = qEnvironmentVariable("NT_SCREENSHOT_DIR"); !dir.isEmpty())
    window->grab().save(dir + "/" + QString(QTest::currentDataTag()).replace(", ", "-").replace(' ', '_') + ".png");
  const QStringList unnamed = unnamedControls(*window);
  QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join("\n")));

  // Tab: only what can be seen, each once, in reading order, the window's buttons last.
  QList<QWidget*> stops = tabStops(*window);
  if (!tabs) {
    QVERIFY2(stops.isEmpty(), qPrintable(stops.value(0) ? stops.value(0)->objectName() : QString()));
    return;
  }
  QVERIFY(!stops.isEmpty());
  for (QWidget* w : stops) QVERIFY2(seenOnScreen(*window, w), qPrintable("Tab stop out of sight: " + w->objectName()));
  // Reading order: a frame or panel is read as one piece. Pieces side by side (their heights
  // overlap) form a band, read left to right; bands from the top; within a piece, rows
  // from the top (a control whose top lies within the upper half of the row's first
  // one), left to right. The window's own buttons come last.
  auto rectOf = [&](QWidget* w) { return QRect(w->mapTo(window.get(), QPoint(0, 0)), w->size()); };
  // A piece: the outermost frame or panel that holds more than one control but not all.
  auto pieceOf = [&](QWidget* w) {
    QWidget* piece = w;
    for (QWidget* p = w->parentWidget(); p && p != window.get(); p = p->parentWidget()) {
      const auto inside = std::count_if(stops.begin(), stops.end(), [&](QWidget* s) { return p->isAncestorOf(s); });
      if (inside > 1 && inside < stops.size()) piece = p;
    }
    return piece;
  };
  QList<QWidget*> pieces;
  for (QWidget* w : stops)
    if (!isWindowButton(w) && !pieces.contains(pieceOf(w))) pieces << pieceOf(w);
  std::stable_sort(pieces.begin(), pieces.end(), [&](QWidget* a, QWidget* b) { return rectOf(a).top() < rectOf(b).top(); });
  QHash<QWidget*, int> band;
  int bands = 0, bandBottom = INT_MIN;
  for (QWidget* p : pieces) {
    if (rectOf(p).top() >= bandBottom) ++bands;
    bandBottom = std::max(bandBottom, rectOf(p).bottom() + 1);
    band[p] = bands;
  }
  QList<QWidget*> byTop = stops;
  std::stable_sort(byTop.begin(), byTop.end(), [&](QWidget* a, QWidget* b) { return rectOf(a).top() < rectOf(b).top(); });
  QHash<QWidget*, int> row;
  int rowTop = INT_MIN, rowHalf = 0, rows = 0;
  for (QWidget* w : byTop) {
    if (rectOf(w).top() > rowTop + rowHalf) {
      ++rows;
      rowTop = rectOf(w).top();
      rowHalf = w->height() / 2;
    }
    row[w] = rows;
  }
  QList<QWidget*> reading = stops;
  std::stable_sort(reading.begin(), reading.end(), [&](QWidget* a, QWidget* b) {
    if (isWindowButton(a) != isWindowButton(b)) return isWindowButton(b);
    QWidget* pa = pieceOf(a);
    QWidget* pb = pieceOf(b);
    if (pa != pb) {
      if (band[pa] != band[pb]) return band[pa] < band[pb];
      return rectOf(pa).left() < rectOf(pb).left();
    }
    if (row[a] != row[b]) return row[a] < row[b];
    return rectOf(a).left() < rectOf(b).left();
  });
  // Tab goes round: the order counts from the first control in reading order.
  const qsizetype first = stops.indexOf(reading.first());
  std::rotate(stops.begin(), stops.begin() + first, stops.end());
  QStringList names, expected;
  for (QWidget* w : stops) names << w->objectName() + (w->objectName().isEmpty() ? w->accessibleName() : QString());
  for (QWidget* w : reading) expected << w->objectName() + (w->objectName().isEmpty() ? w->accessibleName() : QString());
  QVERIFY2(names == expected, qPrintable("Tab goes " + names.join(", ") + "\nreading order " + expected.join(", ")));
}

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
