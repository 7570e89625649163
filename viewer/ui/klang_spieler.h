// The sound device of the running viewer: QMediaPlayer with an audio output.
#pragma once

#include <QObject>

#include <functional>

#include "klang_regeln.h"

class QAudioOutput;
class QMediaPlayer;

namespace pagora {

// Plays one file at a time. A file that the multimedia backend cannot decode, or a machine
// without an audio device, leaves it silent. Each complete play is reported through
// `beiEnde`, queued, so that the sound rules never run inside the player's own signal.
class KlangSpieler : public QObject, public KlangGeraet {
  Q_OBJECT

 public:
  explicit KlangSpieler(std::function<void()> beiEnde, QObject* parent = nullptr);
  ~KlangSpieler() override;

  void oeffnenUndSpielen(const QString& pfad, Typ typ) override;
  void nochmal() override;
  void schliessen() override;

 private:
  std::function<void()> m_beiEnde;
  QMediaPlayer* m_player = nullptr;
  QAudioOutput* m_ausgabe = nullptr;
};

}  // namespace pagora
