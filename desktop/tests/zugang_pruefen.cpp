// Test helper: the faults a screen reader would meet in a window's accessible tree.
#include "zugang_pruefen.h"

#include <QAccessible>
#include <QMap>
#include <QWidget>

namespace pagora::test {

namespace {

// Roles counted as controls a user operates; only enabled controls of these roles must carry a
// name.
bool bedienbar(QAccessible::Role rolle) {
  switch (rolle) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::EditableText:
    case QAccessible::List:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::MenuItem:
      return true;
    default:
      return false;
  }
}

// Roles whose names must be unique within the window; push buttons, radio buttons and menu entries
// are absent here, so two of them may share a name.
bool feld(QAccessible::Role rolle) {
  return rolle == QAccessible::EditableText || rolle == QAccessible::List ||
         rolle == QAccessible::ComboBox || rolle == QAccessible::SpinBox || rolle == QAccessible::CheckBox;
}

// Builds a line such as "QLineEdit 'suche' (role 2a)": the class and object name of the backing
// object, or "?" and an empty name without one, then the role in hexadecimal.
QString beschreibung(QAccessibleInterface* i) {
  QObject* o = i->object();
  return QStringLiteral("%1 '%2' (role %3)")
      .arg(o != nullptr ? QString::fromLatin1(o->metaObject()->className()) : QStringLiteral("?"),
           o != nullptr ? o->objectName() : QString())
      .arg(static_cast<int>(i->role()), 0, 16);
}

void gehen(QAccessibleInterface* i, QStringList& maengel, QMap<QString, QString>& feldNamen, int tiefe) {
  // The depth cap of 64 ends the walk on very deep or cyclic trees; an invisible node is skipped
  // along with all of its children.
  if (i == nullptr || !i->isValid() || tiefe > 64) return;
  const QAccessible::State s = i->state();
  if (s.invisible) return;
  const QAccessible::Role rolle = i->role();
  if (bedienbar(rolle) && !s.disabled) {
    const QString name = i->text(QAccessible::Name).trimmed();
    if (name.isEmpty()) maengel << QStringLiteral("no name: ") + beschreibung(i);
    if (feld(rolle) && !name.isEmpty()) {
      // The role is part of the key, so a text field and a combo box may share a name; the first
      // holder is remembered and each later one is reported against it.
      const QString schluessel = QString::number(static_cast<int>(rolle)) + QLatin1Char('|') + name;
      if (feldNamen.contains(schluessel)) {
        maengel << QStringLiteral("same name '%1': ").arg(name) + beschreibung(i) + QStringLiteral(" and ") +
                       feldNamen.value(schluessel);
      } else {
        feldNamen.insert(schluessel, beschreibung(i));
      }
    }
  }
  // Disabled widgets are still checked here: any focusable widget without a role is a fault.
  if (rolle == QAccessible::NoRole && i->object() != nullptr && i->object()->isWidgetType() &&
      static_cast<QWidget*>(i->object())->focusPolicy() != Qt::NoFocus) {
    maengel << QStringLiteral("no role: ") + beschreibung(i);
  }
  // feldNamen travels through the whole walk, so names clash across the entire window and not only
  // among siblings.
  for (int k = 0; k < i->childCount(); ++k) gehen(i->child(k), maengel, feldNamen, tiefe + 1);
}

}  // namespace

QStringList zugangsMaengel(QWidget* fenster) {
  QStringList maengel;
  QMap<QString, QString> feldNamen;
  gehen(QAccessible::queryAccessibleInterface(fenster), maengel, feldNamen, 0);
  return maengel;
}

}  // namespace pagora::test
