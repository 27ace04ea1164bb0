// The sound commands and messages in the language of the texts: the Play menus, Export
// Sound, the play buttons' tips and the messages when there is no sound, at start-up
// and after Settings > Language.
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include "ShellFixture.h"
#include "app/ui/LanguageWindow.h"
#include "app/ui/MainWindow.h"
#include "editor/ui/EditorWindow.h"
#include "sound/RecordingSink.h"

using namespace nt;
using namespace nt::test;

namespace {

enum class Where { Main, Editor };
enum class Shown { Menu, ToolTip };

// A text of the sound work: its control and its key in the language file.
struct SoundText {
  Where where;
  const char* control;
  Shown shown;
  const char* section;
  const char* key;
};

const SoundText kSoundTexts[] = {
    {Where::Main, "playMenu", Shown::Menu, "Form-Zizodir", "Play0"},
    {Where::Main, "play", Shown::Menu, "Form-Zizodir", "Play1"},
    {Where::Main, "stop", Shown::Menu, "Form-Zizodir", "Play2"},
    {Where::Main, "listenParts", Shown::Menu, "Form-Zizodir", "Play3"},
    {Where::Main, "exportSound", Shown::Menu, "Form-Zizodir", "ExportSound"},
    {Where::Main, "cmdPlay", Shown::ToolTip, "Form-Zizodir", "PlayTip"},
    {Where::Main, "cmdStop", Shown::ToolTip, "Form-Zizodir", "StopTip"},
    {Where::Editor, "playMenu", Shown::Menu, "Form-Editor", "Play0"},
    {Where::Editor, "playFromCursor", Shown::Menu, "Form-Editor", "Play1"},
    {Where::Editor, "stop", Shown::Menu, "Form-Editor", "Play2"},
    {Where::Editor, "soundNotes", Shown::Menu, "Form-Editor", "Preview"},
    {Where::Editor, "cmdPlay", Shown::ToolTip, "Form-Editor", "PlayTip"},
    {Where::Editor, "cmdStop", Shown::ToolTip, "Form-Editor", "StopTip"},
};

QString textOf(QWidget& window, const SoundText& t) {
  QObject* o = window.findChild<QObject*>(t.control);
  if (!o) return "<missing " + QString(t.control) + ">";
  if (t.shown == Shown::ToolTip) return qobject_cast<QWidget*>(o)->toolTip();
  if (auto* menu = qobject_cast<QMenu*>(o)) return menu->title();
  return qobject_cast<QAction*>(o)->text();
}

// What the reader sees of a caption: "Pla&y", "Play(&Y)" and "再生(&Y)" without the
// access key.
QString withoutAccessKey(QString caption) {
  caption.remove(QRegularExpression("\\(&.\\)"));
  return caption.remove('&');
}

// The program in the language of `languageFile`, the short sample open.
struct ChimeStarted : Started {
  explicit ChimeStarted(const QString& languageFile) : Started(languageFile) { open("Sample/Chime.sng"); }
  std::string fileText(const QString& file, const char* section, const char* key) {
    return PrivateProfile::parse(folder.read("Language/" + file).toStdString()).read(section, key);
  }
  // Every sound text shows the language file's value.
  void expectTexts(QWidget& window, Where where, const QString& file) {
    for (const SoundText& t : kSoundTexts) {
      if (t.where != where) continue;
      const QString want = QString::fromStdString(fileText(file, t.section, t.key));
      QVERIFY2(!want.isEmpty(), t.key);
      QVERIFY2(textOf(window, t) == want, qPrintable(QString("%1 %2: %3").arg(t.control, t.key, textOf(window, t))));
    }
  }
};

}  // namespace

class SoundTextsTest : public QObject {
  Q_OBJECT
 private slots:
  void japaneseOnTheMenusTipsAndMessages();
  void aLanguageSwitchRetitlesThem();
  void settingsOfPreviewsLiveWithTheOtherSettings();
};

