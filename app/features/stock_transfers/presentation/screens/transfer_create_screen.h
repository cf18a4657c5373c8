/*
 * Declares the screen that collects a stock transfer and saves it. Its state is a handful of
 * members, changed through the public setters, each of which ends in a render() that brings the
 * widgets in line. The private static coroutines do the work that has to wait, such as dialogs,
 * the product read and the save. The accessors expose the state and the main widgets without
 * handing over ownership.
 */
#pragma once

// A new stock transfer ("/stock-transfers/create", with an optional
// "fromLocationId" and "productId"): the source and destination, the date and
// time (Sri Lanka time), a reference, the priority, the notes and the product
// lines with their quantities and serials, saved as a draft or dispatched at
// once. Two columns from 960 px. Once a line exists, leaving asks first.

#include "features/stock_transfers/domain/transfer_draft.h"

#include "core/providers/provider.h"

#include <QPointer>
#include <QWidget>

#include <map>
#include <optional>

class AppButton;
class AppFilterChip;
class AppRouter;
class CustomTextField;
class FlowProgressBars;
class OnScreenEditorList;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TransferAddProductCard;
class TransferDateCard;
class TransferItemDelegate;
class TransferLineModel;
class TransferLocationsCard;
class UnsavedChangesGuard;

class TransferCreateScreen : public QWidget {
  Q_OBJECT

 public:
  // The width in pixels from which the form has two columns; 960 itself counts as wide.
  static constexpr int kWideWidth = 960;

  TransferCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> fromLocationId,
                       std::optional<QString> productId, QWidget* parent = nullptr);
  ~TransferCreateScreen() override;

  // The reference stays valid as long as the screen, but its contents change with each edit, so
  // copy a line before waiting on anything.
  [[nodiscard]] const QList<TransferLineItem>& lines() const { return m_lines; }
  [[nodiscard]] const std::optional<QString>& sourceId() const { return m_source; }
  [[nodiscard]] const std::optional<QString>& destinationId() const { return m_destination; }
  [[nodiscard]] const QDateTime& transferDate() const { return m_date; }
  [[nodiscard]] TransferLocationsCard* locationsCard() const { return m_locations; }
  [[nodiscard]] TransferDateCard* dateCard() const { return m_dateCard; }
  [[nodiscard]] TransferAddProductCard* addCard() const { return m_add; }
  [[nodiscard]] OnScreenEditorList* lineList() const { return m_lineList; }
  [[nodiscard]] AppButton* dispatchButton() const { return m_dispatch; }
  [[nodiscard]] QPushButton* draftButton() const { return m_draft; }
  [[nodiscard]] CustomTextField* notesField() const { return m_notes; }
  [[nodiscard]] CustomTextField* referenceField() const { return m_reference; }
  [[nodiscard]] UnsavedChangesGuard* guard() const { return m_guard; }
  // The summary's visible texts joined with "|", as last rendered.
  [[nodiscard]] QString summaryText() const;
  [[nodiscard]] bool isWide() const { return m_wide; }
  [[nodiscard]] bool isSubmitting() const { return m_submitting; }

  // May merge into an existing line, so the number of lines does not have to grow.
  void addProductToTransfer(const ProductModel& product, double quantity = 1, bool showToast = true);
  // Also clears the lines' serials, and the destination if it is the same location.
  void setSource(std::optional<QString> id);
  void setDestination(std::optional<QString> id);
  void setPriority(const QString& priority);
  // Rows are indexes into lines(); the row setters ignore one that is out of range.
  void setLineQuantity(int row, double quantity);
  void setLineSerials(int row, QStringList serials);
  void removeLine(int row);
  void clearLines();
  void submitTransfer(bool dispatch);
  void pickDate();
  void pickTime();
  void openSerialPicker(int row);
  void editQuantity(int row);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  // The coroutines are static and take a QPointer, so no hidden this is used after a wait in which
  // the screen was destroyed.
  static QCoro::Task<> save(QPointer<TransferCreateScreen> self, ProviderContainer* container, bool dispatch);
  static QCoro::Task<> initialProduct(QPointer<TransferCreateScreen> self, ProviderContainer* container, QString id);
  static QCoro::Task<> chooseDate(QPointer<TransferCreateScreen> self, bool time);
  static QCoro::Task<> chooseSerials(QPointer<TransferCreateScreen> self, ProviderContainer* container, int row);
  static QCoro::Task<> chooseQuantity(QPointer<TransferCreateScreen> self, int row);
  void opening();
  // Must run after a change to the members below that the form shows; nothing else updates the
  // widgets.
  void render();
  void arrange();
  void fetchProductsAtSource();
  void watchStock();
  [[nodiscard]] double stockOf(const TransferLineItem& line) const;
  [[nodiscard]] QList<LocationModel> allLocations() const;
  [[nodiscard]] std::optional<QString> sourceName() const;

  // Held by reference and also handed to the coroutines by address, so it has to outlive the
  // screen and its running tasks.
  ProviderContainer& m_container;
  AppRouter& m_router;
  // The product to start with; opening() reads it once.
  std::optional<QString> m_productId;
  // May be replaced by render() when the user's source options do not allow it.
  std::optional<QString> m_source;
  std::optional<QString> m_destination;
  QDateTime m_date;
  QList<TransferLineItem> m_lines;
  QString m_priority = QStringLiteral("STANDARD");
  bool m_submitting = false;
  // Turns on the error marks; set by the first save attempt and not reset.
  bool m_validation = false;
  bool m_dark = false;
  bool m_wide = false;
  // True while a product fetch waits for its zero timer, so that repeated renders queue one.
  bool m_fetchQueued = false;
  Subscription m_locationsSub;
  Subscription m_productsSub;
  Subscription m_authSub;
  // Stock subscriptions by product id, one for each product on the lines while a source is set.
  std::map<QString, Subscription> m_stockSubs;
  UnsavedChangesGuard* m_guard = nullptr;
  FlowProgressBars* m_progress = nullptr;
  QScrollArea* m_leftScroll = nullptr;
  QScrollArea* m_rightScroll = nullptr;
  QVBoxLayout* m_leftCol = nullptr;
  QVBoxLayout* m_rightCol = nullptr;
  // The widgets arrange() moves between the two columns.
  QList<QWidget*> m_sections;
  TransferLocationsCard* m_locations = nullptr;
  CustomTextField* m_reference = nullptr;
  TransferDateCard* m_dateCard = nullptr;
  QWidget* m_addHeading = nullptr;
  TransferAddProductCard* m_add = nullptr;
  QWidget* m_linesHeader = nullptr;
  QLabel* m_linesTitle = nullptr;
  QPushButton* m_clearAll = nullptr;
  QWidget* m_placeholder = nullptr;
  OnScreenEditorList* m_lineList = nullptr;
  TransferLineModel* m_lineModel = nullptr;
  TransferItemDelegate* m_lineDelegate = nullptr;
  QWidget* m_details = nullptr;
  AppFilterChip* m_standard = nullptr;
  AppFilterChip* m_urgent = nullptr;
  QWidget* m_summary = nullptr;
  QLabel* m_summaryProducts = nullptr;
  QLabel* m_summaryUnits = nullptr;
  QLabel* m_summarySerials = nullptr;
  QWidget* m_summarySerialRow = nullptr;
  QWidget* m_notesSection = nullptr;
  CustomTextField* m_notes = nullptr;
  QWidget* m_buttons = nullptr;
  AppButton* m_dispatch = nullptr;
  QPushButton* m_draft = nullptr;
};
