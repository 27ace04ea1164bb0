#pragma once

#include <QString>
#include <string>
#include <string_view>
#include <vector>

#include "texts/MessageFormat.h"
#include "texts/UiTexts.h"

namespace nt {

// The language sections of the import's windows.
inline constexpr const char* kSelectSection = "Form-Select";
inline constexpr const char* kSelectNoteSection = "Form-SelectNote";
inline constexpr const char* kReportSection = "Form-ImportReport";

// A text of the import's windows: the language file's, or the built-in English one
// when the file gives none; placeholders (%d, %s) are filled from the arguments.
inline QString importText(const UiTexts* texts, const char* section, std::string_view key,
                          std::string_view english, const std::vector<std::string>& arguments = {}) {
  std::string t = texts ? texts->text(section, key) : std::string();
  if (t.empty()) t = std::string(english);
  if (!arguments.empty()) t = formatMessage(t, arguments);
  return QString::fromStdString(t);
}

}  // namespace nt
