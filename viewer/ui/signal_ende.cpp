// Ends the viewer cleanly on SIGTERM, SIGINT and SIGHUP.
#include "signal_ende.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace pagora {

namespace {

constexpr int kSignale[] = {SIGTERM, SIGINT, SIGHUP};
// Write end of the pipe for the handler; -1 whenever no pipe is open, so the handler then writes
// nothing.
int g_schreibEnde = -1;

// Touches only write() and errno; errno is restored so the interrupted code sees its own value.
extern "C" void signalBehandeln(int signal) {
  const int gerettet = errno;
  const unsigned char byte = static_cast<unsigned char>(signal);
  if (g_schreibEnde >= 0) {
    [[maybe_unused]] const ssize_t n = ::write(g_schreibEnde, &byte, 1);
  }
  errno = gerettet;
}

}  // namespace

SignalEnde::SignalEnde(QObject* parent) : QObject(parent) {
  // Non-blocking: a full pipe drops the byte instead of blocking the handler, and the loop in
  // lesen stops at EAGAIN instead of waiting.
  if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    m_pipe[0] = m_pipe[1] = -1;
    return;
  }
  g_schreibEnde = m_pipe[1];
  m_melder = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
  connect(m_melder, &QSocketNotifier::activated, this, &SignalEnde::lesen);
  struct sigaction aktion {};
  aktion.sa_handler = signalBehandeln;
  sigemptyset(&aktion.sa_mask);
  // SA_RESTART lets system calls interrupted by the signal resume rather than fail with EINTR.
  aktion.sa_flags = SA_RESTART;
  for (const int s : kSignale) ::sigaction(s, &aktion, nullptr);
}

SignalEnde::~SignalEnde() {
  for (const int s : kSignale) ::signal(s, SIG_DFL);
  g_schreibEnde = -1;
  for (int& fd : m_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void SignalEnde::lesen() {
  unsigned char byte = 0;
  while (::read(m_pipe[0], &byte, 1) == 1) {
    emit signalEmpfangen(byte);
  }
}

}  // namespace pagora
