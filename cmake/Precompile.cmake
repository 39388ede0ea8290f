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
  # themselves: a target of one or two files (a tool, a benchmark, a fuzz target) builds
  # faster without one.
  get_target_property(_sources ${target} SOURCES)
  list(FILTER _sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH _sources _source_count)
  if(_source_count LESS 3)
    if(in_tests)
      target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0 -g1>)
    endif()
    return()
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
  target_precompile_headers(${target} PRIVATE "${ORLIMET_PCH_DIR}/${_header}")
  if(in_tests)
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O0 -g1>)
  endif()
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
