# One static library per folder of src/, built from every source file in it,
# and one test program per folder of tests/ with the same name.
set(KQ_LAYERS "")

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

  file(GLOB_RECURSE tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${name}/*.cpp
       ${CMAKE_SOURCE_DIR}/tests/${name}/*.h)
  if(tests)
    add_executable(kq_tests_${name} ${tests})
    target_link_libraries(kq_tests_${name} PRIVATE kq_${name} kq_testsupport GTest::gtest GTest::gmock)
    gtest_discover_tests(kq_tests_${name}
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
