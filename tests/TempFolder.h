#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace nt::test {

// A new folder of the test's own in the system's temporary folder, named from prefix
// and made unique by mkdtemp: no other run, and no earlier one, can hold it.
inline std::filesystem::path newTempFolder(const std::string& prefix) {
  std::string name = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
  if (!::mkdtemp(name.data())) throw std::runtime_error("no temporary folder: " + name);
  return name;
}

}  // namespace nt::test
