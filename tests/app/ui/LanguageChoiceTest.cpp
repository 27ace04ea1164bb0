// The language of the interface: the first start preselects the user's language,
// Settings > Language changes it later, and Qt's own texts follow.
#include <QAction>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <cstdlib>

#include "ShellFixture.h"
#include "app/ui/LanguageWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/PartSelector.h"
#include "widgets/BudgetLabel.h"
#include "widgets/FileDialogLocale.h"

using namespace nt;
using nt::test::AppFolder;
using nt::test::Shell;

namespace {

// Sets the locale variables for one test and puts the old ones back.
class LocaleEnv {
 public:
  // Reads all the old values before changing the first one. An empty argument means that the
  // variable is not set.
  LocaleEnv(const QByteArray& all, const QByteArray& messages, const QByteArray& lang) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) m_old.append({name, qgetenv(name)});
    set("LC_ALL", all);
    set("LC_MESSAGES", messages);
    set("LANG", lang);
    // LANGUAGE can outrank the other variables when Qt looks for the interface language, so the
    // value of the machine running the test has to go.
    qunsetenv("LANGUAGE");
  }
  ~LocaleEnv() {
    for (const auto& [name, value] : m_old) set(name, value);
  }

 private:
  static void set(const char* name, const QByteArray& v) {
    // qgetenv gives an empty array for an unset variable as well, so restoring an empty value
    // removes the variable.
    if (v.isEmpty()) qunsetenv(name);
    else qputenv(name, v);
  }
  QList<std::pair<const char*, QByteArray>> m_old;
};

QString menuTitle(MainWindow& w, const char* name) { return w.findChild<QMenu*>(name)->title(); }

// What a non-native file dialog shows for "Look in:", as Qt translates it.
QString fileDialogLookIn() {
  // A new dialog each time, so the label comes from the translation loaded at that moment. A
  // native dialog would take its words from the desktop instead.
  QFileDialog dialog;
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  return dialog.labelText(QFileDialog::LookIn);
}

// A folder and a file of a known size and time, as Qt's file dialog lists them.
struct ListedFolder {
  QTemporaryDir dir;
  QDateTime when = QDateTime(QDate(2024, 3, 9), QTime(17, 45));
  ListedFolder() {
    QDir(dir.path()).mkdir("Songs");
    QFile f(dir.filePath("notes.txt"));
    f.open(QIODevice::WriteOnly);
    f.write(QByteArray(3000, 'x'));
    f.flush();
    f.setFileTime(when, QFileDevice::FileModificationTime);
  }
};

// What the program's file dialog shows for them: size, kind and date of the file, and
// the kind of the folder.
QStringList fileDialogColumns() {
  ListedFolder folder;
  QFileDialog dialog(nullptr, QString(), folder.dir.path());
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  followProgramLocale(dialog);
  dialog.show();
  auto* view = dialog.findChild<QTreeView*>("treeView");
  if (!view) return {"no view"};
  QAbstractItemModel* model = view->model();
  QModelIndex file, songs;
  // Waits until both are listed; the test below says which one is missing.
  (void)QTest::qWaitFor([&] {
    for (int r = 0; r < model->rowCount(view->rootIndex()); ++r) {
      const QModelIndex i = model->index(r, 0, view->rootIndex());
      if (i.data().toString() == "notes.txt") file = i;
      if (i.data().toString() == "Songs") songs = i;
    }
    return file.isValid() && songs.isValid();
  });
  if (!file.isValid() || !songs.isValid()) return {"not listed"};
  return {file.siblingAtColumn(1).data().toString(), file.siblingAtColumn(2).data().toString(),
          file.siblingAtColumn(3).data().toString(), songs.siblingAtColumn(2).data().toString()};
}

// The kinds' names come from the system's MIME database, in its Japanese words.
QStringList japaneseColumns() {
  const QLocale ja(QLocale::Japanese);
  ListedFolder folder;
  return {ja.formattedDataSize(3000), QString::fromUtf8("平文テキストドキュメント"),
          ja.toString(folder.when, QLocale::ShortFormat), QString::fromUtf8("フォルダー")};
}

