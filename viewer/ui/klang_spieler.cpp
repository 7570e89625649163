// The sound device of the running viewer.
#include "klang_spieler.h"

#include <QAudioOutput>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace pagora {

KlangSpieler::KlangSpieler(std::function<void()> beiEnde, QObject* parent)
    : QObject(parent), m_beiEnde(std::move(beiEnde)) {}

KlangSpieler::~KlangSpieler() { schliessen(); }

void KlangSpieler::oeffnenUndSpielen(const QString& pfad, Typ) {
  schliessen();
  // Both types go to the same player: the backend decodes what it can (MIDI needs a
  // synthesizer plug-in; without one the sound stays silent).
  m_player = new QMediaPlayer(this);
  m_ausgabe = new QAudioOutput(m_player);
  m_player->setAudioOutput(m_ausgabe);
  QMediaPlayer* player = m_player;
  connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
          [this, player](QMediaPlayer::MediaStatus status) {
            if (status != QMediaPlayer::EndOfMedia || player != m_player) return;
            QTimer::singleShot(0, this, [this, player] {
              if (player == m_player && m_beiEnde) m_beiEnde();
            });
          });
  m_player->setSource(QUrl::fromLocalFile(pfad));
  m_player->play();
}

void KlangSpieler::nochmal() {
  if (m_player == nullptr) return;
  m_player->setPosition(0);
  m_player->play();
}

void KlangSpieler::schliessen() {
  if (m_player == nullptr) return;
  QMediaPlayer* player = m_player;
  m_player = nullptr;
  m_ausgabe = nullptr;
  player->disconnect(this);
  player->stop();
  // Releases the file, so that its copy can be deleted at once.
  player->setSource(QUrl());
  player->deleteLater();
}

}  // namespace pagora
