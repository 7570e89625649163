// The page search's dialog over the view's own find function.
#include "seiten_suche.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebEngineFindTextResult>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "fenster_platz.h"
#include "meldungen.h"
#include "sprache.h"

namespace pagora {

namespace {

constexpr int kTextTitel = 14;
// Title-bar icon, buttons and padding beside the caption.
constexpr int kTitelLeisteZugabePx = 160;

// The view's rectangles (CSS pixels of the top document's viewport) of the matches of a text
// that lie on screen, in the page and its frames of the same origin. White space counts as one
// blank, as in the view's own find. Runs in the viewer's own script world: the page's scripts
// stay off and never see it. Called with [text, caseSensitive].
constexpr char kTrefferRechtecke[] = R"JS(
(function (a) {
  var gross = a[1];
  var norm = function (s) { return gross ? s : s.toLowerCase(); };
  var suche = norm(a[0].replace(/\s+/g, ' ').trim());
  var aus = [];
  if (!suche) return aus;
  var oben = window;
  function durchsuchen(win, dx, dy) {
    var doc;
    try { doc = win.document; } catch (e) { return; }
    if (!doc || !doc.documentElement) return;
    var zeichen = [], knoten = [], stellen = [];
    var leer = true;
    var laeufer = doc.createTreeWalker(doc.documentElement, NodeFilter.SHOW_TEXT, null);
    for (var n = laeufer.nextNode(); n; n = laeufer.nextNode()) {
      var eltern = n.parentNode ? n.parentNode.nodeName : '';
      if (eltern === 'SCRIPT' || eltern === 'STYLE' || eltern === 'NOSCRIPT' || eltern === 'TITLE') continue;
      var t = n.data;
      for (var i = 0; i < t.length; ++i) {
        var c = t.charAt(i);
        if (c === ' ' || c === '\n' || c === '\t' || c === '\r' || c === '\f' || c === '\u00a0') {
          if (leer) continue;
          c = ' ';
          leer = true;
        } else {
          leer = false;
        }
        zeichen.push(c); knoten.push(n); stellen.push(i);
      }
    }
    var heu = norm(zeichen.join(''));
    var h = oben.innerHeight, b = oben.innerWidth;
    for (var at = heu.indexOf(suche); at >= 0; at = heu.indexOf(suche, at + 1)) {
      var ende = at + suche.length - 1;
      var r = doc.createRange();
      r.setStart(knoten[at], stellen[at]);
      r.setEnd(knoten[ende], stellen[ende] + 1);
      var q = r.getBoundingClientRect();
      if (q.width === 0 && q.height === 0) continue;
      var x = q.left + dx, y = q.top + dy;
      if (y + q.height < 0 || y > h || x + q.width < 0 || x > b) continue;
      aus.push([x, y, q.width, q.height]);
    }
    for (var k = 0; k < win.frames.length; ++k) {
      var el = null;
      try { el = win.frames[k].frameElement; } catch (e) { el = null; }
      if (!el) continue;
      var fr = el.getBoundingClientRect();
      durchsuchen(win.frames[k], dx + fr.left + el.clientLeft, dy + fr.top + el.clientTop);
    }
  }
  durchsuchen(window, 0, 0);
  return aus;
})
)JS";

}  // namespace

