// A member served to the page view piece by piece: large members are never held whole.
#pragma once

#include <QIODevice>

#include <functional>
#include <memory>

namespace pagora {

class MitgliedStrom;

// Inflates one member on demand as the page view reads it. The view reads on a thread of its
// own, so the device owns everything it reads from (its stream has its own file descriptor).
// Seeking forward inflates and drops the bytes between; seeking backward starts the member
// again. A damaged member ends the read with an error and calls `beiSchaden` once (on the
// reading thread).
class MitgliedGeraet : public QIODevice {
 public:
  using StromQuelle = std::function<MitgliedStrom()>;

  MitgliedGeraet(StromQuelle quelle, qint64 groesse, std::function<void()> beiSchaden,
                 QObject* parent = nullptr);
  ~MitgliedGeraet() override;

  bool isSequential() const override { return false; }
  qint64 size() const override { return m_groesse; }
  bool seek(qint64 pos) override;

 protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  bool ueberspringen(qint64 bytes);
  void schaden(const char* was);

  StromQuelle m_quelle;
  std::unique_ptr<MitgliedStrom> m_strom;
  qint64 m_groesse;
  qint64 m_stelle = 0;  // bytes of the member taken out of m_strom
  std::function<void()> m_beiSchaden;
};

}  // namespace pagora
