# Build conventions shared by every folder: warnings, sanitizers, and the helpers that
# declare test programs, benchmarks and fuzz targets in one line each.

set(PELMORA_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
if(PELMORA_WERROR)
    list(APPEND PELMORA_WARNINGS -Werror)
endif()
option(PELMORA_UNITY "Compile each target's files in groups (see pelmora_unity_groups)" ON)
if(PELMORA_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # In a unity build every file is an included one, and GCC warns there of a class that derives
    # from a type of an anonymous namespace (a test fixture, say), a warning meant for headers.
    list(APPEND PELMORA_WARNINGS -Wno-subobject-linkage)
endif()
add_compile_options("$<$<COMPILE_LANGUAGE:CXX>:${PELMORA_WARNINGS}>")

if(PELMORA_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                        -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
if(PELMORA_TSAN)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()
if(PELMORA_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "PELMORA_FUZZ needs clang (use the 'fuzz' preset)")
    endif()
    # Undefined behaviour stops the run as in the test builds, so libFuzzer keeps the input.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined
                        -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

set(PELMORA_SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/..)
set_property(GLOBAL PROPERTY PELMORA_TSAN_TESTS "")

# pelmora_glob(<var> <dir>): the .cpp files of one folder (not recursive). Folders that
# several people extend at once list their sources this way.
function(pelmora_glob var dir)
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp)
    set(${var} ${found} PARENT_SCOPE)
endfunction()

# pelmora_add_tests(<target> SOURCES ... LIBS ... [QT | QTCORE] [TSAN] [PROCESS_PER_CASE])
# One test program per module. QT: the shared main that starts an offscreen QApplication;
# QTCORE: the one that starts a QCoreApplication (an event loop, no windows).
# TSAN: the program is also built and run in the ThreadSanitizer pass of scripts/test.
# PROCESS_PER_CASE: each case runs in a process of its own (for programs whose cases load what
# stays loaded for the process, such as plug-in libraries).
function(pelmora_add_tests target)
    cmake_parse_arguments(T "QT;QTCORE;TSAN;PROCESS_PER_CASE" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${T_SOURCES})
    target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock Threads::Threads)
    if(T_QT)
        target_link_libraries(${target} PRIVATE platform_testmain)
    elseif(T_QTCORE)
        target_link_libraries(${target} PRIVATE platform_coretestmain)
    else()
        target_link_libraries(${target} PRIVATE GTest::gtest_main)
    endif()
    # One label per test (a list would be split by gtest_discover_tests): the target's name,
    # prefixed "tsan-" for the programs of the ThreadSanitizer pass, which selects by regex.
    set(label ${target})
    if(T_TSAN)
        set(label tsan-${target})
        set_property(GLOBAL APPEND PROPERTY PELMORA_TSAN_TESTS ${target})
    endif()
    # Tests are listed when ctest runs, not after each link: a program run at link time can
    # meet "Text file busy" while a parallel build still holds it open.
    if(T_PROCESS_PER_CASE)
        gtest_discover_tests(${target} NO_PRETTY_VALUES DISCOVERY_TIMEOUT 60
                             DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300 LABELS ${label})
        return()
    endif()
    # Otherwise one ctest test per test suite: a suite's cases share one process, so a table of
    # cases does not start a sanitized program per row.
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
    file(GENERATE OUTPUT ${include} CONTENT
"set(PROGRAM \"$<TARGET_FILE:${target}>\")
set(LABEL ${label})
set(WORKDIR \"${CMAKE_CURRENT_BINARY_DIR}\")
include(\"${PELMORA_SOURCE_DIR}/cmake/GTestSuites.cmake\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
endfunction()

# pelmora_add_bench(<target> SOURCES ... LIBS ...): a Google Benchmark program; it measures
# our code against its peer in the same run. Built by the builds that keep PELMORA_BENCH on (not
# the sanitizer and one-definition builds, which never run them), timed only by scripts/bench.
# Name each pair "<Case>/Ours..." and "<Case>/Peer...": the shared main prints their ratio.
function(pelmora_add_bench target)
    if(NOT PELMORA_BENCH)
        return()
    endif()
    cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${target} ${B_SOURCES})
    target_link_libraries(${target} PRIVATE ${B_LIBS} bench_main benchmark::benchmark Threads::Threads)
    # A benchmark's files each keep their own peers and helpers at file scope: they compile
    # one by one.
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench
                                               PELMORA_UNITY_OFF ON)
    set_property(GLOBAL APPEND PROPERTY PELMORA_BENCHMARKS ${target})
endfunction()

# pelmora_add_fuzzer(<name> SOURCES ... LIBS ...): a libFuzzer target. The folder
# fuzz/<name>/inputs holds the seeds and every crash found, each run once by the test
# FuzzInputs.<name>: by libFuzzer itself in the fuzz build (given files, it runs each once and
# fails on the first that fails), by a plain main in builds without libFuzzer. The target
# fuzz-targets builds every fuzz program.
function(pelmora_add_fuzzer name)
    cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
    set(target fuzz_${name})
    add_executable(${target} ${F_SOURCES})
    target_link_libraries(${target} PRIVATE ${F_LIBS})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
    set_property(GLOBAL APPEND PROPERTY PELMORA_FUZZ_TARGETS ${target})
    set(inputs ${CMAKE_CURRENT_SOURCE_DIR}/${name}/inputs)
    file(GLOB files CONFIGURE_DEPENDS ${inputs}/*)
    if(NOT files)
        # libFuzzer given no file would fuzz until stopped.
        message(FATAL_ERROR "fuzz target ${name} has no saved inputs in ${inputs}")
    endif()
    if(PELMORA_FUZZ)
        target_link_options(${target} PRIVATE -fsanitize=fuzzer)
        add_test(NAME FuzzInputs.${name} COMMAND ${target} ${files})
    else()
        target_sources(${target} PRIVATE ${PELMORA_SOURCE_DIR}/fuzz/ReplayMain.cpp)
        add_test(NAME FuzzInputs.${name} COMMAND ${target} ${inputs})
    endif()
    set_tests_properties(FuzzInputs.${name} PROPERTIES TIMEOUT 300 LABELS fuzz-replay)
endfunction()

# pelmora_version_block(<target> [VERSION a.b.c.d]): gives a program or shared library its
# version block, an ELF note (owner "Pelmora", type 1, descriptor 0xFEEF04BD then the file
# version's most and least significant 32 bits) in a loaded note segment, so readers find it
# through the program headers and `readelf -n` shows it. The version is the project's unless
# given; each of its four parts takes 16 bits.
function(pelmora_version_block target)
    cmake_parse_arguments(V "" "VERSION" "" ${ARGN})
    if(NOT V_VERSION)
        set(V_VERSION ${Pelmora_VERSION})
    endif()
    string(REPLACE "." ";" parts "${V_VERSION}")
    list(LENGTH parts count)
    while(count LESS 4)
        list(APPEND parts 0)
        math(EXPR count "${count} + 1")
    endwhile()
    list(GET parts 0 major)
    list(GET parts 1 minor)
    list(GET parts 2 patch)
    list(GET parts 3 tweak)
    foreach(part IN ITEMS ${major} ${minor} ${patch} ${tweak})
        if(NOT part MATCHES "^[0-9]+$" OR part GREATER 65535)
            message(FATAL_ERROR "pelmora_version_block: bad version ${V_VERSION}")
        endif()
    endforeach()
    math(EXPR ms "(${major} << 16) | ${minor}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR ls "(${patch} << 16) | ${tweak}" OUTPUT_FORMAT HEXADECIMAL)
    set(source ${CMAKE_BINARY_DIR}/version_blocks/VersionBlock-${major}.${minor}.${patch}.${tweak}.cpp)
    configure_file(${PELMORA_SOURCE_DIR}/cmake/VersionBlock.cpp.in ${source} @ONLY)
    target_sources(${target} PRIVATE ${source})
endfunction()

# The build's program folder: the deliverables land side by side in it, as they are installed,
# so the program finds its library and starts the updater from its own folder.
set(PELMORA_PROGRAM_DIR ${CMAKE_BINARY_DIR}/bin)

# pelmora_deliverable(<target>): one of the five deliverables: its version block, and its
# file in the program folder.
function(pelmora_deliverable target)
    pelmora_version_block(${target})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PELMORA_PROGRAM_DIR}
                                               LIBRARY_OUTPUT_DIRECTORY ${PELMORA_PROGRAM_DIR})
endfunction()

# The odr preset's build also checks that it still catches what it is for: cmake/OdrCheck.cmake
# builds a small program with two classes of one name under the same compiler and flags.
option(PELMORA_ODR_CHECK "Check that this build's flags refuse two classes of one name" OFF)
if(PELMORA_ODR_CHECK)
    string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
    add_custom_target(odr_check ALL
        COMMAND ${CMAKE_COMMAND} -DSOURCE=${PELMORA_SOURCE_DIR}/cmake/odrcheck
                -DBINARY=${CMAKE_BINARY_DIR}/odrcheck "-DGENERATOR=${CMAKE_GENERATOR}"
                -DCXX_COMPILER=${CMAKE_CXX_COMPILER} -DBUILD_TYPE=${CMAKE_BUILD_TYPE}
                -DIPO=${CMAKE_INTERPROCEDURAL_OPTIMIZATION} "-DCXX_FLAGS=${CMAKE_CXX_FLAGS}"
                "-DCXX_FLAGS_BUILD_TYPE=${CMAKE_CXX_FLAGS_${build_type}}"
                "-DLINKER_FLAGS=${CMAKE_EXE_LINKER_FLAGS}"
                -P ${PELMORA_SOURCE_DIR}/cmake/OdrCheck.cmake
        VERBATIM)
endif()

# Unity builds: each target compiles its files in groups, one compiler run per group, so that the
# standard, Qt and GoogleTest headers that make up most of what a file parses are parsed once a
# group. A file's group follows from a hash of its path, and a target has a power of two of them,
# at most PELMORA_UNITY_GROUP_SIZE files each on average: a new file joins one group without
# moving any other, and when the count of groups doubles each group splits in two, so files that
# build apart never meet later. File-local names (anonymous namespaces, statics, usings) must
# still differ between the files of one group; the files listed in cmake/UnityApart.cmake are
# compiled on their own; they still count for the number of groups, so that taking a file out
# moves no other.
set(PELMORA_UNITY_GROUP_SIZE 16)
include(UnityApart)

# pelmora_folder_targets(<dir> <var>): the targets declared in a folder and those below it.
function(pelmora_folder_targets dir var)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        pelmora_folder_targets(${sub} below)
        list(APPEND targets ${below})
    endforeach()
    set(${var} ${targets} PARENT_SCOPE)
endfunction()

function(pelmora_unity_groups target)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$")
        return()
    endif()
    get_target_property(apart ${target} PELMORA_UNITY_OFF)
    if(apart)
        return()
    endif()
    get_target_property(dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    set(files "")
    set(count 0)
    foreach(source IN LISTS sources)
        get_filename_component(path ${source} ABSOLUTE BASE_DIR ${dir})
        file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${path})
        if(path MATCHES "\\.cpp$" AND NOT name MATCHES "^\\.\\.")
            math(EXPR count "${count} + 1")
            if(NOT name IN_LIST PELMORA_UNITY_APART)
                list(APPEND files ${name})
            endif()
        endif()
    endforeach()
    if(count LESS 2)
        return()
    endif()
    set(groups 1)
    set(room ${PELMORA_UNITY_GROUP_SIZE})
    while(room LESS count)
        math(EXPR groups "${groups} * 2")
        math(EXPR room "${groups} * ${PELMORA_UNITY_GROUP_SIZE}")
    endwhile()
    foreach(name IN LISTS files)
        string(MD5 hash ${name})
        string(SUBSTRING ${hash} 0 7 hash)
        math(EXPR group "0x${hash} % ${groups}")
        set_source_files_properties(${PROJECT_SOURCE_DIR}/${name} TARGET_DIRECTORY ${target}
                                    PROPERTIES UNITY_GROUP ${target}_${group})
    endforeach()
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()

function(pelmora_finish)
    if(PELMORA_UNITY)
        pelmora_folder_targets(${PROJECT_SOURCE_DIR} targets)
        foreach(target IN LISTS targets)
            pelmora_unity_groups(${target})
        endforeach()
    endif()
    # Every benchmark program, so that a build that never runs them still compiles them.
    get_property(benchmarks GLOBAL PROPERTY PELMORA_BENCHMARKS)
    add_custom_target(benchmarks)
    if(benchmarks)
        add_dependencies(benchmarks ${benchmarks})
    endif()
    get_property(fuzz_targets GLOBAL PROPERTY PELMORA_FUZZ_TARGETS)
    add_custom_target(fuzz-targets)
    if(fuzz_targets)
        add_dependencies(fuzz-targets ${fuzz_targets})
    endif()
    get_property(tsan_tests GLOBAL PROPERTY PELMORA_TSAN_TESTS)
    if(tsan_tests)
        add_custom_target(tsan-tests DEPENDS ${tsan_tests})
    else()
        add_custom_target(tsan-tests)
    endif()
endfunction()
