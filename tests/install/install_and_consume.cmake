# cmake -P script: install, configure the consumer, build it, run it.
file(REMOVE_RECURSE "${WORK_DIR}")
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(NOT rc EQUAL 0)
        message(FATAL_ERROR "failed (${rc}): ${ARGN}\n${out}")
    endif()
endfunction()
run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK_DIR}/prefix")
foreach(header exception.h mb_vector3.h mb_quat.h mb_matrix.h)
    if(NOT EXISTS "${WORK_DIR}/prefix/include/norvane/${header}")
        message(FATAL_ERROR "header not installed: include/norvane/${header}")
    endif()
endforeach()
if(TOOLCHAIN_FILE)
    # A cross build finds packages only below its system roots: the
    # package's own directory is named instead.
    run("${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${WORK_DIR}/build"
        "-DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}" "-DNORVANE_WINDOWS_PREFIX=${WINDOWS_PREFIX}"
        "-Dnorvane_DIR=${WORK_DIR}/prefix/lib/cmake/norvane")
else()
    run("${CMAKE_COMMAND}" -S "${CONSUMER_DIR}" -B "${WORK_DIR}/build"
        "-DCMAKE_PREFIX_PATH=${WORK_DIR}/prefix")
endif()
run("${CMAKE_COMMAND}" --build "${WORK_DIR}/build")
run(${EMULATOR} "${WORK_DIR}/build/consumer${EXECUTABLE_SUFFIX}")
