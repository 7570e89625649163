// The viewer's start: splash, finding the container, the open sequence and the first page.
#include "viewer_sitzung.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QWebEngineScript>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <future>
#include <system_error>

#include "dateiarten.h"
#include "failure.h"
#include "datei_links.h"
#include "lese_stand.h"
#include "dunkle_farben.h"
#include "dunkle_seiten.h"
#include "feld_zahl.h"
#include "header.h"
#include "frm_laden.h"
#include "frm_passwort.h"
#include "link_regeln.h"
#include "mitglied_speicher.h"
#include "passwort.h"
#include "seiten_anfrage.h"
#include "start_parameter.h"

namespace pagora {

namespace {

constexpr int kTextFortsetzen = 76;

QString containerWaehlen(QWidget* parent) {
  QFileDialog dialog(parent);
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setNameFilter(QStringLiteral("*.PGX (") + QString::fromStdString(dateiMuster(Dateiart::Container)) +
                       QLatin1Char(')'));
  dialog.setDefaultSuffix(QString::fromStdString(neueEndung(Dateiart::Container)).mid(1));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return QString();
  }
  return dialog.selectedFiles().constFirst();
}

SitzungsOptionen ergaenzt(SitzungsOptionen o) {
  if (!o.meldungsAnzeige) o.meldungsAnzeige = meldungsboxZeigen;
  if (!o.dateiWaehlen) o.dateiWaehlen = containerWaehlen;
  if (!o.shell) o.shell = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  if (!o.beiEnde) o.beiEnde = [](int exitCode) { QCoreApplication::exit(exitCode); };
  if (!o.tastaturGreifer) o.tastaturGreifer = tastaturGreifen;
  return o;
}

}  // namespace

ViewerSitzung::ViewerSitzung(const QString& programmDatei, SitzungsOptionen optionen,
                             QObject* parent)
    : QObject(parent),
      m_optionen(ergaenzt(std::move(optionen))),
      m_meldungen(programmDatei, m_sprache,
                  [this](const AngezeigteMeldung& meldung) {
                    // The splash stays above other windows; it must not hide the report.
                    if (m_splash) {
                      m_splash->hide();
                    }
                    m_optionen.meldungsAnzeige(meldung);
                  }),
      m_programmDatei(programmDatei),
      m_quelldatei(programmDatei),
      m_tastenSperre(m_optionen.tastaturGreifer) {
  // The splash goes on screen before the web engine starts, which takes a while.
  splashZeigen();
  // An off-the-record profile of its own: nothing of a container is kept on disk.
  m_profile = std::make_unique<QWebEngineProfile>();
  m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
  m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
  m_profile->setSpellCheckEnabled(false);
  auto* filter = new AnfrageFilter(m_profile.get());
  m_profile->setUrlRequestInterceptor(filter);
  connect(filter, &AnfrageFilter::formularGesendet, this, [this](const QUrl& adresse) {
    if (m_dienste && !m_meldungen.endet()) m_dienste->formularGesendet(adresse);
  });
  connect(filter, &AnfrageFilter::formularAbgelehnt, this, [this] {
    if (m_dienste && !m_meldungen.endet()) m_dienste->formularAbgelehnt(m_hauptfenster.get());
  });
  auto* handler = new SchemeHandler(
      [this](const QUrl& url, const QMap<QByteArray, QByteArray>& kopfzeilen) {
        return beantworten(url, kopfzeilen);
      },
      m_profile.get());
  m_profile->installUrlSchemeHandler(
      QByteArray(kPgxSchema.data(), static_cast<qsizetype>(kPgxSchema.size())), handler);

  connect(&m_meldungen, &Meldungen::endeAngefordert, this, [this](int exitCode) {
    schlussAufraeumen();
    if (m_hauptfenster) {
      m_hauptfenster->close();
    }
    if (m_splash) {
      m_splash->hide();
    }
    m_optionen.beiEnde(exitCode);
  });
}

ViewerSitzung::~ViewerSitzung() {
  // A run that ends without the program's end (the title check of an output) cleans up too.
  schlussAufraeumen();
  m_hauptfenster.reset();
  m_splash.reset();
}

