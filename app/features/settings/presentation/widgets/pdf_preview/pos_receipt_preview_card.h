#pragma once

// The live imitation of the 80 mm point-of-sale receipt on the receipt settings
// screen: the business's header, a fixed sample sale (one product, fixed
// amounts, date and names), the totals the options show, the footer, the
// policy, an imitation barcode and the powered-by line, drawn from the options
// and the texts the user is typing. Like the document preview it keeps no state:
// one layout pass gives the drawn items it paints (items()); the logo is an image
// view at its slot.

#include "features/business/data/models/business_model.h"
#include "features/settings/presentation/widgets/pdf_preview/preview_layout.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppNetworkImage;

struct PosReceiptPreviewInputs {
  PosPdfSettingsModel options{};
  std::optional<BusinessModel> business{};
  QString prefixText, startNumberText, footerText, policyText;
};

class PosReceiptPreviewCard : public QWidget {
 public:
  explicit PosReceiptPreviewCard(QWidget* parent = nullptr);
  ~PosReceiptPreviewCard() override;

  void setInputs(PosReceiptPreviewInputs inputs);
  [[nodiscard]] const PosReceiptPreviewInputs& inputs() const { return m_inputs; }

  [[nodiscard]] static preview::Laid layOut(const PosReceiptPreviewInputs& inputs, double width);
  [[nodiscard]] const preview::DrawnItems& items() const { return m_laid.items; }
  // The logo's image view (none before the logo first shows an address).
  [[nodiscard]] AppNetworkImage* logoView() const;

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return {220, 200}; }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void relayout();

  PosReceiptPreviewInputs m_inputs;
  preview::Laid m_laid;
  int m_laidWidth = -1;
  mutable int m_hintWidth = -1;
  mutable int m_hintHeight = 0;
  QPointer<AppNetworkImage> m_logo;
};