// Qt's translation files are installed apart from the libraries, so checks of Qt's own Japanese
// texts run only where this one is found.
bool qtJapaneseInstalled() {
  return QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm");
}

}  // namespace

class LanguageChoiceTest : public QObject {
  Q_OBJECT
 private slots:
  void firstStartPreselectsTheUsersLanguage_data();
  void firstStartPreselectsTheUsersLanguage();
  void settingsLanguageSwitchesTheRunningProgram();
  void helpReadmeIsInTheLanguageOfTheTexts();
};

// The three locale columns go to LocaleEnv, where empty means unset. The rows cover a full locale
// name, a bare language, a modifier, no match at all and the precedence of LC_ALL and LC_MESSAGES
// over LANG.
void LanguageChoiceTest::firstStartPreselectsTheUsersLanguage_data() {
  QTest::addColumn<QByteArray>("lcAll");
  QTest::addColumn<QByteArray>("lcMessages");
  QTest::addColumn<QByteArray>("lang");
  QTest::addColumn<QString>("preselected");
  QTest::newRow("ja_JP.UTF-8") << QByteArray() << QByteArray() << QByteArray("ja_JP.UTF-8") << "Japanese.ini";
  QTest::newRow("bare ja") << QByteArray() << QByteArray() << QByteArray("ja") << "Japanese.ini";
  QTest::newRow("ja_JP@euro-like modifier") << QByteArray() << QByteArray() << QByteArray("ja_JP@x") << "Japanese.ini";
  QTest::newRow("en_GB") << QByteArray() << QByteArray() << QByteArray("en_GB.UTF-8") << "English.ini";
  QTest::newRow("C.UTF-8") << QByteArray() << QByteArray() << QByteArray("C.UTF-8") << "English.ini";
  QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << "English.ini";
  QTest::newRow("a language without a file") << QByteArray() << QByteArray() << QByteArray("fr_FR") << "English.ini";
  // de_AT has no file of its own but matches the "Locale=de" that the test writes into
  // Deutsch.ini, so the country part does not have to agree.
  QTest::newRow("a third file that names its locale")
      << QByteArray() << QByteArray() << QByteArray("de_AT.UTF-8") << "Deutsch.ini";
  QTest::newRow("LC_ALL over LANG") << QByteArray("C") << QByteArray() << QByteArray("ja_JP.UTF-8") << "English.ini";
  QTest::newRow("LC_MESSAGES over LANG")
      << QByteArray() << QByteArray("ja_JP.UTF-8") << QByteArray("en_US.UTF-8") << "Japanese.ini";
}

void LanguageChoiceTest::firstStartPreselectsTheUsersLanguage() {
  QFETCH(QByteArray, lcAll);
  QFETCH(QByteArray, lcMessages);
  QFETCH(QByteArray, lang);
  QFETCH(QString, preselected);
  LocaleEnv env(lcAll, lcMessages, lang);
  AppFolder folder(false);
  folder.write("Language/Deutsch.ini", "[Language]\nLocale=de\n[Form-Zizodir]\nForm=Ninetone DE\n");
  // A file that names no locale is never taken for the user's language.
  folder.write("Language/Aaa.ini", "[Form-Zizodir]\nForm=Ninetone A\n");
  Shell shell(folder);
  QString offered;
  StartUpOptions options;
  options.runLanguage = [&](LanguageWindow& window) {
    offered = window.list()->currentItem()->text();
    QVERIFY(!window.findChild<QPushButton*>("cmdCancel"));  // the first choice must be made
    window.okClicked();
  };
  shell.start({}, options);
  QCOMPARE(offered, preselected);
  QCOMPARE(folder.read("Language.ini"), folder.read("Language/" + preselected));
  const bool japanese = preselected == "Japanese.ini";
  if (preselected == "Deutsch.ini") QCOMPARE(shell.app.main->windowTitle(), QString("Ninetone DE - Untitled"));
  else QCOMPARE(menuTitle(*shell.app.main, "fileMenu"), japanese ? QString("ファイル(&F)") : QString("&File"));
  if (japanese && qtJapaneseInstalled()) QCOMPARE(shell.app.qtLocale(), std::string("ja"));
  if (preselected == "English.ini") QCOMPARE(shell.app.qtLocale(), std::string());
}

