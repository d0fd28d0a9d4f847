# Checks the one-definition check: builds cmake/odrcheck with the compiler and flags of the
# calling build, once with two classes of one name in a library and its program, which must
# fail with GCC's one-definition error, and once with the program's class renamed, which must
# build. Run by the odr preset's build (target odr_check) with cmake -P and:
#   -DSOURCE=<cmake/odrcheck> -DBINARY=<work folder> -DGENERATOR=... -DCXX_COMPILER=...
#   -DBUILD_TYPE=... -DIPO=... -DCXX_FLAGS=... -DCXX_FLAGS_BUILD_TYPE=... -DLINKER_FLAGS=...
foreach(variant IN ITEMS OFF ON)
    set(binary ${BINARY}/clash-${variant})
    file(REMOVE_RECURSE ${binary})
    string(TOUPPER "${BUILD_TYPE}" build_type)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${binary} -G ${GENERATOR}
                -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=${BUILD_TYPE}
                -DCMAKE_INTERPROCEDURAL_OPTIMIZATION=${IPO}
                -DCMAKE_CXX_FLAGS=${CXX_FLAGS}
                -DCMAKE_CXX_FLAGS_${build_type}=${CXX_FLAGS_BUILD_TYPE}
                -DCMAKE_EXE_LINKER_FLAGS=${LINKER_FLAGS} -DODRCHECK_CLASH=${variant}
        RESULT_VARIABLE configured OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT configured EQUAL 0)
        message(FATAL_ERROR "odr check: the probe did not configure:\n${output}")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${binary}
                    RESULT_VARIABLE built OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(variant)
        if(built EQUAL 0)
            message(FATAL_ERROR "odr check: two classes QuoteRow in one program linked; "
                                "the build no longer catches a one-definition fault")
        endif()
        if(NOT output MATCHES "violates the C\\+\\+ One Definition Rule")
            message(FATAL_ERROR "odr check: the clashing program failed, but not on the "
                                "one-definition rule:\n${output}")
        endif()
    elseif(NOT built EQUAL 0)
        message(FATAL_ERROR "odr check: the probe without a clash did not build:\n${output}")
    endif()
endforeach()
message(STATUS "odr check: two classes of one name in one program fail the link")
