#pragma once

// The billing-currency card of the document forms: the business's base currency
// and every currency of its exchange-rate list, the fixed rate of the chosen one
// and the document's grand total converted into it. The card keeps no state: the
// form holds the chosen code and rate, passes them in (setInputs on every
// rebuild) and learns each pick through onCurrencyChanged. Without exchange rates
// the card takes no space at all.

#include "core/providers/billing_currency_source.h"
#include "core/providers/provider.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;

// A pick as the form receives it: all none for the base currency.
struct CurrencyPick {
  std::optional<QString> code;
  std::optional<double> rate;
  std::optional<double> foreignTotal;
  friend bool operator==(const CurrencyPick&, const CurrencyPick&) = default;
};

// What the card shows for its inputs (codes compared ignoring case).
struct CurrencyCardView {
  struct Entry {
    QString label;
    QString value;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  QString base;
  QString selected;  // the form's code, or the base when none or blank
  bool foreign = false;
  BillingRate rateEntry;  // foreign only: the listed rate, or the code at the form's rate (1 without)
  double rate = 1.0;
  double foreignTotal = 0.0;
  QList<Entry> entries;  // base " (Base)", each listed code once, then the selected code if still missing
  int shownIndex = 0;

  [[nodiscard]] static CurrencyCardView of(const QString& base, const QList<BillingRate>& rates,
                                           const std::optional<QString>& selectedCurrency,
                                           std::optional<double> selectedRate, double totalInBase);
  // What picking the entry with this value reports.
  [[nodiscard]] static CurrencyPick pick(const QString& value, const QString& base, const QList<BillingRate>& rates,
                                         std::optional<double> selectedRate, double totalInBase);
};

class CurrencySelectorCard : public QWidget {
  Q_OBJECT

 public:
  using OnCurrencyChanged = std::function<void(const CurrencyPick&)>;

  CurrencySelectorCard(ProviderContainer& container, std::optional<QString> selectedCurrency,
                       std::optional<double> selectedRate, double totalInBase, OnCurrencyChanged onCurrencyChanged,
                       QWidget* parent = nullptr);
  ~CurrencySelectorCard() override;

  // The form's values after it rebuilt.
  void setInputs(std::optional<QString> selectedCurrency, std::optional<double> selectedRate, double totalInBase);

  // What the card shows, for the form's tests.
  [[nodiscard]] bool isEmpty() const;
  [[nodiscard]] QComboBox* menu() const { return m_menu; }
  [[nodiscard]] QString rateLine() const;
  [[nodiscard]] QString foreignTotalText() const;
  [[nodiscard]] bool showsConversion() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override;

 private:
  void render();
  void onPicked(int index);

  ProviderContainer& m_container;
  std::optional<QString> m_selectedCurrency;
  std::optional<double> m_selectedRate;
  double m_totalInBase;
  OnCurrencyChanged m_onCurrencyChanged;
  Subscription m_sourceWatch;
  Subscription m_themeWatch;
  CurrencyCardView m_view;
  bool m_filling = false;

  QFrame* m_card = nullptr;
  QLabel* m_icon = nullptr;
  QLabel* m_title = nullptr;
  QComboBox* m_menu = nullptr;
  QFrame* m_divider = nullptr;
  QWidget* m_conversion = nullptr;
  QLabel* m_rateCaption = nullptr;
  QLabel* m_rateLine = nullptr;
  QLabel* m_totalCaption = nullptr;
  QLabel* m_total = nullptr;
};
