# The session: user record, authentication repository, session holder and the
# access gates.
kavori_add_library(kavori_feature_auth GUI
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/data/models/user_model.h
    ${CMAKE_CURRENT_LIST_DIR}/data/models/user_model.cpp
    ${CMAKE_CURRENT_LIST_DIR}/domain/auth_repository.h
    ${CMAKE_CURRENT_LIST_DIR}/data/repositories/auth_repository_impl.h
    ${CMAKE_CURRENT_LIST_DIR}/data/repositories/auth_repository_impl.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/auth_state.h
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/auth_state.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/feature_gates.h
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/feature_gates.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/feature_gate_providers.cpp
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/auth_provider.h
    ${CMAKE_CURRENT_LIST_DIR}/presentation/providers/auth_provider.cpp
  LIBS kavori_core kavori_feature_business)
list(APPEND KAVORI_FEATURE_LIBRARIES kavori_feature_auth)
