// The password window: layout, OK and Cancel, and the refusal to close otherwise.
#include "frm_passwort.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "meldungen.h"
#include "sprache.h"
#include "werkzeug_fenster.h"
#include "tasten_sperre.h"
#include "zugang.h"

namespace pagora {

namespace {

constexpr int kBreitePx = 360;
constexpr int kTitelSchriftPx = 13;

QLabel* titelLabel(QWidget* parent, const QColor& farbe, const QMargins& versatz) {
  auto* label = new QLabel(parent);
  QFont schrift(QStringLiteral("Arial"));
  schrift.setPixelSize(kTitelSchriftPx);
  schrift.setBold(true);
  label->setFont(schrift);
  label->setWordWrap(true);
  // The two labels lie on each other, one pixel apart, for a raised look.
  label->setContentsMargins(versatz);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, farbe);
  label->setPalette(palette);
  return label;
}

}  // namespace

TfrmPasswort::TfrmPasswort(const Sprache& sprache, Meldungen& meldungen, TastenSperre& sperre,
                           QWidget* parent)
    : QDialog(parent),
      m_sprache(sprache),
      m_meldungen(meldungen),
      m_sperre(sperre) {
  werkzeugFensterOhneKnoepfe(this);
  zugangEinrichten();
  setObjectName(QStringLiteral("frmPasswort"));
  setWindowTitle(QStringLiteral(" "));
  setWindowModality(Qt::ApplicationModal);
  setFixedWidth(kBreitePx);

  auto* panel = new QFrame(this);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  auto* titel = new QGridLayout;
  m_lblTitel2 = titelLabel(panel, Qt::lightGray, QMargins(1, 1, 0, 0));
  m_lblTitel = titelLabel(panel, Qt::black, QMargins(0, 0, 1, 1));
  m_lblTitel2->setObjectName(QStringLiteral("lblTitel2"));
  m_lblTitel->setObjectName(QStringLiteral("lblTitel"));
  titel->addWidget(m_lblTitel2, 0, 0);
  titel->addWidget(m_lblTitel, 0, 0);
  m_lblTitel->raise();
  // The shadow only repeats the prompt: a screen reader reads it once.
  fuerZugangVerbergen(m_lblTitel2);

  m_edPasswort = new QLineEdit(panel);
  m_edPasswort->setObjectName(QStringLiteral("edPasswort"));
  m_edPasswort->setMaxLength(kPasswortMaxZeichen);
  passwortFeldEinrichten(m_edPasswort);
  // Every character shows as "*", whatever the style would draw.
  m_edPasswort->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
  m_edPasswort->installEventFilter(this);
  m_lblTitel->setBuddy(m_edPasswort);

  auto* spalte = new QVBoxLayout(panel);
  spalte->addLayout(titel);
  spalte->addWidget(m_edPasswort);

  m_sbAbbruch = new QPushButton(this);
  m_sbAbbruch->setObjectName(QStringLiteral("sbAbbruch"));
  m_sbOK = new QPushButton(this);
  m_sbOK->setObjectName(QStringLiteral("sbOK"));
  for (QPushButton* knopf : {m_sbAbbruch, m_sbOK}) {
    knopf->setFlat(true);
    knopf->setAutoDefault(false);  // Enter belongs to the entry field
    // A flat button draws no frame: the focused one shows its frame, so that a keyboard user
    // sees where the focus is.
    knopf->installEventFilter(this);
  }
  connect(m_sbOK, &QPushButton::clicked, this, &TfrmPasswort::sbOKClick);
  connect(m_sbAbbruch, &QPushButton::clicked, this, &TfrmPasswort::sbAbbruchClick);
  auto* knoepfe = new QHBoxLayout;
  knoepfe->addStretch(1);
  knoepfe->addWidget(m_sbAbbruch);
  knoepfe->addWidget(m_sbOK);

  auto* aussen = new QVBoxLayout(this);
  aussen->addWidget(panel);
  aussen->addLayout(knoepfe);

  // An ending program closes its open modal windows.
  connect(&m_meldungen, &Meldungen::endeAngefordert, this, [this] {
    m_endeErzwungen = true;
    QDialog::done(QDialog::Rejected);
  });
}

