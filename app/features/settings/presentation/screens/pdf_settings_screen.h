#pragma once

// The entry page of the PDF and receipt settings ("/pdf-settings"): one card per
// document kind the business has switched on and the user may work with, each
// opening that kind's settings ("/pdf-settings/feature?title=…&type=…", or the
// receipt's "/pdf-settings/pos"). Three columns on desktops, two on tablets, one
// on phones; a bordered box when no kind is open to the user. It keeps no state
// and saves nothing.

#include "core/providers/provider.h"
#include "core/widgets/line_icon.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class AppRouter;
class ResponsiveGridRow;

class PdfSettingsScreen : public QWidget {
 public:
  struct Entry {
    QString title;
    QString subtitle;
    LineIcon icon;
    QColor accent;
    QString kind;
    std::optional<QString> moduleKey;
    std::optional<QString> permissionKey;
    std::optional<QString> route;  // the receipt's own route; none: the feature screen
  };

  PdfSettingsScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~PdfSettingsScreen() override;

  // The five entries in their order.
  [[nodiscard]] static const std::vector<Entry>& entries();
  // Where an entry's card leads.
  [[nodiscard]] static QString targetOf(const Entry& entry);

  // For tests: the titles of the shown cards, a card by title, the columns and
  // whether the empty box is shown.
  [[nodiscard]] QStringList shownTitles() const;
  [[nodiscard]] QWidget* card(const QString& title) const;
  [[nodiscard]] int gridColumns() const;
  [[nodiscard]] bool showsEmptyBox() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void render();

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  std::vector<QWidget*> m_cards;
  ResponsiveGridRow* m_grid = nullptr;
  QWidget* m_empty = nullptr;
  std::vector<Subscription> m_watches;
};
