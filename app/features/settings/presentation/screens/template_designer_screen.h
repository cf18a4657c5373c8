#pragma once

// The template designer ("/template-designer"): a new colour template, or one of
// the business's own to edit (the route's extra). A name, six preset palettes,
// the header layout and font, five colours as hex codes (each with its swatch and
// the colour picker), and beside them the live document preview drawn with the
// template as it stands. Saved through the template holder; the list behind it
// shows the outcome.

#include "features/business/data/models/business_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

class AppButton;
class AppRouter;
class CustomTextField;
class PdfTemplatePreviewCard;
class ProgressRing;
class QBoxLayout;
class TemplateSwatch;
template <class T>
class CustomDropdownField;

class TemplateDesignerScreen : public QWidget {
 public:
  TemplateDesignerScreen(ProviderContainer& container, AppRouter& router, std::optional<PdfTemplateModel> editing,
                         QWidget* parent = nullptr);
  ~TemplateDesignerScreen() override;

  static constexpr int kColours = 5;

  [[nodiscard]] CustomTextField* nameField() const { return m_name; }
  [[nodiscard]] CustomTextField* colourField(int index) const { return m_colourFields[static_cast<size_t>(index)]; }
  [[nodiscard]] TemplateSwatch* swatch(int index) const { return m_swatches[static_cast<size_t>(index)]; }
  [[nodiscard]] QWidget* presetChip(const QString& name) const;
  [[nodiscard]] CustomDropdownField<QString>* layoutField() const { return m_layout; }
  [[nodiscard]] CustomDropdownField<QString>* fontField() const { return m_font; }
  [[nodiscard]] AppButton* saveButton() const { return m_save; }
  [[nodiscard]] PdfTemplatePreviewCard* preview() const { return m_preview; }
  [[nodiscard]] bool isSideBySide() const { return m_wide; }
  [[nodiscard]] QString fontChoice() const { return m_fontValue; }
  [[nodiscard]] QString layoutChoice() const { return m_layoutValue; }

  // The template the preview draws now.
  [[nodiscard]] PdfTemplateModel buildDynamicTemplateModel() const;
  // The colour a swatch's picker starts from.
  [[nodiscard]] QColor pickerStart(int index) const;

  void applyPreset(int index);
  void saveTemplate();
  void openPicker(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void arrange();
  void render();
  static QCoro::Task<> runSave(QPointer<TemplateDesignerScreen> self, ProviderContainer* container,
                               std::optional<QString> id, PdfTemplateModel pdfTemplate);
  static QCoro::Task<> runPick(QPointer<TemplateDesignerScreen> self, int index, QColor start, bool dark);

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<PdfTemplateModel> m_editing;
  bool m_dark = false;
  bool m_wide = false;
  bool m_arranged = false;
  QString m_layoutValue;
  QString m_fontValue;

  QWidget* m_page = nullptr;
  QBoxLayout* m_columns = nullptr;
  QWidget* m_form = nullptr;
  QWidget* m_previewBlock = nullptr;
  CustomTextField* m_name = nullptr;
  std::array<CustomTextField*, kColours> m_colourFields{};
  std::array<TemplateSwatch*, kColours> m_swatches{};
  std::vector<QWidget*> m_presetChips;
  CustomDropdownField<QString>* m_layout = nullptr;
  CustomDropdownField<QString>* m_font = nullptr;
  AppButton* m_save = nullptr;
  ProgressRing* m_saving = nullptr;
  PdfTemplatePreviewCard* m_preview = nullptr;
  std::vector<Subscription> m_watches;
};
