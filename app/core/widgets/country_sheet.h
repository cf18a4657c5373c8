#pragma once

// The sheet that picks a country of the catalogue (CountryCatalogue): a "Search
// Country" field over the list, with the calling code in each row when asked for.

#include "core/utils/country_catalogue.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStandardItemModel;

class CountrySheet : public QWidget {
  Q_OBJECT

 public:
  // `title` heads the sheet: none gives "Select Country Code" with calling codes,
  // else "Select Nationality".
  CountrySheet(bool showCallingCodes, bool isDark, QWidget* parent = nullptr, const QString& title = {});

  // Opens the sheet over the context's page; the picked country, or none.
  static QCoro::Task<std::optional<Country>> pick(QWidget* context, bool showCallingCodes, bool isDark,
                                                  QString title = {});

  [[nodiscard]] QLineEdit* searchField() const { return m_search; }
  [[nodiscard]] QListView* list() const { return m_list; }
  // The countries the search leaves, in order.
  [[nodiscard]] QStringList shownNames() const;
  // Picks the shown row (closes the sheet with its country).
  void choose(int shownRow);

 private:
  QLineEdit* m_search;
  QListView* m_list;
  QStandardItemModel* m_model;
  QSortFilterProxyModel* m_proxy;
};
