# Notifications: the notification record, its repository and the holder that the
# app bar's bell and the inbox read; the page shown for a notification that
# leads nowhere.
set(_ntf "${CMAKE_CURRENT_LIST_DIR}")
kavori_add_library(kavori_feature_notifications GUI
  SOURCES
    ${_ntf}/data/models/notification_model.h ${_ntf}/data/models/notification_model.cpp
    ${_ntf}/domain/repositories/notification_repository.h
    ${_ntf}/data/repositories/notification_repository_impl.h ${_ntf}/data/repositories/notification_repository_impl.cpp
    ${_ntf}/presentation/providers/notification_provider.h ${_ntf}/presentation/providers/notification_provider.cpp
    ${_ntf}/presentation/screens/notification_error_page.h ${_ntf}/presentation/screens/notification_error_page.cpp
    ${_ntf}/presentation/widgets/notification_list.h ${_ntf}/presentation/widgets/notification_list.cpp
    ${_ntf}/presentation/screens/notifications_screen.h ${_ntf}/presentation/screens/notifications_screen.cpp
  LIBS kavori_core)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_notifications)
