/*
 * Puts a language's texts and fonts on the controls of a window that is already built. Static
 * tables of rules, one list per window name, tie a control's object name to a language key and to
 * the kind of caption it fills. applyWindowTexts sets the fonts first, then the title, the
 * instruction label and the Ok and Cancel buttons, then walks the window's rules, and names the
 * controls for screen readers last. The design caption of each ruled control is kept as a property
 * on the control itself, so the function can run again for another language.
 */
#include "widgets/WindowTexts.h"

#include "widgets/AccessibleNames.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QVariant>
#include <QWidget>
#include <vector>

namespace nt {

namespace {

// The order matters: designText uses the value as an index into its list of property names, so a
// new place needs a name at the same position there.
enum class Place { Text, ToolTip, Title, Menu };

// One text of a window: the control, where it goes, its key, and whether an empty
// text still replaces the design text.
struct TextRule {
  // Matched against the object name, so renaming a control in its window without changing it here
  // makes the rule drop out silently.
  const char* control;
  Place place;
  const char* section;  // nullptr: the window's own section
  const char* key;
  // Counts only when the language has texts at all; applyWindowTexts combines it with
  // hasLanguageTexts.
  bool always;
  // Added to the language's text only. A design text is put back as it was, without it.
  const char* suffix = "";
};

QString q(const std::string& s) { return QString::fromStdString(s); }

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid. One key may feed two controls, as "Speed" gives both the caption of lblSpeed and the tool
// tip of cmdSpeed. Entries with false keep their design caption when a language lacks the key;
// those with true go blank then.
const std::vector<TextRule>& mainWindowRules() {
  static const std::vector<TextRule> rules = {
      {"fileMenu", Place::Menu, nullptr, "File0", true},
      {"newSong", Place::Menu, nullptr, "File1", true},
      {"openSong", Place::Menu, nullptr, "File2", true},
      {"importMidi", Place::Menu, nullptr, "File3", true},
      {"exportMidi", Place::Menu, nullptr, "File4", true},
      {"saveSong", Place::Menu, nullptr, "File5", true},
      {"saveSongAs", Place::Menu, nullptr, "File6", true},
      {"quit", Place::Menu, nullptr, "File7", true},
      {"editMenu", Place::Menu, nullptr, "Edit0", true},
      {"undo", Place::Menu, nullptr, "Undo", false},
      {"redo", Place::Menu, nullptr, "Redo", false},
      {"editMelody", Place::Menu, nullptr, "Edit1", true},
      {"editSpeed", Place::Menu, nullptr, "Edit2", true},
      {"editShift", Place::Menu, nullptr, "Edit3", true},
      {"editVolumes", Place::Menu, nullptr, "Edit4", true},
      {"editRhythm", Place::Menu, nullptr, "Edit5", true},
      {"phoneMenu", Place::Menu, nullptr, "Communicate0", true},
      {"sendToPhone", Place::Menu, nullptr, "Communicate1", true},
      {"loadFromPhone", Place::Menu, nullptr, "Communicate2", true},
      {"serialPort", Place::Menu, nullptr, "Communicate3", true},
      {"settingsMenu", Place::Menu, nullptr, "Setting0", false},
      {"language", Place::Menu, nullptr, "Setting1", false},
      {"helpMenu", Place::Menu, nullptr, "help0", true},
      {"readme", Place::Menu, nullptr, "help1", true},
      {"about", Place::Menu, nullptr, "help2", true},
      {"shortcuts", Place::Menu, nullptr, "help3", false},
      {"lblSpeed", Place::Text, nullptr, "Speed", false},
      {"cmdSpeed", Place::ToolTip, nullptr, "Speed", false},
      {"lblSlow", Place::Text, nullptr, "Slow", false},
      {"imgSlow", Place::ToolTip, nullptr, "Slow", false},
      {"lblFast", Place::Text, nullptr, "Fast", false},
      {"imgFast", Place::ToolTip, nullptr, "Fast", false},
      {"lblShift_L", Place::Text, nullptr, "Shift", false, " ="},
      {"cmdShift", Place::ToolTip, nullptr, "Shift", false},
      {"lblVol_L", Place::Text, nullptr, "Vol", false},
      {"cmdVol", Place::ToolTip, nullptr, "Vol", false},
      {"lblTitle", Place::Text, nullptr, "Song", false},
      {"cmdName", Place::ToolTip, nullptr, "Song", false},
      {"cmdFormat", Place::ToolTip, nullptr, "Forward", false},
      {"cmdLoad", Place::ToolTip, nullptr, "Load", false},
      {"cmdSerialPort", Place::ToolTip, nullptr, "Port", false},
      {"exportSound", Place::Menu, nullptr, "ExportSound", false},
      {"exportMusicXml", Place::Menu, nullptr, "ExportMusicXml", false},
      {"exportRingtone", Place::Menu, nullptr, "ExportRingtone", false},
      {"playMenu", Place::Menu, nullptr, "Play0", false},
      {"play", Place::Menu, nullptr, "Play1", false},
      {"stop", Place::Menu, nullptr, "Play2", false},
      {"listenParts", Place::Menu, nullptr, "Play3", false},
      {"cmdPlay", Place::ToolTip, nullptr, "PlayTip", false},
      {"cmdStop", Place::ToolTip, nullptr, "StopTip", false},
  };
  return rules;
}

// Keys are read in this window's own section, so the same key can mean something else than in the
// main window: "Edit1" captions undo here but editMelody there.
const std::vector<TextRule>& editorRules() {
  static const std::vector<TextRule> rules = {
      {"fileMenu", Place::Menu, nullptr, "File0", true},
      {"closeEditor", Place::Menu, nullptr, "File1", true},
      {"editMenu", Place::Menu, nullptr, "Edit0", true},
      {"undo", Place::Menu, nullptr, "Edit1", true},
      {"redo", Place::Menu, nullptr, "Redo", false},
      {"cut", Place::Menu, nullptr, "Edit2", true},
      {"copy", Place::Menu, nullptr, "Edit3", true},
      {"paste", Place::Menu, nullptr, "Edit4", true},
      {"delete", Place::Menu, nullptr, "Edit5", true},
      {"settingsMenu", Place::Menu, nullptr, "Sets0", true},
      {"editEnvelope", Place::Menu, nullptr, "Sets1", true},
      {"editWave", Place::Menu, nullptr, "Sets2", true},
      {"editRhythm", Place::Menu, nullptr, "Sets3", true},
      {"inputMenu", Place::Menu, nullptr, "Input0", false},
      {"octaveUp", Place::Menu, nullptr, "Input1", false},
      {"octaveDown", Place::Menu, nullptr, "Input2", false},
      {"wholeNote", Place::Menu, nullptr, "Input3", false},
      {"halfNote", Place::Menu, nullptr, "Input4", false},
      {"quarterNote", Place::Menu, nullptr, "Input5", false},
      {"eighthNote", Place::Menu, nullptr, "Input6", false},
      {"tripletEighth", Place::Menu, nullptr, "Input7", false},
      {"sixteenthNote", Place::Menu, nullptr, "Input8", false},
      {"dot", Place::Menu, nullptr, "Input9", false},
      {"tie", Place::Menu, nullptr, "Input10", false},
      {"rest", Place::Menu, nullptr, "Input11", false},
      {"pianoKeys", Place::Menu, nullptr, "Input12", false},
      {"previousNote", Place::Menu, nullptr, "Input13", false},
      {"nextNote", Place::Menu, nullptr, "Input14", false},
      {"selectPrevious", Place::Menu, nullptr, "Input15", false},
      {"selectNext", Place::Menu, nullptr, "Input16", false},
      {"goHead", Place::Menu, nullptr, "Input17", false},
      {"goTail", Place::Menu, nullptr, "Input18", false},
      {"semitoneUp", Place::Menu, nullptr, "Input19", false},
      {"semitoneDown", Place::Menu, nullptr, "Input20", false},
      {"deleteBefore", Place::Menu, nullptr, "Input21", false},
      {"helpMenu", Place::Menu, nullptr, "Help0", false},
      {"keyboardHelp", Place::Menu, nullptr, "Help1", false},
      {"lblMelody_0", Place::Text, nullptr, "Melody", false},
      {"lblWave_0", Place::Text, nullptr, "Wave", false},
      {"cmdEnv", Place::ToolTip, nullptr, "Env", false},
      {"imgNodule", Place::ToolTip, nullptr, "Pos", false},
      {"cmdHead", Place::ToolTip, nullptr, "Top", false},
      {"cmdTail", Place::ToolTip, nullptr, "Last", false},
      {"soundNotes", Place::Menu, nullptr, "Preview", false},
      {"playMenu", Place::Menu, nullptr, "Play0", false},
      {"playFromCursor", Place::Menu, nullptr, "Play1", false},
      {"stop", Place::Menu, nullptr, "Play2", false},
      {"cmdPlay", Place::ToolTip, nullptr, "PlayTip", false},
      {"cmdStop", Place::ToolTip, nullptr, "StopTip", false},
  };
  return rules;
}

// The three lblEnvInf labels share the key "Minimum", since a rule names exactly one control and a
// repeated text needs a rule for each.
const std::vector<TextRule>& envelopeRules() {
  static const std::vector<TextRule> rules = {
      {"fileMenu", Place::Menu, nullptr, "File0", true},
      {"openEnvelope", Place::Menu, nullptr, "File1", true},
      {"saveEnvelope", Place::Menu, nullptr, "File2", true},
      {"saveEnvelopeAs", Place::Menu, nullptr, "File3", true},
      {"closeEnvelope", Place::Menu, nullptr, "File4", true},
      {"lblName_0", Place::Text, nullptr, "Name", false},
      {"imgName", Place::ToolTip, nullptr, "Name", false},
      {"lblAttack", Place::Text, nullptr, "Attack", false},
      {"imgAttack", Place::ToolTip, nullptr, "Attack", false},
      {"lblDecay", Place::Text, nullptr, "Decay", false},
      {"imgDecay", Place::ToolTip, nullptr, "Decay", false},
      {"lblRelease", Place::Text, nullptr, "Release", false},
      {"imgRelease", Place::ToolTip, nullptr, "Release", false},
      {"lblSustain", Place::Text, nullptr, "Sustain", false},
      {"imgSustain", Place::ToolTip, nullptr, "Sustain", false},
      {"lblEnvInf_0", Place::Text, nullptr, "Minimum", false},
      {"lblEnvInf_1", Place::Text, nullptr, "Minimum", false},
      {"lblEnvInf_2", Place::Text, nullptr, "Minimum", false},
  };
  return rules;
}

// Place::Title reaches only a QGroupBox, so both controls named here must be group boxes to get
// their text.
const std::vector<TextRule>& rhythmRules() {
  static const std::vector<TextRule> rules = {
      {"fraNumerator", Place::Title, nullptr, "Numerator", false},
      {"fraDenominator", Place::Title, nullptr, "Denominator", false},
  };
  return rules;
}

// The one rule that names a section: its text is borrowed from the editor's section instead of the
// volume window's own.
const std::vector<TextRule>& volumeRules() {
  static const std::vector<TextRule> rules = {
      {"lblVol", Place::Text, "Form-Editor", "Melody", true},
  };
  return rules;
}

// rulesFor returns a reference, so a window without a list needs a real empty vector to refer to.
const std::vector<TextRule>& noRules() {
  static const std::vector<TextRule> rules;
  return rules;
}

// The names are compared exactly, upper and lower case included. A window that falls through to
// the empty list still gets its fonts, title, instruction text and button texts from
// applyWindowTexts.
const std::vector<TextRule>& rulesFor(std::string_view windowName) {
  if (windowName == "Zizodir") return mainWindowRules();
  if (windowName == "Edit") return editorRules();
  if (windowName == "Envelope") return envelopeRules();
  if (windowName == "Rhythm") return rhythmRules();
  if (windowName == "Volume") return volumeRules();
  return noRules();
}

// Writes a text to the property that the rule's place stands for. The casts pick the setter by the
// target's real type, and a target of no fitting type is left untouched.
void place(QObject* target, const TextRule& rule, const QString& text) {
  switch (rule.place) {
    case Place::Menu:
      // A Menu rule may name a whole menu or a single entry; the first is a QMenu with a title,
      // the second a QAction with a text.
      if (auto* menu = qobject_cast<QMenu*>(target)) menu->setTitle(text);
      else if (auto* action = qobject_cast<QAction*>(target)) action->setText(text);
      break;
    case Place::Title:
      if (auto* frame = qobject_cast<QGroupBox*>(target)) frame->setTitle(text);
      break;
    case Place::ToolTip:
      if (auto* w = qobject_cast<QWidget*>(target)) w->setToolTip(text);
      break;
    case Place::Text:
      // QLabel and QAbstractButton have no common base with setText, hence the two casts. The
      // second also covers check boxes.
      if (auto* label = qobject_cast<QLabel*>(target)) label->setText(text);
      else if (auto* button = qobject_cast<QAbstractButton*>(target)) button->setText(text);
      break;
  }
}

// What a control shows now in the place of a rule.
QString shown(QObject* target, Place place) {
  // The cases and casts must mirror those of place, because the text read here is the one place
  // later writes back.
  switch (place) {
    case Place::Menu:
      if (auto* menu = qobject_cast<QMenu*>(target)) return menu->title();
      if (auto* action = qobject_cast<QAction*>(target)) return action->text();
      break;
    case Place::Title:
      if (auto* frame = qobject_cast<QGroupBox*>(target)) return frame->title();
      break;
    case Place::ToolTip:
      if (auto* w = qobject_cast<QWidget*>(target)) return w->toolTip();
      break;
    case Place::Text:
      if (auto* label = qobject_cast<QLabel*>(target)) return label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(target)) return button->text();
      break;
  }
  // Reached when the target's type does not fit the place. The empty text does no harm, as place
  // ignores such a target too.
  return {};
}

// The control's design text, kept the first time texts are applied, so that a later
// language without the key shows it again instead of the last language's text.
QString designText(QObject* target, Place place) {
  // One property per place, in the order of Place, so that a control's caption and its tool tip
  // would be kept apart.
  const char* names[] = {"ntDesignText", "ntDesignToolTip", "ntDesignTitle", "ntDesignMenu"};
  const char* name = names[static_cast<int>(place)];
  const QVariant kept = target->property(name);
  // Tests whether the property exists, not whether its text is empty. A control designed with an
  // empty caption stores an empty but valid value; testing for emptiness would read the control
  // again on a later call and take a language's text for the design.
  if (kept.isValid()) return kept.toString();
  const QString design = shown(target, place);
  target->setProperty(name, design);
  return design;
}

// Gives every widget below the window its font by type and object name. The order of the branches
// decides: lblInfo is caught before the general label case, and check boxes before the button
// case, because a QCheckBox is a QAbstractButton as well.
void applyFonts(QWidget& window, std::string_view windowName, const UiTexts& texts) {
  // Read before setFont below changes it, so that all three fonts start from the same base.
  const QFont base = window.font();
  const QFont other = fontFor(texts.otherFont(), base);
  const QFont information = fontFor(texts.informationFont(), base);
  const QFont button = fontFor(texts.buttonFont(), base);
  // Children without a font of their own inherit this one, which covers the widgets no branch
  // below handles.
  window.setFont(other);
  for (QWidget* w : window.findChildren<QWidget*>()) {
    const QString name = w->objectName();
    if (qobject_cast<QGroupBox*>(w) || name == "lblInfo") {
      w->setFont(information);
    } else if (qobject_cast<QCheckBox*>(w)) {
      w->setFont(windowName == "Melody" ? information : other);
    } else if (qobject_cast<QAbstractButton*>(w) && name.startsWith("cmd")) {
      // Only buttons whose object name starts with "cmd" get the button font.
      w->setFont(button);
    } else if (qobject_cast<QLabel*>(w) || qobject_cast<QComboBox*>(w)) {
      // Labels that carry their own font on purpose (big digits) keep it.
      if (!w->property("ntKeepFont").toBool()) w->setFont(other);
    }
  }
}

}  // namespace

