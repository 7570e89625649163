// Accessibility rules shared by both programs' windows.
#include "zugang.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QVariant>
#include <QtGlobal>

namespace pagora {

namespace {

constexpr char kAnsage[] = "pagoraAnsage";
constexpr char kVerborgen[] = "pagoraVerborgen";

// A password field as assistive technology sees it. It has no text interface on purpose: the
// field's own accessible object hands every inserted character to the accessibility bus, in
// clear, and the bus drops text events of objects that offer no text.
class PasswortFeldZugang : public QAccessibleWidget {
 public:
  explicit PasswortFeldZugang(QLineEdit* feld) : QAccessibleWidget(feld, QAccessible::EditableText) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.editable = true;
    s.passwordEdit = true;
    s.selectableText = false;
    const auto* feld = static_cast<const QLineEdit*>(widget());
    if (feld->isReadOnly()) s.readOnly = true;
    return s;
  }

  QString text(QAccessible::Text art) const override {
    if (art == QAccessible::Value) return {};
    return QAccessibleWidget::text(art);
  }
};

// A label whose showing assistive technology announces.
class AnsageZugang : public QAccessibleWidget {
 public:
  explicit AnsageZugang(QLabel* label) : QAccessibleWidget(label, QAccessible::AlertMessage) {}

  QString text(QAccessible::Text art) const override {
    if (art == QAccessible::Name && widget()->accessibleName().isEmpty()) {
      const QString t = static_cast<const QLabel*>(widget())->text();
      return Qt::mightBeRichText(t) ? QTextDocumentFragment::fromHtml(t).toPlainText() : t;
    }
    return QAccessibleWidget::text(art);
  }
};

// A widget that shows but is no part of the accessible tree's content.
class VerborgenZugang : public QAccessibleWidget {
 public:
  explicit VerborgenZugang(QWidget* w) : QAccessibleWidget(w, QAccessible::NoRole) {}

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    s.invisible = true;
    s.focusable = false;
    return s;
  }
  QString text(QAccessible::Text) const override { return {}; }
  int childCount() const override { return 0; }
  QAccessibleInterface* child(int) const override { return nullptr; }
};

QAccessibleInterface* fabrik(const QString&, QObject* objekt) {
  if (objekt == nullptr || !objekt->isWidgetType()) return nullptr;
  auto* w = static_cast<QWidget*>(objekt);
  if (w->property(kVerborgen).toBool()) return new VerborgenZugang(w);
  if (auto* label = qobject_cast<QLabel*>(objekt); label != nullptr && label->property(kAnsage).toBool()) {
    return new AnsageZugang(label);
  }
  if (auto* feld = qobject_cast<QLineEdit*>(objekt); feld != nullptr && feld->echoMode() != QLineEdit::Normal) {
    return new PasswortFeldZugang(feld);
  }
  // A plain widget made a dialog window by its flags is a dialog, not a filler.
  if (w->isWindow() && w->windowType() == Qt::Dialog && qobject_cast<QDialog*>(w) == nullptr) {
    return new QAccessibleWidget(w, QAccessible::Dialog);
  }
  return nullptr;
}

}  // namespace

void seitenZugaenglichMachen() {
  if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY")) {
    qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
  }
}

void zugangEinrichten() {
  // Factories installed later are asked first: this one comes after the widgets' own, which the
  // application object installs.
  static const bool eingerichtet = [] {
    QAccessible::installFactory(&fabrik);
    return true;
  }();
  (void)eingerichtet;
}

void passwortFeldEinrichten(QLineEdit* feld) {
  zugangEinrichten();
  feld->setEchoMode(QLineEdit::Password);
  QAccessibleInterface* alt = QAccessible::queryAccessibleInterface(feld);
  if (alt != nullptr && alt->textInterface() != nullptr) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(alt));
  }
}

void ansageMarkieren(QLabel* label) { label->setProperty(kAnsage, true); }

void ansagen(QLabel* label, const QString& text) {
  const bool warSichtbar = label->isVisible();
  label->setText(text);
  label->show();
  if (!QAccessible::isActive()) return;
  // A label that showed before is announced anew as if it had just appeared.
  if (warSichtbar) {
    QAccessibleEvent weg(label, QAccessible::ObjectHide);
    QAccessible::updateAccessibility(&weg);
    QAccessibleEvent da(label, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&da);
  }
  QAccessibleEvent name(label, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&name);
}

void tastaturFokusZeigen(QWidget* fenster) {
  fenster->setAttribute(Qt::WA_KeyboardFocusChange);
  QTimer::singleShot(0, fenster, [w = QPointer<QWidget>(fenster)] {
    if (w.isNull()) return;
    w->setAttribute(Qt::WA_KeyboardFocusChange);
    w->update();
  });
}

void fuerZugangVerbergen(QWidget* widget) { widget->setProperty(kVerborgen, true); }

}  // namespace pagora
