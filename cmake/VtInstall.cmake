# What `cmake --install` lays out, as a Linux packager and a library user
# expect: the program and the simulator on bin/, the four libraries with
# versioned sonames on lib/ (lib/<multiarch> under /usr on Debian), their
# public headers under include/<library>/ and the platform headers they
# include under include/varnis_tarvel/, a CMake package and pkg-config
# files, the data of Lib/ under share/varnis-tarvel/, a desktop entry, the
# program's icon and the manual pages under share/. The build tree keeps
# its own layout (bin/ with Lib/ beside the binaries).

set(VT_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/varnis-tarvel)
set(VT_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/VarnisTarvel)

# Paths between the installed folders, relative, so the tree works wherever
# it is installed (`--prefix`). A module finds the Lib/ data from its own
# folder (platform/src/lib_dir.cpp); the program finds the libraries.
function(vt_relative_install_path out from to)
  file(RELATIVE_PATH rel /prefix/${from} /prefix/${to})
  string(REGEX REPLACE "/$" "" rel "${rel}")
  set(${out} ${rel} PARENT_SCOPE)
endfunction()
vt_relative_install_path(VT_DATA_FROM_BIN ${CMAKE_INSTALL_BINDIR} ${VT_INSTALL_DATA_DIR})
vt_relative_install_path(VT_DATA_FROM_LIB ${CMAKE_INSTALL_LIBDIR} ${VT_INSTALL_DATA_DIR})
vt_relative_install_path(VT_LIB_FROM_BIN ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR})
vt_relative_install_path(VT_PREFIX_FROM_PKGCONFIG ${CMAKE_INSTALL_LIBDIR}/pkgconfig .)

# The binaries the install copies: target vt_installable builds them all
# (scripts/run.sh builds it), and an install finding one missing stops
# before it copies anything, rather than leave a half-filled prefix. This
# rule comes first, so it runs first.
add_custom_target(vt_installable)
install(CODE "set(vt_built_files \"$<TARGET_GENEX_EVAL:vt_installable,$<TARGET_PROPERTY:vt_installable,VT_BUILT_FILES>>\")
set(vt_build_dir \"${PROJECT_BINARY_DIR}\")")
install(CODE [[
foreach(file IN LISTS vt_built_files)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "${file} is not built; nothing is installed. Build it first: "
      "cmake --build ${vt_build_dir} --target vt_installable (for build/default, bash scripts/run.sh does).")
  endif()
endforeach()
]])
function(vt_installed_binary target)
  add_dependencies(vt_installable ${target})
  set_property(TARGET vt_installable APPEND PROPERTY VT_BUILT_FILES "$<TARGET_FILE:${target}>")
endfunction()

# A program of ours on bin/.
function(vt_install_program target)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  vt_installed_binary(${target})
endfunction()

# A shared library of ours as a package installs it: versioned file and
# soname, its public headers, an imported target and a pkg-config file.
function(vt_install_library name include_dir description)
  set_target_properties(${name} PROPERTIES
    VERSION ${VT_LIBRARY_VERSION}
    SOVERSION ${VT_LIBRARY_SOVERSION})
  # The headers use inline variables (C++17: the compile feature here, the
  # pkg-config file's -std); they include varnis_tarvel/ headers, which are
  # installed beside them.
  target_include_directories(${name} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  target_compile_features(${name} INTERFACE cxx_std_17)
  install(TARGETS ${name} EXPORT VarnisTarvelTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  vt_installed_binary(${name})
  install(DIRECTORY ${include_dir}/${name} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  set(VT_PC_NAME ${name})
  set(VT_PC_DESCRIPTION ${description})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/library.pc.in ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/pkgconfig/${name}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# The package that find_package(VarnisTarvel) reads: targets
# VarnisTarvel::dravik, ::sonvira, ::keltrov and ::brimsol.
function(vt_install_package)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/platform/include/varnis_tarvel
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
  install(EXPORT VarnisTarvelTargets NAMESPACE VarnisTarvel:: DESTINATION ${VT_PACKAGE_DIR})
  include(CMakePackageConfigHelpers)
  configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VarnisTarvelConfig.cmake.in
    ${PROJECT_BINARY_DIR}/VarnisTarvelConfig.cmake INSTALL_DESTINATION ${VT_PACKAGE_DIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/VarnisTarvelConfigVersion.cmake
    VERSION ${VT_LIBRARY_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/VarnisTarvelConfig.cmake
    ${PROJECT_BINARY_DIR}/VarnisTarvelConfigVersion.cmake DESTINATION ${VT_PACKAGE_DIR})
endfunction()
