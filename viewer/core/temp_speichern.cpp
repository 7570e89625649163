// Writing temporary copies under the first free of 101 names.
#include "temp_speichern.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pagora {

namespace {

// Numbered names tried after the plain one, so there are 101 attempts in all.
constexpr int kWeitereVersuche = 100;

// fuellen receives a writer that reports a short write as false; a failed attempt or a throw
// removes the file it left, and a throw still reaches the caller.
bool schreiben(const QString& pfad, const DateiFueller& fuellen) {
  QFile f(pfad);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  bool ok = false;
  try {
    ok = fuellen([&f](std::string_view block) {
      return f.write(block.data(), static_cast<qint64>(block.size())) == static_cast<qint64>(block.size());
    });
    ok = ok && f.flush();
  } catch (...) {
    f.close();
    f.remove();
    throw;
  }
  f.close();
  if (!ok) f.remove();
  return ok;
}

}  // namespace

QString TempVerzeichnis() {
  QString pfad = QDir::tempPath();
  if (!pfad.endsWith(QLatin1Char('/'))) pfad += QLatin1Char('/');
  return pfad;
}

bool TempSpeichern(const QByteArray& daten, QString& name, const QString& ordner) {
  return TempSpeichern(ausSpeicher(std::string_view(daten.constData(), static_cast<std::size_t>(daten.size()))),
                       name, ordner);
}

bool TempSpeichern(const DateiFueller& daten, QString& name, const QString& ordner) {
  // Only the name's file part counts: a member name from a container must not pick the folder.
  const QString datei = QFileInfo(name.trimmed().replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
  // Backslashes count as separators, so " dir\LOGO.GIF " keeps only "LOGO.GIF"; "." and ".." would
  // name the folder itself.
  if (datei.isEmpty() || datei == QLatin1String(".") || datei == QLatin1String("..")) return false;
  QString basis = ordner;
  if (!basis.endsWith(QLatin1Char('/'))) basis += QLatin1Char('/');

  if (schreiben(basis + datei, daten)) {
    name = basis + datei;
    return true;
  }
  // The name is split at the last dot: "a.b.wav" tries "a.b(1).wav", "README" tries "README(1)",
  // and ".x" tries "(1).x".
  const qsizetype punkt = datei.lastIndexOf(QLatin1Char('.'));
  const QString stamm = punkt < 0 ? datei : datei.left(punkt);
  const QString endung = punkt < 0 ? QString() : datei.mid(punkt);
  // Each attempt calls the filler anew, so its bytes are streamed again from the start.
  for (int k = 1; k <= kWeitereVersuche; ++k) {
    const QString pfad = basis + stamm + QLatin1Char('(') + QString::number(k) + QLatin1Char(')') + endung;
    if (schreiben(pfad, daten)) {
      name = pfad;
      return true;
    }
  }
  return false;
}

}  // namespace pagora
