// The search panel's hit list.
#include "such_treffer_liste.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>
#include <QtMath>

namespace pagora {

int SuchTrefferModell::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_titel.size());
}

QVariant SuchTrefferModell::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_titel.size()) return {};
  return role == Qt::DisplayRole ? QVariant(m_titel.at(index.row())) : QVariant();
}

Qt::ItemFlags SuchTrefferModell::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void SuchTrefferModell::leeren() {
  if (m_titel.isEmpty()) return;
  beginResetModel();
  m_titel.clear();
  m_mitglieder.clear();
  endResetModel();
}

void SuchTrefferModell::anhaengen(std::vector<SuchTreffer>&& treffer) {
  if (treffer.empty()) return;
  const int erste = static_cast<int>(m_titel.size());
  beginInsertRows(QModelIndex(), erste, erste + static_cast<int>(treffer.size()) - 1);
  m_titel.reserve(erste + static_cast<qsizetype>(treffer.size()));
  for (SuchTreffer& t : treffer) {
    m_titel.push_back(std::move(t.titel));
    m_mitglieder.push_back(t.mitglied);
  }
  endInsertRows();
}

SuchTrefferDelegate::SuchTrefferDelegate(SuchTrefferModell* modell, QObject* parent)
    : QStyledItemDelegate(parent) {
  connect(modell, &QAbstractItemModel::modelReset, this, [this] { m_groessen.clear(); });
}

QSize SuchTrefferDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!m_masse || option.font != m_schrift) {
    m_groessen.clear();
    m_schrift = option.font;
    m_masse.emplace(option.font);
    m_schriftSelbst = QRawFont::fromFont(option.font);
    // The style's size of a row holding one narrow letter: the frame around the text.
    QStyleOptionViewItem probe = option;
    initStyleOption(&probe, index);
    probe.text = QStringLiteral("x");
    const QWidget* widget = option.widget;
    const QStyle* stil = widget != nullptr ? widget->style() : QApplication::style();
    const QSize groesse = stil->sizeFromContents(QStyle::CT_ItemViewItem, &probe, QSize(), widget);
    m_rand = groesse.width() - qCeil(m_masse->horizontalAdvance(probe.text));
    m_hoehe = groesse.height();
  }
  const auto zeile = static_cast<std::size_t>(index.row());
  if (zeile >= m_groessen.size()) m_groessen.resize(zeile + 1);
  QSize& groesse = m_groessen[zeile];
  if (!groesse.isValid()) {
    const QString titel = index.data().toString();
    // A character from another font can make the line higher: such a title is measured by the
    // style itself.
    bool eineSchrift = true;
    for (const char32_t c : titel.toUcs4()) {
      if (!m_schriftSelbst.supportsCharacter(c)) {
        eineSchrift = false;
        break;
      }
    }
    groesse = eineSchrift ? QSize(m_rand + qCeil(m_masse->horizontalAdvance(titel)), m_hoehe)
                          : QStyledItemDelegate::sizeHint(option, index);
  }
  return groesse;
}

}  // namespace pagora
