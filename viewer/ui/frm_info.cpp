// The About window's drawing of the name and its contact lines.
#include "frm_info.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "sprache.h"

namespace pagora {

namespace {

// Builds the fixed-size modal About window: a "created with" line, a painted name, a white boxed
// panel of contact lines and an OK button. adresse makes the mail and web labels. With external
// links on, it stores each label's target in the "ziel" property and filters the label's events,
// so eventFilter hands that URL to the shell callback on mouse release. mousePressEvent records
// where the window was gripped and mouseMoveEvent moves it to follow a left-button drag.
constexpr int kBreitePx = 340;
constexpr int kHoehePx = 260;
constexpr int kNamePunkte = 26;

// "Pagora" in large bold letters, navy on top of the same text in white two pixels right and
// one down.
class NamensBild : public QWidget {
 public:
  explicit NamensBild(QWidget* parent) : QWidget(parent) {
    m_schrift = font();
    m_schrift.setPointSize(kNamePunkte);
    m_schrift.setBold(true);
    // The font's line height plus 4 leaves room for the shadow drawn one pixel lower.
    setMinimumHeight(QFontMetrics(m_schrift).height() + 4);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter maler(this);
    maler.setFont(m_schrift);
    // Both copies are centred in this rect, shrunk by 2 and 1, so the white copy lands exactly 2
    // right and 1 down without leaving the widget.
    const QRect flaeche = rect().adjusted(0, 0, -2, -1);
    maler.setPen(Qt::white);
    maler.drawText(flaeche.translated(2, 1), Qt::AlignCenter, QStringLiteral("Pagora"));
    // White is drawn first, so the navy text covers it.
    maler.setPen(QColor(0, 0, 128));
    maler.drawText(flaeche, Qt::AlignCenter, QStringLiteral("Pagora"));
  }

 private:
  QFont m_schrift;
};

}  // namespace

TfrmInfo::TfrmInfo(const Sprache& sprache, bool externeLinks, ShellOeffner shell, QWidget* besitzer)
    : QDialog(besitzer), m_externeLinks(externeLinks), m_shell(std::move(shell)) {
  setObjectName(QStringLiteral("frmInfo"));
  setWindowTitle(sprache.text(16));
  setModal(true);
  setFixedSize(kBreitePx, kHoehePx);
  auto* spalte = new QVBoxLayout(this);
  auto* erstellt = new QLabel(sprache.text(21));
  erstellt->setAlignment(Qt::AlignCenter);
  spalte->addWidget(erstellt);
  spalte->addWidget(new NamensBild(this));

  auto* kasten = new QFrame;
  kasten->setFrameShape(QFrame::Box);
  kasten->setAutoFillBackground(true);
  QPalette weiss = kasten->palette();
  weiss.setColor(QPalette::Window, Qt::white);
  weiss.setColor(QPalette::WindowText, Qt::black);
  kasten->setPalette(weiss);
  auto* zeilen = new QVBoxLayout(kasten);
  zeilen->addWidget(new QLabel(QString::fromUtf8(kHerausgeberName)));
  zeilen->addWidget(new QLabel(QString::fromUtf8(kHerausgeberAnschrift)));
  const QString mail = sprache.text(49);
  const QString web = sprache.text(50);
  // The link becomes a mailto URL, while the label shows the bare address.
  m_lblMail = adresse(mail, QUrl(QStringLiteral("mailto:") + mail));
  m_lblWeb = adresse(web, QUrl(web));
  zeilen->addWidget(m_lblMail);
  zeilen->addWidget(m_lblWeb);
  // Stretch 1: the box takes whatever height the fixed 260 pixels leave.
  spalte->addWidget(kasten, 1);

  auto* knoepfe = new QDialogButtonBox;
  QPushButton* ok = knoepfe->addButton(sprache.text(1), QDialogButtonBox::AcceptRole);
  ok->setDefault(true);
  connect(knoepfe, &QDialogButtonBox::accepted, this, &QDialog::accept);
  spalte->addWidget(knoepfe);

  if (const QScreen* schirm = QGuiApplication::primaryScreen()) {
    // Example: on a 1920 x 1080 screen center() is (959, 539), so the top-left lands at (789,
    // 409).
    move(schirm->geometry().center() - QPoint(kBreitePx / 2, kHoehePx / 2));
  }
}

QLabel* TfrmInfo::adresse(const QString& text, const QUrl& ziel) {
  auto* l = new QLabel(text);
  // Without external links the label gets no filter and no target, so a click does nothing.
  if (m_externeLinks) {
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    l->setCursor(Qt::PointingHandCursor);
    // A click on the line opens it; the label passes no other mouse events on.
    l->installEventFilter(this);
    l->setProperty("ziel", ziel);
  }
  return l;
}

void TfrmInfo::mousePressEvent(QMouseEvent* event) {
  // Example: a press at (500, 300) with the frame at (400, 250) gives (100, 50); the cursor at
  // (600, 320) then moves the frame to (500, 270).
  m_griff = event->globalPosition().toPoint() - frameGeometry().topLeft();
  QDialog::mousePressEvent(event);
}

void TfrmInfo::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() & Qt::LeftButton) {
    move(event->globalPosition().toPoint() - m_griff);
  }
  QDialog::mouseMoveEvent(event);
}

bool TfrmInfo::eventFilter(QObject* objekt, QEvent* event) {
  // The release, not the press, opens the target, and only when a callback is set; returning true
  // consumes it.
  if (event->type() == QEvent::MouseButtonRelease && m_externeLinks && m_shell) {
    const QUrl ziel = objekt->property("ziel").toUrl();
    if (ziel.isValid()) {
      m_shell(ziel);
      return true;
    }
  }
  return QDialog::eventFilter(objekt, event);
}

}  // namespace pagora
