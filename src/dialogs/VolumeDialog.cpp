/*
 * Shows a volume track for each of nine parts and writes the levels to the song in apply(). The
 * tracks alone hold the user's levels until then. checkVolumes() is given the song's state, not
 * the tracks, so the new levels are written first and taken back if it refuses.
 */
#include "dialogs/VolumeDialog.h"

#include <QFrame>
#include <QLabel>

#include "dialogs/VolumeTrack.h"
#include "song/SongChecks.h"

namespace nt {

VolumeDialog::VolumeDialog(UiContext ctx, QWidget* parent) : SettingsDialog(ctx, parent) {
  setObjectName("VolumeDialog");
  setWindowTitle("Volume");
  setFixedSize(500, 273);

  auto* info = new QLabel("Set following volume levels.", this);
  info->setObjectName("lblInfo");
  info->setGeometry(16, 12, 468, 22);
  auto* melody = new QLabel("Melody", this);
  melody->setObjectName("lblVol");
  melody->setGeometry(16, 48, 200, 20);

  const QPixmap trackPicture = ctx.pictures.image("Vol.bmp");
  const QPixmap knobPicture = ctx.pictures.image("VolRebar.bmp");
  for (int i = 0; i < 9; ++i) {
    auto* scale = new QLabel(QString("No%1").arg(i + 1), this);
    scale->setObjectName(QString("lblScale_%1").arg(i));
    scale->setAlignment(Qt::AlignCenter);
    scale->setGeometry(16 + 44 * i - 4, 76, 45, 20);
    auto* track = new VolumeTrack(trackPicture, knobPicture, this);
    track->setObjectName(QString("pctVol_%1").arg(i));
    track->knob()->setObjectName(QString("imgVolRebar_%1").arg(i));
    track->move(16 + 44 * i, 100);
    track->setVolume(ctx.st.song.parts[static_cast<size_t>(i)].volume);
    connect(track, &VolumeTrack::changed, this, [this] { markChanged(); });
    m_tracks[static_cast<size_t>(i)] = track;
  }
  // The standard level 2 is marked by a red line across the tracks.
  auto* line = new QFrame(this);
  line->setObjectName("Line1");
  // The line runs from x 12 to 413: the last track starts at 16 + 352 = 368, and 37 for its width
  // plus 8 ends the line just past it.
  line->setGeometry(12, 190, 16 + 44 * 8 + 37 + 8 - 12, 1);
  line->setStyleSheet("QFrame { background: red; }");
  // The line lies over the tracks, so mouse events must pass through it, or a knob could not be
  // grabbed there.
  line->setAttribute(Qt::WA_TransparentForMouseEvents);
  line->raise();

  placeButtons(432, 160, true);
  finishLoading("Volume");
}

bool VolumeDialog::apply() {
  m_ctx.st.songChanged = true;
  // Taken before the loop overwrites the parts, as a refusal needs the old levels to put back.
  const std::array<int, kPartCount> before = partVolumes(m_ctx.st.song);
  for (int i = 0; i < 9; ++i) m_ctx.st.song.parts[static_cast<size_t>(i)].volume = m_tracks[static_cast<size_t>(i)]->volume();
  if (checkVolumes(m_ctx.st, m_ctx.checks())) return true;
  // Refused: the parts keep their volumes, the knobs what the user set.
  setPartVolumes(m_ctx.st.song, before);
  return false;
}

}  // namespace nt