void ViewerSitzung::ProgrammStart(const QStringList& argumente) {
  const auto argument = [&](qsizetype i) {
    return i < argumente.size() ? argumente[i].trimmed() : QString();
  };
  splashZeigen();
  // What earlier runs that were killed left in the temporary folder.
  TempOrdner::verwaisteEntfernen(m_optionen.dateiDienste.tempBasis);

  m_meldungen.bewacht(ViewerLocation::kProgrammStart, [&] {
    m_quelldatei = m_programmDatei;
    if (const auto marke = markeSuchenBewacht(m_quelldatei.toStdString(), m_optionen.eigeneMarkeAb)) {
      containerZeigen(m_quelldatei, *marke, argument(0));
      // A page named on the command line is where the reader wants to be.
      if (argument(0).isEmpty()) leseStandAnbieten();
      return;
    }
    const QString erstes = argument(0);
    // Whatever is there under the name is the reader's choice and gets an answer: a folder, a
    // pipe or a device is no Pagora file (the scan refuses them without reading, so an endless
    // device or a pipe with no writer never holds the start up). Only a name that does not
    // exist leads to the open dialog.
    if (!erstes.isEmpty() && QFileInfo::exists(erstes)) {
      m_quelldatei = QDir::cleanPath(QFileInfo(erstes).absoluteFilePath());
      if (const auto marke = markeSuchenBewacht(m_quelldatei.toStdString())) {
        containerZeigen(m_quelldatei, *marke, argument(1));
        blosserViewerEinrichten();
        if (argument(1).isEmpty()) leseStandAnbieten();
        if (!m_meldungen.endet() && m_optionen.assoziationPruefen) {
          m_optionen.assoziationPruefen();
        }
      } else {
        m_meldungen.KeineDateiAnzeigen(m_quelldatei);
      }
      return;
    }

    hauptfensterErzeugen();
    m_splash->hide();
    const QString gewaehlt = m_optionen.dateiWaehlen(m_hauptfenster.get());
    if (gewaehlt.isEmpty()) {
      m_hauptfenster.reset();
      m_meldungen.beenden(0);
      return;
    }
    m_splash->show();
    if (const auto marke = markeSuchenBewacht(gewaehlt.toStdString())) {
      m_quelldatei = QFileInfo(gewaehlt).absoluteFilePath();
      containerZeigen(m_quelldatei, *marke, QString());
      blosserViewerEinrichten();
      leseStandAnbieten();
      if (!m_meldungen.endet() && m_optionen.assoziationPruefen) {
        m_optionen.assoziationPruefen();
      }
    } else {
      m_meldungen.KeineDateiAnzeigen(gewaehlt);
    }
  });
}

void ViewerSitzung::splashZeigen() {
  if (!m_splash) {
    m_splash = std::make_unique<TfrmLaden>();
  }
  if (m_splash->isVisible()) {
    return;
  }
  m_splash->show();
  m_splash->repaint();
  // Mapped and painted now, not when the event loop first runs after the container is open.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  QGuiApplication::sync();
}

void ViewerSitzung::containerZeigen(const QString& pfad, std::uint64_t markenEnde,
                                    const QString& parameter) {
  m_quelldatei = pfad;
  ContainerOeffnen(markenEnde);
  if (!m_meldungen.endet()) {
    StartseiteZeigen(parameter);
  }
}

void ViewerSitzung::hauptfensterErzeugen() {
  if (!m_hauptfenster) {
    m_hauptfenster = std::make_unique<TfrmViewer>(m_profile.get(), m_sprache, m_meldungen,
                                                  m_optionen.shell, m_tastenSperre);
  }
}

void ViewerSitzung::dateiDiensteAnlegen() {
  m_dienste = std::make_unique<DateiDienste>(*m_speicher, m_sprache, m_meldungen, m_optionen.shell,
                                             m_offeneKopien, m_speicherOrt, m_optionen.dateiDienste);
  m_hauptfenster->speicherOrtSetzen(m_speicherOrt);
  connect(m_hauptfenster.get(), &TfrmViewer::seiteErsetzt, m_dienste.get(),
          &DateiDienste::seiteErsetzt);
  connect(m_hauptfenster.get(), &TfrmViewer::formularAbgelehnt, m_dienste.get(),
          [this] { if (!m_meldungen.endet()) m_dienste->formularAbgelehnt(m_hauptfenster.get()); });
  connect(m_hauptfenster.get(), &TfrmViewer::herunterladenAngefordert, m_dienste.get(),
          [this](int n, const QString& name) {
            if (!m_meldungen.endet()) m_dienste->herunterladen(n, name, m_hauptfenster.get());
          });
}

