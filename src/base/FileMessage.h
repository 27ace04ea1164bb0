#pragma once

#include <optional>
#include <string>

#include "base/AtomicFile.h"
#include "base/FileProblem.h"
#include "base/MessageTable.h"
#include "base/UserFile.h"

namespace nt {

// The message that gives the reason of a problem to the user; a problem without words
// of its own (Other) has none, and the system's words stand in.
std::optional<MessageKey> problemKey(FileProblem problem, bool writing);

// The message of a file that could not be read or written: what failed (the text of
// lead), the file, and why. Its key is the reason's, else the lead's.
Message fileMessage(const MessageTable& texts, MessageKey lead, MessageKey title, const std::string& path,
                    FileProblem problem, const std::string& detail, bool writing);
Message readFailureMessage(const MessageTable& texts, MessageKey lead, MessageKey title, const std::string& path,
                           const ReadResult& read);
// Under the error title.
Message writeFailureMessage(const MessageTable& texts, MessageKey lead, const std::string& path,
                            const WriteResult& written);

// After a save that gave a hard-linked file a name of its own: its other names keep the
// previous version. Empty key when there were none.
Message otherNamesMessage(const MessageTable& texts, const std::string& path, unsigned long otherNames);

}  // namespace nt