SeitenSuche::SeitenSuche(QWebEnginePage* seite, const Sprache& sprache, Meldungen& meldungen,
                         QWidget* besitzer)
    : QDialog(besitzer), m_seite(seite), m_sprache(sprache), m_meldungen(meldungen) {
  setObjectName(QStringLiteral("FindDialog"));
  setModal(false);
  auto* spalte = new QVBoxLayout(this);
  auto* zeile = new QHBoxLayout;
  auto* beschriftung = new QLabel;
  beschriftung->setObjectName(QStringLiteral("lblText"));
  m_edText = new QLineEdit;
  beschriftung->setBuddy(m_edText);
  zeile->addWidget(beschriftung);
  zeile->addWidget(m_edText, 1);
  spalte->addLayout(zeile);
  m_cbGrossKlein = new QCheckBox;
  spalte->addWidget(m_cbGrossKlein);
  auto* knoepfe = new QDialogButtonBox;
  m_btnWeiter = knoepfe->addButton(QString(), QDialogButtonBox::ActionRole);
  m_btnWeiter->setDefault(true);
  m_btnAbbrechen = knoepfe->addButton(QString(), QDialogButtonBox::RejectRole);
  spalte->addWidget(knoepfe);
  connect(m_btnWeiter, &QPushButton::clicked, this, &SeitenSuche::weitersuchen);
  connect(m_btnAbbrechen, &QPushButton::clicked, this, &QDialog::hide);
  connect(m_edText, &QLineEdit::textChanged, this,
          [this](const QString& t) { m_btnWeiter->setEnabled(!t.isEmpty()); });
  beschriften();
}

void SeitenSuche::beschriften() {
  setWindowTitle(m_sprache.text(14));
  if (auto* l = findChild<QLabel*>(QStringLiteral("lblText"))) l->setText(m_sprache.text(38) + QLatin1Char(':'));
  m_cbGrossKlein->setText(m_sprache.text(39));
  m_btnWeiter->setText(m_sprache.text(40));
  m_btnAbbrechen->setText(m_sprache.text(2));
}

void SeitenSuche::oeffnen(const QString& text) {
  beschriften();
  m_edText->setText(text);
  m_btnWeiter->setEnabled(!text.isEmpty());
  // Wide enough for the caption in every language (window titles are often bold), with room for
  // the title bar's icon and buttons.
  QFont titel = font();
  titel.setBold(true);
  const QFontMetrics mass(titel);
  int breite = 0;
  for (int k = 0; k < kSprachenAnzahl; ++k) {
    if (const auto eintrag = m_sprache.tabelle().gespeichert(kTextTitel + kSprachSchritt * k)) {
      const std::string_view t = eintrag->size() > 4 ? eintrag->substr(4) : std::string_view();
      breite = std::max(breite, mass.horizontalAdvance(
                                    QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()))));
    }
  }
  setMinimumWidth(breite + kTitelLeisteZugabePx);
  adjustSize();
  platzieren();
  show();
  raise();
  activateWindow();
  m_edText->setFocus();
  m_edText->selectAll();
}

void SeitenSuche::platzieren() {
  QWidget* fenster = parentWidget();
  QWebEngineView* ansicht = m_seite.isNull() ? nullptr : QWebEngineView::forPage(m_seite);
  if (fenster == nullptr || ansicht == nullptr) return;
  const QScreen* schirm = fenster->screen();
  if (schirm == nullptr) return;
  const QRect inhalt(ansicht->mapToGlobal(QPoint(0, 0)), ansicht->size());
  // The frame around this window is not known before it is shown: as on most desktops.
  const QSize rahmen = isVisible() ? frameGeometry().size() - geometry().size() : QSize(2, 30);
  const QPoint ecke =
      beiseitePlatz(schirm->availableGeometry(), fenster->frameGeometry(), inhalt, size() + rahmen);
  move(ecke);
}

