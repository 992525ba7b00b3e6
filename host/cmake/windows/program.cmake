# The Windows program: plix-cardwright.exe with the embedded user interface, its Windows
# resources and the WebView2 window backend, and WebView2Loader.dll from Microsoft's SDK beside
# it. Built where the SDK was restored (scripts/setup.sh): PLIX_WEBVIEW2_SDK names its folder.
set(PLIX_SRC ${CMAKE_CURRENT_LIST_DIR}/../../src)
set(PLIX_WEBVIEW2_INCLUDE ${PLIX_WEBVIEW2_SDK}/build/native/include)
set(PLIX_WEBVIEW2_LOADER ${PLIX_WEBVIEW2_SDK}/build/native/x64/WebView2Loader.dll)
set(PLIX_PROGRAM_DIR ${CMAKE_BINARY_DIR}/program CACHE PATH "Folder of the Windows program and its loader")


# The table of embedded files, written by the host's own embed_files tool (built for this
# machine, PLIX_EMBED_TOOL) in zlib's format.
set(PLIX_UI_DIST "${CMAKE_CURRENT_LIST_DIR}/../../../dist" CACHE PATH "Built user-interface folder")
get_filename_component(PLIX_UI_DIST "${PLIX_UI_DIST}" ABSOLUTE)
file(GLOB_RECURSE PLIX_UI_FILES CONFIGURE_DEPENDS "${PLIX_UI_DIST}/*")
set(PLIX_EMBEDDED_UI "${CMAKE_BINARY_DIR}/generated/embedded_ui.cpp")
add_custom_command(
  OUTPUT "${PLIX_EMBEDDED_UI}"
  COMMAND ${PLIX_EMBED_TOOL} --deflate "${PLIX_UI_DIST}" "${PLIX_EMBEDDED_UI}"
  DEPENDS ${PLIX_EMBED_TOOL} ${PLIX_UI_FILES}
  COMMENT "Compressing the built user interface into the Windows program")

add_library(plix_win_app STATIC
  ${PLIX_SRC}/acl/authority.cpp ${PLIX_SRC}/acl/catalogue.cpp ${PLIX_SRC}/acl/fs_scope.cpp
  ${PLIX_SRC}/acl/grants.cpp ${PLIX_SRC}/acl/known_folders.cpp ${PLIX_SRC}/acl/path_match.cpp
  ${PLIX_SRC}/plugins/dialog_picks.cpp
  ${PLIX_SRC}/plugins/fs_plugin.cpp ${PLIX_SRC}/plugins/opener_plugin.cpp
  ${PLIX_SRC}/plugins/os_plugin_windows.cpp ${PLIX_SRC}/plugins/path_plugin.cpp
  ${PLIX_SRC}/plugins/plugin_table.cpp ${PLIX_SRC}/plugins/updater_settings.cpp
  ${PLIX_SRC}/config/app_config.cpp ${PLIX_SRC}/config/window_icon.cpp
  ${PLIX_SRC}/shell/embedded_files.cpp ${PLIX_SRC}/shell/app_builder.cpp
  ${PLIX_SRC}/shell/bridge.cpp ${PLIX_SRC}/shell/plugin_registry.cpp
  ${PLIX_SRC}/shell/task_runtime.cpp ${PLIX_SRC}/shell/transfer_table.cpp
  ${PLIX_SRC}/shell/app_server.cpp ${PLIX_SRC}/shell/page_policy.cpp
  ${PLIX_SRC}/shell/posted_call.cpp ${PLIX_SRC}/shell/transfer_request.cpp
  ${PLIX_SRC}/shell/backend/win32/win32_app.cpp ${PLIX_SRC}/shell/backend/win32/win32_dialogs.cpp
  ${PLIX_SRC}/shell/backend/win32/win32_launcher.cpp ${PLIX_SRC}/shell/backend/win32/win32_support.cpp
  ${PLIX_SRC}/dispatch.cpp ${PLIX_SRC}/host_plugins.cpp ${PLIX_SRC}/lib.cpp
  ${PLIX_SRC}/startup_thread.cpp "${PLIX_EMBEDDED_UI}")
