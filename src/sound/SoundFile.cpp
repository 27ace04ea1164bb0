#include "sound/SoundFile.h"

#include "phone/ForwardConversion.h"
#include "phone/PhoneSound.h"
#include "synth/WavFile.h"

namespace nt {

SoundFile songSoundFile(const SongState& st, bool allParts) {
  SoundFile out;
  if (!st.songHasNotes) {
    out.message = kNothingToSend;
    return out;
  }
  // The same conversion as a send: what the phone would store is what is heard.
  ForwardFile phone;
  const int result = makeForwardData(st, allParts, phone);
  if (result != kForwardOk) {
    out.message = result;
    return out;
  }
  const ToneRendering rendering = renderSong(phone);
  out.bytes = wavBytes(rendering.samples, kToneSampleRate);
  out.seconds = rendering.units / 50.0;
  out.cut = rendering.cut;
  return out;
}

}  // namespace nt