void SeitenSuche::weitersuchen() {
  const QString text = m_edText->text();
  if (m_meldungen.endet() || m_seite.isNull() || text.isEmpty() || m_sucht) return;
  const bool grossKlein = m_cbGrossKlein->isChecked();
  const QWebEnginePage::FindFlags flags =
      grossKlein ? QWebEnginePage::FindCaseSensitively : QWebEnginePage::FindFlags();
  // The view's find goes on from its current match (or the selection, when a find begins) and
  // goes round to the start by itself; a lone match that was already selected is nothing new.
  const bool weiter = m_sitzungAktiv && text == m_sitzungText && flags == m_sitzungFlags;
  const bool schonGewaehlt =
      weiter || m_seite->selectedText().compare(text, grossKlein ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0;
  m_sitzungAktiv = true;
  m_sitzungText = text;
  m_sitzungFlags = flags;
  m_sucht = true;
  QPointer<SeitenSuche> selbst(this);
  m_seite->findText(text, flags, [selbst, schonGewaehlt](const QWebEngineFindTextResult& r) {
    if (selbst.isNull()) return;
    selbst->m_sucht = false;
    selbst->m_aktiverTreffer = r.activeMatch();
    const int treffer = r.numberOfMatches();
    if (treffer == 0 || (treffer == 1 && schonGewaehlt)) {
      selbst->m_meldungen.ausrufWarnung(selbst->m_sprache.text(24), selbst->parentWidget());
      emit selbst->gesucht(false);
      return;
    }
    emit selbst->gesucht(true);
    selbst->trefferFreihalten();
  });
}

void SeitenSuche::trefferFreihalten() {
  QWidget* fenster = parentWidget();
  QWebEngineView* ansicht = m_seite.isNull() ? nullptr : QWebEngineView::forPage(m_seite);
  if (fenster == nullptr || ansicht == nullptr || !isVisible()) return;
  const QRect inhalt(ansicht->mapToGlobal(QPoint(0, 0)), ansicht->size());
  if (!frameGeometry().intersects(inhalt)) {
    emit platziert();  // beside the window: it covers nothing of the page
    return;
  }
  const QString aufruf =
      QString::fromLatin1(kTrefferRechtecke) + QLatin1Char('(') +
      QString::fromUtf8(QJsonDocument(QJsonArray{m_sitzungText, m_sitzungFlags.testFlag(QWebEnginePage::FindCaseSensitively)})
                            .toJson(QJsonDocument::Compact)) +
      QLatin1Char(')');
  QPointer<SeitenSuche> selbst(this);
  m_seite->runJavaScript(aufruf, QWebEngineScript::ApplicationWorld, [selbst](const QVariant& ergebnis) {
    if (selbst.isNull() || selbst->m_seite.isNull()) return;
    QWebEngineView* sicht = QWebEngineView::forPage(selbst->m_seite);
    const QScreen* schirm = selbst->parentWidget() != nullptr ? selbst->parentWidget()->screen() : nullptr;
    if (sicht == nullptr || schirm == nullptr || !selbst->isVisible()) return;
    // CSS pixels of the page to pixels of the view, at the view's zoom.
    const double zoom = sicht->zoomFactor();
    const QPoint ursprung = sicht->mapToGlobal(QPoint(0, 0));
    std::vector<QRect> treffer;
    for (const QVariant& eintrag : ergebnis.toList()) {
      const QVariantList r = eintrag.toList();
      if (r.size() != 4) continue;
      const auto px = [&](int i) { return static_cast<int>(std::floor(r[i].toDouble() * zoom)); };
      const auto ausdehnung = [&](int i) { return static_cast<int>(std::ceil(r[i].toDouble() * zoom)) + 1; };
      treffer.emplace_back(ursprung + QPoint(px(0), px(1)), QSize(ausdehnung(2), ausdehnung(3)));
    }
    const QRect jetzt = selbst->frameGeometry();
    const bool bedeckt = std::any_of(treffer.begin(), treffer.end(), [&](const QRect& t) { return jetzt.intersects(t); });
    if (bedeckt) {
      const QPoint ecke =
          trefferFreierPlatz(schirm->availableGeometry(), QRect(ursprung, sicht->size()), jetzt.size(), treffer);
      // move() places the frame's top-left corner.
      selbst->move(ecke);
    }
    emit selbst->platziert();
  });
}

void SeitenSuche::findenBeenden() {
  if (!m_sitzungAktiv || m_seite.isNull()) return;
  m_sitzungAktiv = false;
  // Ending the find makes its current match the page's selection.
  m_seite->findText(QString());
}

void SeitenSuche::hideEvent(QHideEvent* event) {
  findenBeenden();
  QDialog::hideEvent(event);
}

}  // namespace pagora
