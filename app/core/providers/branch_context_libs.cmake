# The branch context follows the session, the gates and the location list.
list(APPEND KAVORI_CORE_LIBS kavori_feature_locations kavori_feature_auth)
# The core and the feature libraries it reads refer to each other; let the linker
# see the whole group often enough to resolve every reference among them.
cmake_language(DEFER CALL set_property TARGET kavori_core PROPERTY LINK_INTERFACE_MULTIPLICITY 4)
