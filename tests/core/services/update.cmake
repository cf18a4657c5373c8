# The stand-in installer records its command line: it plays the update helper here.
kavori_test_sources(core_tests SOURCES services/update_service_test.cpp LIBS kavori_core
  DEPENDS updater_standin_installer)

# A whole update with the real tessaro_app, app module and kavori_updater. The
# sanitizer tree leaves it out: it would build the whole app for one test that
# drives whole programs, which the main run already does.
if(NOT KAVORI_SANITIZE)
  kavori_add_test(core_update_end_to_end_tests SOURCES services/update_end_to_end_test.cpp LIBS kavori_core
                  TIMEOUT 400)
  add_dependencies(core_update_end_to_end_tests tessaro_app app kavori_updater updater_standin_installer)
  target_compile_definitions(core_update_end_to_end_tests PRIVATE
    KAVORI_COMPANY_NAME="${KAVORI_COMPANY_NAME}" KAVORI_PRODUCT_NAME="${KAVORI_PRODUCT_NAME}")
endif()
