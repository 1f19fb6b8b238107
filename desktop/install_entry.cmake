# Writes the desktop entry when the install runs: its Exec names the binary by the full
# path this install gives it, and the prefix is known only then (cmake --install
# --prefix). desktop/CMakeLists.txt sets the quavlin_* variables first.

# Where a GNUInstallDirs folder lies for this install, made absolute as file(INSTALL)
# takes it.
function(quavlin_installed_folder variable folder)
  if(NOT IS_ABSOLUTE "${folder}")
    set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
  endif()
  get_filename_component(folder "${folder}" ABSOLUTE)
  set(${variable} "${folder}" PARENT_SCOPE)
endfunction()

quavlin_installed_folder(bindir "${quavlin_bindir}")
quavlin_installed_folder(datadir "${quavlin_datadir}")
set(exec "${bindir}/quavlin")

# The entry's Exec rules: a program's path cannot hold "=" or a line break; "%" is
# written "%%"; a path with a reserved character is quoted, and in the quotes '"', '`',
# '$' and '\' each take a backslash; then the value as a whole doubles each backslash.
if(exec MATCHES "[=\n\r]")
  message(FATAL_ERROR "The desktop entry cannot start ${exec}: a program's path in an "
                      "entry may not hold \"=\" or a line break. Install under another prefix.")
endif()
string(REPLACE "%" "%%" exec "${exec}")
if(exec MATCHES "[ \t\"'\\\\><~|&;$*?#()`]")
  string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
string(REPLACE "\\" "\\\\" quavlin_exec "${exec}")

# Written beside the build only for file(INSTALL), which takes it from a file, and gone
# again after: an install by another user (sudo) leaves nothing of its own in the build.
configure_file("${quavlin_entry_template}" "${quavlin_entry_staging}" @ONLY)
file(INSTALL "${quavlin_entry_staging}" DESTINATION "${datadir}/applications")
file(REMOVE "${quavlin_entry_staging}")
