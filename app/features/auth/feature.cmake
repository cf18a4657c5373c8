# The session: user record, authentication repository, session holder and the
# app-lock screen (the access gates are the session tier's, app/session).
kavori_add_library(kavori_feature_auth GUI
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/data/models/user_model.h
    ${CMAKE_CURRENT_LIST_DIR}/data/models/user_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/auth_repository.h
    ${CMAKE_CURRENT_LIST_DIR}/data/repositories/auth_repository_impl.h
    ${CMAKE_CURRENT_LIST_DIR}/data/repositories/auth_repository_impl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/auth_state.h
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/auth_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/auth_provider.h
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/auth_provider.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/sign_out.h
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/sign_out.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/screens/app_lock_screen.h
    ${CMAKE_CURRENT_LIST_DIR}/presentation/screens/app_lock_screen.cpp
  LIBS kavori_core kavori_feature_business kavori_feature_settings)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_auth)

# The sign-in and registration screens and their shared parts.
file(GLOB KAVORI_AUTH_SCREEN_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_LIST_DIR}/presentation/screens/*.h ${CMAKE_CURRENT_LIST_DIR}/presentation/screens/*.cpp
  ${CMAKE_CURRENT_LIST_DIR}/presentation/widgets/*.h ${CMAKE_CURRENT_LIST_DIR}/presentation/widgets/*.cpp)
target_sources(kavori_feature_auth PRIVATE ${KAVORI_AUTH_SCREEN_SOURCES})
