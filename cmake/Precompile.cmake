# Build-time savers applied to every target after the tree is configured, so a new target
# gets them without an edit here. Most of a file's compile time is parsing Qt and
# GoogleTest headers, so each target parses them once into a precompiled header; test code
# runs once per run, so it is compiled without optimisation and with line tables only
# (the program and its libraries keep their optimised build with full debug information).

set(ORLIMET_PCH_DIR "${CMAKE_CURRENT_LIST_DIR}/pch")

function(_orlimet_links_one_of target out)
  get_target_property(_libs ${target} LINK_LIBRARIES)
  set(_found OFF)
  if(_libs)
    foreach(_lib IN LISTS ARGN)
      if(_lib IN_LIST _libs)
        set(_found ON)
      endif()
    endforeach()
  endif()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

function(_orlimet_precompile target in_tests)
  get_target_property(_type ${target} TYPE)
  if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  get_target_property(_imported ${target} IMPORTED)
  if(_imported)
    return()
  endif()
  # A precompiled header costs about as much as a few files parsing the headers
  # themselves: a target of one or two files (a tool, a benchmark, a fuzz target) never
  # has one built for it alone, but reuses one that bigger targets build anyway.
  get_target_property(_sources ${target} SOURCES)
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH _sources _source_count)
  set(_users_property ORLIMET_PCH_USERS)
  if(_source_count LESS 3)
    set(_users_property ORLIMET_PCH_GUESTS)
  endif()
  if(in_tests)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0 -g1>)
  endif()
  _orlimet_links_one_of(${target} _widgets
    Qt6::Widgets orlimet_windows orlimet_grid orlimet_test_support orlimet_test_main)
  _orlimet_links_one_of(${target} _core
    Qt6::Core orlimet_workbook orlimet_data orlimet_logic ${_widgets})
  _orlimet_links_one_of(${target} _gtest
    GTest::gtest GTest::gtest_main GTest::gmock orlimet_test_support orlimet_test_main)
  if(target MATCHES "^orlimet_(workbook|data|logic)$")
    set(_core ON)
  endif()
  if(_widgets)
    set(_header widgets.h)
  elseif(_core)
    set(_header core.h)
  else()
    return()
  endif()
  if(_gtest)
    set(_header test_${_header})
  endif()
  # Targets that would build the same header with the same flags share one: recorded
  # here, wired up by orlimet_precompile_shared() once every target is known.
  set(_key "${_header}_${in_tests}")
  set_property(GLOBAL APPEND PROPERTY "${_users_property}_${_key}" ${target})
  if(_users_property STREQUAL "ORLIMET_PCH_GUESTS")
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY ORLIMET_PCH_KEYS "${_key}")
  set_property(GLOBAL PROPERTY "ORLIMET_PCH_HEADER_${_key}" "${_header}")
endfunction()

# The moc collection file of a target outside src/ is empty (no test, tool, benchmark or
# fuzz target declares a Q_OBJECT class), yet with the header it costs GCC the header's
# loading time.
function(_orlimet_moc_file_without_header target)
  get_target_property(_dir ${target} SOURCE_DIR)
  get_target_property(_bin ${target} BINARY_DIR)
  string(FIND "${_dir}/" "${PROJECT_SOURCE_DIR}/src/" _in_src)
  if(NOT _in_src EQUAL 0)
    set_source_files_properties("${_bin}/${target}_autogen/mocs_compilation.cpp" TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
endfunction()

# One precompiled header per header and flag set instead of one per target: each costs
# as much as compiling several files. It is built by a small library of its own that
# sees only what the header needs: GCC refuses a precompiled header made with a macro
# its user lacks, and every test defines its own paths.
function(orlimet_precompile_shared)
  get_property(_keys GLOBAL PROPERTY ORLIMET_PCH_KEYS)
  list(REMOVE_DUPLICATES _keys)
  foreach(_key IN LISTS _keys)
    get_property(_users GLOBAL PROPERTY "ORLIMET_PCH_USERS_${_key}")
    get_property(_header GLOBAL PROPERTY "ORLIMET_PCH_HEADER_${_key}")
    string(MAKE_C_IDENTIFIER "orlimet_pch_${_key}" _provider)
    set(_source "${CMAKE_BINARY_DIR}/pch/${_provider}.cpp")
    file(CONFIGURE OUTPUT "${_source}" CONTENT "// The target that builds a shared precompiled header.\n")
    add_library(${_provider} STATIC "${_source}")
    # Nothing to moc here, and an empty moc file would be one more compile of the header.
    set_target_properties(${_provider} PROPERTIES AUTOMOC OFF)
    if(_header MATCHES "widgets")
      target_link_libraries(${_provider} PRIVATE Qt6::Widgets)
    else()
      target_link_libraries(${_provider} PRIVATE Qt6::Core)
    endif()
    if(_header MATCHES "^test_")
      # QTest's headers without QT_TESTLIB_LIB, which not every test defines.
      target_link_libraries(${_provider} PRIVATE GTest::gtest)
      target_include_directories(${_provider} PRIVATE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
    endif()
    if(_key MATCHES "_ON$")
      target_compile_options(${_provider} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0 -g1>)
    endif()
    target_precompile_headers(${_provider} PRIVATE "${ORLIMET_PCH_DIR}/${_header}")
    get_property(_guests GLOBAL PROPERTY "ORLIMET_PCH_GUESTS_${_key}")
    foreach(_t IN LISTS _users _guests)
      target_precompile_headers(${_t} REUSE_FROM ${_provider})
      _orlimet_moc_file_without_header(${_t})
    endforeach()
  endforeach()
endfunction()

function(orlimet_precompile_directory dir in_tests)
  get_property(_targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_t IN LISTS _targets)
    _orlimet_precompile(${_t} ${in_tests})
  endforeach()
  get_property(_subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(_s IN LISTS _subdirs)
    orlimet_precompile_directory("${_s}" ${in_tests})
  endforeach()
endfunction()
