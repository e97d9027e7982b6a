# One place for the flags every target of ours gets.
add_library(rb_warnings INTERFACE)
target_compile_options(rb_warnings INTERFACE -Wall -Wextra -Wpedantic)
# g++ 12 at -O2 and above reports -Wrestrict on plain `"text" + std::string` (a known false
# positive of that release, fixed in 13); it would fail every optimised build with -Werror.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(rb_warnings INTERFACE -Wno-restrict)
endif()
if(RB_WERROR)
    target_compile_options(rb_warnings INTERFACE -Werror)
endif()
if(RB_SANITIZE)
    target_compile_options(rb_warnings INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer
                                                 -fno-sanitize-recover=undefined)
    target_link_options(rb_warnings INTERFACE -fsanitize=address,undefined)
endif()

# Adds a static library of one layer from every .cpp under its folder.
function(rb_add_layer name folder)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC rb_warnings)
endfunction()

# Classes register themselves with a line beside them, often in a file nothing else refers to:
# executables take every object file of our layers, so that no registration is dropped.
function(rb_link_whole_layers target)
    foreach(layer rb_engine rb_framework rb_game)
        set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${layer} WHOLE_ARCHIVE)
    endforeach()
endfunction()
