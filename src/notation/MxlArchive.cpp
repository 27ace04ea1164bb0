/*
 * Pulls the score text out of a zip archive held in memory. The archive is opened read-only, its
 * entry count is checked, then the name of the score's entry is found and that entry is read into
 * the result. One bounded reader serves both the container and the score, and its outcome code is
 * turned into the message the caller gets. The archive and entry handles are released by scope, so
 * the early returns need no cleanup of them.
 */
#include "notation/MxlArchive.h"

#include <zip.h>

#include <memory>
#include <pugixml.hpp>

namespace nt {

namespace {

struct ArchiveCloser {
  void operator()(zip_t* z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

struct EntryCloser {
  void operator()(zip_file_t* f) const { zip_fclose(f); }
};

enum class EntryRead { Ok, Missing, TooLarge, Damaged };

// Reads one entry by name, never more than cap + 1 bytes of it.
EntryRead readEntry(zip_t* z, const std::string& name, std::size_t cap, std::string& out) {
  const zip_int64_t index = zip_name_locate(z, name.c_str(), 0);
  if (index < 0) return EntryRead::Missing;
  std::unique_ptr<zip_file_t, EntryCloser> f(zip_fopen_index(z, static_cast<zip_uint64_t>(index), 0));
  if (!f) return EntryRead::Damaged;
  out.clear();
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(f.get(), buffer, sizeof buffer);
    if (n < 0) return EntryRead::Damaged;
    if (n == 0) break;
    // The test comes before the append, so out never grows past cap, while an entry of exactly cap
    // bytes still passes. With a cap of 1048576, sixteen full buffers of 65536 fit and one more
    // byte gives TooLarge.
    if (out.size() + static_cast<std::size_t>(n) > cap) return EntryRead::TooLarge;
    out.append(buffer, static_cast<std::size_t>(n));
  }
  return EntryRead::Ok;
}

// The score's name inside the archive: the container's first root file, or, in an
// archive without a container, its one MusicXML file outside META-INF.
std::string rootFileName(zip_t* z, std::string& message) {
  std::string container;
  switch (readEntry(z, "META-INF/container.xml", MxlLimits::kMaxContainerBytes, container)) {
    case EntryRead::Ok: {
      pugi::xml_document doc;
      if (!doc.load_buffer(container.data(), container.size(), pugi::parse_default & ~pugi::parse_doctype)) {
        message = "META-INF/container.xml in the archive is not well-formed XML";
        return {};
      }
      // pugixml answers a missing child or attribute with an empty handle, whose value is an empty
      // string, so a container lacking any of these levels ends in the same message.
      const std::string path = doc.child("container").child("rootfiles").child("rootfile").attribute("full-path").value();
      if (path.empty()) message = "META-INF/container.xml in the archive names no score";
      return path;
    }
    case EntryRead::TooLarge: message = "META-INF/container.xml in the archive is too large"; return {};
    case EntryRead::Damaged: message = "META-INF/container.xml in the archive is damaged"; return {};
    case EntryRead::Missing: break;
  }
  const zip_int64_t count = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(z, static_cast<zip_uint64_t>(i), 0);
    if (!name) continue;
    const std::string n = name;
    if (n.rfind("META-INF/", 0) == 0) continue;
    const auto ends = [&](std::string_view e) { return n.size() >= e.size() && n.compare(n.size() - e.size(), e.size(), e) == 0; };
    if (ends(".musicxml") || ends(".xml")) return n;
  }
  message = "the archive holds no MusicXML score";
  return {};
}

}  // namespace

bool looksLikeZip(std::string_view bytes) { return bytes.size() >= 4 && bytes.substr(0, 4) == std::string_view("PK\x03\x04", 4); }

MxlResult extractMxlScore(std::string_view archive) {
  MxlResult r;
  zip_error_t error;
  zip_error_init(&error);
  // The 0 leaves the buffer with the caller: libzip reads from it in place, so the bytes must
  // outlive the archive handle.
  zip_source_t* source = zip_source_buffer_create(archive.data(), archive.size(), 0, &error);
  if (!source) {
    r.message = "the compressed score cannot be opened";
    zip_error_fini(&error);
    return r;
  }
  Archive z(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error));
  if (!z) {
    // A failed open leaves the source with the caller; after a successful one the archive owns it
    // and it must not be freed here.
    zip_source_free(source);
    r.message = std::string("the compressed score is damaged or cut short (") + zip_error_strerror(&error) + ")";
    zip_error_fini(&error);
    return r;
  }
  zip_error_fini(&error);
  if (zip_get_num_entries(z.get(), 0) > static_cast<zip_int64_t>(MxlLimits::kMaxEntries)) {
    r.message = "the compressed score holds more than " + std::to_string(MxlLimits::kMaxEntries) + " files";
    return r;
  }
  const std::string root = rootFileName(z.get(), r.message);
  if (root.empty()) return r;
  switch (readEntry(z.get(), root, MxlLimits::kMaxScoreBytes, r.xml)) {
    case EntryRead::Ok: r.ok = true; break;
    case EntryRead::Missing: r.message = "the score '" + root + "' named by the archive is not in it"; break;
    case EntryRead::TooLarge:
      r.message = "the score in the archive unpacks to more than " +
                  std::to_string(MxlLimits::kMaxScoreBytes >> 20) + " MiB";
      break;
    case EntryRead::Damaged: r.message = "the score in the archive is damaged or cut short"; break;
  }
  // A read that fails midway leaves the part already unpacked in xml, so it is dropped here.
  if (!r.ok) r.xml.clear();
  return r;
}

}  // namespace nt
