#pragma once

#include <QMainWindow>
#include <array>
#include <functional>
#include <string>

#include "widgets/UiContext.h"

class QLabel;
class QLineEdit;

namespace nt {

class FileChooser;

// The envelope of the part under edit: four boxes A, D, R, S with their value rule, the
// graph, and .env files. The values reach the edit buffer only on closing with Yes;
// the envelope name changes as soon as a file is opened or saved.
class EnvelopeWindow : public QMainWindow {
  Q_OBJECT
 public:
  EnvelopeWindow(UiContext ctx, FileChooser& chooser, std::string appFolder, QWidget* parent = nullptr);

  // Set by the editor: its Dirty flag, and what happens when this window has closed.
  std::function<void()> markEditorDirty;
  std::function<void()> onClosed;

  QLineEdit* box(int i) const { return m_boxes[static_cast<size_t>(i)]; }
  QString timeShown(int i) const;  // lblTotalInf(i) for A, D, R
  QString nameShown() const;
  QImage graph() const;
  bool changed() const { return m_changed; }
  int value(int i) const;

  void openFile();
  void saveFile();
  void saveFileAs();

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildControls();
  void buildMenus();
  void applyTexts();
  void boxChanged(int i);
  void drawGraph();
  std::array<std::string, 4> boxTexts() const;
  bool writeTo(const std::string& path);
  void takeName(const std::string& title);
  void setDirty();

  UiContext m_ctx;
  FileChooser& m_chooser;
  std::string m_appFolder;
  std::string m_path;   // the file opened or saved while the window is open
  std::string m_title;
  bool m_changed = false;
  bool m_applying = false;  // the value rule is writing a box

  std::array<QLineEdit*, 4> m_boxes{};
  std::array<QLabel*, 3> m_timeLabels{};
  QLabel* m_envelopeName = nullptr;
  QLabel* m_picEnvScr = nullptr;
};

}  // namespace nt