void LanguageChoiceTest::settingsLanguageSwitchesTheRunningProgram() {
  LocaleEnv env({}, {}, "en_US.UTF-8");
  AppFolder folder(true);  // English was chosen at an earlier start
  Shell shell(folder);
  std::function<void(LanguageWindow&)> answer;
  StartUpOptions options;
  options.runLanguage = [&](LanguageWindow& w) { answer(w); };
  answer = [](LanguageWindow&) { QFAIL("the start asked for a language again"); };
  shell.start({}, options);
  MainWindow& main = *shell.app.main;
  const QString englishLookIn = fileDialogLookIn();
  QVERIFY(main.budget()->plainText().startsWith("Notes 0/340"));
  QCOMPARE(menuTitle(main, "settingsMenu"), QString("&Settings"));
  QCOMPARE(main.action("language")->text(), QString("&Language..."));

  // Cancel keeps everything; the active language comes preselected.
  QString offered;
  answer = [&](LanguageWindow& w) {
    offered = w.list()->currentItem()->text();
    w.findChild<QPushButton*>("cmdCancel")->click();
  };
  main.action("language")->trigger();
  QCOMPARE(offered, QString("English.ini"));
  QCOMPARE(folder.read("Language.ini"), folder.read("Language/English.ini"));
  QCOMPARE(menuTitle(main, "fileMenu"), QString("&File"));

  // Japanese: the file is replaced, the window's texts and Qt's follow at once.
  answer = [&](LanguageWindow& w) {
    w.list()->setCurrentRow(w.list()->row(w.list()->findItems("Japanese.ini", Qt::MatchExactly).value(0)));
    w.okClicked();
  };
  main.action("language")->trigger();
  QCOMPARE(folder.read("Language.ini"), folder.read("Language/Japanese.ini"));
  QCOMPARE(menuTitle(main, "fileMenu"), QString("ファイル(&F)"));
  QCOMPARE(menuTitle(main, "settingsMenu"), QString("設定(&S)"));
  QVERIFY(main.windowTitle().endsWith(" - Untitled"));
  // The status line at once, before anything else changes it.
  QVERIFY2(main.budget()->plainText().startsWith(QString::fromUtf8("音符数 0/340")), qPrintable(main.budget()->plainText()));
  QVERIFY(main.budget()->plainText().contains(QString::fromUtf8("音符なし")));
  QCOMPARE(shell.app.texts.messages().text("Title5"), std::string("ファイルを開く"));
  // What a screen reader reads follows too.
  QCOMPARE(main.findChild<QWidget*>("cmdSpeed")->accessibleName(), QString::fromUtf8("速度"));
  QCOMPARE(main.partSelector()->accessibleName(), QString::fromUtf8("メロディ 1"));
  QVERIFY(main.findChild<QWidget*>("cmdSpeed")->accessibleDescription().startsWith(QString::fromUtf8("速度")));
  // Qt's file dialog gives sizes, kinds and dates in the chosen language, not in $LANG's.
  QCOMPARE(QLocale().language(), QLocale::Japanese);
  QCOMPARE(fileDialogColumns(), japaneseColumns());
  QVERIFY(shell.prompter.shown.empty());
  if (qtJapaneseInstalled()) {
    QCOMPARE(shell.app.qtLocale(), std::string("ja"));
    QVERIFY2(fileDialogLookIn() != englishLookIn, qPrintable(fileDialogLookIn()));
    QVERIFY(QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text() != "Cancel");
  }

  {
    // The choice is what the next start reads, without asking.
    Shell again(folder);
    StartUpOptions next;
    next.runLanguage = [](LanguageWindow&) { QFAIL("asked again"); };
    again.start({}, next);
    QCOMPARE(menuTitle(*again.app.main, "fileMenu"), QString("ファイル(&F)"));
  }

  // Back to English: Qt's texts are English again.
  offered.clear();
  answer = [&](LanguageWindow& w) {
    offered = w.list()->currentItem()->text();
    w.list()->setCurrentRow(w.list()->row(w.list()->findItems("English.ini", Qt::MatchExactly).value(0)));
    w.okClicked();
  };
  main.action("language")->trigger();
  QCOMPARE(offered, QString("Japanese.ini"));
  QCOMPARE(menuTitle(main, "fileMenu"), QString("&File"));
  QCOMPARE(shell.app.qtLocale(), std::string());
  QCOMPARE(fileDialogLookIn(), englishLookIn);
  QVERIFY(main.budget()->plainText().startsWith("Notes 0/340"));
  QCOMPARE(QLocale().language(), QLocale::English);

  // While the editor is open the language stays as the editor took it.
  main.editMelody();
  QVERIFY(!main.findChild<QMenu*>("settingsMenu")->isEnabled());
}

