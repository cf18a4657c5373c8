#pragma once

// The barcode label centre: stage sticker codes (typed or scanned, picked from
// the catalogue, or imported from a spreadsheet), set the shop header and the
// roll layout, see the stickers imitated, set the stickers per code and print
// the roll through the system print dialog. The queue lives in
// barcodePrintProvider; the page only shows it and calls its operations.

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class AppButton;
class AppRouter;
class BarcodeQueueModel;
class CustomAppBar;
class CustomTextField;
class FitListView;
class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;
class StickerImitation;
struct BarcodePrintState;

class BarcodePrintCenterScreen : public QWidget {
  Q_OBJECT

 public:
  BarcodePrintCenterScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~BarcodePrintCenterScreen() override;

  // The parts a person (and a test) works with.
  [[nodiscard]] CustomTextField* headerField() const { return m_header; }
  [[nodiscard]] CustomTextField* codeField() const { return m_code; }
  [[nodiscard]] FitListView* queueList() const { return m_queueList; }
  [[nodiscard]] QLabel* queueHeading() const { return m_queueHeading; }
  [[nodiscard]] AppButton* printButton() const { return m_print; }
  [[nodiscard]] QList<StickerImitation*> previewStickers() const;

  // Stages the code input's text as a typed code and empties the input.
  void addCustomCode();
  // The catalogue sheet: the products the catalogue list holds now.
  QCoro::Task<> openProductSelector();
  QCoro::Task<> handlePrintLabels();
  QCoro::Task<> handleExcelImport();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void buildSettingsCard(QWidget* parent, class QVBoxLayout* column);
  void buildQuickAddRow(QWidget* parent, class QVBoxLayout* column);
  void buildStickerPreviewSection(QWidget* parent, class QVBoxLayout* column);
  void buildQueueSection(QWidget* parent, class QVBoxLayout* column);
  void render();
  void renderAppBar(bool importing);
  void renderPreview(const BarcodePrintState& state);

  ProviderContainer& m_container;
  AppRouter& m_router;
  Subscription m_watch;
  bool m_dark = false;
  std::optional<bool> m_barImporting;

  CustomAppBar* m_appBar = nullptr;
  CustomTextField* m_header = nullptr;
  CustomTextField* m_code = nullptr;
  QPushButton* m_single = nullptr;
  QPushButton* m_three = nullptr;
  AppButton* m_import = nullptr;
  AppButton* m_fromCatalog = nullptr;
  QLabel* m_previewTitle = nullptr;
  QLabel* m_previewBadge = nullptr;
  QWidget* m_previewRow = nullptr;
  QList<StickerImitation*> m_stickers;
  StickerImitation* m_bigSticker = nullptr;
  QWidget* m_smallStrip = nullptr;
  QLabel* m_queueHeading = nullptr;
  QPushButton* m_matchStock = nullptr;
  QPushButton* m_allToOne = nullptr;
  QPushButton* m_clear = nullptr;
  QWidget* m_empty = nullptr;
  FitListView* m_queueList = nullptr;
  BarcodeQueueModel* m_model = nullptr;
  AppButton* m_print = nullptr;
  // The rows that stack on a narrow page.
  QList<QBoxLayout*> m_turning;
};
