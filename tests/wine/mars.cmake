# The 32X test cartridge in the program under wine (included by this folder's
# CMakeLists.txt once the wine tools are found); the cartridge is assembled by the
# 32X tests' build.
if(TARGET mars_test_programs)
  add_test(NAME wine_mars
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/mars.sh ${DRAVIK_EXE} ${CMAKE_BINARY_DIR}/wine
            ${CMAKE_BINARY_DIR}/tests/mars/programs/boot.32x)
  set_tests_properties(wine_mars PROPERTIES TIMEOUT 600)
endif()