void LanguageChoiceTest::helpReadmeIsInTheLanguageOfTheTexts() {
  LocaleEnv env({}, {}, "ja_JP.UTF-8");
  AppFolder folder(false);
  QFile::copy(QStringLiteral(NT_APP_DIR "/Readme_ja.txt"), folder.path("Readme_ja.txt"));
  Shell shell(folder);
  StartUpOptions options;
  options.runLanguage = [](LanguageWindow& w) { w.okClicked(); };  // Japanese, preselected
  shell.start({}, options);
  MainWindow& main = *shell.app.main;
  // Stand-ins for xdg-open: one that takes the file (writing down what it was given),
  // one that ends as xdg-open does where no program takes text files.
  const QString log = folder.path("opened.log");
  auto script = [&](const QString& name, int exitCode) {
    const QString path = folder.path(name);
    folder.write(name, QString("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1'\nexit %2\n").arg(log).arg(exitCode).toUtf8());
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
  };
  QStringList viewed;
  main.setModalRunner([&](QDialog& d) {
    if (auto* text = d.findChild<QPlainTextEdit*>()) viewed << text->toPlainText();
    return 0;
  });
  auto logged = [&] { return QString::fromUtf8(folder.read("opened.log")).split('\n', Qt::SkipEmptyParts); };

  main.documentOpener = script("opener-takes", 0);
  main.action("readme")->trigger();
  QTRY_COMPARE(logged(), QStringList{folder.path("Readme_ja.txt")});
  // A language without a readme of its own gets the English one.
  QFile::remove(folder.path("Readme_ja.txt"));
  main.action("readme")->trigger();
  QTRY_COMPARE(logged().size(), 2);
  QCOMPARE(logged().last(), folder.path("Readme.txt"));
  QTest::qWait(100);
  QVERIFY(viewed.isEmpty());

  // Without a desktop program for it the program shows the readme itself: xdg-open
  // started and failed (3: no way to open it), or there is no xdg-open at all.
  const QString readme = QString::fromUtf8(folder.read("Readme.txt"));
  main.documentOpener = script("opener-fails", 3);
  main.action("readme")->trigger();
  QTRY_COMPARE(viewed, QStringList{readme});
  QCOMPARE(logged().size(), 3);
  main.documentOpener = folder.path("no-such-opener");
  main.action("readme")->trigger();
  QTRY_COMPARE(viewed, (QStringList{readme, readme}));
  QVERIFY(shell.prompter.shown.empty());
  // And a missing readme is said, not ignored.
  QFile::remove(folder.path("Readme.txt"));
  main.action("readme")->trigger();
  QCOMPARE(shell.prompter.shown.size(), size_t(1));
  QVERIFY(QString::fromStdString(shell.prompter.shown[0].text).contains("Readme.txt"));
}

QTEST_MAIN(LanguageChoiceTest)
#include "LanguageChoiceTest.moc"
