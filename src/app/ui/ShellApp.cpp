#include "app/ui/ShellApp.h"

#include "app/LanguageSetup.h"
#include "app/ui/frmLanguage.h"
#include "app/ui/frmOpening.h"
#include "app/ui/frmVududev.h"
#include "base/Prompter.h"
#include "dialogs/ui/UiContext.h"
#include "song/PitchTables.h"

namespace nt {

ShellApp::ShellApp(const QString& appFolder, Prompter* prompterOverride, FileChooser* chooserOverride)
    : ShellApp(AppPaths::forFolder(appFolder), prompterOverride, chooserOverride) {}

ShellApp::ShellApp(const AppPaths& appPaths, Prompter* prompterOverride, FileChooser* chooserOverride)
    : paths(appPaths),
      prompter(prompterOverride ? *prompterOverride : m_qtPrompter),
      chooser(chooserOverride ? *chooserOverride : m_qtChooser),
      pictures(paths.imageFolder, paths.bmpFolder, &prompter) {}

ShellApp::~ShellApp() = default;

void sbInitLanguage(ShellApp& app, const StartUpOptions& options) {
  LanguageChooser choose = [&](const std::vector<std::string>& files, size_t preselected) {
    frmLanguage window(files, preselected);
    if (options.runLanguage) options.runLanguage(window);
    else window.exec();
    return window.chosen();
  };
  LanguageResult r = sbInitLanguage(app.paths.languageFile.toStdString(), app.paths.languageFolder.toStdString(),
                                    app.texts, choose);
  if (r.status == LanguageStatus::NoLanguageFile) {
    // The program still works, in English; the user learns why the choice was not asked.
    app.prompter.error(Message{"", app.texts.messages().text("Title0"),
                               "No language file was found in\n" +
                                   app.paths.languageFolder.toStdString() +
                                   "\nThe program uses its built-in English texts."});
  }
  if (r.noKnownText) app.prompter.error(app.texts.messages().error("Err0"));
  if (r.status == LanguageStatus::CopyFailed) {
    // This run has its texts; the choice is asked again at the next start.
    app.prompter.error(Message{"", app.texts.messages().text("Title0"),
                               "The chosen language could not be kept in\n" +
                                   app.paths.languageFile.toStdString() + "\n" + r.detail});
  }
}

void sbStartUp(ShellApp& app, const std::string& commandLine, const StartUpOptions& options) {
  sbInitLanguage(app, options);
  app.st.RhythmChanged = false;
  app.st.ShiftText = sShiftText(0);
  app.st.RhythmWork = Rhythm{4, 4};

  app.main = std::make_unique<frmVududev>(UiContext{app.st, app.texts, app.prompter, app.pictures},
                                          app.paths, app.chooser);
  app.main->setFirstOpen(true);
  frequencyTable();
  toneCoefficientTable();

  {
    frmOpening splash(app.pictures.button("TITLE_Kestrin_2.bmp"), options.splashMilliseconds);
    if (options.runSplash) options.runSplash(splash);
    else splash.exec();
  }
  app.main->show();
  app.main->openCommandLineFile(commandLine);
}

}  // namespace nt