void SoundTextsTest::japaneseOnTheMenusTipsAndMessages() {
  ChimeStarted s("Japanese.ini");
  s.expectTexts(s.w, Where::Main, "Japanese.ini");
  QCOMPARE(textOf(s.w, kSoundTexts[0]), QString("再生(&Y)"));

  // No sound output: the message and its reason are Japanese.
  s.sink.available = false;
  s.w.findChild<QToolButton*>("cmdPlay")->click();
  QCOMPARE(s.prompter.keys(), std::vector<std::string>{"System15"});
  const std::string noDevice = s.fileText("Japanese.ini", "MSG-System", "System17");
  QVERIFY(s.prompter.shown[0].text.find(noDevice) != std::string::npos);
  QVERIFY(s.prompter.shown[0].text.find("曲を再生できません") == 0);
  QVERIFY(s.prompter.shown[0].text.find('%') == std::string::npos);
  QCOMPARE(s.prompter.shown[0].title, s.fileText("Japanese.ini", "MSG-Title", "Title0"));

  // Export Sound: the file type and a failed write in Japanese.
  s.prompter.shown.clear();
  s.sink.available = true;
  const std::string unwritable = s.folder.file("no/such/folder/Chime.wav");
  s.chooser.answer(unwritable);
  s.w.action("exportSound")->trigger();
  QCOMPARE(s.chooser.saved.back().filter, s.fileText("Japanese.ini", "Form-Zizodir", "SoundFilter"));
  QCOMPARE(s.chooser.saved.back().title, s.fileText("Japanese.ini", "Form-Zizodir", "SoundTitle"));
  QCOMPARE(s.prompter.keys(), std::vector<std::string>{"System14"});
  QVERIFY(s.prompter.shown[0].text.find(s.fileText("Japanese.ini", "MSG-System", "System14") + "\n" + unwritable) == 0);

  // The editor: its Play menu, the preview setting, the tips, and the first preview
  // without output.
  s.prompter.shown.clear();
  EditorWindow* editor = s.openEditor();
  QVERIFY(editor);
  s.expectTexts(*editor, Where::Editor, "Japanese.ini");
  s.sink.available = false;
  QPushButton* key = editor->whiteKey(5);
  QTest::mousePress(key, Qt::LeftButton);
  QTest::mouseRelease(key, Qt::LeftButton);
  QCOMPARE(s.prompter.keys(), std::vector<std::string>{"System16"});
  QVERIFY(s.prompter.shown[0].text.find("入力した音符を鳴らせません: " + noDevice) == 0);
}

void SoundTextsTest::aLanguageSwitchRetitlesThem() {
  ChimeStarted s("English.ini");
  s.expectTexts(s.w, Where::Main, "English.ini");
  s.switchTo("Japanese.ini");
  s.expectTexts(s.w, Where::Main, "Japanese.ini");
  s.sink.available = false;
  s.w.play();
  QCOMPARE(s.prompter.keys(), std::vector<std::string>{"System15"});
  QVERIFY(s.prompter.shown[0].text.find(s.fileText("Japanese.ini", "MSG-System", "System17")) != std::string::npos);
  s.sink.available = true;
  EditorWindow* editor = s.openEditor();
  QVERIFY(editor);
  s.expectTexts(*editor, Where::Editor, "Japanese.ini");
  editor->close();
  QTRY_VERIFY(!s.w.editor);  // gone, so that the next opening makes a new one

  // A language of the user's own that has no texts for sound: the built-in English
  // captions come back, not the Japanese ones, and they say what English.ini says.
  QVERIFY(s.folder.write("Language/Mine.ini", "[Language]\nLocale=de\n[Form-Zizodir]\nFile0=&Datei\n"));
  s.switchTo("Mine.ini");
  QCOMPARE(s.w.findChild<QMenu*>("fileMenu")->title(), QString("&Datei"));
  for (const SoundText& t : kSoundTexts) {
    if (t.where != Where::Main) continue;
    const QString english = QString::fromStdString(s.fileText("English.ini", t.section, t.key));
    QCOMPARE(withoutAccessKey(textOf(s.w, t)), withoutAccessKey(english));
  }
  s.prompter.shown.clear();
  s.sink.available = false;
  s.w.play();
  QVERIFY(s.prompter.shown[0].text.find("No sound output device was found.") != std::string::npos);
  s.sink.available = true;
  editor = s.openEditor();
  QVERIFY(editor);
  for (const SoundText& t : kSoundTexts) {
    if (t.where != Where::Editor) continue;
    const QString english = QString::fromStdString(s.fileText("English.ini", t.section, t.key));
    QCOMPARE(withoutAccessKey(textOf(*editor, t)), withoutAccessKey(english));
  }
  editor->close();
}

void SoundTextsTest::settingsOfPreviewsLiveWithTheOtherSettings() {
  // The build folder holds the settings: sound.ini goes there too, and is read back.
  for (bool on : {false, true}) {
    ChimeStarted s("English.ini");
    keepPreviewSetting(s.app);
    QCOMPARE(s.app.paths.settingsFolder, s.folder.root());
    EditorWindow* editor = s.openEditor();
    QVERIFY(editor);
    QAction* preview = editor->findChild<QAction*>("soundNotes");
    if (preview->isChecked() == on) preview->trigger();  // away from `on` and back
    preview->trigger();
    QCOMPARE(preview->isChecked(), on);
    editor->close();
    QVERIFY(QFile::exists(s.folder.path("sound.ini")));

    ShellApp again(s.folder.root(), &s.prompter, &s.chooser, &s.sink);
    again.sound.previewOn = !on;
    keepPreviewSetting(again);
    QCOMPARE(again.sound.previewOn, on);
  }
}

QTEST_MAIN(SoundTextsTest)
#include "SoundTextsTest.moc"
