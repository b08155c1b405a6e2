# Test programs that start host stand-ins (standins/host) and reach them
# through the suite's driver: the general form, and the console's.

# kv_add_host_gtest(NAME SOURCES a.cpp .. LIBS lib .. [INCLUDES dir ..]
#                   [DEPENDS target ..] [LOCKS lock ..] [NO_LOAD_LOCK]
#                   [ENV VAR=value ..] [LABELS l ..])
# A kv_add_gtest program with the stand-in's starter built in
# (Kvodbc/kvodbc/tests/host_process.cpp, its folder and INCLUDES on the include
# path, KV_SOURCE_DIR defined), built after the driver, the stand-in and
# DEPENDS. Its test holds the resource locks LOCKS and, unless NO_LOAD_LOCK,
# kvodbc_stand_in_load, so that programs starting many stand-ins take turns.
function(kv_add_host_gtest name)
  cmake_parse_arguments(H "NO_LOAD_LOCK" "" "SOURCES;LIBS;INCLUDES;DEPENDS;LOCKS;ENV;LABELS" ${ARGN})
  kv_add_gtest(${name} SOURCES ${H_SOURCES} ${CMAKE_SOURCE_DIR}/Kvodbc/kvodbc/tests/host_process.cpp
               LIBS ${H_LIBS} ENV ${H_ENV} LABELS ${H_LABELS})
  if(NOT TARGET ${name})
    return()
  endif()
  set(KV_TESTS_${name} ${KV_TESTS_${name}} PARENT_SCOPE)
  target_compile_definitions(${name} PRIVATE KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/Kvodbc/kvodbc/tests ${H_INCLUDES})
  set(locks ${H_LOCKS})
  if(NOT H_NO_LOAD_LOCK)
    list(APPEND locks kvodbc_stand_in_load)
  endif()
  if(locks)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK "${locks}")
  endif()
  # The driver and the stand-in may be made later in the tree; a deferred
  # call reads its arguments when it runs, so they go in as text now.
  cmake_language(EVAL CODE
    "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL kv_host_test_dependencies [[${name}]] ${H_DEPENDS})")
endfunction()

# kv_host_test_dependencies(NAME [TARGET ..]): called once the whole tree is
# read; a build without the driver or the stand-in adds nothing.
function(kv_host_test_dependencies name)
  if(TARGET KVODBC AND TARGET kvhost)
    add_dependencies(${name} KVODBC kvhost ${ARGN})
  endif()
endfunction()

# kv_add_console_host_gtest(NAME SOURCES a.cpp .. LIBS lib .. [INCLUDES dir ..])
# A host test program of the console: kv_add_host_gtest with a version
# record, the console's language and menu modules built first, the driver's
# dialogs, texts and transport built with the driver, and the lock of the
# user's sub-file cache (kv_user_subfile_cache, whose heap and locks are per
# user) held too.
function(kv_add_console_host_gtest name)
  cmake_parse_arguments(C "" "" "SOURCES;LIBS;INCLUDES" ${ARGN})
  kv_add_host_gtest(${name} SOURCES ${C_SOURCES} LIBS ${C_LIBS} INCLUDES ${C_INCLUDES}
                    DEPENDS KVODBCDLG KVO32ENU KVTCP32 LOCKS kv_user_subfile_cache)
  if(NOT TARGET ${name})
    return()
  endif()
  kv_version_record(${name})
  add_dependencies(${name} KVA32ENU KVOEMENU)
endfunction()
