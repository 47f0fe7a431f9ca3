# Project-wide compiler settings and the helpers that turn the folder layout
# into targets. Sources are globbed so that adding a file never means editing
# a list that several people touch at once.

add_compile_options(-Wall -Wextra)
if(NUBRIO_WERROR)
  add_compile_options(-Werror)
endif()

# gcc 12 at -O3 reports out-of-bounds and overlapping copies inside the
# standard library's string and vector code that cannot happen (after
# inlining "x" + std::string or a vector's resize); at -O2, the level Debian
# builds its packages at, its warnings stay whole and hold no such reports.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  foreach(flags CMAKE_C_FLAGS_RELEASE CMAKE_CXX_FLAGS_RELEASE)
    string(REPLACE "-O3" "-O2" ${flags} "${${flags}}")
  endforeach()
endif()

set(NUBRIO_IS_CLANG OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(NUBRIO_IS_CLANG ON)
endif()

if(NUBRIO_SANITIZE)
  set(_nubrio_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_nubrio_san})
  add_link_options(${_nubrio_san})
  # Optimised a little, as the sanitizers advise: unoptimised, the
  # instrumented code runs several times slower, and fuzz targets that
  # decode or open files fell far below 1000 inputs a second.
  add_compile_options(-O1)
  # Coverage instrumentation lets the same build serve as the fuzzing build.
  # Replaying the seeds needs none: a build that only runs the tests may go
  # without it, which compiles and runs quicker.
  option(NUBRIO_FUZZ_COVERAGE "Instrument the libraries for coverage-guided fuzzing (clang)" ON)
  if(NUBRIO_IS_CLANG AND NUBRIO_FUZZ_COVERAGE)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

# lld links the programs (every test program, fuzz target and benchmark
# carries the static libraries) several times faster than the default linker.
option(NUBRIO_LLD "Link with lld when the compiler can use it" ON)
if(NUBRIO_LLD)
  include(CheckLinkerFlag)
  check_linker_flag(CXX -fuse-ld=lld NUBRIO_HAVE_LLD)
  if(NUBRIO_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

# Unity builds: the files of a folder are compiled a few at a time in one
# translation unit, which reads the headers they share once. A script sorts
# each target's sources into groups in which no file's local names (anonymous
# namespace, static, macros) meet a word of another, so grouping changes no
# meaning and new files need no list; a file that fits nowhere is compiled on
# its own. Without Python every file is compiled on its own.
# The python3 on the PATH may be a version manager's wrapper script, which
# takes more than a second to start; the build starts Python once or twice
# per target (configure, unity checks, fixtures), so it calls the interpreter
# the wrapper runs.
if(NOT DEFINED Python3_EXECUTABLE)
  find_program(NUBRIO_PYTHON_ON_PATH python3)
  if(NUBRIO_PYTHON_ON_PATH)
    execute_process(COMMAND ${NUBRIO_PYTHON_ON_PATH} -c "import sys; print(sys.executable)"
      OUTPUT_VARIABLE python_itself OUTPUT_STRIP_TRAILING_WHITESPACE
      RESULT_VARIABLE python_failed ERROR_QUIET)
    if(NOT python_failed AND IS_ABSOLUTE "${python_itself}" AND EXISTS "${python_itself}")
      set(Python3_EXECUTABLE ${python_itself} CACHE FILEPATH "The Python interpreter")
    endif()
  endif()
endif()

option(NUBRIO_UNITY "Compile the files of a folder in groups (a quicker clean build)" ON)
set(NUBRIO_UNITY_BATCH 8 CACHE STRING "Most files in one unity group (memory per compile grows with it)")
if(NUBRIO_UNITY)
  find_package(Python3 COMPONENTS Interpreter)
  if(NOT Python3_Interpreter_FOUND)
    message(STATUS "python3 not found: unity builds are off")
  endif()
endif()

# nubrio_unity(<target>): groups the target's C++ sources (see above).
function(nubrio_unity target)
  if(NOT NUBRIO_UNITY OR NOT Python3_Interpreter_FOUND)
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  if(count LESS 2)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/unity-groups)
  string(REPLACE ";" "\n" listing "${sources}")
  file(WRITE ${dir}/${target}.sources "${listing}\n")
  execute_process(
    COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py
            ${dir}/${target}.sources ${dir}/${target}.groups ${NUBRIO_UNITY_BATCH} ${CMAKE_SOURCE_DIR}
    RESULT_VARIABLE failed)
  if(failed)
    message(WARNING "unity groups of ${target} could not be made: its files are compiled one by one")
    return()
  endif()
  file(STRINGS ${dir}/${target}.groups groups)
  foreach(source group IN ZIP_LISTS sources groups)
    if(NOT group STREQUAL "-")
      set_property(SOURCE ${source} PROPERTY UNITY_GROUP ${group})
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  # An edit after configuring can bring two files of a group a name in
  # common: before the target compiles, its groups are made again whenever
  # one of its files or their headers changed, and when they differ the build
  # stops and the next one configures anew.
  set(stamp ${dir}/${target}.checked)
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${Python3_EXECUTABLE} -B ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py --check
            ${dir}/${target}.sources ${dir}/${target}.groups ${NUBRIO_UNITY_BATCH} ${CMAKE_SOURCE_DIR} ${stamp}
    DEPENDS ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py ${sources}
    DEPFILE ${stamp}.d
    COMMENT "Checking the unity groups of ${target}"
    VERBATIM)
  add_custom_target(${target}_unity_check DEPENDS ${stamp})
  add_dependencies(${target} ${target}_unity_check)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${dir}/${target}.groups ${CMAKE_SOURCE_DIR}/cmake/unity_groups.py)