void ViewerSitzung::ContainerOeffnen(std::uint64_t markenEnde) {
  m_meldungen.bewacht(ViewerLocation::kContainerOeffnen, [&] {
    // References to files outside the container are found relative to its folder.
    QDir::setCurrent(QFileInfo(m_quelldatei).absolutePath());
    m_leseStandSchluessel = {};
    m_speicher = std::make_unique<MitgliedSpeicher>(m_quelldatei.toStdString(), markenEnde);
    bewacht(ViewerLocation::kKopfLesen,
            [&] { m_sprache.spracheAusKopf(m_speicher->kopf().SpracheAuswahl); });
    m_anfragen = std::make_unique<SeitenAnfragen>(
        *m_speicher, m_speicher->kopf().EinschraenkungenExterneLinks == "1");
    m_anfragen->skripteSetzen(seitenSkripteErlaubt(m_speicher->kopf()));

    hauptfensterErzeugen();
    m_hauptfenster->containerSetzen(*m_speicher, *m_anfragen);
    m_hauptfenster->FensterEinrichten();
    if (m_meldungen.endet()) return;
    m_speicher->VerzeichnisLesen();
    leseStandSchluesselBeginnen();
    dateiDiensteAnlegen();
    m_hauptfenster->LogoAnzeigen();
    if (m_meldungen.endet()) return;
    if (!startPasswortFragen()) return;
    if (m_splash && m_splash->isHidden()) {
      m_splash->show();
    }
  });
}

bool ViewerSitzung::startPasswortFragen() {
  const std::optional<std::string> passwort = startPasswort(m_speicher->kopf());
  if (!passwort) {
    return true;
  }
  TfrmPasswort fenster(m_sprache, m_meldungen, m_tastenSperre, m_hauptfenster.get());
  fenster.PasswortInit(*passwort, PasswortArt::Start);
  if (m_splash) {
    m_splash->hide();
  }
  if (fenster.zeigen() != PasswortZustand::Folge::Weiter) {
    // Cancelled: no page is ever shown; the end releases the key lock.
    m_meldungen.beenden(0);
    return false;
  }
  return !m_meldungen.endet();
}

void ViewerSitzung::leseStandAnbieten() {
  if (m_meldungen.endet() || !m_hauptfenster || !m_speicher || !leseStandErlaubt(m_speicher->kopf())) {
    return;
  }
  QSettings einstellungen(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
  const std::optional<LeseStand> stand = LeseStaende(einstellungen).laden(leseStandSchluesselHolen());
  if (!stand) return;
  m_hauptfenster->HTML()->setZoomFactor(stand->zoom);
  if (stand->fenster.isValid() && fensterStandErlaubt(m_speicher->kopf()) &&
      !m_hauptfenster->isMaximized()) {
    m_hauptfenster->setGeometry(stand->fenster);
  }
  std::string jetzt = quelleAusUrl(m_hauptfenster->seite()->url());
  if (!m_hauptfenster->seite()->url().fragment().isEmpty()) {
    jetzt += "#" + m_hauptfenster->seite()->url().fragment().toStdString();
  }
  if (stand->seite == jetzt) {
    rollenSetzen(stand->rollen);
    return;
  }
  const QString frage = m_sprache.text(kTextFortsetzen);
  QPointer<ViewerSitzung> sitzung(this);
  const bool andereSeite = stand->seite.substr(0, stand->seite.find('#')) != jetzt.substr(0, jetzt.find('#'));
  auto weiter = [sitzung, seite = stand->seite, rollen = stand->rollen, andereSeite] {
    if (!sitzung || !sitzung->m_hauptfenster || sitzung->m_meldungen.endet()) return;
    TfrmViewer* fenster = sitzung->m_hauptfenster.get();
    if (andereSeite) {
      // The position applies once the page is laid out, after its anchor's jump.
      QObject::connect(fenster, &TfrmViewer::seiteGeladen, sitzung.data(),
                       [sitzung, rollen] { if (sitzung) sitzung->rollenSetzen(rollen); },
                       Qt::SingleShotConnection);
      fenster->linkOeffnen(seite);
    } else {
      // A jump within the shown page loads nothing: the position follows the jump.
      fenster->linkOeffnen(seite);
      QTimer::singleShot(0, sitzung.data(), [sitzung, rollen] { if (sitzung) sitzung->rollenSetzen(rollen); });
    }
  };
  if (m_optionen.fortsetzenAnbieten) {
    m_optionen.fortsetzenAnbieten(m_hauptfenster.get(), frage, std::move(weiter));
    return;
  }
  auto* box = new QMessageBox(QMessageBox::Question, m_hauptfenster->windowTitle(), frage,
                              QMessageBox::Yes | QMessageBox::No, m_hauptfenster.get());
  box->setObjectName(QStringLiteral("fortsetzenFrage"));
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::NonModal);
  connect(box, &QMessageBox::finished, this, [weiter = std::move(weiter)](int antwort) {
    if (antwort == QMessageBox::Yes) weiter();
  });
  box->show();
}

