# Two static libraries per folder of src/, built from every source file in it:
# kq_<name>_core from the folder but its ui/ subfolder (stores, rules, formula
# functions; Qt Core and the cores below only) and kq_<name> from the ui/
# subfolder (documents, views, dialogs, frames), which links its own core and
# the full layers below. A folder without ui/ gives a core library and a
# kq_<name> that stands for it with the layers below. Test programs per folder
# of tests/ with the same name: the tests in its core/ folder run under a Qt
# core application only (no windows) and link core libraries only, the others
# run under a headless widget application.
set(KQ_LAYERS "")
set(KQ_CORE_LIBRARIES "")

# Splits files into those under the folder and the rest.
function(kq_split_by_folder files folder inside outside)
  set(in "")
  set(out "")
  foreach(file ${files})
    if(file MATCHES "^${folder}/")
      list(APPEND in ${file})
    else()
      list(APPEND out ${file})
    endif()
  endforeach()
  set(${inside} ${in} PARENT_SCOPE)
  set(${outside} ${out} PARENT_SCOPE)
endfunction()

# The test programs of tests/<name>: the core tests linked against the first
# library, the others against the second.
function(kq_layer_tests name core_library gui_library)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/${name}/*.h)
  kq_split_by_folder("${all}" ${CMAKE_SOURCE_DIR}/tests/${name}/core core gui)
  if(core)
    add_executable(kq_tests_${name}_core ${core})
    target_link_libraries(kq_tests_${name}_core PRIVATE ${core_library} kq_testsupport_core
                          GTest::gtest GTest::gmock)
    gtest_discover_tests(kq_tests_${name}_core DISCOVERY_TIMEOUT 60)
  endif()
  if(gui)
    add_executable(kq_tests_${name} ${gui})
    target_link_libraries(kq_tests_${name} PRIVATE ${gui_library} kq_testsupport GTest::gtest
                          GTest::gmock)
    gtest_discover_tests(kq_tests_${name}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# kq_layer(<name> <layers below>...): the core links the cores of the layers
# below that have one, the windows link the full layers below.
function(kq_layer name)
  set(dir ${CMAKE_SOURCE_DIR}/src/${name})
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  kq_split_by_folder("${all}" ${dir}/ui windows core)
  set(core_sources ${core})
  set(core_below "")
  set(full_below "")
  foreach(below ${ARGN})
    if(TARGET kq_${below}_core)
      list(APPEND core_below kq_${below}_core)
    endif()
    list(APPEND full_below kq_${below})
  endforeach()

  set(lib kq_${name}_core)
  list(FILTER core_sources INCLUDE REGEX "\\.cpp$")
  if(core_sources)
    add_library(${lib} STATIC ${core})
    target_include_directories(${lib} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${lib} PUBLIC kq_platform_core ${core_below})
    set(KQ_CORE_LIBRARIES ${KQ_CORE_LIBRARIES} ${lib} PARENT_SCOPE)
  else()
    add_library(${lib} INTERFACE)
    target_include_directories(${lib} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${lib} INTERFACE kq_platform_core ${core_below})
  endif()
  if(windows)
    add_library(kq_${name} STATIC ${windows})
    target_link_libraries(kq_${name} PUBLIC ${lib} ${full_below})
  else()
    add_library(kq_${name} INTERFACE)
    target_link_libraries(kq_${name} INTERFACE ${lib} ${full_below})
  endif()
  list(APPEND KQ_LAYERS ${name})
  set(KQ_LAYERS ${KQ_LAYERS} PARENT_SCOPE)
  kq_layer_tests(${name} ${lib} kq_${name})
endfunction()

# kq_window_layer(<name> <layers below>...): a folder made of windows only
# (the common user interface): one library, no core.
function(kq_window_layer name)
  set(dir ${CMAKE_SOURCE_DIR}/src/${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(full_below ${ARGN})
  list(TRANSFORM full_below PREPEND kq_)
  add_library(kq_${name} STATIC ${sources})
  target_include_directories(kq_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(kq_${name} PUBLIC kq_platform ${full_below})
  list(APPEND KQ_LAYERS ${name})
  set(KQ_LAYERS ${KQ_LAYERS} PARENT_SCOPE)
  kq_layer_tests(${name} kq_${name} kq_${name})
endfunction()

# The platform layer: its data and system folders form the core library
# (Qt Core, SQLite, libsodium), its window and print folders the other.
function(kq_platform)
  set(dir ${CMAKE_SOURCE_DIR}/src/platform)
  file(GLOB_RECURSE core CONFIGURE_DEPENDS ${dir}/db/*.cpp ${dir}/db/*.h ${dir}/sys/*.cpp
       ${dir}/sys/*.h)
  file(GLOB_RECURSE gui CONFIGURE_DEPENDS ${dir}/ui/*.cpp ${dir}/ui/*.h ${dir}/print/*.cpp
       ${dir}/print/*.h)
  add_library(kq_platform_core STATIC ${core})
  target_include_directories(kq_platform_core PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(kq_platform_core PUBLIC Qt6::Core SQLite::SQLite3 PkgConfig::SODIUM)
  add_library(kq_platform_gui STATIC ${gui})
  target_link_libraries(kq_platform_gui PUBLIC kq_platform_core Qt6::Gui Qt6::Widgets
                        Qt6::PrintSupport)
  add_library(kq_platform INTERFACE)
  target_link_libraries(kq_platform INTERFACE kq_platform_gui)
  set(KQ_CORE_LIBRARIES ${KQ_CORE_LIBRARIES} kq_platform_core PARENT_SCOPE)
  kq_layer_tests(platform kq_platform_core kq_platform_gui)
endfunction()

# A program that takes every object of every core library, whether anything
# calls it or not, and links it with Qt Core alone: it builds only while no
# core needs a window symbol, and running it starts every core's static
# objects without a window system.
function(kq_core_link_check)
  add_executable(kq_core_linkcheck ${CMAKE_SOURCE_DIR}/tools/corelinkcheck.cpp)
  set(archives "")
  foreach(lib ${KQ_CORE_LIBRARIES})
    list(APPEND archives $<TARGET_FILE:${lib}>)
  endforeach()
  # The archives by file, so that no library brings its own link line along.
  add_dependencies(kq_core_linkcheck ${KQ_CORE_LIBRARIES})
  target_link_libraries(kq_core_linkcheck PRIVATE -Wl,--whole-archive ${archives}
                        -Wl,--no-whole-archive Qt6::Core SQLite::SQLite3 PkgConfig::SODIUM)
  add_test(NAME check_core_link COMMAND kq_core_linkcheck)
endfunction()
