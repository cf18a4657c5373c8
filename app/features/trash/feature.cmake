# Trash bin: the soft-deleted record, the holder that lists, restores and purges
# them over the back-end client, and the trash screen.
set(_trash "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_trash GUI
  SOURCES
    ${_trash}/data/models/trash_item_model.h ${_trash}/data/models/trash_item_model.cpp
    ${_trash}/presentation/providers/trash_provider.h ${_trash}/presentation/providers/trash_provider.cpp
    ${_trash}/presentation/widgets/trash_list.h ${_trash}/presentation/widgets/trash_list.cpp
    ${_trash}/presentation/screens/trash_screen.h ${_trash}/presentation/screens/trash_screen.cpp
  LIBS kavori_core kavori_session kavori_feature_auth kavori_feature_business kavori_feature_customers_records
    kavori_feature_products)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_trash)
