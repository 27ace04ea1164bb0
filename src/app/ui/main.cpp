#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <QStringList>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "app/ui/ShellApp.h"
#include "base/StateFolders.h"
#include "app/ui/LanguageWindow.h"
#include "app/ui/MainWindow.h"

namespace {

// The whole command line is one file name, as a path with spaces arrives split.
std::string commandLineText(const QStringList& args) {
  return args.mid(1).join(' ').toStdString();
}

void printHelp() {
  std::fputs(
      "usage: ninetone [FILE]\n"
      "\n"
      "Composes ring melodies for the phone's nine-voice tone generator. The whole command\n"
      "line is taken as the name of one file: a song (.sng) is opened, a Standard MIDI\n"
      "File (.mid, .midi, .kar, or MIDI content under any name) is imported.\n"
      "\n"
      "  --help     this text\n"
      "  --version  the version of the program\n"
      "\n"
      "Settings (Language.ini, ComInf.ini, sound.ini) are kept in\n"
      "$XDG_CONFIG_HOME/ninetone (~/.config/ninetone); run from a build folder that can\n"
      "be written, beside the program. NINETONE_PORT_<n>=DEVICE takes serial port n to\n"
      "another device.\n"
      "Qt's own options (-platform, -style, ...) are taken as well.\n",
      stdout);
}

// --help and --version are answered before any window or display is needed; only as
// the one argument, since a song's name may be anything else.
bool answeredOption(int argc, char** argv, int& exitCode) {
  if (argc != 2) return false;
  if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
    printHelp();
  } else if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("ninetone %s\n", NT_VERSION);
  } else {
    return false;
  }
  exitCode = std::fflush(stdout) == 0 ? 0 : 1;
  return true;
}

// TERM, INT and HUP (a logout) end the run through the event loop, so that the run's
// private folder is removed as at any other end.
int g_signalPipe[2] = {-1, -1};
bool g_ending = false;  // a signal came, perhaps while a start-up window ran its own loop

void onSignal(int) {
  const char c = 1;
  (void)!::write(g_signalPipe[1], &c, 1);
}

void quitOnSignals(QApplication& app) {
  if (::pipe2(g_signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
    char c;
    while (::read(g_signalPipe[0], &c, 1) > 0) {
    }
    g_ending = true;
    QCoreApplication::exit(1);
  });
  struct sigaction sa {};
  sa.sa_handler = onSignal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(s, &sa, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  if (int code = 0; answeredOption(argc, argv, code)) return code;
  QApplication qapp(argc, argv);
  qapp.setApplicationName("Ninetone");
  qapp.setApplicationVersion(NT_VERSION);
  // The desktop entry and the icon theme's icon, as installed.
  qapp.setDesktopFileName("org.ninetone.Ninetone");
  qapp.setWindowIcon(QIcon::fromTheme("org.ninetone.Ninetone"));
  // The interchange files of this run live in a private folder, gone when it ends.
  nt::RunFolder run;
  quitOnSignals(qapp);
  nt::ShellApp app(nt::AppPaths::forProgram(QCoreApplication::applicationDirPath(),
                                            QString::fromStdString(run.path())));
  nt::keepPreviewSetting(app);

  // NINETONE_SCREENSHOT=file.png: start without the splash (a first start takes the
  // preselected language), save the main window as it looks with the song of the
  // command line, and end. NINETONE_SCREENSHOT_OF=editor saves the melody editor of
  // the selected part instead.
  const QString shot = qEnvironmentVariable("NINETONE_SCREENSHOT");
  nt::StartUpOptions options;
  if (!shot.isEmpty()) {
    options.splashMilliseconds = 0;
    options.runSplash = [](nt::SplashWindow&) {};
    options.runLanguage = [](nt::LanguageWindow& w) { w.okClicked(); };
  }
  nt::startUp(app, commandLineText(qapp.arguments()), options);
  if (g_ending) return 1;
  QObject::connect(app.main.get(), &nt::MainWindow::ending, &qapp, &QApplication::quit);

  if (!shot.isEmpty()) {
    const bool ofEditor = qEnvironmentVariable("NINETONE_SCREENSHOT_OF") == "editor";
    if (ofEditor) app.main->editMelody();
    QTimer::singleShot(200, [&app, &qapp, shot, ofEditor] {
      QWidget* window = ofEditor ? app.main->editor.data() : app.main.get();
      const bool ok = window && window->grab().save(shot, "PNG");
      qapp.exit(ok ? 0 : 1);
    });
  }
  const int code = qapp.exec();
  return g_ending ? 1 : code;
}
