# ---- The application: configuration, embedded UI, web-view shell, dispatcher, start-up ----
set(PLIX_HOST_DIR "${CMAKE_CURRENT_LIST_DIR}")
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.10 REQUIRED)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)
pkg_check_modules(WEBKITGTK REQUIRED IMPORTED_TARGET gtk+-3.0 gtk+-unix-print-3.0 webkit2gtk-4.1)
# The host's tests read the PNG files it writes back with libpng.
pkg_check_modules(LIBPNG REQUIRED IMPORTED_TARGET libpng)

# The built user interface that the executable carries; `make ui` writes it.
set(PLIX_UI_DIST "${PLIX_HOST_DIR}/../dist" CACHE PATH "Built user-interface folder")
get_filename_component(PLIX_UI_DIST "${PLIX_UI_DIST}" ABSOLUTE)
if(NOT EXISTS "${PLIX_UI_DIST}/index.html")
  message(FATAL_ERROR "${PLIX_UI_DIST}/index.html is missing: build the UI first (make ui)")
endif()

add_executable(embed_files ${PLIX_HOST_DIR}/tools/embed_files.cpp)
find_package(ZLIB REQUIRED)
target_link_libraries(embed_files PRIVATE PkgConfig::BROTLI ZLIB::ZLIB)

file(GLOB_RECURSE PLIX_UI_FILES CONFIGURE_DEPENDS "${PLIX_UI_DIST}/*")
set(PLIX_EMBEDDED_UI "${CMAKE_CURRENT_BINARY_DIR}/generated/embedded_ui.cpp")
add_custom_command(
  OUTPUT "${PLIX_EMBEDDED_UI}"
  COMMAND embed_files "${PLIX_UI_DIST}" "${PLIX_EMBEDDED_UI}"
  DEPENDS embed_files ${PLIX_UI_FILES}
  COMMENT "Compressing the built user interface into the host")

# Portable: configuration and embedded files.
add_library(plix_config STATIC
  ${PLIX_HOST_DIR}/src/config/app_config.cpp ${PLIX_HOST_DIR}/src/config/window_icon.cpp ${PLIX_HOST_DIR}/src/shell/embedded_files.cpp)
target_include_directories(plix_config PUBLIC ${PLIX_HOST_DIR}/src)
target_link_libraries(plix_config PUBLIC nlohmann_json::nlohmann_json PkgConfig::BROTLI)

add_library(plix_embedded_ui STATIC "${PLIX_EMBEDDED_UI}")
target_link_libraries(plix_embedded_ui PUBLIC plix_config)

# Portable: plug-in registry, call bridge, task runtime, application builder.
add_library(plix_shell STATIC
  ${PLIX_HOST_DIR}/src/shell/app_builder.cpp ${PLIX_HOST_DIR}/src/shell/bridge.cpp ${PLIX_HOST_DIR}/src/shell/plugin_registry.cpp
  ${PLIX_HOST_DIR}/src/shell/task_runtime.cpp ${PLIX_HOST_DIR}/src/shell/transfer_table.cpp
  ${PLIX_HOST_DIR}/src/shell/transfer_request.cpp ${PLIX_HOST_DIR}/src/shell/app_server.cpp
  ${PLIX_HOST_DIR}/src/shell/page_policy.cpp ${PLIX_HOST_DIR}/src/shell/posted_call.cpp)
target_link_libraries(plix_shell PUBLIC plix_config Threads::Threads)

# The window backend: every GTK and WebKitGTK call lives here.
add_library(plix_shell_gtk STATIC ${PLIX_HOST_DIR}/src/shell/backend/gtk/gtk_app.cpp
  ${PLIX_HOST_DIR}/src/shell/backend/gtk/gtk_dialogs.cpp ${PLIX_HOST_DIR}/src/shell/backend/gtk/gtk_launcher.cpp
  ${PLIX_HOST_DIR}/src/shell/backend/gtk/gtk_print.cpp ${PLIX_HOST_DIR}/src/shell/backend/gtk/realtime_threads.cpp)