endfunction()

# Precompiled headers: the standard headers that most files include and that
# cost most to read, read once per target instead of once per file (or unity
# group). clang only: what gcc 12 reads from a precompiled header loses the
# system-header status that silences its false -Warray-bounds reports inside
# the standard library.
option(NUBRIO_PCH "Precompile the most used standard headers (clang)" ON)
set(NUBRIO_PCH_HEADERS <algorithm> <array> <cstdint> <cstring> <filesystem> <functional> <memory>
    <optional> <span> <string> <string_view> <vector>)

# nubrio_precompile(<target> [header...]): the common headers and the given
# ones, precompiled for the target.
function(nubrio_precompile target)
  if(NUBRIO_PCH AND NUBRIO_IS_CLANG)
    target_precompile_headers(${target} PRIVATE ${NUBRIO_PCH_HEADERS} ${ARGN})
  endif()
endfunction()

# The table of layers (cmake/Layers.txt) is the one place that says which
# folders form which library and what each may use: the libraries, the test
# programs and the links of every other target are made from it, and ctest
# holds every #include against the same table.
set(NUBRIO_LAYER_TABLE ${CMAKE_SOURCE_DIR}/cmake/Layers.txt)

# Reads the table into global properties: NUBRIO_LAYERS (every layer, bottom
# up) and, per layer, NUBRIO_LAYER_KIND_<layer>, NUBRIO_LAYER_DIRS_<layer>
# and NUBRIO_LAYER_USES_<layer>.
function(nubrio_read_layers)
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${NUBRIO_LAYER_TABLE})
  file(STRINGS ${NUBRIO_LAYER_TABLE} rows REGEX "^[ \t]*[^# \t]")
  set(layers)
  set(all_dirs)
  foreach(row IN LISTS rows)
    string(REPLACE "|" ";" fields "${row}")
    list(LENGTH fields count)
    if(NOT count EQUAL 4)
      message(FATAL_ERROR "${NUBRIO_LAYER_TABLE}: expected 'kind | layer | folders | may use' in: ${row}")
    endif()
    list(GET fields 0 kind)
    list(GET fields 1 name)
    list(GET fields 2 dirs)
    list(GET fields 3 uses)
    string(STRIP "${kind}" kind)
    string(STRIP "${name}" name)
    separate_arguments(dirs UNIX_COMMAND "${dirs}")
    separate_arguments(uses UNIX_COMMAND "${uses}")
    foreach(used IN LISTS uses)
      if(NOT used IN_LIST layers)
        message(FATAL_ERROR "${NUBRIO_LAYER_TABLE}: ${name} uses ${used}, which is not a row above it")
      endif()
    endforeach()
    list(APPEND layers ${name})
    list(APPEND all_dirs ${dirs})
    set_property(GLOBAL PROPERTY NUBRIO_LAYER_KIND_${name} ${kind})
    set_property(GLOBAL PROPERTY NUBRIO_LAYER_DIRS_${name} ${dirs})
    set_property(GLOBAL PROPERTY NUBRIO_LAYER_USES_${name} ${uses})
  endforeach()
  set_property(GLOBAL PROPERTY NUBRIO_LAYERS ${layers})
  set_property(GLOBAL PROPERTY NUBRIO_LAYER_ALL_DIRS ${all_dirs})
endfunction()

# The layers of one kind, bottom up.
function(nubrio_layers_of_kind kind out)
  get_property(layers GLOBAL PROPERTY NUBRIO_LAYERS)
  set(found)
  foreach(name IN LISTS layers)
    get_property(layer_kind GLOBAL PROPERTY NUBRIO_LAYER_KIND_${name})
    if(layer_kind STREQUAL kind)
      list(APPEND found ${name})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Every .cpp of a layer's folders, leaving out those of a deeper folder that