void ViewerSitzung::rollenSetzen(const QPoint& rollen) {
  if (rollen.isNull() || !m_hauptfenster || m_meldungen.endet()) return;
  // The page's own scripts are off; the viewer's world runs all the same and cannot meet them.
  m_hauptfenster->seite()->runJavaScript(
      QStringLiteral("window.scrollTo(%1, %2)").arg(rollen.x()).arg(rollen.y()),
      QWebEngineScript::ApplicationWorld);
}

void ViewerSitzung::leseStandSchluesselBeginnen() {
  if (!leseStandErlaubt(m_speicher->kopf())) return;
  const MitgliedSpeicher* speicher = m_speicher.get();
  try {
    m_leseStandSchluessel =
        std::async(std::launch::async, [speicher] { return leseStandSchluessel(*speicher); }).share();
  } catch (const std::system_error&) {
    // No thread to be had: the key is computed when it is first needed.
  }
}

QString ViewerSitzung::leseStandSchluesselHolen() {
  if (!m_leseStandSchluessel.valid()) {
    std::promise<QString> fertig;
    fertig.set_value(leseStandSchluessel(*m_speicher));
    m_leseStandSchluessel = fertig.get_future().share();
  }
  return m_leseStandSchluessel.get();
}

void ViewerSitzung::leseStandMerken() noexcept {
  try {
    if (!m_hauptfenster || !m_speicher || !leseStandErlaubt(m_speicher->kopf())) return;
    const QUrl url = m_hauptfenster->seite()->url();
    LeseStand stand;
    stand.seite = quelleAusUrl(url);
    if (stand.seite.empty() || stand.seite.front() != '?') return;  // nothing of the container shown
    if (!url.fragment().isEmpty()) stand.seite += "#" + url.fragment().toStdString();
    stand.zoom = m_hauptfenster->HTML()->zoomFactor();
    // The view reports its position in device pixels; the page scrolls in CSS pixels.
    const QPointF rollen = m_hauptfenster->seite()->scrollPosition() / std::max(stand.zoom, 0.01);
    stand.rollen = QPoint(static_cast<int>(std::lround(rollen.x())), static_cast<int>(std::lround(rollen.y())));
    if (fensterStandErlaubt(m_speicher->kopf())) stand.fenster = m_hauptfenster->normalGeometry();
    QSettings einstellungen(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
    LeseStaende(einstellungen).merken(leseStandSchluesselHolen(), stand,
                                      QDateTime::currentDateTimeUtc());
  } catch (...) {
    // The end goes on without it.
  }
}

void ViewerSitzung::blosserViewerEinrichten() {
  if (m_meldungen.endet() || !m_hauptfenster) return;
  constexpr qsizetype kLetzteHoechstens = 10;
  QSettings einstellungen(QStringLiteral("Korvel"), QStringLiteral("Pagora"));
  QStringList letzte = einstellungen.value(QStringLiteral("Viewer/RecentContainers")).toStringList();
  letzte.removeAll(m_quelldatei);
  letzte.prepend(m_quelldatei);
  while (letzte.size() > kLetzteHoechstens) letzte.removeLast();
  einstellungen.setValue(QStringLiteral("Viewer/RecentContainers"), letzte);
  QStringList andere = letzte;
  andere.removeFirst();  // the one on screen
  auto oeffnen = m_optionen.containerOeffnen;
  if (!oeffnen) {
    oeffnen = [programm = m_programmDatei](const QString& pfad) {
      QProcess::startDetached(programm, {pfad});
    };
  }
  m_hauptfenster->dateiOeffnenEinrichten(andere, std::move(oeffnen), m_optionen.dateiWaehlen);
}

void ViewerSitzung::signalEnde(int signal) {
  if (!m_meldungen.endet()) {
    m_meldungen.beenden(128 + signal);
    return;
  }
  // Already ending with a report on screen, which nobody may be there to answer.
  schlussAufraeumen();
  m_optionen.beiEnde(128 + signal);
}

void ViewerSitzung::schlussAufraeumen() {
  if (m_aufgeraeumt) {
    return;
  }
  m_aufgeraeumt = true;
  leseStandMerken();
  m_tastenSperre.loesen();
  if (m_klangStoppen) {
    m_klangStoppen();
  }
  if (m_dienste) {
    m_dienste->aufraeumen();
  }
  m_offeneKopien.alleLoeschen();
}

void ViewerSitzung::StartseiteZeigen(const QString& parameter) {
  m_meldungen.bewacht(ViewerLocation::kStartseiteZeigen, [&] {
    const StartZiel ziel = startParameterLesen(parameter.trimmed().toStdString(),
                                               zahlAusText(m_speicher->kopf().StartNummer),
                                               m_speicher->tabellenEintraege());
    // A start page the table does not name is a damaged header, not a reader's click.
    if (ziel.mitglied < 1 || static_cast<std::size_t>(ziel.mitglied) > m_speicher->DateiNamen().size()) {
      throw RangeFailure("member " + std::to_string(ziel.mitglied) + " is not in the member table");
    }
    m_anfragen->startRahmenSetzen(ziel.startRahmen, ziel.startRahmenAktiv);
    m_hauptfenster->ansichtLeeren();

    // The first page is loaded before the window appears, as the open sequence promises.
    QEventLoop warten;
    connect(m_hauptfenster.get(), &TfrmViewer::seiteGeladen, &warten, &QEventLoop::quit);
    connect(&m_meldungen, &Meldungen::endeAngefordert, &warten, &QEventLoop::quit);
    // A member the view does not show (a sound, an archive) is offered for download as a click
    // on it would, over the start page.
    const bool zeigbar = static_cast<std::size_t>(ziel.mitglied) > m_speicher->mitgliederAnzahl() ||
                         istAnzeigeendung(m_speicher->DateiName(static_cast<std::size_t>(ziel.mitglied)));
    const std::string link = zeigbar ? ziel.link() : startLink(m_speicher->kopf());
    if (m_hauptfenster->linkOeffnen(link) && !m_meldungen.endet()) {
      warten.exec();
    }
    m_anfragen->startRahmenLeeren();
    if (m_meldungen.endet()) return;
    m_hauptfenster->anzeigen();
    m_splash.reset();
    if (!zeigbar) {
      m_hauptfenster->linkOeffnen(ziel.link());
    }
  });
}

SchemeAntwort ViewerSitzung::beantworten(const QUrl& url,
                                         const QMap<QByteArray, QByteArray>& kopfzeilen) {
  SchemeAntwort antwort;
  if (m_meldungen.endet() || !m_anfragen) {
    return antwort;
  }
  try {
    const Anfrageart art = anfrageartAusKopfzeilen(kopfzeilen);
    const Antwort a = m_anfragen->anfrage(url, art, rahmenAusKopfzeilen(kopfzeilen));
    if (a.beantwortet && a.stromMitglied != 0) {
      // The view reads the device on a thread of its own; damage found there is reported here.
      QPointer<ViewerSitzung> sitzung(this);
      antwort.geraet.reset(m_speicher->stromGeraet(a.stromMitglied, [sitzung] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [sitzung] {
              if (sitzung) sitzung->m_meldungen.melden(Meldung{MeldungArt::DefektAnzeigen, 0, {}, {}, {}});
            },
            Qt::QueuedConnection);
      }));
      antwort.mime = a.mimeTyp;
    } else if (a.beantwortet) {
      antwort.inhalt = a.daten;
      antwort.mime = a.mimeTyp;
      if (art == Anfrageart::Seite && a.mimeTyp.startsWith("text/html")) {
        if (m_dienste) m_dienste->seiteBedient(url, a.daten);
        if (m_hauptfenster) m_hauptfenster->linkSchreibweisen().seiteLesen(a.daten);
        antwort.inhalt = dateiLinksUmschreiben(a.daten);
        if (m_hauptfenster && m_hauptfenster->dunkleSeiten()) {
          antwort.inhalt = dunkelStilEinsetzen(*antwort.inhalt);
        }
      } else if (a.mimeTyp.startsWith("text/css") && m_hauptfenster && m_hauptfenster->dunkleSeiten()) {
        // A page's style sheet: its colours are carried over as those in the page itself.
        antwort.inhalt = cssDunkel(std::string_view(a.daten.constData(), static_cast<std::size_t>(a.daten.size())));
      }
    }
  } catch (const EndeMeldung& ende) {
    // Reported once the request has failed, so the box never holds it open.
    antwort.danach = [this, meldung = ende.meldung()] { m_meldungen.melden(meldung); };
  } catch (const Failure& failure) {
    antwort.danach = [this, meldung = meldungAus(failure, ViewerLocation::kSeitenAnfrage)] {
      m_meldungen.melden(meldung);
    };
  }
  return antwort;
}

}  // namespace pagora
