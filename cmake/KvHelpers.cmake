# Helpers shared by every folder: tests, fuzz targets and benchmarks.

if(NOT TARGET kv_fuzzers)
  add_custom_target(kv_fuzzers)
endif()

# kv_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=value ...] [LABELS l ...]
#              [SHARES n])
# One GoogleTest program, registered as one CTest test, or with SHARES as n
# tests NAME_1 .. NAME_n that run its suites in turn (tools/gtest-shard.sh),
# so that CTest runs a long program's parts side by side. KV_TESTS_<NAME>
# names the CTest tests of the program for properties set later.
function(kv_add_gtest name)
  if(NOT KV_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "SHARES" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  kv_audit_windows(${name})
  set(tests ${name})
  if(T_SHARES)
    set(tests)
    foreach(share RANGE 1 ${T_SHARES})
      add_test(NAME ${name}_${share}
               COMMAND ${CMAKE_SOURCE_DIR}/tools/gtest-shard.sh $<TARGET_FILE:${name}> ${share} ${T_SHARES}
                       --gtest_brief=1)
      list(APPEND tests ${name}_${share})
    endforeach()
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  endif()
  set(KV_TESTS_${name} ${tests} PARENT_SCOPE)
  # The sanitizer runtimes of GCC 12 and clang 14 can take a dynamic TLS block
  # for one with an old glibc header and read a bogus range from it, which
  # kills the leak checker's tracer at exit ("Tracer caught signal 11").
  # Each test keeps its settings in a folder of its own: shares of one program
  # run side by side, and none may write the user's own settings.
  foreach(test IN LISTS tests)
    set(config ${CMAKE_BINARY_DIR}/test-config/${test})
    file(MAKE_DIRECTORY ${config})
    set(env "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
            "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp"
            "UBSAN_OPTIONS=print_stacktrace=1"
            "QT_QPA_PLATFORM=offscreen"
            "XDG_CONFIG_HOME=${config}"
            ${T_ENV})
    set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}" LABELS "unit;${T_LABELS}")
  endforeach()
endfunction()

# kv_audit_windows(NAME)
# The window audit (platform/qt/dialog/tests/KvWindowAudit.cpp) checks every
# window the GoogleTest program NAME shows, where the program's libraries
# bring Qt Widgets; kv_add_gtest asks it for each of its programs. Which
# programs do is known once every folder has been read.
function(kv_audit_windows name)
  set_property(GLOBAL APPEND PROPERTY KV_WINDOW_PROGRAMS ${name})
endfunction()

# Whether target links Qt Widgets, directly or through its libraries.
function(kv_links_widgets target result)
  set(queue ${target})
  set(seen)
  set(found FALSE)
  while(queue AND NOT found)
    list(POP_FRONT queue current)
    # Qt's imported targets are known only below the folder that found Qt: the name tells.
    if(current STREQUAL "Qt6::Widgets")
      set(found TRUE)
      break()
    endif()
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    get_target_property(type ${current} TYPE)
    get_target_property(imported ${current} IMPORTED)
    set(libraries)
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
      get_target_property(own ${current} LINK_LIBRARIES)
      if(own)
        list(APPEND libraries ${own})
      endif()
    endif()
    get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND libraries ${interface})
    endif()
    foreach(library IN LISTS libraries)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" library "${library}")
      if(NOT library MATCHES "^\\$<")
        list(APPEND queue ${library})
      endif()
    endforeach()
  endwhile()
  set(${result} ${found} PARENT_SCOPE)
endfunction()

function(kv_link_window_audit)
  if(NOT TARGET kvwindowaudit)
    return()
  endif()
  get_property(programs GLOBAL PROPERTY KV_WINDOW_PROGRAMS)
  foreach(program IN LISTS programs)
    kv_links_widgets(${program} widgets)
    if(widgets)
      target_link_libraries(${program} PRIVATE kvwindowaudit)
    endif()
  endforeach()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kv_link_window_audit)

