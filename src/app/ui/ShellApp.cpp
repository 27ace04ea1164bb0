/*
 * Builds the object that holds the program's shared parts and takes it through start-up and
 * language changes. startUp settles the language first, since the picture store, Qt's translators
 * and the main window all read app.texts. Both language functions hand a window-opening callback
 * to the language set-up code, then act on the status it returns. A language switched later takes
 * the same path and also retranslates the open main window. The preview setting stands apart: it
 * is read once and written back through a callback.
 */
#include "app/ui/ShellApp.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "texts/LanguageSetup.h"
#include "app/ui/LanguageWindow.h"
#include "app/ui/SplashWindow.h"
#include "app/ui/MainWindow.h"
#include "base/PrivateProfile.h"
#include "base/Prompter.h"
#include "widgets/UiContext.h"
#include "song/PitchTables.h"

namespace nt {

ShellApp::ShellApp(const QString& appFolder, Prompter* prompterOverride, FileChooser* chooserOverride,
                   SoundSink* sinkOverride)
    : ShellApp(AppPaths::forFolder(appFolder), prompterOverride, chooserOverride, sinkOverride) {}

// Members are built in the order of their declaration, so m_qtSink exists before sound takes it.
// Destruction runs backwards: main goes first, while sound, texts and pictures that it was given
// still exist.
ShellApp::ShellApp(const AppPaths& appPaths, Prompter* prompterOverride, FileChooser* chooserOverride,
                   SoundSink* sinkOverride)
    : paths(appPaths),
      prompter(prompterOverride ? *prompterOverride : m_qtPrompter),
      chooser(chooserOverride ? *chooserOverride : m_qtChooser),
      pictures(paths.imageFolder, paths.bmpFolder, &prompter),
      sound(sinkOverride ? *sinkOverride : m_qtSink, prompter, texts.messages()) {}

// Defined here because the header only forward-declares MainWindow and QTranslator, and unique_ptr
// needs the complete types to delete them.
ShellApp::~ShellApp() = default;

// Can be called again after each language change: the earlier translators and m_qtLocale are
// dropped first, so nothing of the old language remains when the new one has no catalog.
void ShellApp::applyQtTranslations() {
  if (!QCoreApplication::instance()) return;
  // Qt holds plain pointers to installed translators, so they are taken out before clear() frees
  // them.
  for (auto& t : m_translators) QCoreApplication::removeTranslator(t.get());
  m_translators.clear();
  m_qtLocale.clear();
  const std::string locale = localeLanguage(texts.locale());
  // Numbers, dates and sizes in Qt's own windows follow the chosen language too; in the
  // system's language the system's region stays (en_GB keeps its dates).
  const QString language = QString::fromStdString(locale.empty() ? std::string("en") : locale);
  // QLocale::system() is not changed by setDefault, so a repeated call still compares with the
  // real system. With German texts on an en_GB system, "en" differs from "de" and the default
  // becomes plain German.
  const QLocale system = QLocale::system();
  QLocale::setDefault(QLocale::languageToCode(system.language()) == language ? system : QLocale(language));
  if (locale.empty() || locale == "en") return;
  // Debian's qt6-translations-l10n; without it Qt's texts stay English.
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  for (const char* catalog : {"qtbase_", "qtserialport_"}) {
    auto t = std::make_unique<QTranslator>();
    // Each catalog stands alone: if only qtbase_de loads, it is installed and m_qtLocale still
    // becomes "de".
    if (!t->load(catalog + QString::fromStdString(locale), folder)) continue;
    QCoreApplication::installTranslator(t.get());
    m_translators.push_back(std::move(t));
  }
  if (!m_translators.empty()) m_qtLocale = locale;
}

void switchLanguage(ShellApp& app, const StartUpOptions& options) {
  LanguageChooser choose = [&](const std::vector<std::string>& files, size_t preselected) {
    LanguageWindow window(files, preselected, app.main.get());
    window.allowCancel(QString::fromStdString(app.texts.button("Cancel")));
    if (options.runLanguage) options.runLanguage(window);
    else window.exec();
    return window.chosen();
  };
  const LanguageResult r = switchLanguage(app.paths.languageFile.toStdString(),
                                            app.paths.languageFolder.toStdString(), app.texts, choose);
  // Nothing is applied or retranslated for this status. CopyFailed, in contrast, passes through
  // the steps below before it is reported.
  if (r.status == LanguageStatus::Read) return;
  if (r.status == LanguageStatus::NoLanguageFile) {
    app.prompter.error(app.texts.messages().error(MessageKey::LanguageFileWrong));
    return;
  }
  // Qt's translators are changed before the main window renews its texts, so both are in the new
  // language when retranslate runs.
  app.applyQtTranslations();
  if (app.main) app.main->retranslate();
  if (r.status == LanguageStatus::CopyFailed) {
    // This run speaks the new language; the next start the old one.
    const MessageTable& m = app.texts.messages();
    app.prompter.error(Message{"", m.text(MessageKey::ErrorTitle),
                               m.text(MessageKey::LanguageNotKept) + "\n" + app.paths.languageFile.toStdString() + "\n" + r.detail});
  }
}

void initLanguage(ShellApp& app, const StartUpOptions& options) {
  LanguageChooser choose = [&](const std::vector<std::string>& files, size_t preselected) {
    // No parent and no Cancel here: startUp calls this before the main window exists.
    LanguageWindow window(files, preselected);
    if (options.runLanguage) options.runLanguage(window);
    else window.exec();
    return window.chosen();
  };
  LanguageResult r = initLanguage(app.paths.languageFile.toStdString(), app.paths.languageFolder.toStdString(),
                                    app.texts, choose);
  const MessageTable& m = app.texts.messages();
  if (r.status == LanguageStatus::NoLanguageFile) {
    // The program still works, in English; the user learns why the choice was not asked.
    app.prompter.error(Message{"", m.text(MessageKey::ErrorTitle),
                               m.text(MessageKey::NoLanguageFile) + "\n" + app.paths.languageFolder.toStdString() + "\n" +
                                   m.text(MessageKey::BuiltInTexts)});
  }
  if (r.noKnownText) app.prompter.error(app.texts.messages().error(MessageKey::LanguageFileWrong));
  if (r.status == LanguageStatus::CopyFailed) {
    // This run has its texts; the choice is asked again at the next start.
    app.prompter.error(Message{"", m.text(MessageKey::ErrorTitle),
                               m.text(MessageKey::LanguageNotKept) + "\n" + app.paths.languageFile.toStdString() + "\n" + r.detail});
  }
}

void keepPreviewSetting(ShellApp& app) {
  // Read and written as every settings file is: capped, and replaced safely.
  const std::string file = (app.paths.settingsFolder + "sound.ini").toStdString();
  const std::string stored = readProfileText("Preview", "Notes", file);
  // Just the exact texts "false" and "0" switch the preview off; an empty or unknown value leaves
  // it on.
  app.sound.previewOn = !(stored == "false" || stored == "0");
  // The path is captured by value, because the callback outlives this function.
  app.sound.previewSettingChanged = [file](bool on) { writeProfileText("Preview", "Notes", on ? "true" : "false", file); };
}

void startUp(ShellApp& app, const std::string& commandLine, const StartUpOptions& options) {
  initLanguage(app, options);
  app.pictures.setMessages(&app.texts.messages());
  app.applyQtTranslations();

  app.main = std::make_unique<MainWindow>(UiContext{app.st, app.texts, app.prompter, app.pictures, &app.sound},
                                          app.paths, app.chooser);
  app.main->setFirstOpen(true);
  if (options.runModal) app.main->setModalRunner(options.runModal);
  // options is copied, since the default argument is gone once startUp returns, while the menu can
  // call this much later. app may be a reference because it owns main.
  app.main->changeLanguage = [&app, options] { switchLanguage(app, options); };
  frequencyTable();
  toneCoefficientTable();

  {
    // The inner block destroys the splash window before the main window is shown.
    SplashWindow splash(app.pictures.button("TITLE_Kestrin_2.bmp"), options.splashMilliseconds);
    if (options.runSplash) options.runSplash(splash);
    else splash.exec();
  }
  app.main->show();
  app.main->openCommandLineFile(commandLine);
}

}  // namespace nt
