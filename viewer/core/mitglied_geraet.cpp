// A member inflated on demand.
#include "mitglied_geraet.h"

#include <algorithm>
#include <vector>

#include "failure.h"
#include "member_stream.h"

namespace pagora {

MitgliedGeraet::MitgliedGeraet(StromQuelle quelle, qint64 groesse, std::function<void()> beiSchaden,
                               QObject* parent)
    : QIODevice(parent), m_quelle(std::move(quelle)), m_groesse(groesse),
      m_beiSchaden(std::move(beiSchaden)) {
  // The device is open from construction and unbuffered, so each read by the view reaches readData
  // directly and m_stelle stays level with the base class position.
  open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

MitgliedGeraet::~MitgliedGeraet() = default;

void MitgliedGeraet::schaden(const char* was) {
  setErrorString(QString::fromUtf8(was));
  if (m_beiSchaden) {
    // The callback is moved out and cleared before it runs, so it fires at most once however many
    // later reads fail.
    auto melden = std::move(m_beiSchaden);
    m_beiSchaden = nullptr;
    melden();
  }
}

qint64 MitgliedGeraet::readData(char* data, qint64 maxSize) {
  try {
    // The stream is created on first read, and again after a backward seek has dropped it.
    if (!m_strom) m_strom = std::make_unique<MitgliedStrom>(m_quelle());
    const std::size_t n = m_strom->lesen(data, static_cast<std::size_t>(std::max<qint64>(maxSize, 0)));
    m_stelle += static_cast<qint64>(n);
    return static_cast<qint64>(n);
  } catch (const Failure& f) {
    schaden(f.what());
    return -1;
  }
}

bool MitgliedGeraet::ueberspringen(qint64 bytes) {
  // The scratch buffer is at most 1 MiB: skipping 3 MiB takes three reads. A read of 0 bytes,
  // meaning the member ended early, makes the skip fail.
  std::vector<char> weg(static_cast<std::size_t>(std::min<qint64>(bytes, 1 << 20)));
  while (bytes > 0) {
    const qint64 n = readData(weg.data(), std::min<qint64>(bytes, static_cast<qint64>(weg.size())));
    if (n <= 0) return false;
    bytes -= n;
  }
  return true;
}

bool MitgliedGeraet::seek(qint64 pos) {
  if (pos < 0 || pos > m_groesse) return false;
  // Inflating cannot go back, so a backward seek restarts the member. Seeking from 1000 to 400
  // resets and skips 400 bytes, while 1000 to 1500 skips 500.
  if (pos < m_stelle) {
    m_strom.reset();
    m_stelle = 0;
  }
  if (!ueberspringen(pos - m_stelle)) return false;
  // The base position moves only once the bytes before pos have actually been inflated.
  return QIODevice::seek(pos);
}

}  // namespace pagora
