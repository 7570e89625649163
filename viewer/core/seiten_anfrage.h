// Answers to the page view's requests: members, wrapper pages and files beside the container.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QUrl>

namespace pagora {

class MitgliedSpeicher;

// The scheme and host of every container URL: pgx://container<folder>/?N.
inline constexpr std::string_view kPgxSchema = "pgx";
inline constexpr std::string_view kPgxHost = "container";

// Which of the two request events a request stands for.
enum class Anfrageart {
  Seite,  // a document: the page of a link, a frame, a history step (HTMLStreamRequest)
  Bild,   // anything a document embeds: images and other sub-resources (HTMLImageRequest)
};

// Document requests (main frame, frame, iframe) are Seite, everything else Bild. The web view
// tells them apart by the request's headers: "Sec-Fetch-Dest" (document, frame, iframe) when
// present, else an "Accept" that starts with "text/html".
Anfrageart anfrageartAusKopfzeilen(const QMap<QByteArray, QByteArray>& kopfzeilen);

// True for a document request of a frame or iframe ("Sec-Fetch-Dest" frame or iframe).
bool rahmenAusKopfzeilen(const QMap<QByteArray, QByteArray>& kopfzeilen);

// One answer.
struct Antwort {
  bool beantwortet = false;  // false: the handler gives nothing (reply "not found")
  QByteArray daten;
  QByteArray mimeTyp;        // pages "text/html" without charset: the page declares its own
  std::size_t stromMitglied = 0;  // not 0: the answer is this member as a stream, not `daten`

  bool operator==(const Antwort&) const = default;
};

// The image wrapper page for member n, and the sound wrapper page, byte for byte.
QByteArray bildSeite(std::size_t n);
QByteArray klangSeite(std::size_t n);

// The MIME type for a member or file name, by its extension (QMimeDatabase); pages .HTM, .HTML,
// .SHTM, .SHTML are "text/html"; the web fonts .WOFF, .WOFF2, .TTF, .OTF "font/…"; unknown
// extensions "application/octet-stream".
QByteArray mimeTypFuer(const QString& name);

// The source text of a container URL: "?" + query when the path names a folder (ends in "/") and
// the URL has a query, else the decoded local path ("\" read as "/"). Empty for URLs that are
// not pgx://container/….
std::string quelleAusUrl(const QUrl& url);

// The container URL for the local file of the file URL `dateiUrl`: the same path under
// pgx://container, its fragment kept and its query dropped, so that the external-source rules
// decide about it.
QUrl containerUrlFuerDatei(const QUrl& dateiUrl);

// The URL of member n (with "#anker" when given) of the container in folder `ordner` (absolute,
// ending in "/").
QUrl mitgliedUrl(const QString& ordner, std::size_t n, std::string_view anker = {});

// The page view's requests over one container. Owns Seitenstrom (the shared answer, kept with
// its MIME type) and StartRahmen / StartRahmenAktiv.
// `seite` with a style element that turns text selection off, put where it changes nothing else:
// behind a leading BOM and doctype (so the page keeps its rendering mode), else at the start.
// A page in UTF-16 is returned unchanged.
QByteArray auswahlSperren(const QByteArray& seite);

class SeitenAnfragen {
 public:
  // `externeLinksGesperrt`: EinschraenkungenExterneLinks is "1".
  SeitenAnfragen(const MitgliedSpeicher& speicher, bool externeLinksGesperrt);

  // StartRahmen and StartRahmenAktiv from the start parameter, and their emptying once the
  // first page was loaded.
  void startRahmenSetzen(std::vector<std::string> rahmen, bool aktiv);
  void startRahmenLeeren() { m_startRahmen.clear(); }
  const std::vector<std::string>& startRahmen() const noexcept { return m_startRahmen; }
  bool startRahmenAktiv() const noexcept { return m_startRahmenAktiv; }

  // The scheme handler's entry: the answer to `url` as a request of kind `art`. URLs that are not
  // pgx://container/… are not answered.
  Antwort anfrage(const QUrl& url, Anfrageart art, bool imRahmen = false);

  // HTMLStreamRequest for the source text `quelle` ("?N" or a file path; a relative path counts
  // from the container's folder). Members: pages (RahmenEinsetzen with StartRahmen while
  // StartRahmenAktiv), the image page for .GIF .JPG .JPEG .BMP .PNG, the sound page for .WAV
  // .MID, the previous content of Seitenstrom for any other kind. Files: an empty document when
  // external links are off, else the file's bytes (not answered when it is missing). Throws
  // EndeMeldung: location 24 (source "?" without a member number), 23 (frame rewriting), and
  // the reports of DateiLaden.
  // `imRahmen`: the document of a frame or iframe. There a member of any kind but page and
  // sound is answered with its own bytes and MIME type (an SVG, a text, a picture), as a web
  // server would, not with what Seitenstrom held before.
  Antwort HTMLStreamRequest(std::string_view quelle, bool imRahmen = false);

  // HTMLImageRequest: "?N" gives member N's bytes; a file beside the container its bytes when
  // external links are on and it exists; else no answer. Throws EndeMeldung: location 14 (source
  // "?" without a number), and the reports of DateiLaden.
  Antwort HTMLImageRequest(std::string_view quelle);

  // htmlToolbarLogoImageRequest: "?N" gives member N's bytes, anything else no answer. Throws
  // EndeMeldung: location 15, and the reports of DateiLaden.
  Antwort logoBildAnfrage(std::string_view quelle);

  // The next page answer that defines a frame named `name` shows `quelle` in that frame (once).
  void rahmenZielSetzen(std::string name, std::string quelle) {
    m_rahmenZielName = std::move(name);
    m_rahmenZielQuelle = std::move(quelle);
  }

  // Copying forbidden (NoSelect): every page answer carries the style that turns selection off.
  void auswahlSperrenSetzen(bool gesperrt) { m_auswahlGesperrt = gesperrt; }

  // The author let the pages run their scripts: nothing but the container's members is served
  // (no files beside the container), so that no script can read a file outside it.
  void skripteSetzen(bool erlaubt) { m_skripte = erlaubt; }

  // What Seitenstrom holds now (empty before the first answer).
  const Antwort& seitenstrom() const noexcept { return m_seitenstrom; }

 private:
  Antwort dateiVonPlatte(std::string_view pfad) const;

  const MitgliedSpeicher& m_speicher;
  bool m_auswahlGesperrt = false;
  bool m_skripte = false;
  bool m_externeLinksGesperrt;
  std::vector<std::string> m_startRahmen;
  bool m_startRahmenAktiv = false;
  Antwort m_seitenstrom;
  std::string m_rahmenZielName;
  std::string m_rahmenZielQuelle;
};

}  // namespace pagora
