/*
 * Plays 16-bit mono samples through ALSA on a worker thread. open() loads the library, fills an
 * Api with its calls and opens the default device, and returns null with a reason in `why` when a
 * needed step fails. play() ends the previous run and moves the samples into a new thread, where
 * run() sets the rate and writes them piece by piece. The caller and the thread share m_stop: the
 * flag ends the loop, and the join in stop() keeps one run from overlapping the next.
 */
#include "phone/emu/SoundDevice.h"

#include <alsa/asoundlib.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>

namespace nt {

// The few ALSA calls the player needs, typed by ALSA's own header and taken from the
// shared library at run time, so that a machine without it still renders WAV files.
struct SoundDevice::Api {
  void* library = nullptr;
  snd_pcm_t* pcm = nullptr;
  decltype(&snd_pcm_open) open = nullptr;
  decltype(&snd_pcm_set_params) setParams = nullptr;
  decltype(&snd_pcm_writei) writei = nullptr;
  decltype(&snd_pcm_recover) recover = nullptr;
  decltype(&snd_pcm_drop) drop = nullptr;
  decltype(&snd_pcm_drain) drain = nullptr;
  decltype(&snd_pcm_close) close = nullptr;
  decltype(&snd_lib_error_set_handler) setErrorHandler = nullptr;
};

namespace {

// ALSA writes its complaints to stderr; the phone's log says what matters.
void quietErrors(const char*, int, const char*, int, const char*, ...) {}

// F is deduced from the Api field, so the untyped address from dlsym gets the signature of ALSA's
// header.
template <typename F>
bool take(void* library, const char* name, F& function) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

}  // namespace

std::unique_ptr<SoundDevice> SoundDevice::open(std::string& why) {
  if (access("/dev/snd", F_OK) != 0) {
    why = "no sound card";
    return nullptr;
  }
  auto api = std::make_unique<Api>();
  api->library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (api->library == nullptr) {
    why = "no sound library (libasound.so.2)";
    return nullptr;
  }
  void* l = api->library;
  if (!take(l, "snd_pcm_open", api->open) || !take(l, "snd_pcm_set_params", api->setParams) ||
      !take(l, "snd_pcm_writei", api->writei) || !take(l, "snd_pcm_recover", api->recover) ||
      !take(l, "snd_pcm_drop", api->drop) || !take(l, "snd_pcm_drain", api->drain) ||
      !take(l, "snd_pcm_close", api->close)) {
    why = "the sound library lacks a call";
    // Api has no destructor of its own, so each failure after dlopen closes the library by hand;
    // once a SoundDevice exists, its destructor does it.
    dlclose(l);
    return nullptr;
  }
  // This call is optional: without it ALSA keeps its own error output and playing still works.
  if (take(l, "snd_lib_error_set_handler", api->setErrorHandler)) api->setErrorHandler(quietErrors);
  if (api->open(&api->pcm, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) {
    why = "the sound device cannot be opened";
    dlclose(l);
    return nullptr;
  }
  std::unique_ptr<SoundDevice> device(new SoundDevice());
  device->m_api = std::move(api);
  return device;
}

SoundDevice::~SoundDevice() {
  // The thread uses the device and the library's code, so it must be joined before either is
  // closed.
  stop();
  if (m_api) {
    m_api->close(m_api->pcm);
    dlclose(m_api->library);
  }
}

void SoundDevice::play(std::vector<int16_t> samples, int rate) {
  stop();
  // stop() leaves the flag true; it is cleared before the thread starts, or run() would end
  // without writing.
  m_stop = false;
  m_thread = std::thread([this, s = std::move(samples), rate]() mutable { run(std::move(s), rate); });
}

void SoundDevice::stop() {
  m_stop = true;
  // A run that ended by itself is still joinable, and assigning a new thread over it would
  // terminate the program.
  if (m_thread.joinable()) m_thread.join();
}

void SoundDevice::run(std::vector<int16_t> samples, int rate) {
  Api& a = *m_api;
  // One channel, resampling allowed, 100000 microseconds of latency.
  if (a.setParams(a.pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1, static_cast<unsigned>(rate), 1, 100000) < 0) return;
  // Short pieces, so that a stop takes effect within a tenth of a second.
  const size_t piece = static_cast<size_t>(rate) / 10;
  for (size_t at = 0; at < samples.size() && !m_stop; at += piece) {
    const size_t n = std::min(piece, samples.size() - at);
    snd_pcm_sframes_t written = a.writei(a.pcm, samples.data() + at, n);
    // recover returns 0 once it has dealt with an underrun or a suspend, and a negative code for
    // an error it cannot handle, which ends the song.
    if (written < 0) written = a.recover(a.pcm, static_cast<int>(written), 1);
    if (written < 0) break;
  }
  // drop throws away what is still queued, so a stop is heard at once; drain waits until the queue
  // has played out.
  if (m_stop) a.drop(a.pcm);
  else a.drain(a.pcm);
}

}  // namespace nt
