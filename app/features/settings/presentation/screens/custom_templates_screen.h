#pragma once

// The business's PDF colour templates ("/custom-templates"): every template of
// the shared list as an expandable card (its primary swatch, "System Template"
// or "Custom Private", its colours, font and header layout), edit and delete for
// the business's own, and "Design Template" for a new one. The screen reports
// every create, update and delete of the template holder as a toast, the
// designer's above it included.

#include "features/business/data/models/business_model.h"

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class AppFloatingButton;
class AppRouter;
class AsyncView;
class QVBoxLayout;

class CustomTemplatesScreen : public QWidget {
 public:
  class TemplateCard;

  CustomTemplatesScreen(ProviderContainer& container, AppRouter& router, QWidget* parent = nullptr);
  ~CustomTemplatesScreen() override;

  [[nodiscard]] AsyncView* body() const { return m_body; }
  [[nodiscard]] AppFloatingButton* designButton() const { return m_fab; }
  [[nodiscard]] QStringList cardNames() const;
  [[nodiscard]] TemplateCard* card(const QString& name) const;

  // The delete question, then the delete.
  void confirmDelete(const PdfTemplateModel& pdfTemplate);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void build();
  void render();
  void showTemplates(const QList<PdfTemplateModel>& templates);
  static QCoro::Task<> runDelete(QPointer<CustomTemplatesScreen> self, ProviderContainer* container,
                                 PdfTemplateModel pdfTemplate);

  ProviderContainer& m_container;
  AppRouter& m_router;
  bool m_dark = false;
  AsyncView* m_body = nullptr;
  QWidget* m_list = nullptr;
  QVBoxLayout* m_cards = nullptr;
  AppFloatingButton* m_fab = nullptr;
  std::optional<QList<PdfTemplateModel>> m_shown;
  std::vector<TemplateCard*> m_cardWidgets;
  std::vector<Subscription> m_watches;
};

// One template: a header that opens and closes the colour rows.
class CustomTemplatesScreen::TemplateCard : public QWidget {
 public:
  TemplateCard(const PdfTemplateModel& pdfTemplate, bool isDark, std::function<void()> onEdit,
               std::function<void()> onDelete, QWidget* parent = nullptr);

  [[nodiscard]] const PdfTemplateModel& pdfTemplate() const { return m_template; }
  [[nodiscard]] bool isExpanded() const;
  void setExpanded(bool expanded);
  [[nodiscard]] QWidget* header() const { return m_header; }
  [[nodiscard]] QWidget* editButton() const { return m_edit; }
  [[nodiscard]] QWidget* deleteButton() const { return m_delete; }
  [[nodiscard]] QWidget* padlock() const { return m_padlock; }
  [[nodiscard]] QString pillText() const;
  // The expanded rows: label and value, and whether the value has a swatch.
  struct Row {
    QString label, value;
    bool swatch = false;
  };
  [[nodiscard]] std::vector<Row> rows() const;

 private:
  PdfTemplateModel m_template;
  QWidget* m_header = nullptr;
  QWidget* m_details = nullptr;
  QWidget* m_edit = nullptr;
  QWidget* m_delete = nullptr;
  QWidget* m_padlock = nullptr;
  QWidget* m_pill = nullptr;
  std::vector<Row> m_rows;
};
