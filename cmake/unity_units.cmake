# tovix_unity_units(<target> <prefix> SOURCES <files...> [ALONE <files...>])
# Compiles a room's hand-written sources eight to a unit: they instantiate the same Qt, QCoro
# and JSON templates, which a unit does once. Their file-local names (anonymous namespace,
# static) then share the unit: two alike stop the build with a redefinition, and one of the
# two files goes on the ALONE list, compiled by itself.
set(tovix_unit_size 8)
function(tovix_unity_units target prefix)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SOURCES;ALONE")
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(unit 0)
  set(in_unit 0)
  foreach(source ${arg_SOURCES})
    if(NOT source MATCHES "\\.cpp$" OR source IN_LIST arg_ALONE)
      continue()
    endif()
    set_source_files_properties(${source} TARGET_DIRECTORY ${target}
      PROPERTIES UNITY_GROUP ${prefix}_${unit})
    math(EXPR in_unit "${in_unit} + 1")
    if(in_unit EQUAL tovix_unit_size)
      math(EXPR unit "${unit} + 1")
      set(in_unit 0)
    endif()
  endforeach()
  # Included into a unit, the sources count as headers to GCC, which then warns of coroutine
  # frames that hold the file-local types of Qt's logging macros.
  foreach(n RANGE ${unit})
    set_source_files_properties(
      ${binary_dir}/CMakeFiles/${target}.dir/Unity/unity_${prefix}_${n}_cxx.cxx
      TARGET_DIRECTORY ${target} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
  endforeach()
endfunction()
