#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTimer>

#include "app/ui/ShellApp.h"
#include "app/ui/frmVududev.h"

namespace {

// The whole command line is one file name, as a path with spaces arrives split.
std::string commandLineText(const QStringList& args) {
  return args.mid(1).join(' ').toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qapp(argc, argv);
  qapp.setApplicationName("Ninetone");
  nt::ShellApp app(QCoreApplication::applicationDirPath());
  // Whether notes sound while they are entered is kept with the user's settings.
  QSettings sound(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/ninetone/sound.ini",
                  QSettings::IniFormat);
  app.sound.previewOn = sound.value("Preview/Notes", true).toBool();
  app.sound.previewSettingChanged = [&sound](bool on) {
    sound.setValue("Preview/Notes", on);
    sound.sync();
  };

  // NINETONE_SCREENSHOT=file.png: start without the splash, save the main window as
  // it looks with the song of the command line, and end.
  const QString shot = qEnvironmentVariable("NINETONE_SCREENSHOT");
  nt::StartUpOptions options;
  if (!shot.isEmpty()) {
    options.splashMilliseconds = 0;
    options.runSplash = [](nt::frmOpening&) {};
  }
  nt::sbStartUp(app, commandLineText(qapp.arguments()), options);
  QObject::connect(app.main.get(), &nt::frmVududev::ending, &qapp, &QApplication::quit);

  if (!shot.isEmpty()) {
    QTimer::singleShot(200, [&] {
      bool ok = app.main->grab().save(shot, "PNG");
      qapp.exit(ok ? 0 : 1);
    });
  }
  return qapp.exec();
}
