#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nt {

// The machine's sound output through ALSA, looked up when the phone starts: a machine
// without it (or without any sound card) still renders WAV files.
class SoundDevice {
 public:
  // Nothing when there is no sound library or no device; `why` says which.
  static std::unique_ptr<SoundDevice> open(std::string& why);
  ~SoundDevice();

  // Starts playing 16-bit mono samples at `rate`; a song already playing stops first.
  void play(std::vector<int16_t> samples, int rate);
  void stop();

 private:
  struct Api;
  SoundDevice() = default;
  void run(std::vector<int16_t> samples, int rate);

  std::unique_ptr<Api> m_api;
  std::thread m_thread;
  std::atomic<bool> m_stop{false};
};

}  // namespace nt
