# The server-made file hand-on over the real temporary folder and the fake
# launching and sharing plug-ins.
kavori_test_sources(shared_tests SOURCES utils/server_made_file_test.cpp LIBS kavori_shared)
