// The search panel's hit list.
#include "such_treffer_liste.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>
#include <QtMath>

#include <algorithm>

namespace pagora {

int SuchTrefferModell::rowCount(const QModelIndex& parent) const {
  // A flat list: rows exist only under the invalid root index.
  return parent.isValid() ? 0 : static_cast<int>(m_titel.size());
}

QVariant SuchTrefferModell::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_titel.size()) return {};
  const QString& auszug = m_auszug.at(index.row());
  switch (role) {
    case Qt::DisplayRole:
      // Title alone when there is no excerpt, else title, newline, excerpt; sizeHint measures the
      // two lines on either side of this newline.
      return auszug.isEmpty() ? m_titel.at(index.row()) : m_titel.at(index.row()) + QLatin1Char('\n') + auszug;
    case Qt::ToolTipRole:
      return auszug.isEmpty() ? QVariant() : QVariant(auszug);
    default:
      return {};
  }
}

Qt::ItemFlags SuchTrefferModell::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
}

void SuchTrefferModell::leeren() {
  // Skips the reset on an empty model, so views and the delegate's cache see no needless reset
  // signal.
  if (m_titel.isEmpty()) return;
  beginResetModel();
  m_titel.clear();
  m_auszug.clear();
  m_mitglieder.clear();
  endResetModel();
}

void SuchTrefferModell::anhaengen(std::vector<SuchTreffer>&& treffer) {
  if (treffer.empty()) return;
  const int erste = static_cast<int>(m_titel.size());
  // Rows erste to erste+n-1: with 3 rows present and 2 hits, rows 3 and 4 are announced before the
  // lists grow.
  beginInsertRows(QModelIndex(), erste, erste + static_cast<int>(treffer.size()) - 1);
  m_titel.reserve(erste + static_cast<qsizetype>(treffer.size()));
  m_auszug.reserve(erste + static_cast<qsizetype>(treffer.size()));
  // The three lists grow together, so index i in each always belongs to the same hit.
  for (SuchTreffer& t : treffer) {
    m_titel.push_back(std::move(t.titel));
    m_auszug.push_back(std::move(t.auszug));
    m_mitglieder.push_back(t.mitglied);
  }
  endInsertRows();
}

SuchTrefferDelegate::SuchTrefferDelegate(SuchTrefferModell* modell, QObject* parent)
    : QStyledItemDelegate(parent) {
  // A reset from leeren empties the cached sizes, since the row numbers then belong to new hits.
  connect(modell, &QAbstractItemModel::modelReset, this, [this] { m_groessen.clear(); });
}

QSize SuchTrefferDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  // Measures are rebuilt on first use and whenever the view's font differs; every cached size is
  // dropped then.
  if (!m_masse || option.font != m_schrift) {
    m_groessen.clear();
    m_schrift = option.font;
    m_masse.emplace(option.font);
    m_schriftSelbst = QRawFont::fromFont(option.font);
    // The style's size of a row holding one narrow letter, on one line and on two: the frame
    // around the text.
    QStyleOptionViewItem probe = option;
    initStyleOption(&probe, index);
    probe.text = QStringLiteral("x");
    const QWidget* widget = option.widget;
    const QStyle* stil = widget != nullptr ? widget->style() : QApplication::style();
    const QSize groesse = stil->sizeFromContents(QStyle::CT_ItemViewItem, &probe, QSize(), widget);
    // The margin is the style's width minus the text width: if the row for "x" is 30 wide and "x"
    // is 7, every row adds 23 to its widest line.
    m_rand = groesse.width() - qCeil(m_masse->horizontalAdvance(probe.text));
    m_hoeheEinzeilig = groesse.height();
    // As the delegate lays text out: a line break is the Unicode line separator.
    probe.text = QStringLiteral("x") + QChar::LineSeparator + QStringLiteral("x");
    m_hoehe = stil->sizeFromContents(QStyle::CT_ItemViewItem, &probe, QSize(), widget).height();
  }
  const auto zeile = static_cast<std::size_t>(index.row());
  // Grows the cache up to this row; new entries are invalid sizes, marking rows not yet measured.
  if (zeile >= m_groessen.size()) m_groessen.resize(zeile + 1);
  QSize& groesse = m_groessen[zeile];
  if (!groesse.isValid()) {
    const QString text = index.data().toString();
    // A character from another font can make a line higher: such a row is measured by the style
    // itself.
    bool eineSchrift = true;
    for (const char32_t c : text.toUcs4()) {
      // The newline is not checked, as it splits the lines rather than being drawn.
      if (c != U'\n' && !m_schriftSelbst.supportsCharacter(c)) {
        eineSchrift = false;
        break;
      }
    }
    if (eineSchrift) {
      // Only the first newline splits; data() puts one between title and excerpt.
      const qsizetype umbruch = text.indexOf(QLatin1Char('\n'));
      const double breite = umbruch < 0 ? m_masse->horizontalAdvance(text)
                                        : std::max(m_masse->horizontalAdvance(text.left(umbruch)),
                                                   m_masse->horizontalAdvance(text.mid(umbruch + 1)));
      groesse = QSize(m_rand + qCeil(breite), umbruch < 0 ? m_hoeheEinzeilig : m_hoehe);
    } else {
      // Falls back to the style's full layout, whose result is cached as well.
      groesse = QStyledItemDelegate::sizeHint(option, index);
    }
  }
  return groesse;
}

}  // namespace pagora
