#pragma once

// The body of a sale's detail page: one card that shows a stored sale the way a
// receipt would (number, payment and sync state, customer and date, every line,
// the totals, the payment, who made and last edited it, the note). For a sale
// still waiting in the offline queue it offers "Sync Now": a user's sync of the
// queue (refused sales sent again), judged by what became of this sale.
//
// It reads the signed-in user (to name ids) and the queue's sync state, and
// redraws when either changes.

#include "features/auth/data/models/user_model.h"
#include "features/pos/data/models/pos_sale_model.h"

#include "core/providers/provider.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class AppRouter;
class QAbstractItemModel;
class QBoxLayout;
class QLabel;
class QListView;
class QPushButton;
class ProgressRing;
class PosReceiptLinesModel;
struct SyncState;

class PosReceiptCard final : public QWidget {
 public:
  PosReceiptCard(ProviderContainer& container, AppRouter& router, PosSaleModel sale, QString currencyCode,
                 std::function<void()> onRefresh, bool isDark, QWidget* parent = nullptr);
  ~PosReceiptCard() override;

  // One summary row: the label at the left in muted text, the value at the right
  // edge (extra bold and the label bold when isBold), in valueColor when given.
  static QWidget* buildReceiptSummaryRow(const QString& label, const QString& value, bool isDark, QWidget* parent,
                                         bool isBold = false, std::optional<QColor> valueColor = std::nullopt);

  // The cashier who made the sale: its creator name, the signed-in user's name
  // when the id is theirs, else the id (shortened past 8 characters).
  [[nodiscard]] static QString createdByName(const PosSaleModel& sale, const std::optional<UserModel>& user);
  // The last editor, or none when the sale names no editor.
  [[nodiscard]] static std::optional<QString> editedByName(const PosSaleModel& sale,
                                                           const std::optional<UserModel>& user);

  // How a user's sync went for one sale, and the toast it gives.
  enum class SyncOutcome { synced, refused, unreachable };
  struct SyncVerdict {
    SyncOutcome outcome = SyncOutcome::unreachable;
    QString message;
  };
  // The queue entry `queueKey` after the run: gone is synced; still there and
  // among the refused sales is refused (with the server's message); else the
  // server could not be reached.
  [[nodiscard]] static SyncVerdict judgeSync(const QString& queueKey, bool stillQueued, const SyncState& state);

  // What the card shows, for tests and assistive technology.
  [[nodiscard]] QString statusChipText() const;
  [[nodiscard]] QColor statusChipColor() const { return m_statusColor; }
  [[nodiscard]] bool showsNotSynced() const;
  [[nodiscard]] QPushButton* syncButton() const { return m_syncButton; }
  // The banner of a sale not on the back end yet (none for others).
  [[nodiscard]] QWidget* syncBanner() const { return m_banner; }
  [[nodiscard]] QString itemCountText() const;
  [[nodiscard]] QListView* linesView() const { return m_lines; }
  [[nodiscard]] QAbstractItemModel* linesModel() const;
  [[nodiscard]] QList<QPair<QString, QString>> summaryRows() const { return m_summaryTexts; }
  [[nodiscard]] QString createdByText() const;
  [[nodiscard]] QString editedByText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildLayout();
  void renderPeople();
  void renderSync();
  void openLine(int row);
  void startSync();

  ProviderContainer& m_container;
  AppRouter& m_router;
  PosSaleModel m_sale;
  QString m_currencyCode;
  std::function<void()> m_onRefresh;
  bool m_dark = false;

  QBoxLayout* m_column = nullptr;
  QBoxLayout* m_header = nullptr;
  QWidget* m_chips = nullptr;
  QLabel* m_notSynced = nullptr;
  QLabel* m_status = nullptr;
  QColor m_statusColor;
  QWidget* m_banner = nullptr;
  QPushButton* m_syncButton = nullptr;
  ProgressRing* m_syncRing = nullptr;
  QLabel* m_itemCount = nullptr;
  PosReceiptLinesModel* m_model = nullptr;
  QListView* m_lines = nullptr;
  QList<QPair<QString, QString>> m_summaryTexts;
  QLabel* m_createdBy = nullptr;
  QWidget* m_editorBlock = nullptr;
  QLabel* m_editedBy = nullptr;
  Subscription m_userWatch;
  Subscription m_syncWatch;
};
