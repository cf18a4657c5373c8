#pragma once

// The live imitation of one page of a document PDF in a colour and font
// template under PDF settings: a card with the template's name and font, the
// page (watermark, header, body, signatures, footer, notes, terms, the company
// block) and the colour dots of the palette. It keeps no state of its own: the
// caller sets its inputs on every change, and one layout pass gives the drawn
// items it paints (items()). The logo, the watermark and the signature are image
// views at their places; an unchanged address is not loaded again.
//
// The document PDF settings screen and the template designer show it.

#include "features/business/data/models/business_model.h"
#include "features/settings/presentation/widgets/pdf_preview/preview_layout.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class AppNetworkImage;

struct PdfPreviewInputs {
  PdfTemplateModel pdfTemplate = PdfTemplateModel::defaultTemplate();
  PdfSettingsModel settings{};
  bool isDark = false;
  std::optional<BusinessModel> business{};
  // "invoice", "quotation", "repair" or "booking"; another text is drawn as an
  // invoice without its payment details.
  QString kind = QStringLiteral("invoice");
};

class PdfTemplatePreviewCard : public QWidget {
 public:
  explicit PdfTemplatePreviewCard(QWidget* parent = nullptr);
  ~PdfTemplatePreviewCard() override;

  void setInputs(PdfPreviewInputs inputs);
  [[nodiscard]] const PdfPreviewInputs& inputs() const { return m_inputs; }

  // The layout of the inputs at a width (the card's own size included).
  [[nodiscard]] static preview::Laid layOut(const PdfPreviewInputs& inputs, double width);
  // The items on screen now (laid out at the card's width).
  [[nodiscard]] const preview::DrawnItems& items() const { return m_laid.items; }
  // The image view of a slot ("logo", "watermark", "signature"), shown or not.
  [[nodiscard]] AppNetworkImage* imageView(const QString& key) const;
  // The address a view of the slot shows for the inputs, or none when the page
  // has no such image.
  [[nodiscard]] static std::optional<QString> imageAddress(const PdfPreviewInputs& inputs, const QString& key);

  [[nodiscard]] QSize sizeHint() const override;
  [[nodiscard]] QSize minimumSizeHint() const override { return {240, 200}; }
  [[nodiscard]] bool hasHeightForWidth() const override { return true; }
  [[nodiscard]] int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  class Ink;
  void relayout();
  void placeImages();
  AppNetworkImage* ensureView(const QString& key);

  PdfPreviewInputs m_inputs;
  preview::Laid m_laid;
  int m_laidWidth = -1;
  mutable int m_hintWidth = -1;
  mutable int m_hintHeight = 0;
  Ink* m_ink;
  QPointer<AppNetworkImage> m_logo, m_watermark, m_signature;
};
