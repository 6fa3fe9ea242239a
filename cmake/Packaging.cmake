# Installing the register, and its Windows installer (MSI, built by CPack's WiX generator; see
# docs/release.md).

# The version the updater reports and the version of the package must be one and the same.
file(STRINGS ${PROJECT_SOURCE_DIR}/src/core/update/desktop_release.h _version_line
     REGEX "kCurrentVersion\\[\\] = \"[0-9.]+\"")
string(REGEX MATCH "[0-9]+\\.[0-9]+\\.[0-9]+" _running_version "${_version_line}")
if(NOT _running_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "desktop_update::kCurrentVersion (${_running_version}) differs from the "
                      "project version (${PROJECT_VERSION})")
endif()

install(TARGETS vidivo-pos RUNTIME DESTINATION bin COMPONENT register)
if(NOT WIN32)
  # Elsewhere (development) the libraries are the system's: nothing to find beside the program.
  set_target_properties(vidivo-pos PROPERTIES INSTALL_RPATH "")
endif()

if(WIN32)
  # windeployqt: the Qt libraries, plugins and QML modules the program loads, beside it.
  qt_generate_deploy_qml_app_script(
    TARGET vidivo-pos
    OUTPUT_SCRIPT _deploy_script
    NO_UNSUPPORTED_PLATFORM_ERROR)
  install(SCRIPT ${_deploy_script} COMPONENT register)
  # The other libraries come with vcpkg's install step (X_VCPKG_APPLOCAL_DEPS_INSTALL in the
  # preset); OpenSSL's are loaded at run time by Qt's TLS backend, so nothing links libssl:
  # it is installed by name.
  if(DEFINED VCPKG_INSTALLED_DIR)
    file(GLOB _openssl_dlls "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/bin/libssl-3*.dll"
         "${VCPKG_INSTALLED_DIR}/${VCPKG_TARGET_TRIPLET}/bin/libcrypto-3*.dll")
    if(NOT _openssl_dlls)
      message(FATAL_ERROR "OpenSSL's DLLs are missing from ${VCPKG_INSTALLED_DIR}")
    endif()
    install(FILES ${_openssl_dlls} DESTINATION bin COMPONENT register)
  endif()
endif()

set(CPACK_PACKAGE_NAME "Vidivo POS")
set(CPACK_PACKAGE_VENDOR "Vidivo")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vidivo POS register")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Vidivo POS")
set(CPACK_PACKAGE_FILE_NAME "vidivo-pos-${PROJECT_VERSION}-x64")
set(CPACK_COMPONENTS_ALL register)
set(CPACK_MONOLITHIC_INSTALL ON)
set(CPACK_GENERATOR "TGZ")
if(WIN32)
  set(CPACK_GENERATOR "WIX")
  # Fixed for ever: it is how Windows knows a new MSI upgrades an installed one. The product
  # code is new for every build ("*"), so each version is a major upgrade.
  set(CPACK_WIX_UPGRADE_GUID "6E0C7B5A-3F1D-4C8E-9A27-5D4B8E1F2C63")
  set(CPACK_WIX_PRODUCT_GUID "*")
  set(CPACK_WIX_INSTALL_SCOPE "perMachine")
  set(CPACK_WIX_ARCHITECTURE "x64")
  set(CPACK_WIX_LICENSE_RTF "${PROJECT_SOURCE_DIR}/packaging/windows/license.rtf")
  # Shortcuts for both roles: the register, and the customer display ("--customer-display").
  set(CPACK_WIX_EXTRA_SOURCES "${PROJECT_SOURCE_DIR}/packaging/windows/shortcuts.wxs")
  set(CPACK_WIX_PATCH_FILE "${PROJECT_SOURCE_DIR}/packaging/windows/shortcuts_patch.xml")
endif()
include(CPack)
