#pragma once

// The customer choice of the booking and appointment forms, as a card. With no
// customer chosen: the caption with "New", a search field (its text handed on
// after a pause, from `minSearchLength` characters; emptied, at once) and, while
// the list holds customers, its first five in a box at most 200 high (a tap or
// Return picks one), or "No customers found." when the list is empty and the
// search is not. With a customer chosen: the caption, the customer's initial,
// name and phone, and a red "Clear". The form owns the list and the choice;
// the card shows what it is given and reports the user's taps.

#include "core/widgets/card.h"

#include <QAbstractButton>
#include <QList>
#include <QString>

#include <functional>

class AppSearchBar;
class QLabel;
class QPushButton;
class QVBoxLayout;

// One customer as the card shows it.
struct CustomerCardPerson {
  QString name;
  QString phone;
};

// The first letter of a name, upper-cased, on a tinted circle ("?" without a name).
class InitialAvatar : public QWidget {
 public:
  InitialAvatar(const QString& name, const QColor& color, int size, QWidget* parent = nullptr);
  void setName(const QString& name);
  [[nodiscard]] const QString& initial() const { return m_initial; }
  [[nodiscard]] static QString initialOf(const QString& name);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_initial;
  QColor m_color;
};

class BookingCustomerCard : public Card {
 public:
  static constexpr int kShownRows = 5;

  struct Options {
    Options() {}
    QString caption = QStringLiteral("Customer Selection");
    QString initialSearch;
    bool isDark = false;
    int minSearchLength = 1;
    std::function<void()> onNew;
    std::function<void(const QString&)> onSearch;
    // The index of the tapped row among those shown.
    std::function<void(int)> onPick;
    std::function<void()> onClear;
  };

  explicit BookingCustomerCard(Options options, QWidget* parent = nullptr);

  // No customer chosen: the search, the list's first rows and, when the list is
  // empty, the notice for a search that found nothing.
  void showSearch(const QList<CustomerCardPerson>& list, const QString& searchText);
  // A customer chosen.
  void showSelected(const CustomerCardPerson& person);

  [[nodiscard]] bool showsSelected() const;
  [[nodiscard]] QLabel* caption() const { return m_caption; }
  [[nodiscard]] QPushButton* newButton() const { return m_new; }
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  // The rows on screen, first to last.
  [[nodiscard]] QList<QAbstractButton*> rows() const;
  [[nodiscard]] QLabel* noResults() const { return m_none; }
  [[nodiscard]] QLabel* selectedName() const { return m_selectedName; }
  [[nodiscard]] QLabel* selectedPhone() const { return m_selectedPhone; }
  [[nodiscard]] QPushButton* clearButton() const { return m_clear; }
  // The widgets that take the keys, in reading order (the form's Tab chain).
  [[nodiscard]] QList<QWidget*> focusChain() const;

 private:
  Options m_options;
  QLabel* m_caption = nullptr;
  QPushButton* m_new = nullptr;
  QWidget* m_searchPage = nullptr;
  QWidget* m_selectedPage = nullptr;
  AppSearchBar* m_search = nullptr;
  QWidget* m_listScroll = nullptr;
  QWidget* m_listBox = nullptr;
  QVBoxLayout* m_listRows = nullptr;
  QList<QAbstractButton*> m_rows;
  QList<QWidget*> m_dividers;
  QLabel* m_none = nullptr;
  InitialAvatar* m_selectedAvatar = nullptr;
  QLabel* m_selectedName = nullptr;
  QLabel* m_selectedPhone = nullptr;
  QPushButton* m_clear = nullptr;
};
