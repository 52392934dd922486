# Re-run moc when a glob finds new or removed files: AUTOGEN alone does not
# notice a header added after its last run.
function(k516_autogen_refresh target sources)
  set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
  string(REPLACE ";" "\n" listing "${sources}")
  set(previous "")
  if(EXISTS ${stamp})
    file(READ ${stamp} previous)
  endif()
  if(NOT previous STREQUAL "${listing}")
    file(WRITE ${stamp} "${listing}")
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
  endif()
endfunction()

# k516_library(<target> [DEPS <libs>...])
# A static library of every .cpp/.h in the calling folder.
function(k516_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
       ${CMAKE_CURRENT_SOURCE_DIR}/*.ui ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${target} STATIC ${sources})
  set_property(GLOBAL APPEND PROPERTY K516_LIBRARIES ${target})
  k516_autogen_refresh(${target} "${sources}")
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${K516_FUZZ_COVERAGE})
  target_link_libraries(${target} PUBLIC
    Qt5::Core Qt5::Gui Qt5::Widgets Qt5::Network Qt5::Multimedia ${ARG_DEPS})
  # (not for a library of resources alone)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(K516_PCH AND sources)
    target_precompile_headers(${target} PRIVATE ${K516_PCH_HEADERS})
  endif()
endfunction()

