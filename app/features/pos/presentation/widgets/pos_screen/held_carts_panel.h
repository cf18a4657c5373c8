#pragma once

// The parked carts of this device, as a bottom sheet over the sale screen (F9
// and the cart panels' held-orders button): "Held Orders", one row per held
// cart in the store's order with its label, subtotal and time of holding, and
// "Resume", which closes the sheet and brings that cart back. It follows the
// held carts as they change, so a hold made while it is open adds its row.
//
// A resume replaces the cart; with lines in it the cashier is asked first
// (pos_held::resume), so a cart is never thrown away without a word.

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace pos_held {

// The row's title: the label, else `fallback` ("Held Order", "Held order").
[[nodiscard]] QString title(const QJsonObject& record, const QString& fallback);
// The time of holding on the Sri Lanka clock, whatever the machine's zone: as
// hour:minute with AM/PM, the hour without a leading zero ("9:05 AM"); empty
// when it does not read.
[[nodiscard]] QString shortTime(const QJsonObject& record);
// The same time in full form ("2026-03-02 09:05:00.000"); empty when it does
// not read.
[[nodiscard]] QString fullTime(const QJsonObject& record);
// The number of lines held; none when they do not read.
[[nodiscard]] std::optional<int> lineCount(const QJsonObject& record);
// The sheet's row subtitle: "Rs. 1,750.00 • 1:12 PM • 3 items" (what does not
// read is left out).
[[nodiscard]] QString subtitle(const QJsonObject& record, const QString& currency);
// "The current cart has 3 items. Resuming replaces it." ("1 item").
[[nodiscard]] QString replaceQuestion(int lines);

enum class ResumeChoice { cancel, holdAndResume };
// Asks over the context's page whether to replace a cart of `lines` lines:
// "Cancel" (the default: Enter and Escape) or "Hold current & resume".
QCoro::Task<ResumeChoice> askReplace(QWidget* context, int lines);
// Brings the held cart back. With lines in the cart it asks first: "Cancel"
// keeps everything; "Hold current & resume" parks the cart, then resumes. True
// when the held cart was resumed.
QCoro::Task<bool> resume(QPointer<QWidget> context, ProviderContainer* container, QString holdId);

}  // namespace pos_held

// The cart panels' held-orders button: the pause mark with the number of held
// carts in an orange circle at its top right (none while there are none); a
// click closes the sale screen's drop-downs and opens the held carts sheet.
class HeldOrdersButton final : public QPushButton {
  Q_OBJECT

 public:
  HeldOrdersButton(ProviderContainer& container, const QString& tooltip, const QColor& color,
                   QWidget* parent = nullptr);

  // The count shown; empty while none is.
  [[nodiscard]] QString badgeText() const;

 private:
  void refresh();

  ProviderContainer& m_container;
  QLabel* m_badge = nullptr;
  Subscription m_heldSub;
};

class HeldCartsPanel final : public SurfacePanel {
  Q_OBJECT

 public:
  static constexpr int kListHeight = 300;

  HeldCartsPanel(ProviderContainer& container, QWidget* resumeContext, QWidget* parent = nullptr);

  // Opens the sheet over the context's page; completes when it closes.
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container);

  // The titles of the rows shown, top to bottom.
  [[nodiscard]] QStringList rowTitles() const;
  [[nodiscard]] QList<QPushButton*> resumeButtons() const;

 private:
  void rebuild();

  ProviderContainer& m_container;
  QPointer<QWidget> m_resumeContext;
  Subscription m_heldSub;
  Subscription m_businessSub;
  QScrollArea* m_scroll = nullptr;
  QVBoxLayout* m_rows = nullptr;
  QLabel* m_empty = nullptr;
  bool m_dark = false;
};
