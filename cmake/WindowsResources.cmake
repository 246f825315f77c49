# The resources every Windows program here carries: version information
# (resources/version_info.rc, included by the program's own .rc) with the
# project's version, and the copyright and licence of LICENSE, and the
# program's manifest.
enable_language(RC)

# LICENSE's title names the licence, its "Copyright (c) YEARS HOLDER" line
# the copyright; the holder is the programs' company.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE _licence_lines LIMIT_COUNT 3)
list(GET _licence_lines 0 TST2TXT_LICENCE_NAME)
list(FILTER _licence_lines INCLUDE REGEX "^Copyright \\(c\\) [0-9-]+ .+")
if(NOT TST2TXT_LICENCE_NAME OR NOT _licence_lines)
  message(FATAL_ERROR "LICENSE: no licence name or copyright line")
endif()
list(GET _licence_lines 0 TST2TXT_COPYRIGHT_LINE)
string(REGEX REPLACE "^Copyright \\(c\\) [0-9-]+ " "" TST2TXT_COMPANY
  "${TST2TXT_COPYRIGHT_LINE}")
configure_file(${PROJECT_SOURCE_DIR}/resources/copyright.h.in
  ${PROJECT_BINARY_DIR}/resources/copyright.h @ONLY)
# A development build says so in its Properties: its numbers are the next
# release's, but its version text and flags are not.
if(TST2TXT_VERSION_SUFFIX)
  set(TST2TXT_FILE_FLAGS VS_FF_PRERELEASE)
else()
  set(TST2TXT_FILE_FLAGS 0)
endif()
configure_file(${PROJECT_SOURCE_DIR}/resources/version.h.in
  ${PROJECT_BINARY_DIR}/resources/version.h @ONLY)

# tst2txt_windows_resources(TARGET RC_FILE MANIFEST): RC_FILE includes
# version_info.rc and names MANIFEST as the manifest.
function(tst2txt_windows_resources target rc_file manifest)
  target_sources(${target} PRIVATE ${rc_file})
  target_include_directories(${target} PRIVATE
    ${PROJECT_SOURCE_DIR}/resources ${PROJECT_BINARY_DIR}/resources)
  target_compile_definitions(${target} PRIVATE
    TST2TXT_VERSION_MAJOR=${PROJECT_VERSION_MAJOR}
    TST2TXT_VERSION_MINOR=${PROJECT_VERSION_MINOR}
    TST2TXT_VERSION_PATCH=${PROJECT_VERSION_PATCH})
  # The resources name their files relative to the .rc's folder.
  set_property(SOURCE ${rc_file} APPEND PROPERTY OBJECT_DEPENDS
    ${PROJECT_SOURCE_DIR}/resources/version_info.rc
    ${PROJECT_BINARY_DIR}/resources/copyright.h
    ${PROJECT_BINARY_DIR}/resources/version.h ${manifest})
endfunction()
