#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "base/ScriptedFileChooser.h"
#include "app/ui/ShellApp.h"
#include "base/ScriptedPrompter.h"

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

}  // namespace nt::test