target_link_libraries(plix_shell_gtk PUBLIC plix_shell PRIVATE plix_acl PkgConfig::WEBKITGTK)

add_library(plix_dispatch STATIC ${PLIX_HOST_DIR}/src/dispatch.cpp)
target_link_libraries(plix_dispatch PUBLIC plix_shell plix_commands)

# The photo import's pixel work (decode, crop, resample, encode).
add_subdirectory(${PLIX_HOST_DIR}/src/photo ${CMAKE_CURRENT_BINARY_DIR}/photo)

# The platform plug-ins behind the access grants.
add_library(plix_host_plugins STATIC ${PLIX_HOST_DIR}/src/host_plugins.cpp)
target_link_libraries(plix_host_plugins PUBLIC plix_shell plix_plugins plix_photo PRIVATE plix_png)

add_library(plix_host STATIC ${PLIX_HOST_DIR}/src/lib.cpp ${PLIX_HOST_DIR}/src/startup_thread.cpp)
target_link_libraries(plix_host PUBLIC plix_dispatch plix_host_plugins plix_shell_gtk plix_embedded_ui)

add_executable(plix-cardwright WIN32 ${PLIX_HOST_DIR}/src/main.cpp)
if(WIN32)
  # Icon group, manifest and version block of the Windows executable.
  enable_language(RC)
  target_sources(plix-cardwright PRIVATE ${PLIX_HOST_DIR}/resources/plix.rc)
endif()
target_link_libraries(plix-cardwright PRIVATE plix_host)

# ---- Tests ----
add_executable(host_unit_tests
  ${PLIX_HOST_DIR}/src/config/app_config_test.cpp ${PLIX_HOST_DIR}/src/shell/embedded_files_test.cpp ${PLIX_HOST_DIR}/src/shell/bridge_test.cpp
  ${PLIX_HOST_DIR}/src/dispatch_test.cpp ${PLIX_HOST_DIR}/src/startup_test.cpp
  ${PLIX_HOST_DIR}/src/host_plugins_test.cpp ${PLIX_HOST_DIR}/src/shell/transfer_table_test.cpp
  ${PLIX_HOST_DIR}/src/scope_race_test.cpp ${PLIX_HOST_DIR}/src/shell/backend/gtk/page_memory_test.cpp
  ${PLIX_HOST_DIR}/src/shell/backend/gtk/realtime_threads_test.cpp ${PLIX_HOST_DIR}/src/shell/backend/gtk/gtk_print_test.cpp
  ${PLIX_HOST_DIR}/src/shell/page_policy_test.cpp ${PLIX_HOST_DIR}/src/shell/posted_call_test.cpp
  ${PLIX_HOST_DIR}/src/shell/app_server_test.cpp
  ${PLIX_HOST_DIR}/src/shell/backend/gtk/gtk_launcher_test.cpp)
target_link_libraries(host_unit_tests PRIVATE plix_host PkgConfig::LIBPNG PkgConfig::WEBKITGTK GTest::gtest_main)
target_compile_definitions(host_unit_tests PRIVATE
  PLIX_UI_PACKAGE_JSON="${PLIX_HOST_DIR}/../ui/package.json"
  PLIX_SCOPE_CASES="${PLIX_HOST_DIR}/../ui/platform/scopeCases.json"
  PLIX_UI_DIST="${PLIX_UI_DIST}"
  PLIX_EXECUTABLE="$<TARGET_FILE:plix-cardwright>")
add_dependencies(host_unit_tests plix-cardwright)
gtest_discover_tests(host_unit_tests DISCOVERY_TIMEOUT 30)

