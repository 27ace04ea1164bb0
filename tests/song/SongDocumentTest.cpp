// The song's life as a document, without windows: scripted message boxes, file dialogs
// and imports.
#include "song/SongDocument.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/ProgramRun.h"
#include "base/ScriptedFileChooser.h"
#include "base/ScriptedPrompter.h"
#include "song/NoteTokens.h"
#include "song/SongFile.h"
#include "tests/RandomMusic.h"

namespace nt {
namespace {

namespace fs = std::filesystem;
using Keys = std::vector<std::string>;

// Scores are told by a first line of their own here; MIDI files by their name or by
// their first bytes.
class ScriptedImports : public SongImports {
 public:
  SongDocument* doc = nullptr;
  SongState* st = nullptr;
  bool midiImports = true;  // what importMidi reports
  bool scoreChosen = true;  // false: the user cancels the score's parts dialog
  std::vector<std::string> midiImported, exported;
  int scoresAsked = 0;

  bool isScore(const std::string& bytes) const override { return bytes.rfind("SCORE", 0) == 0; }
  bool isMidi(const std::string& bytes) const override { return bytes.rfind("MThd", 0) == 0; }
  void importScore(const std::string& bytes, const FileChoice& file) override {
    ++scoresAsked;
    if (!scoreChosen) return;
    doc->beginImport(file);
    st->song.name = bytes.substr(6);
    takeNotes(0, "  C  4  ");
    st->songChanged = true;
    doc->showImport();
  }
  bool importMidi(const std::string& path) override {
    midiImported.push_back(path);
    if (!midiImports) return false;
    st->song.name = "Imported";
    takeNotes(1, "  E  8  ");
    st->songChanged = true;
    doc->showImport();
    return true;
  }
  bool exportMidi(const std::string& path) override {
    exported.push_back(path);
    st->songChanged = false;
    return true;
  }

 private:
  // An import gives volume to the parts it fills only.
  void takeNotes(int part, const char* notes) {
    for (MelodyPart& p : st->song.parts) p.volume = 0;
    st->song.parts[static_cast<size_t>(part)].notes = notes;
    st->song.parts[static_cast<size_t>(part)].volume = 3;
  }
};

struct CountingView : DocumentView {
  int replaced = 0, cleared = 0, read = 0, titles = 0;
  void songReplaced() override { ++replaced; }
  void songCleared() override { ++cleared; }
  void songRead() override { ++read; }
  void titleChanged() override { ++titles; }
};

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::string readText(const std::string& path) { return test::slurp(path); }

// A song with notes in part 1 and every other part silent, so that the checks before
// saving ask nothing.
void makeSong(SongState& st, const std::string& name) {
  newSong(st, 0);
  st.song.name = name;
  st.song.parts[0].notes = "  C  4    E  4  ";
  st.song.parts[0].volume = 2;
  relayoutSong(st);
}

std::string songFileOf(const std::string& name) {
  SongState st;
  makeSong(st, name);
  return songText(st.song);
}

class SongDocumentTest : public ::testing::Test {
 protected:
  SongDocumentTest() : dir(test::makeTempDir()) {
    imports.doc = &doc;
    imports.st = &st;
    fs::create_directory(dir + "/Sample");
    doc.setFolders(dir + "/", dir + "/Sample/");
    doc.setFilters({"Songs|*.sng", "MIDI|*.mid", "All|*", "Songs|*.sng|MIDI|*.mid|Any|*"});
    writeText(dir + "/Sample/Chime.sng", songFileOf("Chime"));
    newSong(st, 2);
  }
  ~SongDocumentTest() override { fs::remove_all(dir); }

  std::string file(const std::string& name) const { return dir + "/" + name; }
  // Opens a file through the dialog, with no question pending.
  void open(const std::string& name) {
    chooser.answer(file(name));
    doc.open();
    prompter.shown.clear();
  }
  // The song now differs from its file.
  void change() {
    st.song.name = "Edited";
    st.songChanged = true;
  }

