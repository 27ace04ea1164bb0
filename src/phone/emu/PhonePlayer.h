#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "phone/PhoneFormat.h"

namespace nt {

// What the phone does with a song it is asked to play.
class PhonePlayer {
 public:
  virtual ~PhonePlayer() = default;
  // `label` names the source ("slot03", "current"); returns a line for the log.
  virtual std::string play(const ForwardFile& song, const std::string& label) = 0;
  // Stops whatever sounds; returns a line for the log.
  virtual std::string stop() = 0;
};

// Plays nothing; for tests and the fuzzer.
class SilentPlayer : public PhonePlayer {
 public:
  std::string play(const ForwardFile& song, const std::string& label) override;
  std::string stop() override;
  int plays = 0, stops = 0;
};

class SoundDevice;

// Renders each song with the tone generator into LABEL.wav in a folder (always), and
// plays it on the sound device when there is one.
class RenderingPlayer : public PhonePlayer {
 public:
  RenderingPlayer(std::string wavFolder, bool useSoundDevice);
  ~RenderingPlayer() override;
  std::string play(const ForwardFile& song, const std::string& label) override;
  std::string stop() override;

 private:
  std::string m_folder;
  std::unique_ptr<SoundDevice> m_device;
  // What sounds, and until when, for the log of a stop.
  std::string m_playing;
  std::chrono::steady_clock::time_point m_started, m_ends;
};

}  // namespace nt
