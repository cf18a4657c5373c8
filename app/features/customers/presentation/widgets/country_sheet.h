#pragma once

// The countries the customer form offers (name, ISO 3166 two-letter code,
// calling code), and the sheet that picks one: a "Search Country" field over the
// list, with the calling code in each row when asked for.

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStandardItemModel;

struct Country {
  QString name;
  QString isoCode;
  QString callingCode;  // digits, without "+"
};

namespace CountryCatalogue {
// Every country of the form, by name.
const QList<Country>& all();
// The country of the ISO code, or none.
std::optional<Country> byIso(const QString& isoCode);
// The flag: the two regional-indicator letters of the ISO code.
QString flagOf(const QString& isoCode);
}  // namespace CountryCatalogue

class CountrySheet : public QWidget {
  Q_OBJECT

 public:
  CountrySheet(bool showCallingCodes, bool isDark, QWidget* parent = nullptr);

  // Opens the sheet over the context's page; the picked country, or none.
  static QCoro::Task<std::optional<Country>> pick(QWidget* context, bool showCallingCodes, bool isDark);

  [[nodiscard]] QLineEdit* searchField() const { return m_search; }
  [[nodiscard]] QListView* list() const { return m_list; }
  // The countries the search leaves, in order.
  [[nodiscard]] QStringList shownNames() const;
  // Picks the shown row (closes the sheet with its country).
  void choose(int shownRow);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLineEdit* m_search;
  QListView* m_list;
  QStandardItemModel* m_model;
  QSortFilterProxyModel* m_proxy;
};
