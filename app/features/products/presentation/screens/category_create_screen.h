#pragma once

// The category form: "/categories/create" starts a new category,
// "/categories/edit/:id" changes one. An edit whose category is not in the held
// list loads the list first (progress, then the error with "Retry"); a category
// that is not there even then cannot be edited, so empty inputs are never saved
// over it.

#include "core/providers/provider.h"

#include <QString>
#include <QWidget>

#include <optional>

class AppButton;
class AppRouter;
class AsyncView;
class CustomTextField;
class QScrollArea;
struct CategoryModel;
struct CategoryCreateTasks;

class CategoryCreateScreen : public QWidget {
  Q_OBJECT

 public:
  CategoryCreateScreen(ProviderContainer& container, AppRouter& router, std::optional<QString> categoryId = {},
                       QWidget* parent = nullptr);
  ~CategoryCreateScreen() override;

  [[nodiscard]] bool isEditing() const { return m_categoryId.has_value(); }
  // The inputs can be edited and saved (not while loading, nor for a gone category).
  [[nodiscard]] bool isReady() const { return m_ready; }

  [[nodiscard]] CustomTextField* nameField() const { return m_name; }
  [[nodiscard]] CustomTextField* codeField() const { return m_code; }
  [[nodiscard]] CustomTextField* descriptionField() const { return m_description; }
  [[nodiscard]] AppButton* submitButton() const { return m_submit; }

  // Checks and saves; nothing happens unless the form is ready.
  void save();

 private:
  friend struct CategoryCreateTasks;

  void buildForm();
  void prefill(const CategoryModel& category);
  // Looks the id up in the held list; loads the list when it is not there.
  void findCategory(bool loadWhenMissing);

  ProviderContainer& m_container;
  AppRouter& m_router;
  std::optional<QString> m_categoryId;
  bool m_dark = false;
  bool m_ready = false;
  bool m_prefilled = false;
  bool m_saving = false;
  AsyncView* m_body = nullptr;
  QWidget* m_missing = nullptr;  // the category is not in a fresh list
  QScrollArea* m_scroll = nullptr;
  CustomTextField* m_name = nullptr;
  CustomTextField* m_code = nullptr;
  CustomTextField* m_description = nullptr;
  AppButton* m_submit = nullptr;
};
