# Registers a GoogleTest executable with CTest. The Windows build runs it under Wine,
# with the one wine server that the `wine` fixture starts before and stops after.
function(plix_add_gtest target)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PLIX_TEST_BIN})
  if(WIN32)
    add_test(NAME ${target} COMMAND wine $<TARGET_FILE:${target}>)
    set_tests_properties(${target} PROPERTIES FIXTURES_REQUIRED wine
                         ENVIRONMENT "${PLIX_WINE_ENVIRONMENT}")
  else()
    gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST)
  endif()
endfunction()