// The names are matched exactly, and the section can't be derived from the name: "Edit" gives
// "Form-Editor" and "Interval" gives "Form-Musical Interval".
std::string windowSection(std::string_view windowName) {
  static const std::pair<std::string_view, std::string_view> table[] = {
      {"Zizodir", "Form-Zizodir"},     {"Edit", "Form-Editor"},
      {"Envelope", "Form-Envelope"},   {"Interval", "Form-Musical Interval"},
      {"Forward", "Form-Forward"},     {"Load", "Form-Load"},
      {"Melody", "Form-Melody"},       {"Speed", "Form-Speed"},
      {"Volume", "Form-Volume"},       {"Rhythm", "Form-Rhythm"},
      {"Wave", "Form-Wave"},           {"SerialPort", "Form-SerialPort"},
  };
  for (const auto& [name, section] : table)
    if (name == windowName) return std::string(section);
  return {};
}

// Starts from a copy of base, so weight, slant and the like carry over. An empty name with size 0
// gives Arial at the base size; size 9 sets 9 points.
QFont fontFor(const FontSetting& setting, const QFont& base) {
  QFont f = base;
  f.setFamilies({q(setting.name.empty() ? std::string("Arial") : setting.name)});
  if (setting.size > 0) f.setPointSizeF(setting.size);
  return f;
}