# The real program in a virtual display: window, page, bridge, local storage, closing.
find_program(XVFB Xvfb)
# Each host/tests/*e2e_test.cpp is a program of its own, run in a virtual display of its own.
file(GLOB PLIX_E2E_TESTS CONFIGURE_DEPENDS ${PLIX_HOST_DIR}/tests/*e2e_test.cpp)
foreach(source ${PLIX_E2E_TESTS})
  get_filename_component(stem ${source} NAME_WE)
  set(target host_${stem}s)
  add_executable(${target} ${source})
  target_link_libraries(${target} PRIVATE GTest::gtest_main nlohmann_json::nlohmann_json X11 Xtst PkgConfig::LIBPNG)
  target_compile_definitions(${target} PRIVATE
    PLIX_EXECUTABLE="$<TARGET_FILE:plix-cardwright>"
    PLIX_ARTIFACTS="${PLIX_HOST_DIR}/../build/artifacts"
    PLIX_PRINT_DRIVER="${PLIX_HOST_DIR}/../build/print-driver/print-driver.js")
  add_dependencies(${target} plix-cardwright)
  if(XVFB)
    string(REPLACE "_test" "" name ${stem})
    add_test(NAME host_${name}
      COMMAND ${PLIX_HOST_DIR}/tests/in_virtual_display.sh $<TARGET_FILE:${target}>)
    # Far beyond the tests' own deadline (kLongestWait, e2e_support.hpp), which ends a wait with
    # what it waited for; this only stops a test that hangs past it.
    set_tests_properties(host_${name} PROPERTIES TIMEOUT 1800)
  endif()
endforeach()

# Start-up benchmark (bench/host-startup.sh runs it).
add_executable(host_startup_bench ${PLIX_HOST_DIR}/../bench/host/startup_bench.cpp)
target_link_libraries(host_startup_bench PRIVATE nlohmann_json::nlohmann_json)
add_executable(minimal_webview_bench ${PLIX_HOST_DIR}/../bench/host/minimal_webview.cpp)
target_link_libraries(minimal_webview_bench PRIVATE PkgConfig::WEBKITGTK)

# Print folder benchmark (bench/host-print-folder.sh runs it): the real program, driven as the
# desktop tests drive it.
add_executable(host_print_folder_bench ${PLIX_HOST_DIR}/../bench/host/print_folder_bench.cpp)
target_include_directories(host_print_folder_bench PRIVATE ${PLIX_HOST_DIR}/tests)
target_link_libraries(host_print_folder_bench PRIVATE nlohmann_json::nlohmann_json X11)
target_compile_definitions(host_print_folder_bench PRIVATE PLIX_EXECUTABLE="$<TARGET_FILE:plix-cardwright>")

# A bounded random driver over the bridge's message reader, the file-system scope's path
# matcher and the transfer address's request handler, built with AddressSanitizer and UndefinedBehaviorSanitizer; it runs 20 s per target.
set(PLIX_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
add_executable(plix_fuzz ${PLIX_HOST_DIR}/src/fuzz_test.cpp ${PLIX_HOST_DIR}/src/shell/bridge.cpp
  ${PLIX_HOST_DIR}/src/shell/plugin_registry.cpp ${PLIX_HOST_DIR}/src/shell/task_runtime.cpp
  ${PLIX_HOST_DIR}/src/acl/path_match.cpp ${PLIX_HOST_DIR}/src/acl/fs_scope.cpp
  ${PLIX_HOST_DIR}/src/acl/known_folders.cpp ${PLIX_HOST_DIR}/src/shell/transfer_request.cpp
  ${PLIX_HOST_DIR}/src/shell/transfer_table.cpp)
target_include_directories(plix_fuzz PRIVATE ${PLIX_HOST_DIR}/src)
target_compile_options(plix_fuzz PRIVATE ${PLIX_SANITIZE})
target_link_options(plix_fuzz PRIVATE ${PLIX_SANITIZE})
target_link_libraries(plix_fuzz PRIVATE nlohmann_json::nlohmann_json plix_platform Threads::Threads)
add_test(NAME plix_fuzz COMMAND plix_fuzz 20)
set_tests_properties(plix_fuzz PROPERTIES TIMEOUT 120)
