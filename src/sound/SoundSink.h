#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/MessageKey.h"

namespace nt {

// Samples that a sink pulls while it plays: 16-bit mono.
class SampleSource {
 public:
  virtual ~SampleSource() = default;
  // Writes up to `max` samples; fewer only at the end of the sound, 0 after it.
  virtual size_t read(int16_t* out, size_t max) = 0;
};

class MessageTable;

// Why sound could not start, as a message of the language file and what its
// placeholders take; no key for a sink that tells its reason in its own words.
struct SoundReason {
  std::optional<MessageKey> key;
  std::vector<std::string> arguments;
};

// Whether sound could start; `why` is the reason in the built-in English (for logs
// and tools), `reason` the same for the user's language.
struct SoundStatus {
  bool ok = true;
  std::string why;
  SoundReason reason;
};

// The messages of the reasons a sink gives.
inline constexpr MessageKey kNoSoundDevice = MessageKey::NoSoundDevice;            // no output at all
inline constexpr MessageKey kSoundFormatRefused = MessageKey::SoundFormatRefused;  // device name, rate
inline constexpr MessageKey kSoundDeviceFailed = MessageKey::SoundOutputNotOpened;  // device name
inline constexpr MessageKey kSoundWrongThread = MessageKey::SoundFromOtherThread;
inline constexpr MessageKey kSoundOutputLost = MessageKey::SoundOutputNotBack;  // worked earlier in the run, not now

// A failed start for a reason of the table above.
SoundStatus noSound(MessageKey key, std::vector<std::string> arguments = {});
// The reason in the texts' language; `fallback` when it names no message.
std::string reasonText(const SoundReason& reason, const MessageTable& messages, const std::string& fallback);

// Puts the arguments in for "%s" and "%d" in the order they stand ("%%" is "%"), in
// one pass over the text alone: a "%" inside an argument (a device's name) stays as
// it is. Placeholders beyond the arguments stay; arguments beyond them are dropped.
std::string fillPlaceholders(std::string_view text, const std::vector<std::string>& arguments);

// Where sound goes: the machine's output, or a recording for tests. A sink pulls
// samples block by block as it plays, so nothing is rendered ahead of need.
class SoundSink {
 public:
  virtual ~SoundSink() = default;
  // Starts pulling from `source` at `rate` samples a second; what played before ends.
  virtual SoundStatus start(std::shared_ptr<SampleSource> source, int rate) = 0;
  // Ends the sound at once; nothing more is pulled from the source.
  virtual void stop() = 0;
  virtual bool playing() const = 0;
  // Samples of the current sound played so far: what the play line follows.
  virtual long played() const = 0;

  // Called on the thread that started the sound when it has ended by itself (not
  // after stop()).
  std::function<void()> finished;
  // Called on that thread instead of `finished` when the output failed while it
  // sounded (the sound server went away): the sound has ended.
  std::function<void()> lost;
};

}  // namespace nt