  std::string dir;
  SongState st;
  ScriptedPrompter prompter;
  ScriptedFileChooser chooser;
  ScriptedImports imports;
  CountingView view;
  MessageTable messages;
  SongDocument doc{st, prompter, messages, chooser, imports, view};
};

// New, Open, Import and Exit (saveFirst) with a changed song: Cancel stays, No goes on
// without saving, Yes saves first and goes on only when the save succeeded.
TEST_F(SongDocumentTest, CommandsThatReplaceTheSongAskToSaveTheChangesFirst) {
  enum class Command { New, Open, Import, Exit };
  struct Case {
    const char* name;
    Command command;
    bool changed;
    Answer answer;
    bool untitled;      // the song has no file: Yes asks for one
    bool saveDialogOk;  // for an untitled song: the save dialog answers with a file
    bool goesOn;
    bool saved;
  };
  const Case cases[] = {
      {"unchanged New", Command::New, false, Answer::Yes, false, false, true, false},
      {"Cancel to New", Command::New, true, Answer::Cancel, false, false, false, false},
      {"No to New", Command::New, true, Answer::No, false, false, true, false},
      {"Yes to New", Command::New, true, Answer::Yes, false, false, true, true},
      {"Cancel to Open", Command::Open, true, Answer::Cancel, false, false, false, false},
      {"No to Open", Command::Open, true, Answer::No, false, false, true, false},
      {"Yes to Open", Command::Open, true, Answer::Yes, false, false, true, true},
      {"Cancel to Import", Command::Import, true, Answer::Cancel, false, false, false, false},
      {"Yes to Import", Command::Import, true, Answer::Yes, false, false, true, true},
      {"unchanged Exit", Command::Exit, false, Answer::Cancel, false, false, true, false},
      {"Cancel to Exit", Command::Exit, true, Answer::Cancel, false, false, false, false},
      {"No to Exit", Command::Exit, true, Answer::No, false, false, true, false},
      {"Yes to Exit, untitled, dialog cancelled", Command::Exit, true, Answer::Yes, true, false, false, false},
      {"Yes to Exit, untitled, saved", Command::Exit, true, Answer::Yes, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::copy_file(file("Sample/Chime.sng"), file("Mine.sng"), fs::copy_options::overwrite_existing);
    fs::remove(file("Kept.sng"));
    newSong(st, 2);
    if (c.untitled) {
      doc.startNew();
      makeSong(st, "NoTitle");
    } else {
      open("Mine.sng");
    }
    st.songChanged = c.changed;
    st.song.name = "Edited";
    chooser.answers.clear();
    chooser.opened.clear();
    chooser.saved.clear();
    prompter.answers = {c.answer};
    if (c.saveDialogOk) chooser.answer(file("Kept.sng"));
    const int replacedBefore = view.replaced;
    bool goesOn = false;
    switch (c.command) {
      case Command::New: goesOn = doc.startNew(); break;
      case Command::Open:
      case Command::Import:
        c.command == Command::Open ? doc.open() : doc.import();
        goesOn = !chooser.opened.empty();  // the dialog was shown
        break;
      case Command::Exit: goesOn = doc.saveFirst(); break;
    }
    EXPECT_EQ(goesOn, c.goesOn);
    EXPECT_EQ(prompter.keys(), c.changed ? Keys{"Confirm2"} : Keys{});
    const std::string savedTo = c.untitled ? file("Kept.sng") : file("Mine.sng");
    EXPECT_EQ(readText(savedTo).find("Name:[Edited]") != std::string::npos, c.saved);
    if (c.command == Command::New) {
      EXPECT_EQ(view.replaced > replacedBefore, c.goesOn);
    }
    // Only what was saved or renewed is no longer marked.
    EXPECT_EQ(st.songChanged, c.changed && !c.saved && !(c.command == Command::New && c.goesOn));
    prompter.shown.clear();
  }
}

TEST_F(SongDocumentTest, NewGivesAnEmptySongWithoutAFile) {
  open("Sample/Chime.sng");
  EXPECT_EQ(doc.title(), "Chime.sng");
  ASSERT_TRUE(doc.startNew());
  EXPECT_EQ(doc.path(), "");
  EXPECT_EQ(doc.title(), "Untitled");
  EXPECT_EQ(st.song.name, "NoTitle");
  EXPECT_FALSE(st.songHasNotes);
  EXPECT_EQ(view.cleared, 1);
  // The next dialog starts where the desktop's dialog chooses.
  EXPECT_EQ(doc.dialogFolder(), "");
}

TEST_F(SongDocumentTest, OpenStartsAmongTheSamplesThenInTheFolderOfTheLastFile) {
  fs::create_directory(file("Other"));
  fs::copy_file(file("Sample/Chime.sng"), file("Other/Tune.SNG"));
  chooser.answer(file("Other/Tune.SNG"));
  doc.open();
  chooser.cancel();
  doc.open();
  ASSERT_EQ(chooser.opened.size(), 2u);
  EXPECT_EQ(chooser.opened[0].initialFolder, file("Sample/"));
  EXPECT_EQ(chooser.opened[0].filter, "Songs|*.sng|MIDI|*.mid|Any|*");
  EXPECT_EQ(chooser.opened[0].defaultSuffix, "sng");
  EXPECT_FALSE(chooser.opened[0].confirmOverwrite);
  EXPECT_EQ(chooser.opened[1].initialFolder, file("Other/"));
  EXPECT_EQ(chooser.opened[1].fileName, "");
  // The file as chosen, its title with the ending in lower case.
  EXPECT_EQ(doc.path(), file("Other/Tune.SNG"));
  EXPECT_EQ(doc.title(), "Tune.sng");
  EXPECT_EQ(st.song.name, "Chime");
  EXPECT_TRUE(st.songHasNotes);
  EXPECT_FALSE(st.songChanged);
  EXPECT_TRUE(prompter.shown.empty());
  // Import offers every kind it reads and never starts among the samples.
  SongDocument fresh{st, prompter, messages, chooser, imports, view};
  fresh.setFolders(dir + "/", dir + "/Sample/");
  fresh.setFilters({"Songs|*.sng", "MIDI|*.mid", "All|*", ""});
  chooser.cancel();
  fresh.import();
  EXPECT_EQ(chooser.opened.back().initialFolder, dir + "/");
  EXPECT_EQ(chooser.opened.back().filter, "All|*");
  EXPECT_EQ(chooser.opened.back().defaultSuffix, "mid");

  // A song opened at the start (from the file manager): the first Open starts in its
  // folder, not among the samples.
  SongDocument started{st, prompter, messages, chooser, imports, view};
  started.setFolders(dir + "/", dir + "/Sample/");
  started.openAtStart(file("Other/Tune.SNG"));
  chooser.cancel();
  started.open();
  EXPECT_EQ(chooser.opened.back().initialFolder, file("Other/"));
}

// What a file holds decides: MIDI content under any name is imported, and Save never
// writes song text over it.
TEST_F(SongDocumentTest, MidiContentUnderAnyNameIsImported) {
  for (const std::string name : {"download", "tune.bin", "fake.sng"}) {
    SCOPED_TRACE(name);
    const std::string midi = std::string("MThd\0\0\0\6", 8) + std::string(6, '\0');
    writeText(file(name), midi);
    imports.midiImported.clear();
    st.songChanged = false;
    chooser.answer(file(name));
    doc.open();
    EXPECT_EQ(imports.midiImported, Keys{file(name)});
    EXPECT_TRUE(prompter.shown.empty());
    EXPECT_EQ(st.song.name, "Imported");
    EXPECT_EQ(doc.path(), "");
    chooser.cancel();
    EXPECT_FALSE(doc.save());
    EXPECT_EQ(fs::path(chooser.saved.back().fileName).filename().string(),
              fs::path(name).stem().string() + ".sng");
    EXPECT_EQ(readText(file(name)), midi);
    // At the start too, as the file manager opens it.
    imports.midiImported.clear();
    doc.openAtStart(file(name));
    EXPECT_EQ(imports.midiImported, Keys{file(name)});
  }
  // Bytes that are neither MIDI nor a song are refused as before.
  writeText(file("garbage.bin"), std::string("\x01\0\x02", 3));
  st.songChanged = false;
  chooser.answer(file("garbage.bin"));
  doc.open();
  EXPECT_EQ(prompter.keys(), Keys{"File6"});  // not a song file
  EXPECT_EQ(st.song.name, "Imported");
}

TEST_F(SongDocumentTest, OpenHandsMidiFilesAndScoresToTheirImports) {
  open("Sample/Chime.sng");
  // A MIDI file is read by its import into a new song; its file stays the MIDI file.
  writeText(file("Song.MID"), "MThd");
  chooser.answer(file("Song.MID"));
  doc.import();
  EXPECT_EQ(imports.midiImported, Keys{file("Song.MID")});
  EXPECT_EQ(doc.path(), file("Song.MID"));
  EXPECT_EQ(doc.title(), "Song.mid");
  EXPECT_EQ(st.song.name, "Imported");
  EXPECT_TRUE(st.songChanged);
  EXPECT_TRUE(st.songHasNotes);

  // A failed import leaves the new, empty song.
  imports.midiImports = false;
  st.songChanged = false;
  chooser.answer(file("Song.MID"));
  doc.open();
  EXPECT_EQ(st.song.name, "NoTitle");

  // A score is the import's once the user has chosen; Cancel there leaves the song.
  open("Sample/Chime.sng");
  writeText(file("Tune.musicxml"), "SCORE Tune");
  imports.scoreChosen = false;
  chooser.answer(file("Tune.musicxml"));
  doc.open();
  EXPECT_EQ(imports.scoresAsked, 1);
  EXPECT_EQ(st.song.name, "Chime");
  EXPECT_EQ(doc.title(), "Chime.sng");
  imports.scoreChosen = true;
  chooser.answer(file("Tune.musicxml"));
  doc.import();
  EXPECT_EQ(st.song.name, "Tune");
  EXPECT_TRUE(st.songHasNotes);
  // The imported song has no file yet: Save asks, proposing a song file beside it.
  EXPECT_EQ(doc.path(), "");
  EXPECT_EQ(doc.title(), "Tune.sng");
  chooser.cancel();
  EXPECT_FALSE(doc.save());
  ASSERT_EQ(chooser.saved.size(), 1u);
  EXPECT_EQ(chooser.saved[0].initialFolder, dir + "/");
  EXPECT_EQ(chooser.saved[0].fileName, "Tune.sng");
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SongDocumentTest, AFileThatCannotBeReadIsRefusedAndTheSongStays) {
  open("Sample/Chime.sng");
  change();
  fs::create_directory(file("Folder.sng"));
  ASSERT_EQ(::mkfifo(file("Pipe.sng").c_str(), 0600), 0);
  writeText(file("Picture.sng"), std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
  fs::create_directory(file("Folder.mid"));
  const std::pair<std::string, MessageKey> refused[] = {
      {file("Gone.sng"), MessageKey::FileMissing},        {file("Folder.sng"), MessageKey::IsAFolder},
      {file("Pipe.sng"), MessageKey::NotARegularFile},    {file("Picture.sng"), MessageKey::NotASongFile},
      {file("Folder.mid"), MessageKey::IsAFolder},
  };
  for (const auto& [path, reason] : refused) {
    SCOPED_TRACE(path);
    prompter.shown.clear();
    prompter.answers = {Answer::No};
    chooser.answer(path);
    doc.open();
    ASSERT_EQ(prompter.shown.size(), 2u);
    EXPECT_EQ(prompter.shown[1].title, messages.text(MessageKey::OpenFileTitle));
    EXPECT_EQ(prompter.shown[1].text, messages.text(MessageKey::FileNotOpened) + "\n" + path + "\n" + messages.text(reason));
    EXPECT_EQ(st.song.name, "Edited");
    EXPECT_TRUE(st.songChanged);
    EXPECT_EQ(doc.path(), file("Sample/Chime.sng"));
  }
  EXPECT_TRUE(imports.midiImported.empty());
}

TEST_F(SongDocumentTest, SaveOfASongWithoutAFileAsksForOneAndBeforeReplacing) {
  makeSong(st, "Fresh");
  st.songChanged = true;
  writeText(file("Taken.sng"), "old");
  chooser.cancel();
  EXPECT_FALSE(doc.save());
  chooser.answer(file("Taken.sng"));
  prompter.answers = {Answer::No};
  EXPECT_FALSE(doc.save());
  EXPECT_EQ(prompter.keys(), Keys{"Confirm3"});
  EXPECT_EQ(prompter.shown[0].title, messages.text(MessageKey::SaveAsTitle));
  EXPECT_EQ(prompter.shown[0].text, file("Taken.sng") + " " + messages.text(MessageKey::ReplaceFile));
  EXPECT_EQ(readText(file("Taken.sng")), "old");
  EXPECT_EQ(doc.title(), "Untitled");
  EXPECT_TRUE(st.songChanged);

  chooser.answer(file("Taken.sng"));
  prompter.answers = {Answer::Yes};
  EXPECT_TRUE(doc.save());
  EXPECT_EQ(readText(file("Taken.sng")), songText(st.song));
  EXPECT_EQ(doc.title(), "Taken.sng");
  EXPECT_FALSE(st.songChanged);
  for (const FileRequest& r : chooser.saved) {
    EXPECT_EQ(r.defaultSuffix, "sng");
    EXPECT_EQ(r.filter, "Songs|*.sng");
    EXPECT_FALSE(r.confirmOverwrite);  // the question is the document's
  }
  // Now it has a file: Save writes there without asking.
  st.song.name = "Again";
  st.songChanged = true;
  EXPECT_TRUE(doc.save());
  EXPECT_EQ(chooser.saved.size(), 3u);
  EXPECT_EQ(readText(file("Taken.sng")), songText(st.song));

  // A song whose file is a MIDI file is saved as a song file of the same name.
  writeText(file("Song.mid"), "MThd");
  chooser.answer(file("Song.mid"));
  doc.open();
  chooser.cancel();
  EXPECT_FALSE(doc.save());
  ASSERT_EQ(chooser.saved.size(), 4u);
  EXPECT_EQ(chooser.saved.back().fileName, file("Song.sng"));
  EXPECT_EQ(readText(file("Song.mid")), "MThd");
}

TEST_F(SongDocumentTest, AFailedSaveNamesTheFileAndTheReasonAndKeepsTheMark) {
  open("Sample/Chime.sng");
  fs::create_directory(file("Folder.sng"));
  ASSERT_EQ(::mkfifo(file("Pipe.sng").c_str(), 0600), 0);
  const std::pair<std::string, MessageKey> targets[] = {
      {file("Folder.sng"), MessageKey::IsAFolder},
      {file("Pipe.sng"), MessageKey::NotARegularFile},
      {file("Gone/Mine.sng"), MessageKey::FolderMissing},
  };
  for (const auto& [path, reason] : targets) {
    SCOPED_TRACE(path);
    prompter.shown.clear();
    change();
    chooser.answer(path);
    EXPECT_FALSE(doc.saveAs());
    ASSERT_EQ(prompter.shown.size(), 1u);
    EXPECT_EQ(prompter.shown[0].title, messages.text(MessageKey::ErrorTitle));
    EXPECT_EQ(prompter.shown[0].text, messages.text(MessageKey::SongNotSaved) + "\n" + path + "\n" + messages.text(reason));
    EXPECT_TRUE(st.songChanged);
    // The failed save stops what asked for it.
    prompter.answers = {Answer::Yes};
    EXPECT_FALSE(doc.startNew());
    EXPECT_EQ(st.song.name, "Edited");
  }
  EXPECT_TRUE(fs::is_directory(file("Folder.sng")));
  EXPECT_TRUE(fs::is_fifo(file("Pipe.sng")));

  // A song larger than Open reads is refused before anything is written.
  open("Sample/Chime.sng");
  const std::string before = readText(file("Sample/Chime.sng"));
  st.song.rhythmNumerator = 1;
  st.song.rhythmDenominator = 16;
  for (int i = 0; i < 140000; ++i) st.song.parts[0].notes += "  R  1  ";
  st.songChanged = true;
  EXPECT_FALSE(doc.save());
  EXPECT_EQ(prompter.keys(), Keys{"Err10"});
  EXPECT_EQ(readText(file("Sample/Chime.sng")), before);
  EXPECT_TRUE(st.songChanged);
}

TEST_F(SongDocumentTest, SaveAsAndExportProposeTheTitleAndLeaveTheQuestionToTheDialog) {
  open("Sample/Chime.sng");
  writeText(file("Copy.sng"), "old");
  chooser.cancel();
  EXPECT_FALSE(doc.saveAs());
  EXPECT_EQ(chooser.saved.at(0).fileName, "Chime.sng");
  EXPECT_TRUE(chooser.saved.at(0).confirmOverwrite);
  EXPECT_EQ(doc.title(), "Chime.sng");
  chooser.answer(file("Copy.sng"));
  EXPECT_TRUE(doc.saveAs());
  EXPECT_TRUE(prompter.shown.empty());
  EXPECT_EQ(readText(file("Copy.sng")), readText(file("Sample/Chime.sng")));
  EXPECT_EQ(doc.path(), file("Copy.sng"));

  // Export offers MIDI, proposes the title as a MIDI file and hands the file over.
  change();
  chooser.answer(file("Copy.mid"));
  EXPECT_TRUE(doc.exportMidi());
  EXPECT_EQ(chooser.saved.back().fileName, "Copy.mid");
  EXPECT_EQ(chooser.saved.back().filter, "MIDI|*.mid");
  EXPECT_EQ(chooser.saved.back().defaultSuffix, "mid");
  EXPECT_EQ(imports.exported, Keys{file("Copy.mid")});
  EXPECT_EQ(doc.title(), "Copy.mid");
  // A MIDI name chosen in Save As is exported too; Save then asks for a song file.
  chooser.answer(file("Other.MID"));
  EXPECT_TRUE(doc.saveAs());
  EXPECT_EQ(imports.exported.back(), file("Other.MID"));
  EXPECT_FALSE(fs::exists(file("Other.mid")));
  chooser.cancel();
  EXPECT_FALSE(doc.save());
  EXPECT_EQ(chooser.saved.back().fileName, file("Other.sng"));
}

// An export proposes the title with its ending, but never the score or ringtone file
// the song came from: that gets " (Ninetone)", or a number when that is taken too, until
// another song replaces this one.
TEST_F(SongDocumentTest, AnExportNeverProposesTheFileTheSongWasImportedFrom) {
  EXPECT_EQ(doc.exportFileName("musicxml"), "Untitled.musicxml");
  open("Sample/Chime.sng");
  writeText(file("Sample/Chime.musicxml"), "an earlier export");
  EXPECT_EQ(doc.exportFileName("musicxml"), "Chime.musicxml");  // not the source: the dialog asks

  writeText(file("chorale.musicxml"), "SCORE Old Hundredth");
  chooser.answer(file("chorale.musicxml"));
  doc.import();
  EXPECT_EQ(doc.title(), "chorale.sng");
  EXPECT_EQ(doc.exportFileName("musicxml"), "chorale (Ninetone).musicxml");
  EXPECT_EQ(doc.exportFileName("rtttl"), "chorale.rtttl");
  writeText(file("chorale (Ninetone).musicxml"), "an earlier export");
  writeText(file("chorale (Ninetone 2).musicxml"), "another");
  EXPECT_EQ(doc.exportFileName("musicxml"), "chorale (Ninetone 3).musicxml");
  // Saved beside it, the song still came from the score; saved elsewhere, the name is free there.
  chooser.answer(file("chorale.sng"));
  ASSERT_TRUE(doc.saveAs());
  EXPECT_EQ(doc.exportFileName("musicxml"), "chorale (Ninetone 3).musicxml");
  fs::create_directory(file("Mine"));
  chooser.answer(file("Mine/chorale.sng"));
  ASSERT_TRUE(doc.saveAs());
  EXPECT_EQ(doc.exportFileName("musicxml"), "chorale.musicxml");

  // A ringtone file of several tunes is not proposed for the one tune's export either,
  // also under a name that differs only by a link.
  writeText(file("tunes.rtttl"), "SCORE Popcorn");
  fs::create_symlink(file("tunes.rtttl"), file("Mine/tunes.rtttl"));
  chooser.answer(file("Mine/tunes.rtttl"));
  doc.import();
  EXPECT_EQ(doc.exportFileName("rtttl"), "tunes (Ninetone).rtttl");
  EXPECT_EQ(doc.exportFileName("musicxml"), "tunes.musicxml");
  chooser.answer(file("tunes.sng"));
  ASSERT_TRUE(doc.saveAs());
  EXPECT_EQ(doc.exportFileName("rtttl"), "tunes (Ninetone).rtttl");
  // Another song, even the one saved, frees the name (the dialog asks before replacing).
  open("tunes.sng");
  EXPECT_EQ(doc.exportFileName("rtttl"), "tunes.rtttl");
  EXPECT_TRUE(prompter.shown.empty());
}

TEST_F(SongDocumentTest, ALoadedSongIsProposedByItsNameInTheLastFolder) {
  fs::create_directory(file("Songs"));
  fs::copy_file(file("Sample/Chime.sng"), file("Songs/First.sng"));
  open("Songs/First.sng");
  newSong(st, 0);
  st.song.name = "../Carol";
  doc.takeSongFromPhone();
  EXPECT_EQ(doc.path(), "");
  EXPECT_EQ(doc.title(), "___Carol.sng");
  chooser.cancel();
  EXPECT_FALSE(doc.save());
  EXPECT_EQ(chooser.saved.back().initialFolder, file("Songs/"));
  EXPECT_EQ(chooser.saved.back().fileName, "___Carol.sng");
}

TEST_F(SongDocumentTest, StartUpOpensTheFileNamedOrANewSong) {
  struct Case {
    std::string path;
    std::string title;
    std::string name;
    Keys keys;
  };
  const Case cases[] = {
      {"", "Untitled", "NoTitle", {}},
      {file("Sample/Chime.sng"), "Chime.sng", "Chime", {}},
      {file("Sample/Gone.sng"), "Untitled", "NoTitle", {"Err3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    SongState fresh;
    ScriptedPrompter quiet;
    SongDocument start{fresh, quiet, messages, chooser, imports, view};
    start.openAtStart(c.path);
    EXPECT_EQ(start.title(), c.title);
    EXPECT_EQ(fresh.song.name, c.name);
    EXPECT_EQ(quiet.keys(), c.keys);
    EXPECT_FALSE(fresh.songChanged);
    EXPECT_EQ(fresh.song.parts[0].volume, 2);  // a proper new song either way
  }
}

// Save As then Open through the document gives the song back, laid out, from the file
// it was saved to, unmarked; over random songs the save checks let through.
TEST_F(SongDocumentTest, RandomSongsSavedAndOpenedComeBackTheSame) {
  test::NoteMix mix;
  mix.pitches = std::pair{0, kHighestPitch};
  for (unsigned seed = 1; seed <= 200; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    test::RandomMusic music(seed);
    newSong(st, 2);
    st.song.name = "Song" + std::to_string(seed);
    st.song.speed = music.between(1, 4);
    music.rhythm(st.song);
    for (MelodyPart& p : st.song.parts) {
      music.settings(p);
      p.name = music.text({"a", "B", "7", " "}, 0, 6);
      p.notes = music.between(0, 2) == 0 ? "" : music.notes(music.between(1, 30), mix);
    }
    relayoutSong(st);
    for (size_t i = 0; i < kPartCount; ++i)
      if (!st.partHasNotes[i]) st.song.parts[i].volume = 0;  // else the check asks first
    st.songChanged = true;
    const Song saved = st.song;
    const std::string path = file("Random" + std::to_string(seed % 7) + ".sng");
    chooser.answer(path);
    ASSERT_TRUE(doc.saveAs()) << (prompter.keys().empty() ? "" : prompter.keys().back());
    EXPECT_FALSE(st.songChanged);
    newSong(st, 2);
    ASSERT_TRUE(doc.openFile(FileChoice{path, ""}));
    EXPECT_EQ(doc.path(), path);
    EXPECT_FALSE(st.songChanged);
    EXPECT_EQ(st.song.name, saved.name);
    EXPECT_EQ(songRhythm(st.song), songRhythm(saved));
    EXPECT_EQ(st.song.speed, saved.speed);
    for (size_t i = 0; i < kPartCount; ++i) {
      const MelodyPart &a = st.song.parts[i], &b = saved.parts[i];
      EXPECT_EQ(a.notes, layoutBars(b.notes, saved.rhythmNumerator, saved.rhythmDenominator)) << "part " << i + 1;
      EXPECT_EQ(std::tie(a.name, a.wave, a.volume, a.attack, a.decay, a.release, a.sustain),
                std::tie(b.name, b.wave, b.volume, b.attack, b.decay, b.release, b.sustain));
    }
    if (HasFailure()) return;
  }
  EXPECT_TRUE(prompter.shown.empty());
}

TEST(ClosingWithChanges, YesAppliesNoDropsCancelStays) {
  struct Case {
    const char* name;
    bool changed;
    Answer answer;
    bool applies;  // what apply reports
    bool closesWhenRefused;
    Closing expected;
    int applied;  // calls of apply
  };
  const Case cases[] = {
      {"unchanged", false, Answer::Yes, true, false, Closing::Unchanged, 0},
      {"Yes", true, Answer::Yes, true, false, Closing::Applied, 1},
      {"No", true, Answer::No, true, false, Closing::Dropped, 0},
      {"Cancel", true, Answer::Cancel, true, false, Closing::Stays, 0},
      {"Yes, refused", true, Answer::Yes, false, false, Closing::Stays, 1},
      {"Yes, refused, closes", true, Answer::Yes, false, true, Closing::Dropped, 1},
  };
  const MessageTable messages;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompter prompter;
    prompter.answers = {c.answer};
    int applied = 0;
    const Closing closing = closeWithChanges(
        prompter, messages, c.changed,
        [&] {
          ++applied;
          return c.applies;
        },
        c.closesWhenRefused);
    EXPECT_EQ(closing, c.expected);
    EXPECT_EQ(applied, c.applied);
    EXPECT_EQ(prompter.keys(), c.changed ? Keys{"Confirm1"} : Keys{});
    if (c.changed) {
      EXPECT_EQ(prompter.shown[0].title, messages.text(MessageKey::QuestionTitle));
    }
  }
}

}  // namespace
}  // namespace nt
