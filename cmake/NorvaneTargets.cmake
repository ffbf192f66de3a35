# Helpers shared by the tests, benchmarks and fuzz targets of every component.

# Adds every <root>/<component>/ folder that has a CMakeLists.txt.
function(norvane_add_component_dirs root)
    file(GLOB entries LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/${root}/*")
    list(SORT entries)
    foreach(entry IN LISTS entries)
        if(IS_DIRECTORY "${entry}" AND EXISTS "${entry}/CMakeLists.txt")
            add_subdirectory("${entry}")
        endif()
    endforeach()
endfunction()

# norvane_add_test(<name> SOURCES ... [LIBS ...] [PROPERTIES ...] [INJECT_GL_ERRORS])
# One GoogleTest executable; each test case becomes a CTest test. PROPERTIES
# are CTest properties for every case (for example RUN_SERIAL TRUE).
# INJECT_GL_ERRORS routes glGetError through tests/common/gl_error_injection.cpp
# (the engine is linked statically, so its calls are routed too), where a test
# can make a chosen call report an error.
function(norvane_add_test name)
    cmake_parse_arguments(ARG "INJECT_GL_ERRORS" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
    find_package(GTest REQUIRED)
    include(GoogleTest)
    # The system calls the helpers need, in the target's form.
    if(WIN32)
        set(platform win32)
    else()
        set(platform posix)
    endif()
    add_executable(${name} ${ARG_SOURCES}
        "${PROJECT_SOURCE_DIR}/tests/common/test_platform_${platform}.cpp")
    target_link_libraries(${name} PRIVATE norvane::norvane GTest::gtest_main GTest::gmock
                                          ${ARG_LIBS})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/source"
                                               "${PROJECT_SOURCE_DIR}/tests/common")
    target_compile_definitions(${name} PRIVATE
        NORVANE_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        NORVANE_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    if(ARG_INJECT_GL_ERRORS)
        target_sources(${name} PRIVATE "${PROJECT_SOURCE_DIR}/tests/common/gl_error_injection.cpp")
        target_link_options(${name} PRIVATE -Wl,--wrap=glGetError)
        target_compile_definitions(${name} PRIVATE NORVANE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    endif()
    # Under Wine a process now and then does not end after its test has
    # passed: there each test gets less time, and tools/windows/test.sh runs
    # a test that timed out once more.
    if(WIN32)
        set(timeout 120)
    else()
        set(timeout 300)
    endif()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                         PROPERTIES TIMEOUT ${timeout} ${ARG_PROPERTIES})
endfunction()

# norvane_add_bench(<name> SOURCES ... [LIBS ...])
# A benchmark program; tools/bench.sh runs every one in a Release build.
function(norvane_add_bench name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE norvane::norvane ${ARG_LIBS})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/source"
                                               "${PROJECT_SOURCE_DIR}/bench/common")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
endfunction()

# norvane_add_fuzzer(<name> SOURCES ... CORPUS <seed dir> [LIBS ...])
# A libFuzzer target and a CTest test (label "fuzz") that runs it for
# NORVANE_FUZZ_SECONDS from its seed corpus; any crash fails the test.
function(norvane_add_fuzzer name)
    cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE norvane::norvane ${ARG_LIBS})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}/source")
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    set(work "${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus")
    add_test(NAME ${name}
             COMMAND sh -c "mkdir -p '${work}' && exec \"$0\" -max_total_time=${NORVANE_FUZZ_SECONDS} -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 '${work}' '${ARG_CORPUS}'"
                     $<TARGET_FILE:${name}>)
    # Time to start up and minimise a crash on top of the run itself.
    math(EXPR timeout "${NORVANE_FUZZ_SECONDS} + 300")
    set_tests_properties(${name} PROPERTIES LABELS fuzz TIMEOUT ${timeout})
endfunction()
