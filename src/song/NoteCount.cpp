#include <string>

#include "song/NoteTokens.h"
#include "song/SongChecks.h"

namespace nt {

// A chain of tied tokens ("|" or "=") at one pitch is one sounded note; a rest or a
// filler ends the chain.
int noteCount(std::string_view notes) {
  int count = 0;
  std::string head;  // empty: no chain open
  for (size_t at = 0; at + kTokenSize <= notes.size(); at += kTokenSize) {
    std::string_view t = notes.substr(at, kTokenSize);
    std::string_view h = t.substr(0, 4);
    if (t[2] == 'R' || t[3] == '!') {
      head.clear();
      continue;
    }
    if (head.empty() || head != h) ++count;
    if (t[7] == '|' || t[7] == '=')
      head.assign(h);
    else
      head.clear();
  }
  return count;
}

}  // namespace nt
