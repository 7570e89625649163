// The run's private folder for temporary copies (sounds, opened downloads).
#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

namespace pagora {

// A folder of the run's own under the system's temporary folder, readable by its owner only
// (mode 0700) and under a name nobody can predict, so that no other user sees or replaces a
// copy. It is made on first use and removed with everything in it by `entfernen` (the closing
// clean-up) or when the object goes. While it lives, the run holds an exclusive flock on the
// file ".lock" in it; the lock ends with the process however it ends, which is how a later run
// tells a folder left behind from a live one.
class TempOrdner {
 public:
  // `basis` is where the folder goes; empty means QDir::tempPath().
  explicit TempOrdner(QString basis = {});
  ~TempOrdner();
  TempOrdner(const TempOrdner&) = delete;
  TempOrdner& operator=(const TempOrdner&) = delete;

  // The folder's path ending in "/", made now if it does not exist yet; empty when it cannot
  // be made (the temporary folder is missing or not writable), in which case the next call
  // tries again.
  QString pfad();

  // True once the folder exists.
  bool angelegt() const noexcept;

  // Removes the folder and everything in it; a later `pfad` makes a new one. Never throws.
  void entfernen() noexcept;

  // Removes the folders "pagorun-" + six characters in `basis` (empty: QDir::tempPath()) that
  // belong to this user and whose ".lock" nobody holds (their run has ended). A folder without
  // ".lock" stays: it may be one just being made. Returns how many folders went. Never throws.
  static int verwaisteEntfernen(const QString& basis = {}) noexcept;

 private:
  void sperreLoesen() noexcept;

  QString m_basis;
  std::unique_ptr<QTemporaryDir> m_ordner;
  int m_sperre = -1;
};

}  // namespace pagora
