#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <string>

#include "sound/SongPlayer.h"

namespace nt {

class MessageTable;
class Prompter;

// The program's one player, shared by the main window and the editor: it plays for
// one window at a time (the owner), tells the owner where the play line stands, and
// tells the user once, clearly, when there is no sound output.
class SoundPlayback : public QObject {
  Q_OBJECT
 public:
  SoundPlayback(SoundSink& sink, Prompter& prompter, const MessageTable& messages, QObject* parent = nullptr);
  ~SoundPlayback() override;

  // The song (its parts to listen to) from a tick; false when nothing plays (the user
  // was told why).
  bool playSong(QObject* owner, const SongState& st, int fromTick);
  // The part under edit, alone, from a tick.
  bool playPart(QObject* owner, const SongState& st, int part, const EditBuffer& edit, int fromTick);
  // A note entered: sounds at once for its length, or while held until endPreview();
  // nothing when previews are off. A missing output is told only once a run here.
  void previewToken(const SongState& st, const EditBuffer& edit, int part, const std::string& token, bool held);
  void endPreview();
  // Ends whatever sounds.
  void stop();

  bool playing() const { return m_player.playing(); }
  QObject* owner() const { return m_songPlaying ? m_owner.data() : nullptr; }
  bool playingFor(const QObject* owner) const { return playing() && m_owner == owner && !m_player.previewing(); }
  int playTick() const { return m_player.playTick(); }
  SongPlayer& player() { return m_player; }

  // The setting that turns the previews off; the program keeps it between runs.
  bool previewOn = true;
  void setPreviewOn(bool on) {
    previewOn = on;
    if (previewSettingChanged) previewSettingChanged(on);
  }
  std::function<void(bool)> previewSettingChanged;

 signals:
  // The play line of the owner's sound moved to a tick.
  void playTickChanged(QObject* owner, int tick);
  // The owner's song or part ended, by itself or by a stop or another sound.
  void playEnded(QObject* owner);

 private:
  bool report(const PlayResult& r);
  // A song or part that started: the play line follows it for `owner`.
  bool followPlay(QObject* owner, const PlayResult& result);
  void endForOwner();
  void onOutputLost();
  void poll();

  Prompter& m_prompter;
  const MessageTable& m_messages;
  SongPlayer m_player;
  QPointer<QObject> m_owner;
  bool m_songPlaying = false;
  bool m_previewFailureTold = false;
  int m_lastTick = -1;
  QTimer m_poll;
};

}  // namespace nt
