#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <QListWidget>
#include <QToolButton>
#include <functional>
#include <initializer_list>

#include "app/ui/LanguageWindow.h"
#include "app/ui/MainWindow.h"
#include "app/ui/ShellApp.h"
#include "base/ScriptedFileChooser.h"
#include "base/ScriptedPrompter.h"
#include "editor/ui/EditorWindow.h"
#include "sound/RecordingSink.h"

namespace nt::test {

inline bool copyTree(const QString& from, const QString& to) {
  QDir source(from);
  if (!source.exists()) return false;
  QDir().mkpath(to);
  for (const QFileInfo& e : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    const QString target = to + "/" + e.fileName();
    if (e.isDir() ? !copyTree(e.filePath(), target) : !QFile::copy(e.filePath(), target)) return false;
  }
  return true;
}

// A private copy of the built application folder's data (pictures, languages,
// samples), so that a test may break it or write into it.
class AppFolder {
 public:
  explicit AppFolder(bool withActiveLanguage = true) {
    for (const char* sub : {"Image", "Bmp", "Language", "Sample"})
      copyTree(QStringLiteral(NT_APP_DIR "/") + sub, path(sub));
    QFile::copy(QStringLiteral(NT_APP_DIR "/Readme.txt"), path("Readme.txt"));
    if (withActiveLanguage) QFile::copy(path("Language/English.ini"), path("Language.ini"));
  }
  QString root() const { return m_dir.path() + "/"; }
  QString path(const QString& name) const { return m_dir.path() + "/" + name; }
  std::string file(const QString& name) const { return path(name).toStdString(); }
  bool write(const QString& name, const QByteArray& bytes) const {
    QFile f(path(name));
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
  }
  QByteArray read(const QString& name) const {
    QFile f(path(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

 private:
  QTemporaryDir m_dir;
};

// The program as started by main(), with scripted message boxes and file dialogs and
// no splash wait.
struct Shell {
  ScriptedPrompter prompter;
  ScriptedFileChooser chooser;
  ShellApp app;

  explicit Shell(const AppFolder& folder) : app(folder.root(), &prompter, &chooser) {}
  void start(const std::string& commandLine = {}, StartUpOptions options = {}) {
    if (!options.runSplash) options.runSplash = [](SplashWindow&) {};
    startUp(app, commandLine, options);
  }
};

// The program as a user starts it without a file, in the language of `languageFile`:
// scripted message boxes and file dialogs, no splash wait, and a recording sink in
// place of the machine's sound output.
struct Started {
  AppFolder folder{false};
  ScriptedPrompter prompter;
  ScriptedFileChooser chooser;
  RecordingSink sink;
  // Answers the language window (Settings > Language).
  std::function<void(LanguageWindow&)> answer = [](LanguageWindow&) {};
  ShellApp app;
  MainWindow& w;
  SongState& st;

  explicit Started(const QString& languageFile = "English.ini")
      : app((useLanguage(folder, languageFile), folder.root()), &prompter, &chooser, &sink),
        w(start(*this)), st(app.st) {}
  // The editor is a window of its own: it goes before the program it works for.
  ~Started() {
    if (w.editor) delete w.editor.data();
  }

  // File > Open of a file of the folder; the dialog's requests are forgotten.
  void open(const QString& name) {
    chooser.answer(folder.file(name));
    w.openFile();
    chooser.opened.clear();
  }
  void answers(std::initializer_list<Answer> a) { prompter.answers = a; }
  std::vector<std::string> keys() const { return prompter.keys(); }
  QToolButton* button(const char* name) const { return w.findChild<QToolButton*>(name); }
  EditorWindow* openEditor() {
    w.editMelody();
    return qobject_cast<EditorWindow*>(w.editor.data());
  }
  // Settings > Language, choosing `file`.
  void switchTo(const QString& file) {
    answer = [file](LanguageWindow& l) {
      l.list()->setCurrentRow(l.list()->row(l.list()->findItems(file, Qt::MatchExactly).value(0)));
      l.okClicked();
    };
    w.action("language")->trigger();
  }

 private:
  static void useLanguage(const AppFolder& folder, const QString& languageFile) {
    QFile::remove(folder.path("Language.ini"));
    QFile::copy(folder.path("Language/" + languageFile), folder.path("Language.ini"));
  }
  static MainWindow& start(Started& s) {
    StartUpOptions options;
    options.runSplash = [](SplashWindow&) {};
    options.runLanguage = [&s](LanguageWindow& l) { s.answer(l); };
    startUp(s.app, {}, options);
    return *s.app.main;
  }
};

}  // namespace nt::test
