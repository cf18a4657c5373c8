kavori_add_test(core_update_service_tests SOURCES services/update_service_test.cpp LIBS kavori_core)
# The stand-in installer records its command line: it plays the update helper here.
add_dependencies(core_update_service_tests updater_standin_installer)
