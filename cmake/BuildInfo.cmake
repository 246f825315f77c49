# Which build a program came from: the project's version (project() and
# TST2TXT_VERSION_SUFFIX in the top CMakeLists.txt, the one place it is
# written) and, when the sources are a git checkout, the commit they were
# built from.
#   TST2TXT_VERSION      the version the program and its packages carry,
#                        such as 1.1.0 or, between releases, 1.1.0~dev
#   TST2TXT_COMMIT       the commit's abbreviated hash, empty outside git
#   TST2TXT_VERSION_LINE what --version prints
set(TST2TXT_VERSION ${PROJECT_VERSION}${TST2TXT_VERSION_SUFFIX})
set(TST2TXT_COMMIT "")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE _commit OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE _result ERROR_QUIET)
  execute_process(
    COMMAND ${GIT_EXECUTABLE} rev-parse --absolute-git-dir
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE _git_dir OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  # The top folder of a checkout only: sources unpacked inside some other
  # repository are not built from that repository's commit.
  execute_process(
    COMMAND ${GIT_EXECUTABLE} rev-parse --show-toplevel
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE _top OUTPUT_STRIP_TRAILING_WHITESPACE
    ERROR_QUIET)
  file(REAL_PATH "${PROJECT_SOURCE_DIR}" _source_dir)
  if(_result EQUAL 0 AND _top STREQUAL _source_dir)
    set(TST2TXT_COMMIT ${_commit})
    # A new commit or checkout moves HEAD and writes its log: configure
    # again then, so that the hash never goes stale.
    foreach(_file HEAD logs/HEAD)
      if(EXISTS ${_git_dir}/${_file})
        set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY
          CMAKE_CONFIGURE_DEPENDS ${_git_dir}/${_file})
      endif()
    endforeach()
  endif()
endif()

set(TST2TXT_VERSION_LINE "tst2txt ${TST2TXT_VERSION}")
if(TST2TXT_COMMIT)
  set(TST2TXT_COMMIT_NOTE " (commit ${TST2TXT_COMMIT})")
else()
  set(TST2TXT_COMMIT_NOTE "")
endif()
string(APPEND TST2TXT_VERSION_LINE "${TST2TXT_COMMIT_NOTE}")

# Release builds: the same sources give the same bytes wherever and
# whenever they are built. Paths of the source and build folders stay out
# of the objects, and the Windows linker writes no time stamp into the
# .exe. Dates come from SOURCE_DATE_EPOCH, which scripts/release takes
# from the commit.
option(TST2TXT_REPRODUCIBLE "Build the same bytes from the same sources anywhere" OFF)
if(TST2TXT_REPRODUCIBLE)
  add_compile_options(
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
    -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
  if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
  endif()
endif()

# The Linux packages: Debian's hardening flags, as dpkg-buildflags gives
# them with hardening=+all (and whatever DEB_BUILD_OPTIONS asks for): a
# position-independent program whose relocations are made read-only and
# bound at start-up (full RELRO, bindnow), a stack protector, and
# _FORTIFY_SOURCE's checked libc calls. The build type keeps the choice of
# optimisation and debug information, and TST2TXT_REPRODUCIBLE that of the
# file prefix maps (dpkg's name the current folder).
option(TST2TXT_HARDENING "Build with Debian's hardening flags (dpkg-buildflags)" OFF)
if(TST2TXT_HARDENING AND NOT WIN32)
  find_program(TST2TXT_DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  foreach(_kind CPPFLAGS CXXFLAGS LDFLAGS)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
              ${TST2TXT_DPKG_BUILDFLAGS} --get ${_kind}
      OUTPUT_VARIABLE _flags OUTPUT_STRIP_TRAILING_WHITESPACE
      COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(_flags UNIX_COMMAND "${_flags}")
    list(FILTER _flags EXCLUDE REGEX "^-O[0-9a-z]*$|^-g$|prefix-map=")
    set(TST2TXT_HARDENING_${_kind} ${_flags})
  endforeach()
  add_compile_options(${TST2TXT_HARDENING_CPPFLAGS} ${TST2TXT_HARDENING_CXXFLAGS})
  add_link_options(${TST2TXT_HARDENING_LDFLAGS})
  message(STATUS "Hardening: ${TST2TXT_HARDENING_CPPFLAGS};"
                 "${TST2TXT_HARDENING_CXXFLAGS}; ${TST2TXT_HARDENING_LDFLAGS}")
endif()