# kv_add_fuzzer(NAME SOURCES a.cpp LIBS lib1 [SECONDS n] [SEEDS folder ...]
#               [SEED_FILES file ...] [SEED_COMMAND command args ...]
#               [SEED_WRITER source.cpp ... [SEED_LIBS lib ...]])
# A libFuzzer target, built only in the fuzz build; its CTest run is brief.
# Its seeds, real inputs for a format the fuzzer cannot find alone, come from
# folders of the source tree (SEEDS), files copied at build time (SEED_FILES:
# fixtures of the tests, relative to the folder, or built files through
# generator expressions), a command run at build time with the seed folder
# as its last argument (SEED_COMMAND), and a program of the suite's own
# writers built from SEED_WRITER and run the same way: with the fuzzer's LIBS
# and include folders, or where another part writes the format (a stand-in's
# replies for a driver's reader), with SEED_LIBS alone. The run reads them
# all and writes what it finds to a corpus folder of its own.
function(kv_add_fuzzer name)
  if(NOT KV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;LIBS;SEEDS;SEED_FILES;SEED_COMMAND;SEED_WRITER;SEED_LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 10)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  add_dependencies(kv_fuzzers ${name})
  set(corpus ${CMAKE_CURRENT_BINARY_DIR}/${name}_corpus)
  file(MAKE_DIRECTORY ${corpus})
  set(folders ${corpus})
  foreach(folder IN LISTS F_SEEDS)
    list(APPEND folders ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
  endforeach()
  set(env "ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0" "UBSAN_OPTIONS=print_stacktrace=1")
  if(F_SEED_FILES OR F_SEED_COMMAND OR F_SEED_WRITER)
    set(built ${CMAKE_CURRENT_BINARY_DIR}/${name}_seeds)
    _kv_seed_steps(${name} "${built}" "${env};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tools/lsan.supp")
    add_custom_command(OUTPUT ${built}.stamp ${steps} COMMAND ${CMAKE_COMMAND} -E touch ${built}.stamp
                       DEPENDS ${depends} VERBATIM)
    add_custom_target(${name}_seeds DEPENDS ${built}.stamp)
    add_dependencies(kv_fuzzers ${name}_seeds)
    list(APPEND folders ${built})
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${F_SECONDS} -rss_limit_mb=2048 ${folders})
  set_tests_properties(${name} PROPERTIES LABELS fuzz ENVIRONMENT "${env}")
endfunction()

# The build steps that fill a fuzzer's seed folder afresh, from the
# arguments kv_add_fuzzer parsed (F_*), into `steps` of the caller, and what
# they are run again for into `depends`: the seed program, the copied files,
# and the command's program target and files. A seed program runs with the
# fuzzers' sanitizer options and the tests' list of system libraries' leaks.
macro(_kv_seed_steps name built env)
  set(steps COMMAND ${CMAKE_COMMAND} -E rm -rf ${built} COMMAND ${CMAKE_COMMAND} -E make_directory ${built})
  set(depends)
  if(F_SEED_FILES)
    set(files)
    foreach(file IN LISTS F_SEED_FILES)
      if(NOT file MATCHES "^\\$<" AND NOT IS_ABSOLUTE "${file}")
        set(file ${CMAKE_CURRENT_SOURCE_DIR}/${file})
      endif()
      list(APPEND files ${file})
    endforeach()
    list(APPEND depends ${files})
    list(APPEND steps COMMAND ${CMAKE_COMMAND} -E copy ${files} ${built})
  endif()
  if(F_SEED_WRITER)
    add_executable(${name}_seed_writer ${F_SEED_WRITER})
    target_include_directories(${name}_seed_writer PRIVATE ${CMAKE_SOURCE_DIR}/cmake/seeds)
    if(F_SEED_LIBS)
      target_link_libraries(${name}_seed_writer PRIVATE ${F_SEED_LIBS})
    else()
      target_link_libraries(${name}_seed_writer PRIVATE ${F_LIBS})
      target_include_directories(${name}_seed_writer PRIVATE $<TARGET_PROPERTY:${name},INCLUDE_DIRECTORIES>)
    endif()
    list(APPEND steps COMMAND ${CMAKE_COMMAND} -E env ${env} $<TARGET_FILE:${name}_seed_writer> ${built})
    list(APPEND depends ${name}_seed_writer)
  endif()
  if(F_SEED_COMMAND)
    list(APPEND steps COMMAND ${F_SEED_COMMAND} ${built})
    foreach(word IN LISTS F_SEED_COMMAND)
      if(TARGET ${word} OR (IS_ABSOLUTE "${word}" AND EXISTS "${word}"))
        list(APPEND depends ${word})
      endif()
    endforeach()
  endif()
endmacro()

# kv_add_bench(NAME SOURCES a.cpp LIBS lib1)
# A Google Benchmark program; it is built with the suite but not run by the tests.
function(kv_add_bench name)
  if(NOT KV_BENCH OR KV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
