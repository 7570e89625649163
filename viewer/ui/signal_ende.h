// Ends the viewer cleanly when the system asks it to (SIGTERM, SIGINT, SIGHUP).
#pragma once

#include <QObject>

class QSocketNotifier;

namespace pagora {

// Catches SIGTERM, SIGINT and SIGHUP for the process and reports each on the thread that made
// the object, through a pipe the handler writes to (the only thing a handler may safely do).
// One object per process; the handlers go back to the default when it goes.
class SignalEnde : public QObject {
  Q_OBJECT

 public:
  explicit SignalEnde(QObject* parent = nullptr);
  ~SignalEnde() override;

 signals:
  // `signal` is the number of the caught signal.
  void signalEmpfangen(int signal);

 private:
  void lesen();

  int m_pipe[2] = {-1, -1};
  QSocketNotifier* m_melder = nullptr;
};

}  // namespace pagora
