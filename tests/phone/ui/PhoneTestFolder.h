#pragma once

#include <QDir>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/StandardDialogs.h"
#include "texts/UiTexts.h"
#include "base/PrivateProfile.h"
#include "base/ScriptedPrompter.h"
#include "widgets/PictureStore.h"
#include "widgets/UiContext.h"
#include "phone/InterchangeFiles.h"
#include "song/SongState.h"

namespace nt::test {

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh application folder whose name holds a blank and quotes (so a command line
// built through a shell would break), with the shared state every window is given.
struct PhoneTestFolder {
  QTemporaryDir temp;
  std::string folder;
  PhoneFiles files;
  SongState st;
  UiTexts texts;
  ScriptedPrompter prompter;
  PictureStore pictures{QStringLiteral(NT_APP_DIR "/Image/"), QStringLiteral(NT_APP_DIR "/Bmp/"), nullptr};

  PhoneTestFolder() {
    folder = temp.path().toStdString() + "/app \"one\" 'two'";
    std::filesystem::create_directories(folder);
    files.folder = folder;
    newSong(st, 2);
    texts.load(PrivateProfile::parse(readBytes(NT_SOURCE_DIR "/data/Language/English.ini")));
  }

  UiContext ctx() { return UiContext{st, texts, prompter, pictures, nullptr, &standardDialogs()}; }
  std::string path(const std::string& name) const { return folder + "/" + name; }

#ifdef NT_FAKE_COMPORT
  // The stand-in transfer program as the folder's Comport, told what to do.
  void installComport() {
    std::filesystem::copy_file(NT_FAKE_COMPORT, files.program(), std::filesystem::copy_options::overwrite_existing);
  }
#endif
  void scenario(const std::string& lines) { writeBytes(path("scenario"), lines); }
  std::vector<std::string> calls() const {
    std::vector<std::string> out;
    std::ifstream in(path("calls.log"));
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }
  // A Name.bin of the given names (empty: an empty slot) as a fixture file.
  std::string nameFixture(const std::vector<std::string>& names) {
    std::string bytes;
    for (int i = 0; i < kSlotCount; ++i) bytes += nameRecord(i < static_cast<int>(names.size()) ? names[i] : "");
    writeBytes(path("names.fixture"), bytes);
    return path("names.fixture");
  }
};

}  // namespace nt::test
