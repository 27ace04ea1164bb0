/*
 * Offers three speeds as radio buttons and writes the chosen one to the song in apply(). Option
 * indexes 0 to 2 are turned into speed values and back by speedOfOption() and speedOptionIndex(),
 * so the checked button is all the dialog has to remember.
 */
#include "dialogs/SpeedDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>

#include "dialogs/DialogRules.h"
#include "widgets/AccessibleNames.h"

namespace nt {

SpeedDialog::SpeedDialog(UiContext ctx, QWidget* parent) : SettingsDialog(ctx, parent) {
  setObjectName("SpeedDialog");
  setWindowTitle("Speed");
  setFixedSize(308, 127);

  auto* info = new QLabel("Choose the speed.", this);
  info->setObjectName("lblInfo");
  info->setGeometry(12, 8, 284, 22);

  auto* group = new QButtonGroup(this);
  const char* captions[] = {"S", "M", "F"};
  for (int i = 0; i < 3; ++i) {
    auto* caption = new QLabel(captions[i], this);
    caption->setObjectName(QString("lblSpeed_%1").arg(i));
    caption->setAlignment(Qt::AlignCenter);
    caption->setGeometry(28 + 56 * i, 44, 40, 20);
    auto* opt = new QRadioButton(this);
    opt->setObjectName(QString("optSpeed_%1").arg(i));
    opt->setGeometry(40 + 56 * i, 68, 20, 20);
    group->addButton(opt, i);
    m_options[static_cast<size_t>(i)] = opt;
  }
  placeButtons(216, 56);

  // The song's speed is checked before the group is connected, and setChecked() doesn't send
  // idClicked anyway, so loading marks no change.
  selectSpeed(ctx.st.song.speed);
  connect(group, &QButtonGroup::idClicked, this, [this](int) { markChanged(); });
  finishLoading("Speed");
  // The letters over the options are short; a screen reader reads the words.
  const char* words[][2] = {{"Slow", "Slow"}, {"Middle", "Medium"}, {"Fast", "Fast"}};
  for (size_t i = 0; i < 3; ++i) {
    const std::string word = ctx.texts.text("Form-Speed", words[i][0]);
    // Each pair holds the key to look up and the English word used when the lookup gives an empty
    // text: with none for Middle, the name is Medium.
    setOwnAccessibleName(*m_options[i], QString::fromStdString(word.empty() ? std::string(words[i][1]) : word));
  }
}

void SpeedDialog::selectSpeed(int speed) {
  m_options[static_cast<size_t>(speedOptionIndex(speed))]->setChecked(true);
}

int SpeedDialog::chosenSpeed() const {
  for (int i = 0; i < 3; ++i)
    if (m_options[static_cast<size_t>(i)]->isChecked()) return speedOfOption(i);
  // Reached only if no option is checked; 3 is the middle speed.
  return 3;
}

bool SpeedDialog::apply() {
  m_ctx.st.song.speed = chosenSpeed();
  m_ctx.st.songChanged = true;
  return true;
}

}  // namespace nt
