#pragma once

#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>

#include "app/ui/AppPaths.h"
#include "base/FileChooser.h"
#include "base/AtomicFile.h"
#include "widgets/UiContext.h"
#include "song/SettingsHistory.h"
#include "song/SongDocument.h"
#include "song/SongState.h"

class QAction;
class QDialog;
class QLabel;
class QMenu;
class QProgressBar;
class QToolButton;

namespace nt {

class BudgetLabel;
class PartSelector;
class OverviewScore;

// The main window: the current song's name, the part selector and the overview score,
// and every command; the song's file and its life as a document are the SongDocument's.
// It refreshes itself when the song operations lay the song out or change the volumes.
class MainWindow : public QMainWindow, public SongDisplay, public DocumentView {
  Q_OBJECT
 public:
  MainWindow(UiContext ctx, AppPaths paths, FileChooser& chooser, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Runs a modal window; tests replace it to answer the dialogs.
  using ModalRunner = std::function<int(QDialog&)>;
  void setModalRunner(ModalRunner run) { m_runModal = std::move(run); }
  // The program that opens a document with the desktop's program for its kind
  // (xdg-open, given the path as its one argument). When it cannot start or ends with
  // an error, the program shows the document itself. Tests put a script here.
  QString documentOpener = "xdg-open";
  // Settings > Language: the owner changes the language and calls retranslate().
  std::function<void()> changeLanguage;
  // Takes the texts and fonts of the language in use again.
  void retranslate();
  QPointer<QWidget> editor;

  // Display operations.
  void resetDisplay();
  void showSongSettings();
  void lockForEditor(bool on);
  void clearOverview();

  // Commands.
  void startNewSong();
  void openFile();
  void importFile();
  bool saveFile();
  void saveFileAs();
  void exportFile();
  void editMelody();
  void editSpeed();
  void editShift();
  void editVolumes();
  void editRhythm();
  void editName();
  // Undo and Redo of the song's settings (name, speed, shift, rhythm, volumes).
  void undo();
  void redo();
  const SettingsHistory& settingsHistory() const { return m_history; }
  void showAbout();
  // Help > Keyboard Shortcuts: every menu item's keys and those of the part selector.
  void showShortcuts();
  void showReadme();
  // The program's own viewer of a text file.
  void showReadmeHere(const QString& path);
  void selectPart(int x);
  // The same for a part number, as the keyboard chooses it.
  void choosePart(int part);
  // Sound: the song from its start with the parts chosen to listen to, Stop, the parts
  // chosen in the melody dialog, and the song written as a WAV file.
  void play();
  void stop();
  void chooseListenParts();
  void exportSound();
  // File > Export MusicXML: the song as a score; Export Ringtone: the selected melody.
  void exportMusicXml();
  void exportRingtone();
  bool playing() const;

  // Start-up: the file named on the command line (missing files reported).
  void openCommandLineFile(const std::string& commandLine);
  void setFirstOpen(bool on) { m_document.setFirstOpen(on); }

  SongDocument& document() { return m_document; }
  const std::string& currentPath() const { return m_document.path(); }
  const std::string& currentTitle() const { return m_document.title(); }
  QString songNameShown() const;
  QString volumesShown() const;
  QString shiftShown() const;
  PartSelector* partSelector() const { return m_partSelector; }
  OverviewScore* overview() const { return m_overview; }
  QAction* action(const QString& name) const;
  BudgetLabel* budget() const { return m_budget; }
  // The budget follows the song again (notes, shift and speed).
  void refreshBudget();

  // SongDisplay
  void songLaidOut() override;
  int overviewScrollMax() const override;
  void setOverviewScroll(int quarterSteps) override;
  void volumesChanged() override;
  // DocumentView
  void songReplaced() override { resetDisplay(); }
  void songCleared() override { clearOverview(); }
  void songRead() override { showSongSettings(); }
  void titleChanged() override { refreshTitle(); }

 signals:
  void ending();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  void applyTexts();
  void refreshTitle();
  void refreshLabels();
  // A save that parted a hard-linked file from its other names says so, once.
  void tellOtherNames(const std::string& path, const WriteResult& written);
  // The file name an export proposes: the song's file name with the export's ending.
  std::string captionText() const;
  // A text of the window's section, or the built-in one when the language has none.
  std::string textOr(const char* key, const char* builtIn) const;
  std::string songFilter() const;
  std::string openFilter() const;
  int runModal(QDialog& d);
  void stopPlayback();
  void onPlayTick(QObject* owner, int tick);
  void onPlayEnded(QObject* owner);
  void refreshPlayButtons();
  // Runs a command that may change the settings and records it as one step.
  template <class Command>
  void changeSettings(Command command);
  void settingsRestored();
  void refreshHistoryMenu();

  UiContext m_ctx;
  SongState& m_st;
  AppPaths m_paths;
  FileChooser& m_chooser;
  ModalRunner m_runModal;
  SettingsHistory m_history;
  std::unique_ptr<SongImports> m_imports;  // the import windows, run over this one
  SongDocument m_document;

  PartSelector* m_partSelector = nullptr;
  QLabel* m_songName = nullptr;
  QLabel* m_shiftCaption = nullptr;
  QLabel* m_shiftValue = nullptr;
  QLabel* m_volumeCaption = nullptr;
  QLabel* m_volumeValues = nullptr;
  QProgressBar* m_barSpeed = nullptr;
  QToolButton* m_sendButton = nullptr;
  QToolButton* m_loadButton = nullptr;
  QToolButton* m_playButton = nullptr;
  QToolButton* m_stopButton = nullptr;
  OverviewScore* m_overview = nullptr;
  BudgetLabel* m_budget = nullptr;
  QMenu* m_fileMenu = nullptr;
  QMenu* m_editMenu = nullptr;
  QMenu* m_phoneMenu = nullptr;
  QMenu* m_playMenu = nullptr;
  QMenu* m_settingsMenu = nullptr;
};

}  // namespace nt
