#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "widgets/UiContext.h"
#include "editor/EditorKeys.h"
#include "editor/KeyRepeatFilter.h"
#include "editor/EditorModel.h"
#include "editor/NotePalette.h"
#include "editor/ui/QtClipboard.h"
#include "phone/LiveSongBudget.h"

class QAction;
class QDialog;
class QKeyEvent;
class QLabel;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class QToolButton;

namespace nt {

class BudgetLabel;
class FileChooser;
class PaletteView;
class ScoreView;

// The melody editor of one part: the staff with cursor, selection and drag handle, the
// note palette, the 39-key keyboard, head and tail, and the Edit, File and Setting
// menus. Everything it does goes through the editor model; it changes only the edit
// buffer, which the song takes when the window closes with Yes.
class EditorWindow : public QMainWindow {
  Q_OBJECT
 public:
  // clipboard: the system clipboard unless a test gives its own.
  EditorWindow(UiContext ctx, FileChooser& chooser, std::string appFolder,
          Clipboard* clipboard = nullptr, QWidget* parent = nullptr);
  ~EditorWindow() override;

  using ModalRunner = std::function<int(QDialog&)>;
  void setModalRunner(ModalRunner run) { m_runModal = std::move(run); }

  EditorModel& model() { return m_model; }
  NotePalette& palette() { return m_palette; }
  EditorKeys& keys() { return m_keys; }
  ScoreView* score() const { return m_score; }
  PaletteView* paletteView() const { return m_paletteView; }
  QPushButton* whiteKey(int k) const { return m_white[static_cast<size_t>(k)]; }
  QPushButton* blackKey(int k) const { return m_black[static_cast<size_t>(k)]; }
  QScrollBar* scrollBar() const { return m_scrollBar; }
  QToolButton* headButton() const { return m_headButton; }
  QToolButton* tailButton() const { return m_tailButton; }
  QToolButton* envelopeButton() const { return m_envelopeButton; }
  QAction* action(const QString& name) const;
  QMenu* editMenu() const { return m_editMenu; }
  QWidget* envelopeWindow() const { return m_envelope; }
  QString barNumberShown() const;
  QString envelopeShown() const;
  QString melodyShown() const;
  BudgetLabel* budget() const { return m_budget; }

  // Commands.
  void goToHead(bool shift);
  void goToTail(bool shift);
  void editEnvelope(bool hideEditor);
  void editWave();
  void editRhythm(bool fromPicture);
  // Sound: the part under edit from the cursor, and Stop.
  void playFromCursor();
  void stop();
  bool playing() const;
  // Sounds a note being entered (an 8-character token of this part) with the part's
  // wave and envelope: for its length, or while `held` until endPreviewNote(). One
  // note at a time; nothing when the preview setting is off. Every way of entering a
  // note calls it (staff, on-screen keys, drag handle, computer keyboard).
  void previewNote(const std::string& token, bool held = false);
  void endPreviewNote();
  // The token an on-screen key enters (kind kWhiteKey 0..22 or kBlackKey 0..15).
  static std::string keyToken(int kind, int key);

  // What the rows of the computer keyboard play now, and the sign shown for a key
  // pressed beyond the phone's range (empty when none shows).
  QString rowsShown() const;
  QString keyOutOfRangeShown() const;
  // The piano key (its US character) of a key event: by the key's place when the
  // platform gives its code, else by its character; 0 for other keys.
  static int pianoKeyOf(const QKeyEvent& event);

  // Rewrites the envelope label from the edit buffer.
  void showEnvelope();
  // Every control follows the model's state again.
  void refresh();
  // The page that lists the keys of the computer keyboard.
  void showKeyboardHelp();
  QString keyboardHelpText() const;

 signals:
  // The window closed; the main window unlocks itself.
  void closed();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void buildControls();
  void buildKeyboard(QWidget* client);
  void buildButtonsAndLabels(QWidget* client);
  void buildMenus();
  void buildInputMenu();
  void buildPianoMenu(QMenu* input);
  void refreshPianoMenu();
  void pressKey(int key, bool shift);
  void pressPianoKey(int key, const QKeyEvent& event);
  void refreshRows();
  void showOutOfRange(int pitch);
  void nameKeysAndScore();
  void applyTexts();
  void refreshMenus();
  void refreshBudget();
  int runModal(QDialog& d);
  int partIndex() const;
  void onPlayTick(QObject* owner, int tick);
  void onPlayEnded(QObject* owner);
  void refreshPlayButtons();

  UiContext m_ctx;
  FileChooser& m_chooser;
  std::string m_appFolder;
  std::unique_ptr<QtClipboard> m_systemClipboard;
  EditorModel m_model;
  NotePalette m_palette;
  EditorKeys m_keys{m_model, m_palette};
  int m_previewKey = -1;  // the computer key whose note sounds while it is held
  KeyRepeatFilter m_repeats;
  int m_rowsOctave = -1;   // the octave the rows label shows
  ModalRunner m_runModal;
  bool m_closing = false;

  ScoreView* m_score = nullptr;
  PaletteView* m_paletteView = nullptr;
  QScrollBar* m_scrollBar = nullptr;
  std::array<QPushButton*, 23> m_white{};
  std::array<QPushButton*, 16> m_black{};
  QToolButton* m_envelopeButton = nullptr;
  QToolButton* m_headButton = nullptr;
  QToolButton* m_tailButton = nullptr;
  QToolButton* m_playButton = nullptr;
  QToolButton* m_stopButton = nullptr;
  std::string m_playedText;  // the notes that sound; another edit stops them
  QLabel* m_barNumber = nullptr;
  QLabel* m_melodyLabels[2] = {nullptr, nullptr};
  QLabel* m_envelopeLabels[2] = {nullptr, nullptr};
  QLabel* m_waveLabels[2] = {nullptr, nullptr};
  QLabel* m_diag[3] = {nullptr, nullptr, nullptr};
  QMenu* m_editMenu = nullptr;
  QMenu* m_pianoMenu = nullptr;
  std::vector<std::pair<QAction*, QString>> m_shownKeys;  // items that show their key
  QLabel* m_rowsLabel = nullptr;
  QLabel* m_rangeSign = nullptr;
  QTimer* m_rangeSignTimer = nullptr;
  QPointer<QWidget> m_envelope;
  BudgetLabel* m_budget = nullptr;
  LiveSongBudget m_liveBudget;
  bool m_budgetShown = false;
  QString m_title;         // the window title without the mark of a change
};

}  // namespace nt
