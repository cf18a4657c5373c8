# Locations: the location record, its repository and the shared location list
# with its type badge, below the session tier (the branch context follows the
# list); above it, the location page's data and the location screens.
set(_loc "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_locations_data GUI
  SOURCES
    ${_loc}/data/models/location_model.h ${_loc}/data/models/location_model.cpp
    ${_loc}/data/models/location_stock_item_model.h ${_loc}/data/models/location_stock_item_model.cpp
    ${_loc}/domain/location_repository.h
    ${_loc}/data/repositories/location_repository_impl.h ${_loc}/data/repositories/location_repository_impl.cpp
    ${_loc}/presentation/providers/locations_provider.h ${_loc}/presentation/providers/locations_provider.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_locations_data)

kavori_add_library(kavori_feature_locations GUI
  SOURCES
    ${_loc}/presentation/providers/location_detail_provider.h
    ${_loc}/presentation/providers/location_detail_provider.cpp
    ${_loc}/presentation/widgets/location_ui.h ${_loc}/presentation/widgets/location_ui.cpp
    ${_loc}/presentation/screens/locations_list_screen.h ${_loc}/presentation/screens/locations_list_screen.cpp
    ${_loc}/presentation/screens/location_form_screen.h ${_loc}/presentation/screens/location_form_screen.cpp
    ${_loc}/presentation/screens/location_detail_screen.h ${_loc}/presentation/screens/location_detail_screen.cpp
    ${_loc}/presentation/widgets/location_stock_table.h ${_loc}/presentation/widgets/location_stock_table.cpp
    ${_loc}/presentation/widgets/location_staff_list.h ${_loc}/presentation/widgets/location_staff_list.cpp
    ${_loc}/presentation/widgets/location_transfers_tab.h ${_loc}/presentation/widgets/location_transfers_tab.cpp
    ${_loc}/presentation/widgets/location_analytics_tab.h ${_loc}/presentation/widgets/location_analytics_tab.cpp
  LIBS kavori_core kavori_feature_locations_data kavori_session kavori_feature_business kavori_feature_auth
       kavori_feature_employees
       kavori_feature_stock_transfers kavori_feature_analytics kavori_charts)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_locations)
