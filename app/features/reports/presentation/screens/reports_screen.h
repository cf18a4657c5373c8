#pragma once

// The reports centre ("/reports", "Reports Center"): the catalogue's reports the
// user may open, grouped by category as cards, with a search over their titles,
// descriptions and category labels. A card opens the report's workspace.
// Without the reports permission or module, only a message shows and the
// catalogue is not read.

#include "core/providers/provider.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>

class AppRouter;
class AppSearchBar;
class QStackedWidget;
class QVBoxLayout;
class ReportCategorySection;
class ReportMessage;
class TapFrame;

class ReportsScreen : public QWidget {
  Q_OBJECT

 public:
  ReportsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~ReportsScreen() override;

  // "denied", "loading", "message" or "sections".
  [[nodiscard]] QString shownBody() const;
  // The message on screen (the denied page's or the catalogue's), or none.
  [[nodiscard]] ReportMessage* message() const;
  [[nodiscard]] QList<ReportCategorySection*> sections() const;
  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  // The card of the report, or none while it is not shown.
  [[nodiscard]] TapFrame* cardFor(const QString& reportKey) const;
  void setSearchText(const QString& text);
  void openReport(const QString& reportKey);

 private:
  void render();
  void showMessage(const QString& title, const QString& text, bool retry);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  QString m_searchText;
  Subscription m_catalog;
  Subscription m_session;
  Subscription m_business;
  bool m_cardsStale = true;  // the catalogue changed since the cards were made
  QHash<QString, TapFrame*> m_cards;
  QWidget* m_cardPool = nullptr;
  QStackedWidget* m_pages = nullptr;
  QWidget* m_deniedPage = nullptr;
  QWidget* m_cataloguePage = nullptr;
  AppSearchBar* m_search = nullptr;
  QStackedWidget* m_body = nullptr;
  QWidget* m_loading = nullptr;
  QWidget* m_messageSlot = nullptr;
  ReportMessage* m_message = nullptr;
  QWidget* m_sectionsPage = nullptr;
  QVBoxLayout* m_sectionsColumn = nullptr;
  QList<ReportCategorySection*> m_sections;
};