target_include_directories(plix_win_app PUBLIC ${PLIX_SRC}
  ${PLIX_SRC}/shell/backend/win32/sdk_shim ${PLIX_WEBVIEW2_INCLUDE})
target_compile_definitions(plix_win_app PUBLIC PLIX_EMBEDDED_DEFLATE
  UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX)
# Microsoft's header speaks to its own compiler in pragmas this one does not know.
target_compile_options(plix_win_app PRIVATE -Wno-unknown-pragmas)
target_link_libraries(plix_win_app PUBLIC plix_commands plix_photo plix_png plix_base64
  nlohmann_json::nlohmann_json ZLIB::ZLIB ole32 oleaut32 shell32
  shlwapi comdlg32 uuid user32 gdi32)

add_executable(plix-cardwright WIN32 ${PLIX_SRC}/main.cpp ${CMAKE_CURRENT_LIST_DIR}/../../resources/plix.rc)
target_link_libraries(plix-cardwright PRIVATE plix_win_app)
set_target_properties(plix-cardwright PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PLIX_PROGRAM_DIR})
# The loader is redistributed beside the executable, which loads it at run time.
add_custom_command(TARGET plix-cardwright POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PLIX_WEBVIEW2_LOADER} ${PLIX_PROGRAM_DIR}/WebView2Loader.dll)

# ---- Tests of the program under Wine ----
# A stand-in WebView2 runtime of our own under the loader's name (tests/windows/standin_webview2.c).
add_library(standin_webview2 SHARED ${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/standin_webview2.c)
target_include_directories(standin_webview2 PRIVATE ${PLIX_SRC}/shell/backend/win32/sdk_shim
  ${PLIX_WEBVIEW2_INCLUDE})
# Microsoft's header defines its interface numbers in C as its own compiler takes them.
target_compile_options(standin_webview2 PRIVATE -Wno-unknown-pragmas -Wno-unused-parameter)
set_source_files_properties(${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/standin_webview2.c PROPERTIES COMPILE_OPTIONS -w)
target_link_libraries(standin_webview2 PRIVATE shlwapi ole32 user32)
set_target_properties(standin_webview2 PROPERTIES OUTPUT_NAME WebView2Loader PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/standin)

# A stand-in for the programs the program starts (standin_program.c), copied by the tests under
# their names.
add_executable(standin_program ${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/standin_program.c)
target_compile_options(standin_program PRIVATE -municode)
target_link_options(standin_program PRIVATE -municode)
target_link_libraries(standin_program PRIVATE ws2_32)
set_target_properties(standin_program PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/standin)

# Debian's Python, which has Debian's pefile.
find_program(PLIX_DEBIAN_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)
set(PLIX_PROGRAM_TEST ${CMAKE_CURRENT_LIST_DIR}/../../tests/windows/program_test.py)
foreach(kind no_runtime standin commands resources)
  add_test(NAME windows_program_${kind}
    COMMAND ${PLIX_DEBIAN_PYTHON} ${PLIX_PROGRAM_TEST} ${kind}
      --program ${PLIX_PROGRAM_DIR}/plix-cardwright.exe
      --standin $<TARGET_FILE:standin_webview2> --start-page ${PLIX_UI_DIST}/index.html
      --standin-program $<TARGET_FILE:standin_program>)
  set_tests_properties(windows_program_${kind} PROPERTIES FIXTURES_REQUIRED wine
    ENVIRONMENT "${PLIX_WINE_ENVIRONMENT}" TIMEOUT 240)
endforeach()
# The stand-in's visit runs alone: beside the platform tests' child processes under Wine it was
# seen to hold one of them up.
set_tests_properties(windows_program_standin windows_program_commands PROPERTIES RUN_SERIAL TRUE)
add_dependencies(standin_webview2 plix-cardwright)
add_dependencies(standin_program plix-cardwright)
