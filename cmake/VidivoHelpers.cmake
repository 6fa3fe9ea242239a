# Shared helpers: warnings, optional sub-directories, tests and benchmarks.

function(vidivo_warnings target)
  # With single-config Ninja, CMake 3.25 re-runs moc only when a header it already knows changes,
  # so a header newly added to the target would be skipped. Each configure (which is what adding a
  # file causes) drops the stamp so the next build scans the target's files again.
  if(CMAKE_GENERATOR STREQUAL "Ninja")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive- /utf-8)
    if(POS_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE /WX)
    endif()
  else()
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow)
    if(POS_WARNINGS_AS_ERRORS)
      target_compile_options(${target} PRIVATE -Werror)
    endif()
  endif()
endfunction()

# Precompiled headers: the heavy headers nearly every file of a target reads. Kinds: core
# (Qt Core, QCoro, nlohmann), qml (core + Qt Qml/Quick), test (core + GoogleTest), backoffice
# (cpp-httplib, nlohmann). Test programs reuse the test support library's header; Qt Test
# defines QT_TESTCASE_BUILDDIR/SOURCEDIR per directory (for QFINDTESTDATA, which we do not
# use), and a macro defined differently makes the compiler refuse a shared header, so the test
# targets undefine both.
set(VIDIVO_PCH_CORE
  <QByteArray> <QDateTime> <QHash> <QList> <QObject> <QPointer> <QString> <QTimer> <QUrl>
  <QVariant> <QCoroTask> <nlohmann/json.hpp>
  <functional> <memory> <optional> <string> <vector>)
function(vidivo_precompile target kind)
  if(NOT POS_PRECOMPILED_HEADERS)
    return()
  endif()
  if(kind STREQUAL "core")
    target_precompile_headers(${target} PRIVATE ${VIDIVO_PCH_CORE})
  elseif(kind STREQUAL "qml")
    target_precompile_headers(${target} PRIVATE ${VIDIVO_PCH_CORE} <QQmlEngine> <QQuickItem>)
  elseif(kind STREQUAL "test")
    target_precompile_headers(${target} PRIVATE ${VIDIVO_PCH_CORE} <QCoreApplication> <QTest>
                              <gtest/gtest.h> <gmock/gmock.h>)
    vidivo_no_testcase_dirs(${target})
    vidivo_plain_moc_collection(${target})
  elseif(kind STREQUAL "backoffice")
    target_precompile_headers(${target} PRIVATE <httplib.h> <nlohmann/json.hpp> <map> <mutex>
                              <optional> <string> <vector>)
  else()
    message(FATAL_ERROR "vidivo_precompile: unknown kind ${kind}")
  endif()
endfunction()

# Unity build: a big target's sources are compiled in batches, so the headers and the template
# code they share (Qt, QCoro, nlohmann, GoogleTest) are read and instantiated once per batch
# instead of once per file. A batch stays small enough that touching one file rebuilds quickly.
function(vidivo_unity target)
  if(POS_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON
                          UNITY_BUILD_BATCH_SIZE ${POS_UNITY_BATCH_SIZE})
    # gcc takes an included source for a header and then reports the coroutine frames of its
    # anonymous-namespace types; they are still one translation unit's own.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# A test target's moc collection is empty (its QObjects are moc'ed into their own .cpp), yet with
# the shared precompiled header it costs seconds and megabytes of debug information to compile.
function(vidivo_plain_moc_collection target)
  set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp
                              TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

function(vidivo_no_testcase_dirs target)
  if(NOT MSVC)
    target_compile_options(${target} PRIVATE -UQT_TESTCASE_BUILDDIR -UQT_TESTCASE_SOURCEDIR)
  endif()
endfunction()

# Adds each listed sub-directory. A listed directory without a CMakeLists.txt stops the
# configure: a forgotten file must not make an area vanish from the build unnoticed.
function(vidivo_add_subdirs)
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      message(FATAL_ERROR "vidivo_add_subdirs: ${CMAKE_CURRENT_SOURCE_DIR}/${dir} has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# Registers QML files (paths relative to the calling directory) with the app's
# QML module, which is created once every directory has been read.
function(vidivo_qml_files)
  foreach(f IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY VIDIVO_QML_FILES ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
endfunction()

# C++ sources compiled into the QML module (controllers, QML_FOREIGN singletons).
function(vidivo_qml_sources)
  foreach(f IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY VIDIVO_QML_SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
endfunction()

# Resources (images, icons) served from the QML module.
function(vidivo_qml_resources)
  foreach(f IN LISTS ARGN)
    set_property(GLOBAL APPEND PROPERTY VIDIVO_QML_RESOURCES ${CMAKE_CURRENT_SOURCE_DIR}/${f})
  endforeach()
endfunction()

# vidivo_add_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [RESOURCE_LOCK lock]
#                 [TIMEOUT s] [ENVIRONMENT VAR=value ...] [WRAPPER script] [NO_TEST_MAIN])
# One GoogleTest executable per test, run offscreen with the time zone and locale pinned.
function(vidivo_add_test name)
  cmake_parse_arguments(T "NO_TEST_MAIN" "RESOURCE_LOCK;TIMEOUT;WRAPPER" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  list(LENGTH T_SOURCES source_count)
  if(source_count GREATER 1)
    vidivo_unity(${name})
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
  if(NOT T_NO_TEST_MAIN)
    target_link_libraries(${name} PRIVATE vidivo_test_support)
    if(POS_PRECOMPILED_HEADERS)
      target_precompile_headers(${name} REUSE_FROM vidivo_test_support)
      vidivo_no_testcase_dirs(${name})
      vidivo_plain_moc_collection(${name})
    endif()
  endif()
  vidivo_warnings(${name})
  # WRAPPER: a script that runs the test executable (given as its arguments).
  add_test(NAME ${name} COMMAND ${T_WRAPPER} $<TARGET_FILE:${name}> --gtest_color=no)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;TZ=UTC;LANG=C.UTF-8;LC_ALL=C.UTF-8;QT_FORCE_STDERR_LOGGING=1;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-home/data;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/test-home/config;XDG_CACHE_HOME=${CMAKE_BINARY_DIR}/test-home/cache;VIDIVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};${T_ENVIRONMENT}")
  if(T_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${T_RESOURCE_LOCK})
  endif()
endfunction()

# vidivo_add_benchmark(<name> SOURCES ... [LIBS ...]) — a Google Benchmark program.
function(vidivo_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  vidivo_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY VIDIVO_BENCHMARKS ${name})
  set_property(GLOBAL APPEND PROPERTY VIDIVO_GOOGLE_BENCHMARKS ${name})
endfunction()
