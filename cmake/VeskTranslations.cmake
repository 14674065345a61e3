# The phone's texts in other languages. The Qt Linguist sources under
# resources/translations are compiled to .qm files and built into the program
# (resources/CMakeLists.txt); this file keeps them in step with the code.
#
# `cmake --build DIR --target update_translations` runs lupdate over the
# sources of the libraries below: new texts appear unfinished, removed ones
# are dropped. The test translations_test fails while any text is missing,
# unfinished or left over.

# Every source and form of the libraries that show texts to the user; the
# command-line tools and the IAX library speak English only.
set(_vesk_translated_sources)
foreach(target veskprefs veskengine veskdialogs veskui veskdesktop)
  get_target_property(sources ${target} SOURCES)
  get_target_property(dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.(cpp|h|ui)$")
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${dir}")
      list(APPEND _vesk_translated_sources "${source}")
    endif()
  endforeach()
endforeach()
list(APPEND _vesk_translated_sources "${PROJECT_SOURCE_DIR}/app/main.cpp")

set(_vesk_lupdate_options -locations relative -no-obsolete)
qt_add_lupdate(veskphone TS_FILES ${VESK_TRANSLATIONS} SOURCES ${_vesk_translated_sources}
  OPTIONS ${_vesk_lupdate_options})

if(BUILD_TESTING)
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  set(list_file "${CMAKE_BINARY_DIR}/translated-sources.lst")
  list(JOIN _vesk_translated_sources "\n" lines)
  file(WRITE "${list_file}" "${lines}\n")
  add_test(NAME translations_test
    COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/resources/tests/check_translations.py
            $<TARGET_FILE:Qt6::lupdate> ${list_file} ${VESK_TRANSLATIONS})
  set_tests_properties(translations_test PROPERTIES TIMEOUT 60)
endif()
