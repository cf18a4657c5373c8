#pragma once

// "/settings/currency": the business's base currency and its foreign currencies
// with fixed exchange rates; the owner adds, changes and deletes rates through
// the exchange-rate holder. Everyone but the business owner sees "Access
// Denied": the rates are the owner's to set.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class AppRouter;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;
struct CurrencyRate;
struct CurrencyInfo;

class CurrencySettingsScreen : public QWidget {
  Q_OBJECT

 public:
  CurrencySettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~CurrencySettingsScreen() override;

  // What the page shows, for tests.
  [[nodiscard]] bool isAccessDenied() const;
  [[nodiscard]] bool isBusy() const;
  [[nodiscard]] QString baseText() const;
  [[nodiscard]] bool showsEmptyState() const;
  // Per card: title and rate line.
  [[nodiscard]] QStringList cardTitles() const;
  [[nodiscard]] QStringList cardRateLines() const;
  [[nodiscard]] QPushButton* addRateButton() const { return m_addRate; }
  [[nodiscard]] QPushButton* editButton(const QString& code) const;
  [[nodiscard]] QPushButton* deleteButton(const QString& code) const;

  // The catalogue entry of a rate's code (ignoring case); unknown codes get the
  // rate's own symbol and name with the flag "🌍".
  [[nodiscard]] static CurrencyInfo catalogueEntry(const CurrencyRate& rate);
  // "1 USD = 300.0000 LKR".
  [[nodiscard]] static QString rateLine(const CurrencyRate& rate, const QString& base);

  void showCurrencyRateBottomSheet(std::optional<CurrencyRate> rateToEdit);
  void showDeleteConfirmation(const QString& code);

 private:
  void build();
  void render();
  [[nodiscard]] bool isDark() const;

  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_ratesWatch;
  Subscription m_businessWatch;
  Subscription m_authWatch;
  Subscription m_themeWatch;

  QStackedLayout* m_stack = nullptr;
  QWidget* m_denied = nullptr;
  QWidget* m_busy = nullptr;
  QWidget* m_content = nullptr;
  QWidget* m_baseCard = nullptr;
  QLabel* m_baseCode = nullptr;
  QLabel* m_baseHeading = nullptr;
  QLabel* m_baseText = nullptr;
  QLabel* m_ratesHeading = nullptr;
  QPushButton* m_addRate = nullptr;
  QWidget* m_empty = nullptr;
  QVBoxLayout* m_list = nullptr;
  QHash<QString, QWidget*> m_cards;  // by upper-case code
  QList<QWidget*> m_order;
};
