#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/ui/AppPaths.h"
#include "widgets/QtFileChooser.h"
#include "widgets/PictureStore.h"
#include "widgets/QtPrompter.h"
#include "texts/UiTexts.h"
#include "song/SongState.h"
#include "sound/ui/QtSoundSink.h"
#include "sound/ui/SoundPlayback.h"

class QDialog;
class QTranslator;

namespace nt {

class LanguageWindow;
class SplashWindow;
class MainWindow;

// Everything the program owns for its whole run: the shared song state, the texts,
// the folders and the main window. Tests give their own prompter and file chooser.
class ShellApp {
 public:
  // sink: the machine's sound output unless a test gives a recording sink.
  explicit ShellApp(const QString& appFolder, Prompter* prompter = nullptr,
                    FileChooser* chooser = nullptr, SoundSink* sink = nullptr);
  explicit ShellApp(const AppPaths& paths, Prompter* prompter = nullptr, FileChooser* chooser = nullptr,
                    SoundSink* sink = nullptr);
  ~ShellApp();

  AppPaths paths;
  SongState st;
  UiTexts texts;
  Prompter& prompter;
  FileChooser& chooser;
  PictureStore pictures;

  // Qt's own texts (file dialogs, message box buttons) in the language of the texts.
  void applyQtTranslations();
  // The locale whose Qt texts are installed; empty: Qt's English.
  const std::string& qtLocale() const { return m_qtLocale; }

 private:
  std::vector<std::unique_ptr<QTranslator>> m_translators;
  std::string m_qtLocale;
  QtPrompter m_qtPrompter;
  QtFileChooser m_qtChooser;
  QtSoundSink m_qtSink;

 public:
  SoundPlayback sound;
  std::unique_ptr<MainWindow> main;
};

struct StartUpOptions {
  int splashMilliseconds = 3000;
  // How the modal windows of start-up are run; tests answer them here.
  std::function<void(LanguageWindow&)> runLanguage;
  std::function<void(SplashWindow&)> runSplash;
  // How the main window runs its modal windows (the channel dialog of a MIDI file on
  // the command line among them); empty: exec().
  std::function<int(QDialog&)> runModal;
};

// The language set-up: the language choice when the active language file is
// missing, then the texts and fonts of the active file.
void initLanguage(ShellApp& app, const StartUpOptions& options);

// Settings > Language: the language window with Cancel; a choice replaces the active
// language file, and the texts of the main window and of Qt follow at once.
void switchLanguage(ShellApp& app, const StartUpOptions& options);

// Whether notes sound while they are entered: read from sound.ini in the settings
// folder, beside Language.ini, and written there whenever the user changes it.
void keepPreviewSetting(ShellApp& app);

// Start-up: texts, the hidden main window, the pitch tables, the splash window, then a
// new song or the song file named on the command line.
void startUp(ShellApp& app, const std::string& commandLine, const StartUpOptions& options = {});

}  // namespace nt
