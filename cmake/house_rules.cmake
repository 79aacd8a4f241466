# What the build itself holds of the tree's rules (docs/testing.md, "What the build
# refuses"); scripts/check-dependencies reads the rest from CMake's graph and the
# compiler's records.

# A widget-free library links custo_widget_free (PRIVATE): its files then compile only
# without Qt Widgets and Qt Print Support. Their headers all include their module's
# global header first, which widget_free/ holds as an #error ahead of Qt's; a header of
# the modules without their folder (<QWidget>) is not found at all, as such a library
# links neither. The check reads in CMake's graph which libraries link it.
add_library(custo_widget_free INTERFACE)
target_include_directories(custo_widget_free INTERFACE ${CMAKE_CURRENT_LIST_DIR}/widget_free)

# custo_hold_house_rules(folder ...), once the targets of the folders (and of the folders
# below them) are declared:
# - A library that lists private headers (*_p.h) is compiled with CUSTO_INSIDE_<library>,
#   which each of them requires (scripts/check-dependencies holds each to it):
#       #ifndef CUSTO_INSIDE_custo_calculation
#       #error "calculation/memory_inputs_p.h is private to custo_calculation: ..."
#       #endif
#   so that a file of another library does not compile with one, whatever way it
#   includes it; scripts/check-dependencies refuses an object of another that compiled
#   one all the same, with the macro defined otherwise.
# - No target of the folders takes link options of its own: what a library links it
#   gives target_link_libraries, where CMake's graph shows it.
# And it writes custo_targets.txt in the build folder, for scripts/check-dependencies:
# each target of the folders, its kind, folder and sources, a line each.
function(custo_hold_house_rules)
    set(folders ${ARGN})
    set(listing "")
    while(folders)
        list(POP_FRONT folders folder)
        get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        get_property(declared DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        get_property(shared DIRECTORY ${folder} PROPERTY LINK_OPTIONS)
        list(APPEND folders ${below})
        foreach(target ${declared})
            get_target_property(kind ${target} TYPE)
            get_target_property(sources ${target} SOURCES)
            set(files "")
            foreach(source ${sources})
                if(NOT source MATCHES "\\$<|NOTFOUND$")
                    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder})
                    list(APPEND files ${source})
                endif()
            endforeach()
            string(APPEND listing "${target}\t${kind}\t${folder}\t${files}\n")
            list(FILTER files INCLUDE REGEX "_p\\.h$")
            if(files)
                target_compile_definitions(${target} PRIVATE CUSTO_INSIDE_${target})
            endif()
            get_target_property(given ${target} INTERFACE_LINK_OPTIONS)
            get_target_property(own ${target} LINK_OPTIONS)
            if(own AND shared)
                list(REMOVE_ITEM own ${shared})
            endif()
            set(options ${given} ${own})
            list(REMOVE_DUPLICATES options)
            list(FILTER options EXCLUDE REGEX "NOTFOUND$")
            if(options)
                message(FATAL_ERROR "${target} takes link options (${options}): give "
                    "what it links to target_link_libraries by the target's name, where "
                    "CMake's graph shows it to scripts/check-dependencies")
            endif()
        endforeach()
    endwhile()
    file(WRITE ${CMAKE_BINARY_DIR}/custo_targets.txt "${listing}")
endfunction()

# custo_link_test_hooks_alone(bundle folder ...), once the targets of the folders are
# declared, before custo_hold_house_rules: each object library of test hooks of the
# folders (*_test_hooks, not *_no_test_hooks) is linked alone into a program of its own
# (<library>_alone), with what it links and the hooks every test links (`bundle`, an
# interface library of test hooks' objects; those of the bundle are linked once, as
# <bundle>_alone), so that what a hook names of a library it does not link stops the
# build. The hooks are compiled with UndefinedBehaviorSanitizer's vptr check (GCC; its
# runtime is linked where they are): a hook that reads a member of a window, whose own
# code needs nothing of the window's library, then needs the window's type information.
function(custo_link_test_hooks_alone bundle)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        return()
    endif()
    set(folders ${ARGN})
    get_target_property(members ${bundle} INTERFACE_LINK_LIBRARIES)
    set(main ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/test_hooks_alone.cpp)
    while(folders)
        list(POP_FRONT folders folder)
        get_property(below DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
        get_property(declared DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
        list(APPEND folders ${below})
        foreach(hooks ${declared})
            get_target_property(kind ${hooks} TYPE)
            if(kind STREQUAL "OBJECT_LIBRARY" AND hooks MATCHES "_test_hooks$" AND
               NOT hooks MATCHES "_no_test_hooks$")
                target_compile_options(${hooks} PRIVATE -fsanitize=vptr)
                target_link_libraries(${hooks} INTERFACE ubsan)
                if(NOT hooks IN_LIST members)
                    add_executable(${hooks}_alone ${main})
                    set_target_properties(${hooks}_alone PROPERTIES AUTOMOC OFF)
                    target_link_libraries(${hooks}_alone PRIVATE ${hooks} ${bundle})
                endif()
            endif()
        endforeach()
    endwhile()
    add_executable(${bundle}_alone ${main})
    set_target_properties(${bundle}_alone PROPERTIES AUTOMOC OFF)
    target_link_libraries(${bundle}_alone PRIVATE ${bundle})
endfunction()