# another layer holds (a file belongs to the longest folder that holds it).
function(nubrio_layer_sources name out)
  get_property(dirs GLOBAL PROPERTY NUBRIO_LAYER_DIRS_${name})
  get_property(all_dirs GLOBAL PROPERTY NUBRIO_LAYER_ALL_DIRS)
  set(deeper)
  foreach(dir IN LISTS dirs)
    foreach(other IN LISTS all_dirs)
      string(FIND "${other}" "${dir}/" at)
      if(at EQUAL 0)
        list(APPEND deeper "${CMAKE_SOURCE_DIR}/${other}/")
      endif()
    endforeach()
  endforeach()
  set(sources)
  foreach(dir IN LISTS dirs)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    foreach(source IN LISTS found)
      set(held_deeper OFF)
      foreach(prefix IN LISTS deeper)
        string(FIND "${source}" "${prefix}" at)
        if(at EQUAL 0)
          set(held_deeper ON)
        endif()
      endforeach()
      if(NOT held_deeper)
        list(APPEND sources ${source})
      endif()
    endforeach()
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The targets a layer links: every library its row reaches through "may
# use". Test programs in the way are passed through, so a test program links
# the support libraries of the test programs below it.
function(nubrio_layer_link_targets name out)
  set(targets)
  set(pending)
  get_property(pending GLOBAL PROPERTY NUBRIO_LAYER_USES_${name})
  set(seen)
  while(pending)
    list(POP_FRONT pending used)
    if(used IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${used})
    get_property(used_uses GLOBAL PROPERTY NUBRIO_LAYER_USES_${used})
    list(APPEND pending ${used_uses})
    get_property(kind GLOBAL PROPERTY NUBRIO_LAYER_KIND_${used})
    if(kind STREQUAL "tests")
      continue()
    endif()
    if(NOT TARGET ${used})
      message(FATAL_ERROR "${name} uses ${used}, which no CMakeLists.txt has made yet")
    endif()
    list(APPEND targets ${used})
  endwhile()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# nubrio_link_layer(<target> <PUBLIC|PRIVATE|INTERFACE> [LAYER <layer>])
# Links a target with what the table lets its layer (by default the layer of
# the target's own name) use.
function(nubrio_link_layer target scope)
  cmake_parse_arguments(ARG "" "LAYER" "" ${ARGN})
  if(NOT ARG_LAYER)
    set(ARG_LAYER ${target})
  endif()
  nubrio_layer_link_targets(${ARG_LAYER} targets)
  target_link_libraries(${target} ${scope} ${targets})
endfunction()

# nubrio_library(<layer>)
# A library of every .cpp under the layer's folders. A layer that has no
# source yet becomes an interface library, so the chain of libraries stays
# whole and higher targets can already link the top of it.
function(nubrio_library name)
  nubrio_layer_sources(${name} sources)
  get_property(uses GLOBAL PROPERTY NUBRIO_LAYER_USES_${name})
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${uses})
    nubrio_unity(${name})
    nubrio_precompile(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${uses})
  endif()
endfunction()

# The programs a person starts (the reader, the tool) carry the C++ library
# in themselves: at each start the dynamic loader then maps and binds one
# large library less (a fifth of the tool's start-up). Sanitizer builds keep
# it shared, as their run-time libraries expect.
function(nubrio_link_for_quick_start target)
  if(NOT NUBRIO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
endfunction()

# A command-line program whose commands are mostly over before a person
# notices is linked at a fixed address: the loader then has none of its
# thirteen thousand pointers to fix up at each start. Its static
# constructors keep the section the compiler put them in, side by side
# instead of strewn through the code, so that running them faults in a few
# pages rather than one each. Together the start touches a fifth fewer
# pages. The reader keeps its randomised address: it runs long, and reads
# books and pages from anywhere.
function(nubrio_link_at_fixed_address target)
  if(NOT NUBRIO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_link_options(${target} PRIVATE -no-pie LINKER:-z,keep-text-section-prefix)
  endif()
endfunction()

# Such a program, when everything it links has a static archive (it binds
# only the C library and its maths at start), carries them in itself too:
# the dynamic loader then neither maps two shared objects nor looks up and
# binds their symbols, which took a fifth of an empty script's start and
# most of the pages it touched outside the program. It uses no user
# database or name service, which a static C library cannot give; the
# code-page conversions still load the C library's converter modules when
# first used, which works with the C library it was linked against: a
# program built where it runs, and rebuilt when that library changes.
function(nubrio_link_whole target)
  if(NOT NUBRIO_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    include(CheckLinkerFlag)
    check_linker_flag(CXX -static NUBRIO_HAVE_STATIC_LINK)
    if(NUBRIO_HAVE_STATIC_LINK)
      target_link_options(${target} PRIVATE -static)
    endif()
  endif()
endfunction()
