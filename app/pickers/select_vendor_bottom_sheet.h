#pragma once

// The supplier picker of the repair workflow (the repair partner a device is
// sent out to): the active suppliers of the shared supplier list, searched on
// the back end and paged as it scrolls; a tap hands the supplier to onSelected
// and then closes the sheet. It keeps no list of its own and loads only when
// the shared list holds no supplier at all (a search another screen left shows
// as it is).

#include "core/providers/provider.h"
#include "core/widgets/panel_parts.h"

#include <QCoroTask>
#include <QString>

#include <functional>

class AppSearchBar;
class AsyncView;
class QLabel;
class QListView;
class VendorPickerModel;
struct VendorModel;

class SelectVendorBottomSheet : public SurfacePanel {
  Q_OBJECT

 public:
  // Pixels before the end of the list at which the next page is asked for.
  static constexpr int kPagingReach = 100;

  using OnSelected = std::function<void(const VendorModel&)>;
  SelectVendorBottomSheet(ProviderContainer& container, OnSelected onSelected, QWidget* parent = nullptr);
  ~SelectVendorBottomSheet() override;

  // Opens the sheet (75 % of the window high) over the context's page; the
  // choice goes to onSelected, the sheet's own result is none.
  static QCoro::Task<> show(QWidget* context, ProviderContainer& container, OnSelected onSelected);

  [[nodiscard]] AppSearchBar* searchBar() const { return m_search; }
  [[nodiscard]] QListView* listView() const { return m_list; }
  [[nodiscard]] int tileCount() const;
  // The tile's name and second line.
  [[nodiscard]] QString tileTitle(int row) const;
  [[nodiscard]] QString tileDetail(int row) const;
  [[nodiscard]] QString tileInitial(int row) const;
  // "loading", "error", "empty" or "content".
  [[nodiscard]] QString shownBody() const;
  [[nodiscard]] QString errorText() const;

  void choose(int row);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void render();
  void checkPaging();

  ProviderContainer& m_container;
  OnSelected m_onSelected;
  bool m_dark = false;
  bool m_opened = false;
  Subscription m_vendors;
  AppSearchBar* m_search = nullptr;
  AsyncView* m_body = nullptr;
  QListView* m_list = nullptr;
  VendorPickerModel* m_model = nullptr;
};
