# Project-wide compiler settings and the helpers that turn the folder layout
# into targets. Sources are globbed so that adding a file never means editing
# a list that several people touch at once.

add_compile_options(-Wall -Wextra)
if(NUBRIO_WERROR)
  add_compile_options(-Werror)
endif()

set(NUBRIO_IS_CLANG OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(NUBRIO_IS_CLANG ON)
endif()

if(NUBRIO_SANITIZE)
  set(_nubrio_san -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${_nubrio_san})
  add_link_options(${_nubrio_san})
  if(NUBRIO_IS_CLANG)
    # Coverage instrumentation lets the same build serve as the fuzzing build.
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()

# nubrio_library(<target> DIRS <folder>... USES <lower library>)
# A library of every .cpp under the given folders. A subsystem that has no
# source yet becomes an interface library, so the chain of libraries stays
# whole and higher targets can already link the top of it.
function(nubrio_library target)
  cmake_parse_arguments(ARG "" "" "DIRS;USES" ${ARGN})
  set(sources)
  foreach(dir IN LISTS ARG_DIRS)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_USES})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_USES})
  endif()
endfunction()
