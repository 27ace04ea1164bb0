/*
 * Two ways to carry out a request to play: one only counts the calls, the other renders the song
 * to a WAV file and hands the samples to a sound device if one could be opened. The rendering
 * player also keeps the label and the computed end time, so a later stop can tell from the clock
 * whether the song was still sounding.
 */
#include "phone/emu/PhonePlayer.h"

#include <cstdio>

#include "base/AtomicFile.h"
#include "phone/emu/SoundDevice.h"
#include "phone/PhoneSound.h"
#include "synth/WavFile.h"

namespace nt {

std::string SilentPlayer::play(const ForwardFile& song, const std::string& label) {
  ++plays;
  return "playing " + label + " '" + song.name + "'";
}

std::string SilentPlayer::stop() {
  ++stops;
  return "stopped";
}

RenderingPlayer::RenderingPlayer(std::string wavFolder, bool useSoundDevice) : m_folder(std::move(wavFolder)) {
  if (useSoundDevice) {
    std::string why;
    m_device = SoundDevice::open(why);
    std::fprintf(stderr, "ninetone-phone: sound: %s\n", m_device ? "playing on the default device" : why.c_str());
  }
}

RenderingPlayer::~RenderingPlayer() = default;

std::string RenderingPlayer::play(const ForwardFile& song, const std::string& label) {
  if (m_device) m_device->stop();
  ToneRendering rendering = renderSong(song);
  const std::string path = m_folder + "/" + label + ".wav";
  const WriteResult written = writeFileAtomically(path, wavBytes(rendering.samples, kToneSampleRate));
  char seconds[32];
  // A unit lasts 20 ms, so 125 units show as "2.50 s".
  std::snprintf(seconds, sizeof seconds, "%.2f s", rendering.units / 50.0);
  std::string line = "playing " + label + " '" + song.name + "', " + seconds + (rendering.cut ? " (cut)" : "");
  line += written.ok() ? ", rendered to " + path : ", cannot write " + path + ": " + written.detail;
  if (m_device) {
    // This moves the samples away, so the WAV bytes have to be made before it.
    m_device->play(std::move(rendering.samples), kToneSampleRate);
    line += ", on the sound device";
  }
  m_playing = label;
  m_started = std::chrono::steady_clock::now();
  m_ends = m_started + std::chrono::milliseconds(rendering.units * 20);
  return line;
}

std::string RenderingPlayer::stop() {
  if (m_device) m_device->stop();
  const auto now = std::chrono::steady_clock::now();
  std::string line = "nothing was playing";
  // A song that has run out by itself keeps its label, so the end time is compared too.
  if (!m_playing.empty() && now < m_ends) {
    char after[32];
    std::snprintf(after, sizeof after, "%.2f s", std::chrono::duration<double>(now - m_started).count());
    line = "stopped " + m_playing + " after " + after;
  }
  m_playing.clear();
  return line;
}

}  // namespace nt
