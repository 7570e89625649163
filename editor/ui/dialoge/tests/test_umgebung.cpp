// A DialogUmgebung for tests, a small site on disk and a snapshot of a form's controls.
#include "test_umgebung.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>

#include <atomic>

#include "projekt.h"

namespace pagora::test {

// Keeps a copy of the records as they were at build time, so a test can read the options the build
// saw even after later edits to the live project. The build then runs to its end on the calling
// thread, with threads set to 1 and a cancel flag that is never raised. Only after that is beendet
// called, so the caller's completion path runs before this method returns.
void TestUmgebung::ausgabeErstellen(std::function<void()> beendet) {
  gebaut.push_back(m_projekt);
  // Nothing here ever sets the flag, so a build started from the tests always runs to its end.
  const std::atomic<bool> abbruch{false};
  ErstellenEinstellungen einstellungen;
  einstellungen.threads = 1;
  ergebnisse.push_back(AusgabeErstellen(m_projekt, abbruch, {}, einstellungen));
  beendet();
}

// The owner widget is ignored. Every call is counted in dateitypFragen, including calls that find
// no answer queued.
std::optional<QString> TestUmgebung::dateitypErfragen(QWidget*) {
  ++dateitypFragen;
  if (dateitypAntworten.empty()) return std::nullopt;
  const QString antwort = dateitypAntworten.front();
  dateitypAntworten.pop_front();
  // A null QString in the queue stands for Cancel. An empty but non-null string is returned as a
  // real answer.
  if (antwort.isNull()) return std::nullopt;
  return antwort;
}

void TestUmgebung::warnungZeigen(QWidget* besitzer, const QString& titel, const QString& text) {
  warnungen.push_back({titel, text, besitzer});
  // The callback runs after the warning is recorded, so it finds the new entry at
  // warnungen.back(). It runs where a modal box would be up.
  if (beiWarnung) beiWarnung(warnungen.back());
}

// Every request is recorded, including ones that get no answer. An empty queue yields an empty
// QString, which the dialogs take as Cancel.
QString TestUmgebung::dateiOeffnen(QWidget*, const QString& vorgabe, const QString& filter) {
  dateiFragen.emplace_back(vorgabe, filter);
  if (dateiAntworten.empty()) return {};
  QString antwort = dateiAntworten.front();
  dateiAntworten.pop_front();
  return antwort;
}

// Save requests share the open queue and the same record list. Answers are therefore used in call
// order across both kinds, and a test cannot tell the two apart in dateiFragen.
QString TestUmgebung::dateiSpeichern(QWidget* besitzer, const QString& vorgabe, const QString& filter) {
  return dateiOeffnen(besitzer, vorgabe, filter);
}

TestSite::TestSite() {
  // Any failed open or short write stops the whole test process, since every test that uses the
  // site needs these files.
  const auto schreiben = [this](const QString& name, const QByteArray& inhalt) {
    QFile datei(pfad(name));
    if (!datei.open(QIODevice::WriteOnly) || datei.write(inhalt) != inhalt.size()) {
      qFatal("cannot write the test site");
    }
  };
  // index.htm links page2.htm and embeds bild.bmp, and page2.htm links back. Following links from
  // index.htm therefore reaches two pages and one picture. No page refers to logo.bmp.
  schreiben(QStringLiteral("index.htm"),
            "<HTML><BODY><A HREF=\"page2.htm\">two</A><IMG SRC=\"bild.bmp\"></BODY></HTML>");
  schreiben(QStringLiteral("page2.htm"), "<HTML><BODY><A HREF=\"index.htm\">home</A></BODY></HTML>");
  // Both bitmaps hold the same 40 x 40 picture. QImage::save picks the BMP format from the .bmp
  // suffix.
  QImage bild(40, 40, QImage::Format_RGB32);
  bild.fill(Qt::darkCyan);
  if (!bild.save(pfad(QStringLiteral("bild.bmp"))) || !bild.save(pfad(QStringLiteral("logo.bmp")))) {
    qFatal("cannot write the test pictures");
  }
}

QMap<QString, QString> zustand(const QWidget* form) {
  QMap<QString, QString> werte;
  // isEnabledTo(form) looks only at ancestors up to form. A control appears as " [off]" when it or
  // a widget between it and form is disabled, whatever form's own state is.
  const auto frei = [form](const QWidget* w) { return w->isEnabledTo(form) ? QStringLiteral("") : QStringLiteral(" [off]"); };
  for (const auto* b : form->findChildren<QAbstractButton*>()) {
    // Only buttons whose names start with cb or rb are recorded, so push buttons are left out. For
    // example, a ticked but disabled cbX gives "ticked [off]".
    if (b->objectName().startsWith(QLatin1String("cb")) || b->objectName().startsWith(QLatin1String("rb"))) {
      werte[b->objectName()] = (b->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked")) + frei(b);
    }
  }
  for (const auto* e : form->findChildren<QLineEdit*>()) {
    // Line edits without an object name are skipped, because every entry is keyed by name.
    if (!e->objectName().isEmpty()) werte[e->objectName()] = e->text() + frei(e);
  }
  for (const auto* c : form->findChildren<QComboBox*>()) {
    // The current index is stored, not the shown text, so no selection appears as -1.
    if (!c->objectName().isEmpty()) werte[c->objectName()] = QString::number(c->currentIndex()) + frei(c);
  }
  // List widgets are not filtered by name and get no enabled marker. Each row becomes its text
  // plus "+" when checked, else "-", joined by commas, e.g. "a+,b-". A partly checked row counts
  // as "-".
  for (const auto* l : form->findChildren<QListWidget*>()) {
    QStringList zeilen;
    for (int i = 0; i < l->count(); ++i) {
      zeilen << l->item(i)->text() + (l->item(i)->checkState() == Qt::Checked ? QStringLiteral("+") : QStringLiteral("-"));
    }
    werte[l->objectName()] = zeilen.join(QLatin1Char(','));
  }
  return werte;
}

void zeigen(QWidget& form) {
  form.show();
  // Clicks sent before the window is exposed could miss their controls. If it never comes up, the
  // process stops.
  if (!QTest::qWaitForWindowExposed(&form)) qFatal("the window does not come up");
}

void ankreuzen(QAbstractButton* knopf) {
  // QTest clicks the middle by default. This click lands 8 pixels from the left edge at half
  // height, where the indicator box sits.
  QTest::mouseClick(knopf, Qt::LeftButton, Qt::NoModifier, QPoint(8, knopf->height() / 2));
}

OffenesProjekt neuesProjekt(int sprachIndex) {
  OffenesProjekt offen;
  // The project is filled in place and then returned by value, so each test gets its own records.
  NeuesProjekt(offen, "/opt/pagora", sprachIndex);
  return offen;
}

}  // namespace pagora::test
