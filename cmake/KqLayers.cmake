# One static library per folder of src/, built from every source file in it,
# and test programs per folder of tests/ with the same name: the tests in its
# core/ folder run under a Qt core application only (no windows), the others
# under a headless widget application.
set(KQ_LAYERS "")

# The test programs of tests/<name>: the core tests linked against the first
# library, the others against the second.
function(kq_layer_tests name core_library gui_library)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/${name}/*.h)
  set(core "")
  set(gui "")
  foreach(file ${all})
    if(file MATCHES "/tests/${name}/core/")
      list(APPEND core ${file})
    else()
      list(APPEND gui ${file})
    endif()
  endforeach()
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

function(kq_layer name)
  set(dir ${CMAKE_SOURCE_DIR}/src/${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  if(sources)
    add_library(kq_${name} STATIC ${sources})
    target_include_directories(kq_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(kq_${name} PUBLIC ${ARGN})
  else()
    add_library(kq_${name} INTERFACE)
    target_include_directories(kq_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(kq_${name} INTERFACE ${ARGN})
  endif()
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
  kq_layer_tests(platform kq_platform_core kq_platform_gui)
endfunction()
