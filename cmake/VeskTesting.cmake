# Every test gets a settings, data and runtime folder of its own inside the
# build tree, so no test can read or write the real user's configuration.
set(VESK_TEST_HOME_ROOT "${CMAKE_BINARY_DIR}/test-home")
set(VESK_TESTING_DIR "${CMAKE_CURRENT_LIST_DIR}")

function(vesk_isolate_test name)
  set(home "${VESK_TEST_HOME_ROOT}/${name}")
  file(MAKE_DIRECTORY "${home}/config" "${home}/data" "${home}/runtime")
  file(CHMOD "${home}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
  set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
    "QT_QPA_PLATFORM=offscreen"
    "HOME=${home}"
    "XDG_CONFIG_HOME=${home}/config"
    "XDG_DATA_HOME=${home}/data"
    "XDG_RUNTIME_DIR=${home}/runtime"
    "VESK_AUDIO_DRIVER=null"
    # The phone speaks the desktop's language; the tests read its English.
    "LANGUAGE=en"
    # The machine's logind never hears of a phone under test.
    "DBUS_SYSTEM_BUS_ADDRESS=unix:path=${home}/runtime/no-system-bus"
    "VESK_TEST_HOME_ISOLATED=1")
endfunction()

# vesk_add_test(NAME name SOURCES a.cpp ... LIBS lib ...)
# A QtTest or GoogleTest executable registered with CTest in an isolated home.
function(vesk_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES} "${VESK_TESTING_DIR}/testing/private_home.cpp")
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  vesk_isolate_test(${T_NAME})
  # Its labels are final only once the folder's CMakeLists.txt has run.
  cmake_language(EVAL CODE "cmake_language(DEFER CALL _vesk_note_test_labels [[${T_NAME}]])")
endfunction()

# For each test label a target `tests-LABEL` builds the programs of the tests
# so labelled (tests made by vesk_add_test) and what they depend on, so that a
# tree that runs only those tests builds nothing else (e.g. the TSan tree:
# `--target tests-tsan`, then `ctest -L tsan`).
function(_vesk_note_test_labels name)
  get_test_property(${name} LABELS labels)
  if(NOT labels)
    return()
  endif()
  foreach(label IN LISTS labels)
    set_property(GLOBAL APPEND PROPERTY VESK_LABELS ${label})
    set_property(GLOBAL APPEND PROPERTY VESK_TESTS_LABELLED_${label} ${name})
  endforeach()
endfunction()

function(_vesk_add_label_targets)
  get_property(labels GLOBAL PROPERTY VESK_LABELS)
  list(REMOVE_DUPLICATES labels)
  foreach(label IN LISTS labels)
    get_property(programs GLOBAL PROPERTY VESK_TESTS_LABELLED_${label})
    add_custom_target(tests-${label})
    add_dependencies(tests-${label} ${programs})
  endforeach()
endfunction()
cmake_language(DEFER CALL _vesk_add_label_targets)