// May be called again on the same window to change the language. The window's controls must exist
// and carry their object names by then, since everything is found by name and what is not found is
// skipped.
void applyWindowTexts(QWidget& window, std::string_view windowName, const UiTexts& texts) {
  const std::string section = windowSection(windowName);
  applyFonts(window, windowName, texts);

  // The main window is left out, so its title is not touched here even when the language has a
  // "Form" text.
  if (std::string form = texts.text(section, "Form"); !form.empty() && windowName != "Zizodir")
    window.setWindowTitle(q(form));
  if (std::string info = texts.text(section, "Text"); !info.empty())
    if (auto* label = window.findChild<QLabel*>("lblInfo")) label->setText(q(info));

  const QString ok = q(texts.button("Ok"));
  const QString cancel = q(texts.button("Cancel"));
  // The V buttons take the text as a tool tip, which any QWidget has; cmdOk and cmdCancel show it
  // as a caption and so must be real buttons.
  if (auto* b = window.findChild<QWidget*>("cmdOkV")) b->setToolTip(ok);
  if (auto* b = window.findChild<QWidget*>("cmdCancelV")) b->setToolTip(cancel);
  if (auto* b = window.findChild<QAbstractButton*>("cmdOk")) b->setText(ok);
  if (auto* b = window.findChild<QAbstractButton*>("cmdCancel")) b->setText(cancel);

  // Without any language text the design captions stay, so that the menus can be read.
  const bool emptyReplaces = texts.hasLanguageTexts();
  for (const TextRule& rule : rulesFor(windowName)) {
    // Searched as QObject because the rules also name actions, which are not widgets. The search
    // goes through all levels below the window.
    QObject* target = window.findChild<QObject*>(rule.control);
    if (!target) continue;
    // Must come before place, and also when the language has a text: on the first pass this is the
    // last moment the control still shows its design caption.
    const QString design = designText(target, rule.place);
    std::string value = texts.text(rule.section ? std::string(rule.section) : section, rule.key);
    // With an empty "Undo" (always false) the design caption returns. With an empty "File1"
    // (always true) the caption goes blank if the language has texts, but the design caption stays
    // if it has none. A found text gets its suffix, so "Shift" on lblShift_L becomes "Shift =".
    if (value.empty() && !(rule.always && emptyReplaces)) place(target, rule, design);
    else place(target, rule, q(value + rule.suffix));
  }

  // These captions are composed with a number, so they are set here and not by a rule. No design
  // text is kept for them; without language texts they are left alone.
  if (windowName == "Melody" && emptyReplaces) {
    const std::string check = texts.text(section, "Check");
    // Object names count from 0 and captions from 1: with the text "Part", chkMelody_0 shows "Part
    // 1" and chkMelody_8 shows "Part 9".
    for (int i = 0; i < 9; ++i)
      if (auto* box = window.findChild<QCheckBox*>(QString("chkMelody_%1").arg(i)))
        box->setText(q(check + " " + std::to_string(i + 1)));
  }
  // What is shown now is also what a screen reader reads.
  nameControls(window, &texts);
}

// Wave 1 is the square; any other number counts as the sine. The key doubles as the fallback name,
// so wave 0 without a language text gives "Sine".
QString waveName(const UiTexts& texts, int wave) {
  const char* key = wave == 1 ? "Square" : "Sine";
  const std::string t = texts.text("Form-Wave", key);
  return QString::fromStdString(t.empty() ? std::string(key) : t);
}

}  // namespace nt
