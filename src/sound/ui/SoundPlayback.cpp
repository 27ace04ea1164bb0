#include "sound/ui/SoundPlayback.h"

#include "phone/ForwardConversion.h"

#include "base/MessageTable.h"
#include "base/Prompter.h"

namespace nt {

SoundPlayback::SoundPlayback(SoundSink& sink, Prompter& prompter, const MessageTable& messages, QObject* parent)
    : QObject(parent), m_prompter(prompter), m_messages(messages), m_player(sink) {
  m_player.finished = [this] { endForOwner(); };
  m_player.lost = [this](bool) { onOutputLost(); };
  // The play line moves about 30 times a second; the sound itself does not wait on it.
  m_poll.setInterval(33);
  connect(&m_poll, &QTimer::timeout, this, &SoundPlayback::poll);
}

SoundPlayback::~SoundPlayback() {
  m_player.finished = nullptr;
  m_player.lost = nullptr;
}

bool SoundPlayback::report(const PlayResult& r) {
  if (r.started()) return true;
  if (r.kind == PlayResult::Kind::NothingToPlay) {
    m_prompter.information(m_messages.message(*r.reason.key, MessageKey::InformationTitle));
  } else if (r.kind == PlayResult::Kind::Refused) {
    m_prompter.error(m_messages.error(refusalMessage(r.message)));
  } else {
    m_prompter.error(Message{std::string(languageKey(MessageKey::SongInaudible)), m_messages.text(MessageKey::ErrorTitle),
                             fillPlaceholders(m_messages.text(MessageKey::SongInaudible), {reasonText(r.reason, m_messages, r.why)})});
  }
  return false;
}

bool SoundPlayback::playSong(QObject* owner, const SongState& st, int fromTick) {
  // Done while m_owner still names the previous owner, so that window gets its playEnded even if
  // the new request is refused.
  stop();
  return followPlay(owner, m_player.playSong(st, fromTick));
}

bool SoundPlayback::playPart(QObject* owner, const SongState& st, int part, const EditBuffer& edit, int fromTick) {
  stop();
  return followPlay(owner, m_player.playPart(st, part, edit, fromTick));
}

bool SoundPlayback::followPlay(QObject* owner, const PlayResult& result) {
  if (!report(result)) return false;
  m_owner = owner;
  m_songPlaying = true;
  m_lastTick = -1;
  m_poll.start();
  // Polled at once, so the first tick is announced without waiting for the timer.
  poll();
  return true;
}

void SoundPlayback::previewToken(const SongState& st, const EditBuffer& edit, int part, const std::string& token,
                                 bool held) {
  if (!previewOn) return;
  PreviewNote note;
  if (!previewOfToken(st, edit, part, token, held, note)) return;
  if (m_songPlaying) stop();
  const PlayResult r = m_player.preview(note);
  if (r.kind == PlayResult::Kind::NoOutput && !m_previewFailureTold) {
    // Told once: entering notes goes on silently after that.
    m_previewFailureTold = true;
    m_prompter.error(Message{std::string(languageKey(MessageKey::PreviewInaudible)), m_messages.text(MessageKey::ErrorTitle),
                             fillPlaceholders(m_messages.text(MessageKey::PreviewInaudible), {reasonText(r.reason, m_messages, r.why)})});
  }
}

// The sound server went away while something sounded: the play line stops, and the
// user learns why the sound broke off and what brings it back.
void SoundPlayback::onOutputLost() {
  endForOwner();
  // Told once the sink's own call has returned, not from inside it.
  QTimer::singleShot(0, this, [this] { m_prompter.error(m_messages.error(MessageKey::SoundOutputLost)); });
}

void SoundPlayback::endPreview() { m_player.releasePreview(); }

void SoundPlayback::stop() {
  m_player.stop();
  // The player does not call `finished` on a stop, so the owner is told here.
  endForOwner();
}

void SoundPlayback::endForOwner() {
  m_poll.stop();
  if (!m_songPlaying) return;
  // Cleared before the signal, so a slot that calls stop() does not cause a second playEnded. The
  // owner passed is null if that window has since been destroyed.
  m_songPlaying = false;
  m_lastTick = -1;
  emit playEnded(m_owner.data());
}

void SoundPlayback::poll() {
  if (!m_songPlaying) return;
  const int tick = m_player.playTick();
  // Several polls can fall within one tick; only a change is emitted.
  if (tick < 0 || tick == m_lastTick) return;
  m_lastTick = tick;
  emit playTickChanged(m_owner.data(), tick);
}

}  // namespace nt