void TfrmPasswort::PasswortInit(const std::string& erwartet, PasswortArt art) {
  m_zustand.PasswortInit(erwartet, art);
  m_folge = art == PasswortArt::Start ? PasswortZustand::Folge::ProgrammEnde
                                      : PasswortZustand::Folge::OffenBleiben;
  const QString prompt = QString::fromStdString(passwortPrompt(art, m_sprache));
  m_lblTitel->setText(prompt);
  m_lblTitel2->setText(prompt);
  // The caption stays a blank; assistive technology names the window and the field by the prompt.
  setAccessibleName(prompt);
  m_edPasswort->setAccessibleName(prompt);
  m_sbOK->setText(m_sprache.text(kPasswortOkText));
  m_sbAbbruch->setText(m_sprache.text(kPasswortAbbruchText));
}

PasswortZustand::Folge TfrmPasswort::zeigen() {
  adjustSize();
  if (const QScreen* schirm = QGuiApplication::primaryScreen()) {
    const QRect s = schirm->geometry();
    move((s.width() - width()) / 2, (s.height() - height()) / 2);
  }
  m_edPasswort->setFocus();
  // Focus moved by Tab to OK or Cancel shows from the start.
  tastaturFokusZeigen(this);
  m_sperre.leihen(this);
  exec();
  m_sperre.zurueckgeben();
  return m_folge;
}

void TfrmPasswort::sbOKClick() {
  if (m_meldungen.endet()) {
    return;
  }
  // The text as typed, blanks included; compared as the bytes the header holds.
  const PasswortZustand::Folge folge = m_zustand.ok(m_edPasswort->text().toStdString());
  if (folge == PasswortZustand::Folge::Falsch) {
    // A damaged language table must end the program with its fixed report, not escape this slot
    // (that report names no location, so the guard's number is never shown).
    m_meldungen.bewacht(ViewerLocation::kFensterSchliessen, [&] {
      m_meldungen.warnungZeigen(m_sprache.text(kPasswortFalschText), this);
    });
    // The box took the activation; typing goes on in the field without a click. The owner of an
    // end-password window is the main window, which the desktop would activate otherwise.
    if (!m_meldungen.endet() && isVisible()) {
      // The wrong text is selected, so that typing replaces it.
      m_edPasswort->selectAll();
      raise();
      activateWindow();
      m_edPasswort->setFocus(Qt::ActiveWindowFocusReason);
      QTimer::singleShot(0, this, [this] {
        if (isVisible()) {
          activateWindow();
          m_edPasswort->setFocus(Qt::ActiveWindowFocusReason);
        }
      });
    }
    return;
  }
  if (folge == PasswortZustand::Folge::Beenden) {
    setEnabled(false);
  }
  schliessen(folge);
}

void TfrmPasswort::sbAbbruchClick() {
  if (m_meldungen.endet()) {
    return;
  }
  schliessen(m_zustand.abbruch());
}

void TfrmPasswort::schliessen(PasswortZustand::Folge folge) {
  m_folge = folge;
  const bool recht = folge == PasswortZustand::Folge::Weiter ||
                     folge == PasswortZustand::Folge::Beenden;
  done(recht ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmPasswort::done(int ergebnis) {
  if (!m_zustand.darfSchliessen() && !m_endeErzwungen) {
    return;
  }
  QDialog::done(ergebnis);
}

void TfrmPasswort::closeEvent(QCloseEvent* event) {
  if (m_zustand.darfSchliessen() || m_endeErzwungen) {
    QDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

bool TfrmPasswort::eventFilter(QObject* objekt, QEvent* ereignis) {
  if ((objekt == m_sbOK || objekt == m_sbAbbruch) &&
      (ereignis->type() == QEvent::FocusIn || ereignis->type() == QEvent::FocusOut)) {
    static_cast<QPushButton*>(objekt)->setFlat(ereignis->type() == QEvent::FocusOut);
  }
  if (objekt == m_edPasswort && ereignis->type() == QEvent::KeyPress) {
    auto* taste = static_cast<QKeyEvent*>(ereignis);
    if (taste->key() == Qt::Key_Return || taste->key() == Qt::Key_Enter) {
      taste->accept();
      sbOKClick();
      return true;
    }
    if (taste->key() == Qt::Key_Escape) {
      taste->accept();
      sbAbbruchClick();
      return true;
    }
  }
  return QDialog::eventFilter(objekt, ereignis);
}

}  // namespace pagora
