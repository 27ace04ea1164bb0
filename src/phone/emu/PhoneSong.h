#pragma once

#include <string>
#include <string_view>

#include "phone/PhoneFormat.h"

namespace nt {

// The phone's judgement of song bytes it is given to store or play.
struct PhoneSongCheck {
  bool ok = false;
  std::string why;  // when not ok
  ForwardFile song;
};

// A song is taken only when it is exactly a melody file as the format describes it:
// a name, 48 + 2W bytes ending in the end mark, the announced step data ending with
// the closing step (as parseForwardFile judges it, like the program and Comport), reserved bits as the format sets them, the shift within -38..38,
// and a first step that starts after at least one unit.
PhoneSongCheck checkPhoneSong(std::string_view bytes);

}  // namespace nt
