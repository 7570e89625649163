// The search panel's hit list: a model of the hits (titles with a line of their text, and member
// numbers, in member order) and an item delegate that measures each row once.
#pragma once

#include <QAbstractListModel>
#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QStringList>
#include <QStyledItemDelegate>

#include <cstddef>
#include <optional>
#include <vector>

namespace pagora {

struct SuchTreffer {
  std::size_t mitglied = 0;
  QString titel;
  QString auszug;  // the page's text around the first match: tells equal titles apart
};

// Rows are only ever appended (a batch at a time, so that the view lays out once per batch) or
// all removed; each row shows a page title with the hit's line below it (the line alone as its
// tool tip) and stands for its member number.
class SuchTrefferModell : public QAbstractListModel {
  Q_OBJECT

 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Removes every row.
  void leeren();
  // Appends `treffer` after the rows already there, as one insertion.
  void anhaengen(std::vector<SuchTreffer>&& treffer);
  // The member numbers of the rows, at the rows' indexes (Treffernummern).
  const std::vector<std::size_t>& mitglieder() const noexcept { return m_mitglieder; }
  QString titel(int zeile) const { return m_titel.value(zeile); }
  QString auszug(int zeile) const { return m_auszug.value(zeile); }

 private:
  QStringList m_titel;
  QStringList m_auszug;
  std::vector<std::size_t> m_mitglieder;
};

// Sizes rows as the standard delegate does, but cheaply and once per row: the list view lays
// out every row again whenever rows are appended, and the style's full text layout of each title
// is the costly part of that. The style's frame around a two-line text (its margins and the
// row height) is taken once per font; a row is that frame around its wider line (lines with
// characters from other fonts are measured by the style). The sizes
// are forgotten when the rows are removed or the view's font changes.
class SuchTrefferDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit SuchTrefferDelegate(SuchTrefferModell* modell, QObject* parent = nullptr);

  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  mutable std::vector<QSize> m_groessen;
  mutable QFont m_schrift;
  mutable std::optional<QFontMetricsF> m_masse;
  mutable QRawFont m_schriftSelbst;  // the font itself, without the fonts it falls back to
  mutable int m_rand = 0;
  mutable int m_hoehe = 0;           // a row of two lines
  mutable int m_hoeheEinzeilig = 0;  // a row of its title alone
};

}  // namespace pagora
