# cmake -DSOURCE_DIR=<src> -P CheckWindowIncludes.cmake
# Fails when a window folder (<subsystem>/ui) includes a window folder it may not:
#   - the shell (app/ui) may include every folder;
#   - the window kit (common/ui) includes no other ui/ folder;
#   - every other ui/ folder includes only its own ui/ and common/ui.
# Logic folders (entry/ReportEntryContext.h and the like) are free to include.
# Prints the include graph of the window folders either way.
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
  message(FATAL_ERROR "SOURCE_DIR is not a folder: '${SOURCE_DIR}'")
endif()

file(GLOB_RECURSE _files "${SOURCE_DIR}/*/ui/*.h" "${SOURCE_DIR}/*/ui/*.cpp")
if(NOT _files)
  message(FATAL_ERROR "no window sources under ${SOURCE_DIR}")
endif()

set(_faults "")
set(_edges "")
foreach(_file IN LISTS _files)
  file(RELATIVE_PATH _rel "${SOURCE_DIR}" "${_file}")
  string(REGEX MATCH "^[^/]+" _owner "${_rel}")
  file(STRINGS "${_file}" _lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">].*$" "\\1" _target "${_line}")
    if(_target MATCHES "^\\.\\./")
      # A path that climbs out of the folder hides which folder it reaches.
      list(APPEND _faults "${_rel}: ${_target} (relative path out of the folder)")
      continue()
    endif()
    if(NOT _target MATCHES "^([^/]+)/ui/")
      continue()
    endif()
    set(_used "${CMAKE_MATCH_1}")
    if(_used STREQUAL _owner)
      continue()
    endif()
    list(APPEND _edges "${_owner}/ui -> ${_used}/ui")
    if(_owner STREQUAL "app")
      continue()
    endif()
    if(_used STREQUAL "common" AND NOT _owner STREQUAL "common")
      continue()
    endif()
    list(APPEND _faults "${_rel}: ${_target}")
  endforeach()
endforeach()

list(REMOVE_DUPLICATES _edges)
list(SORT _edges)
string(REPLACE ";" "\n  " _graph "${_edges}")
message(STATUS "window folder includes:\n  ${_graph}")

if(_faults)
  string(REPLACE ";" "\n  " _list "${_faults}")
  message(FATAL_ERROR "window folders include what their layer may not:\n  ${_list}")
endif()
