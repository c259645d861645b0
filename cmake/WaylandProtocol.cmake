# Client code for a Wayland protocol, generated at build time from the protocol's XML by
# wayland-scanner: the header `<name>-client.h` and the interface tables, compiled into `target`.
# The tables are plain C; they are compiled as C++ behind the header, which gives them their C
# names and outside linkage.
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)

function(tt_wayland_protocol target xml name)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/wayland)
  set(header ${dir}/${name}-client.h)
  set(code ${dir}/${name}-protocol.c)
  set(unit ${dir}/${name}-protocol.cpp)
  add_custom_command(OUTPUT ${header} ${code}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${header}
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${code}
    DEPENDS ${xml}
    COMMENT "Generating the ${name} protocol's client code")
  # A protocol may name an argument `namespace`, which C++ keeps for itself.
  file(CONFIGURE OUTPUT ${unit} CONTENT "#include <wayland-client.h>
#define namespace wl_namespace
#include \"${name}-client.h\"
#undef namespace
extern \"C\" {
#include \"${name}-protocol.c\"
}
")
  target_sources(${target} PRIVATE ${header} ${code} ${unit})
  set_source_files_properties(${code} PROPERTIES HEADER_FILE_ONLY ON)
  # The tables ask to be hidden from other libraries; in a static library that is moot.
  set_source_files_properties(${unit} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON OBJECT_DEPENDS "${header};${code}"
                              COMPILE_OPTIONS -Wno-attributes)
  target_include_directories(${target} PRIVATE ${dir})
  target_link_libraries(${target} PRIVATE PkgConfig::WAYLAND_CLIENT)
endfunction()
