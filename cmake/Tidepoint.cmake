# Build helpers shared by every folder of the project.

option(TP_WERROR "Treat warnings as errors" OFF)

# Every object in its own sections, so that what ships keeps only what it reaches. Release code
# is built for size (the installer's start is loading, not computing), except the pixel layers
# (tp_add_layer FAST), whose arithmetic stays as it was; benchmarks build their loops with -O2.
add_compile_options(-ffunction-sections -fdata-sections)
set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

set(TP_KIT_DIR "${CMAKE_BINARY_DIR}/kit" CACHE INTERNAL "demo distribution folder")

function(tp_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
    if(TP_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
    target_compile_definitions(${target} PRIVATE UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX
                                                 _WIN32_WINNT=0x0601 WINVER=0x0601)
endfunction()

# One static library per layer folder: every .cpp in the calling folder.
#   tp_add_layer(tp_platform LIBS gdi32 ...)
function(tp_add_layer name)
    cmake_parse_arguments(A "FAST" "" "LIBS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    target_link_libraries(${name} PUBLIC ${A_LIBS})
    tp_warnings(${name})
    if(A_FAST)
        target_compile_options(${name} PRIVATE $<$<CONFIG:Release>:-O3>)
    endif()
endfunction()

# A DLL we ship, with plain export names from a .def file. Built for size, with its own
# string code, without the runtime's exception classes (runtime/DllRuntime.*) and without its
# start-up: runtime/DllEntry.cpp is the entry point.
# NO_EXCEPTIONS: code that never throws (failures are results), built without exception
# support, so neither the unwinder nor the threads library it needs is linked in.
#   tp_add_dll(pngio SOURCES a.cpp DEF pngio.def LIBS ole32 [NO_EXCEPTIONS])
function(tp_add_dll name)
    cmake_parse_arguments(A "NO_EXCEPTIONS" "DEF" "SOURCES;LIBS" ${ARGN})
    add_library(${name} SHARED ${A_SOURCES} "${PROJECT_SOURCE_DIR}/runtime/DllRuntime.cpp"
                "${PROJECT_SOURCE_DIR}/runtime/DllEntry.cpp" ${A_DEF})
    target_link_options(${name} PRIVATE -nostartfiles -Wl,--entry,_TpDllEntry@12)
    if(A_NO_EXCEPTIONS)
        target_compile_options(${name} PRIVATE -fno-exceptions -fno-rtti -fno-threadsafe-statics
                                               -fno-asynchronous-unwind-tables)
    endif()
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_compile_options(${name} PRIVATE -Os -include "${PROJECT_SOURCE_DIR}/runtime/DllRuntime.h")
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    tp_warnings(${name})
    tp_shipped(${name})
endfunction()

# What ships: unreached sections dropped, symbols stripped.
function(tp_shipped target)
    target_link_options(${target} PRIVATE -Wl,--gc-sections -s)
endfunction()

# Puts a built target's file into the kit folder (DEST relative to it, "." for the top).
function(tp_kit_target target)
    cmake_parse_arguments(A "" "DEST" "" ${ARGN})
    if(NOT A_DEST)
        set(A_DEST ".")
    endif()
    set_property(GLOBAL APPEND PROPERTY TP_KIT_TARGETS "${target}|${A_DEST}")
endfunction()

# Puts source files (or a folder's contents, with DIRECTORY) into the kit folder.
function(tp_kit_files)
    cmake_parse_arguments(A "" "DEST" "FILES;DIRECTORIES" ${ARGN})
    if(NOT A_DEST)
        set(A_DEST ".")
    endif()
    foreach(f ${A_FILES})
        get_filename_component(abs "${f}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        set_property(GLOBAL APPEND PROPERTY TP_KIT_FILES "${abs}|${A_DEST}")
    endforeach()
    foreach(d ${A_DIRECTORIES})
        get_filename_component(abs "${d}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
        set_property(GLOBAL APPEND PROPERTY TP_KIT_DIRS "${abs}|${A_DEST}")
    endforeach()
endfunction()

# Makes the kit target extra steps depend on (for instance generated files).
function(tp_kit_depends)
    set_property(GLOBAL APPEND PROPERTY TP_KIT_DEPENDS ${ARGN})
endfunction()

# Called once at the end of the top-level list: the `kit` target.
function(tp_finish_kit)
    get_property(deps GLOBAL PROPERTY TP_KIT_DEPENDS)
    set(cmds COMMAND ${CMAKE_COMMAND} -E make_directory "${TP_KIT_DIR}")
    set(tdeps)
    # The same entries for the release archives (tools/dist.py): kind, source, destination.
    set(manifest "version\t${PROJECT_VERSION}\n")
    foreach(kind TARGETS FILES DIRS)
        get_property(entries GLOBAL PROPERTY TP_KIT_${kind})
        foreach(entry ${entries})
            string(REPLACE "|" ";" parts "${entry}")
            list(GET parts 0 src)
            list(GET parts 1 dest)
            if(kind STREQUAL "TARGETS")
                list(APPEND tdeps ${src})
                set(src "$<TARGET_FILE:${src}>")
            endif()
            if(kind STREQUAL "DIRS")
                list(APPEND cmds COMMAND ${CMAKE_COMMAND} -E copy_directory "${src}"
                     "${TP_KIT_DIR}/${dest}")
                string(APPEND manifest "dir\t${src}\t${dest}\n")
            else()
                list(APPEND cmds COMMAND ${CMAKE_COMMAND} -E make_directory "${TP_KIT_DIR}/${dest}"
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different "${src}" "${TP_KIT_DIR}/${dest}/")
                string(APPEND manifest "file\t${src}\t${dest}\n")
            endif()
        endforeach()
    endforeach()
    add_custom_target(kit ALL ${cmds} DEPENDS ${tdeps} ${deps} VERBATIM
                      COMMENT "Laying out the demo distribution folder in ${TP_KIT_DIR}")
    file(GENERATE OUTPUT "${CMAKE_BINARY_DIR}/kit-manifest.txt" CONTENT "${manifest}")
endfunction()

# One GoogleTest executable per layer: every .cpp in the calling folder.
#   tp_add_test_exe(platform_tests LIBS tp_platform PREFIXES win64 win32
#                   [TIMEOUT 60] [NEEDS_KIT] [LOCKS screen machine ...] [FREE_SUITES Suite ...]
#                   [SCREEN_TESTS Suite.Name ...])
# LOCKS name what the tests share within one prefix; tests holding the same lock in the same
# prefix never run at the same time:
#   screen   the prefix's X server: visible windows, focus and real pointer input
#   machine  the prefix's installed state: HKLM\SOFTWARE\BRUX, Program Files\BRUX, the
#            uninstall entry and the all-users desktop
#   services the prefix's service manager and drivers folder
# FREE_SUITES: suites of the executable that need none of the locks (no window, no machine
# state); they run alongside everything. SCREEN_TESTS: single tests that hold the screen lock
# besides the executable's LOCKS (for instance to look up a window by its caption).
# Each test appears as "<prefix>/<Suite>.<Name>" and runs in that Wine prefix.
function(tp_add_test_exe name)
    cmake_parse_arguments(A "NEEDS_KIT" "TIMEOUT"
                          "LIBS;PREFIXES;SOURCES;LOCKS;FREE_SUITES;SCREEN_TESTS" ${ARGN})
    file(GLOB srcs CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    add_executable(${name} ${srcs} ${A_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp")
    target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest)
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    target_compile_definitions(${name} PRIVATE TP_KIT_DIR_UNIX="${TP_KIT_DIR}"
                                               TP_SOURCE_DIR_UNIX="${PROJECT_SOURCE_DIR}")
    tp_warnings(${name})
    if(A_NEEDS_KIT)
        add_dependencies(${name} kit)
    endif()
    if(NOT A_PREFIXES)
        set(A_PREFIXES win64)
    endif()
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 60)
    endif()
    set(free)
    foreach(s ${A_FREE_SUITES})
        list(APPEND free "${s}.*")
    endforeach()
    list(JOIN free ":" free)
    foreach(p ${A_PREFIXES})
        set(props ENVIRONMENT "TP_WINE_PREFIX=${p}" LABELS "${p}" TIMEOUT ${A_TIMEOUT})
        if(NOT A_LOCKS)
            gtest_discover_tests(${name} TEST_PREFIX "${p}/"
                DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
            continue()
        endif()
        set(filter)
        if(free)
            gtest_discover_tests(${name} TEST_PREFIX "${p}/" TEST_FILTER "${free}"
                DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
            set(filter TEST_FILTER "-${free}")
        endif()
        # The discovered names are known only when CTest runs: a script included after the
        # discovery's own gives them their locks (a list, which the discovery's properties
        # cannot carry).
        set(listVar "${name}_${p}_locked")
        gtest_discover_tests(${name} TEST_PREFIX "${p}/" ${filter} TEST_LIST ${listVar}
            DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
        set(locks)
        foreach(l ${A_LOCKS})
            list(APPEND locks "${l}-${p}")
        endforeach()
        set(script "${CMAKE_CURRENT_BINARY_DIR}/${listVar}_locks.cmake")
        string(CONCAT text "if(${listVar})\n"
            "  set_tests_properties(\${${listVar}} PROPERTIES RESOURCE_LOCK \"${locks}\")\n")
        foreach(t ${A_SCREEN_TESTS})
            string(APPEND text "  list(FIND ${listVar} \"${p}/${t}\" at)\n"
                "  if(at GREATER -1)\n"
                "    set_tests_properties(\"${p}/${t}\" PROPERTIES RESOURCE_LOCK \"${locks};screen-${p}\")\n"
                "  endif()\n")
        endforeach()
        string(APPEND text "endif()\n")
        file(WRITE "${script}" "${text}")
        set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${script}")
    endforeach()
endfunction()

# A benchmark program, run by `./dev bench` (it prints its own figures).
function(tp_add_bench name)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${A_SOURCES})
    target_link_libraries(${name} PRIVATE ${A_LIBS})
    target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bench")
    tp_warnings(${name})
    target_compile_options(${name} PRIVATE -O2)
endfunction()

# A test written as a shell script (end-to-end tests that drive Wine and X from outside).
# It runs once per prefix with TP_WINE_PREFIX, TP_KIT_DIR, TP_SOURCE_DIR and TP_BUILD_DIR set.
#   tp_add_script_test(NAME Silent SCRIPT silent.sh PREFIXES win64 win32 [TIMEOUT s] [LOCKS ...])
# LOCKS as for tp_add_test_exe, per prefix.
function(tp_add_script_test)
    cmake_parse_arguments(A "" "NAME;SCRIPT;TIMEOUT" "PREFIXES;LOCKS" ${ARGN})
    if(NOT A_PREFIXES)
        set(A_PREFIXES win64)
    endif()
    if(NOT A_TIMEOUT)
        set(A_TIMEOUT 180)
    endif()
    get_filename_component(script "${A_SCRIPT}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    foreach(p ${A_PREFIXES})
        set(t "${p}/e2e.${A_NAME}")
        add_test(NAME "${t}" COMMAND bash "${script}")
        set_tests_properties("${t}" PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${p};e2e"
            ENVIRONMENT "TP_WINE_PREFIX=${p};TP_KIT_DIR=${TP_KIT_DIR};TP_SOURCE_DIR=${PROJECT_SOURCE_DIR};TP_BUILD_DIR=${CMAKE_BINARY_DIR};TP_WINE_ROOT=${CMAKE_BINARY_DIR}/wine")
        if(A_LOCKS)
            set(locks)
            foreach(l ${A_LOCKS})
                list(APPEND locks "${l}-${p}")
            endforeach()
            set_tests_properties("${t}" PROPERTIES RESOURCE_LOCK "${locks}")
        endif()
    endforeach()
endfunction()
