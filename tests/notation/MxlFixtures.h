/*
 * Packs strings into zip archives in memory, so tests can hand the reader compressed scores
 * without files on disk. mxlOf builds on zipArchive and containerXml; tests that need a faulty
 * archive call those two directly.
 */
#pragma once

#include <zip.h>

#include <string>
#include <utility>
#include <vector>

namespace nt::test {

// A zip archive in memory from (name, bytes) entries, deflated, written by libzip.
inline std::string zipArchive(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* z = zip_open_from_source(target, ZIP_TRUNCATE, &error);
  // Closing the archive gives up its reference to the source; this second one keeps the buffer
  // alive to be read back.
  zip_source_keep(target);
  for (const auto& [name, bytes] : entries) {
    // The 0 leaves the bytes with the caller, so entries must stay unchanged until zip_close.
    zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    const zip_int64_t i = zip_file_add(z, name.c_str(), s, ZIP_FL_OVERWRITE);
    zip_set_file_compression(z, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 9);
  }
  // The entries are compressed and written here, so the target can be read only afterwards.
  zip_close(z);
  std::string out;
  zip_stat_t st;
  zip_source_stat(target, &st);
  zip_source_open(target);
  out.resize(st.size);
  zip_source_read(target, out.data(), st.size);
  zip_source_close(target);
  zip_source_free(target);
  zip_error_fini(&error);
  return out;
}

inline std::string containerXml(const std::string& root) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles><rootfile full-path=\"" + root +
         "\" media-type=\"application/vnd.recordare.musicxml+xml\"/></rootfiles></container>";
}

// A compressed score as notation programs write it.
inline std::string mxlOf(const std::string& xml) {
  return zipArchive({{"mimetype", "application/vnd.recordare.musicxml"},
                     {"META-INF/container.xml", containerXml("score.musicxml")},
                     {"score.musicxml", xml}});
}

}  // namespace nt::test
