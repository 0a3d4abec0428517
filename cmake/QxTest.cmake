# qx_add_test(NAME name SOURCES ... LIBS ...)
# One Qt Test executable per test file; the shared test main lives in tests/support.
function(qx_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE qx_testsupport ${T_LIBS} Qt6::Test qx_options)
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Taipei;LANG=C.UTF-8"
    TIMEOUT 300)
endfunction()
